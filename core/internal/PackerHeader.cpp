// Field by field, little-endian, so the layout never depends on the compiler.
#include "core/internal/PackerHeader.h"

#include <algorithm>

namespace tesk::internal {
namespace {

// Converts the packer header between its struct and its byte form. EncodePackerHeader and
// DecodePackerHeader mirror each other, so an offset changed in one must change in the other: the
// tag at 0, four 32-bit numbers from 4, the reserved bytes from 20 and the name from 68 through
// 131.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  // Each byte is widened before its shift, since a plain byte becomes a signed int and 0x80 << 24
  // would reach its sign bit. Bytes 10 02 00 00 give 0x210.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

void EncodePackerHeader(const TPackerHeader& header, std::span<std::uint8_t, kPackerHeaderSize> out) {
  std::uint8_t* p = out.data();
  std::copy(header.tag.begin(), header.tag.end(), p);
  PutU32(p + 4, header.total);
  PutU32(p + 8, header.mode);
  PutU32(p + 12, header.stored);
  PutU32(p + 16, header.unpacked);
  std::copy(header.reserved.begin(), header.reserved.end(), p + 20);
  std::copy(header.name.begin(), header.name.end(), p + 68);
}

TPackerHeader DecodePackerHeader(std::span<const std::uint8_t, kPackerHeaderSize> in) {
  const std::uint8_t* p = in.data();
  TPackerHeader header;
  std::copy(p, p + 4, header.tag.begin());
  header.total = GetU32(p + 4);
  header.mode = GetU32(p + 8);
  header.stored = GetU32(p + 12);
  header.unpacked = GetU32(p + 16);
  std::copy(p + 20, p + 68, header.reserved.begin());
  std::copy(p + 68, p + 132, header.name.begin());
  return header;
}

}  // namespace tesk::internal
