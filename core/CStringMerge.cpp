// CStringMerge: doubling growth in 64-bit arithmetic up to the fixed limit.
#include "core/CStringMerge.h"

#include <array>
#include <cstring>

namespace tesk {
namespace {

// Gathers bytes, text and little-endian integers into one zero-filled block that doubles as
// needed. The typed appends and Align all go through Append, which calls Grow until the new bytes
// and a closing zero fit. An append is all or nothing: it returns the number of bytes added, or 0
// with the held bytes unchanged. Appending nothing also returns 0, so that value alone does not
// prove a failure.
constexpr std::uint32_t kInitialCapacity = 16;
constexpr std::uint8_t kNoBytes[1] = {0};

}  // namespace

CStringMerge::CStringMerge() { Reset(); }

void CStringMerge::Reset() {
  data_ = AllocateBytes(kInitialCapacity, true);
  // If memory is short the capacity is 0, and the next Append tries again through Grow.
  capacity_ = data_ ? kInitialCapacity : 0;
  size_ = 0;
}

bool CStringMerge::Grow() {
  const std::uint64_t capacity = capacity_ == 0 ? kInitialCapacity : std::uint64_t{capacity_} * 2;
  if (capacity > kMaxCapacity) return false;
  TByteBlock grown = AllocateBytes(static_cast<std::size_t>(capacity), true);
  if (!grown) return false;
  // The old block is replaced only after its bytes are copied, so a refused or failed growth loses
  // nothing.
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = static_cast<std::uint32_t>(capacity);
  return true;
}

std::uint32_t CStringMerge::Append(std::span<const std::uint8_t> bytes) {
  // One byte of the block always stays zero after the held ones.
  const std::uint64_t need = std::uint64_t{size_} + bytes.size();
  if (need > kMaxCapacity - 1) return 0;
  // The extra 1 is for the closing zero: 15 bytes fit a capacity of 16, while 16 bytes need 17 and
  // double it to 32.
  while (need + 1 > capacity_) {
    if (!Grow()) return 0;
  }
  if (!bytes.empty()) std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
  size_ = static_cast<std::uint32_t>(need);
  return static_cast<std::uint32_t>(bytes.size());
}

std::uint32_t CStringMerge::AppendString(std::string_view text) {
  return Append({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::uint32_t CStringMerge::AppendNewline() { return AppendString("\r\n"); }

std::uint32_t CStringMerge::AppendU32(std::uint32_t v) {
  // Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
  const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                          static_cast<std::uint8_t>(v >> 16),
                                          static_cast<std::uint8_t>(v >> 24)};
  return Append(bytes);
}

std::uint32_t CStringMerge::AppendU16(std::uint32_t v) {
  // Bits above the low sixteen are dropped: 0x12345 is stored as 45 23.
  const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  return Append(bytes);
}

std::uint32_t CStringMerge::AppendU8(std::uint32_t v) {
  const std::array<std::uint8_t, 1> bytes{static_cast<std::uint8_t>(v)};
  return Append(bytes);
}

void CStringMerge::Align(int n) {
  if (n != 2 && n != 4) return;
  const std::uint32_t rest = size_ % static_cast<std::uint32_t>(n);
  if (rest == 0) return;
  constexpr std::array<std::uint8_t, 3> kZeros{};
  // Pads to the next multiple of n: size 5 with n = 4 leaves rest 1, so three zeros bring it to 8.
  // Three is the most that can be needed.
  Append(std::span<const std::uint8_t>(kZeros).first(static_cast<std::size_t>(n) - rest));
}

// Without a block this returns a static zero byte, so the pointer is never null and reads as an
// empty text.
const std::uint8_t* CStringMerge::GetData() const { return data_ ? data_.get() : kNoBytes; }

}  // namespace tesk
