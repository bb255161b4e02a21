// CStringMerge: a growable byte buffer into which output is assembled piece
// by piece (PSD sections, Base64 text, the text a brush script collects). The
// held bytes are always followed by at least one zero byte, so a buffer
// without zero bytes of its own reads as a text. It never grows past 2 GiB:
// an append that would pass that, or that memory cannot meet, appends nothing.
// One user at a time, on one thread.
#pragma once

#include "core/ByteAllocation.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tesk {

class CStringMerge {
public:
  // The largest capacity: 16 doubled 27 times.
  static constexpr std::uint32_t kMaxCapacity = 0x80000000u;

  CStringMerge();
  CStringMerge(const CStringMerge&) = delete;
  CStringMerge& operator=(const CStringMerge&) = delete;

  // Empty, with 16 zero bytes of room.
  void Reset();
  // Appends the bytes; returns how many were appended: all of them, or 0
  // when the buffer cannot grow to hold them.
  std::uint32_t Append(std::span<const std::uint8_t> bytes);
  // Doubles the capacity, the new bytes zero; false at the limit or when
  // memory is short (the buffer then stays as it was).
  bool Grow();
  std::uint32_t AppendString(std::string_view text);  // without a terminating zero
  std::uint32_t AppendNewline();                      // 13, 10
  std::uint32_t AppendU32(std::uint32_t v);           // little-endian
  std::uint32_t AppendU16(std::uint32_t v);           // the low 2 bytes, little-endian
  std::uint32_t AppendU8(std::uint32_t v);            // the low byte
  // For n 2 and 4 only: zero bytes up to the next multiple of n.
  void Align(int n);

  std::uint32_t GetSize() const { return size_; }
  std::uint32_t GetCapacity() const { return capacity_; }
  // The held bytes, then a zero byte; valid until the next append or reset.
  const std::uint8_t* GetData() const;
  std::span<const std::uint8_t> GetBytes() const { return {GetData(), size_}; }

private:
  TByteBlock data_;
  std::uint32_t capacity_ = 0;
  std::uint32_t size_ = 0;
};

}  // namespace tesk
