// CMD5Hash: the MD5 digest of RFC 1321 over a whole message at once, and
// Md5Hex, the lower-case hexadecimal digest of a text's bytes (the check
// value of the native document's time stamp). Any thread; one digest per object.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CMD5Hash {
public:
  CMD5Hash() = default;

  // Starts afresh from the initial chaining words and runs MD5 over the whole
  // message, padding included, leaving the digest in the chaining words.
  bool Transform(std::span<const std::uint8_t> data);
  void GetState(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d) const;
  // 32 lower-case digits: the sixteen digest bytes in order, high nibble first.
  std::string HexDigest() const;

private:
  static std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
  static std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
  static std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
  static std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }
  // One 64-byte block into the chaining words.
  void ProcessBlock(const std::uint8_t* block);
  // The last block(s): 0x80, zeros to 56 mod 64, then the length.
  void Pad(std::span<const std::uint8_t> tail, std::uint64_t messageBytes);
  static void SetLength(std::uint8_t* at, std::uint64_t messageBytes);

  std::uint32_t a_ = 0;
  std::uint32_t b_ = 0;
  std::uint32_t c_ = 0;
  std::uint32_t d_ = 0;
  std::array<std::uint32_t, 16> block_{};  // the block being processed, as little-endian words
};

// HexDigest of the text's bytes as they stand (no terminator).
std::string Md5Hex(const std::string& text);

}  // namespace tesk
