// MD5 as RFC 1321 gives it: four rounds of sixteen steps over each block.
#include "core/CMD5Hash.h"

#include "core/StringConvert.h"

#include <cstring>

namespace tesk {
namespace {

// Shift amounts per round and step (mod 4), and the additive constants
// floor(abs(sin(i + 1)) x 2^32).
constexpr std::uint32_t kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Needs n from 1 to 31, since a shift by 32 is undefined; the kShift amounts run from 4 to 23.
constexpr std::uint32_t RotateLeft(std::uint32_t x, std::uint32_t n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void CMD5Hash::ProcessBlock(const std::uint8_t* block) {
  // Words are built from single bytes, so the result depends neither on the machine's byte order
  // nor on the block's alignment: 01 02 03 04 becomes 0x04030201.
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint8_t* p = block + 4 * i;
    block_[i] = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  std::uint32_t a = a_, b = b_, c = c_, d = d_;
  for (std::uint32_t step = 0; step < 64; ++step) {
    const std::uint32_t round = step / 16;
    std::uint32_t f = 0;
    std::uint32_t word = 0;
    // Each round reads all sixteen words once, in its own order, because the multipliers 5, 3 and
    // 7 share no factor with 16. Round 1 starts with words 1, 6 and 11: step 16 gives 81 % 16 = 1.
    switch (round) {
      case 0: f = F(b, c, d); word = step; break;
      case 1: f = G(b, c, d); word = (5 * step + 1) % 16; break;
      case 2: f = H(b, c, d); word = (3 * step + 5) % 16; break;
      default: f = I(b, c, d); word = (7 * step) % 16; break;
    }
    // Unsigned addition wraps modulo 2^32, which MD5 relies on. The sum must be taken before the
    // shuffle below overwrites a.
    const std::uint32_t sum = a + f + kSine[step] + block_[word];
    // The order matters: each variable is copied onward before it receives its new value, and b
    // changes last.
    a = d;
    d = c;
    c = b;
    b = b + RotateLeft(sum, kShift[round][step % 4]);
  }
  // Adding to the former chaining words, not replacing them, links this block to the ones before
  // it.
  a_ += a;
  b_ += b;
  c_ += c;
  d_ += d;
}

void CMD5Hash::SetLength(std::uint8_t* at, std::uint64_t messageBytes) {
  const std::uint64_t bits = messageBytes * 8;  // modulo 2^64, as the RFC says
  // Lowest byte first: a 3-byte message has 24 bits, stored as 0x18 and seven zeros.
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The tail must be shorter than 64 bytes. With 55 bytes, 55 + 9 = 64 fits one block; with 56 the
// sum is 65, so two blocks are run and the length starts at byte 120.
void CMD5Hash::Pad(std::span<const std::uint8_t> tail, std::uint64_t messageBytes) {
  std::uint8_t last[128] = {};
  if (!tail.empty()) std::memcpy(last, tail.data(), tail.size());
  last[tail.size()] = 0x80;
  // Fewer than 9 free bytes after the tail: the length goes into a second block.
  const std::size_t blocks = tail.size() + 9 <= 64 ? 1 : 2;
  SetLength(last + 64 * blocks - 8, messageBytes);
  for (std::size_t i = 0; i < blocks; ++i) ProcessBlock(last + 64 * i);
}

bool CMD5Hash::Transform(std::span<const std::uint8_t> data) {
  a_ = 0x67452301;
  b_ = 0xefcdab89;
  c_ = 0x98badcfe;
  d_ = 0x10325476;
  // The whole blocks are read in place and only the rest is copied for padding: 130 bytes give
  // whole = 128 and a tail of 2. An exact multiple of 64 leaves an empty tail, which still adds a
  // padding block.
  const std::size_t whole = data.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) ProcessBlock(data.data() + at);
  Pad(data.subspan(whole), data.size());
  return true;
}

void CMD5Hash::GetState(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d) const {
  a = a_;
  b = b_;
  c = c_;
  d = d_;
}

std::string CMD5Hash::HexDigest() const {
  std::string hex;
  // Each word goes out lowest byte first, so a_ = 0x67452301 would print as "01234567".
  for (const std::uint32_t word : {a_, b_, c_, d_}) {
    for (int i = 0; i < 4; ++i) hex += ByteToHex(static_cast<std::uint8_t>(word >> (8 * i)));
  }
  return hex;
}

std::string Md5Hex(const std::string& text) {
  CMD5Hash hash;
  hash.Transform({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return hash.HexDigest();
}

}  // namespace tesk
