// Bit rows: the table of bit masks and bit counts, single-bit access, byte
// bit reversal and the span primitives under the 1-bit row kernels.
//
// Bit i of a row is bit (i & 7) of byte i / 8, bit 0 being the least
// significant; Windows DIBs and the 1-bit rows of TIFF, PSD and BMP files
// hold the reverse order, and ReverseBits converts at those boundaries.
// Positions and counts are bits; callers pass rows that hold every byte of
// the run (positions >= 0). Only the bytes that hold bits of a run are read or
// written.
#pragma once

#include <array>
#include <cstdint>

namespace tesk {

// 0 .. 7: 1 << i; 8 .. 15: (1 << i) - 1, so entry 8 + n masks the lowest n
// bits for n = 0 .. 8; 16 .. 23: 0xFF << i within a byte; 24 .. 31: bits 0 to i;
// 32 .. 287: set bits of each byte; 288 .. 303: of each 4-bit value;
// 304 .. 307: of each 2-bit value.
using TBitTable = std::array<std::uint32_t, 308>;
inline constexpr int kBitTableSingle = 0;
inline constexpr int kBitTableBelow = 8;
inline constexpr int kBitTableFrom = 16;
inline constexpr int kBitTableUpTo = 24;
inline constexpr int kBitTableCount8 = 32;
inline constexpr int kBitTableCount4 = 288;
inline constexpr int kBitTableCount2 = 304;

// Built at compile time: readable before any other start-up code runs.
const TBitTable& GetBitTable();

// The bit operations of the span primitives: d is a destination bit under
// the run, s the source bit. Ops 5 and above change nothing.
inline constexpr int kBitOpCopy = 0;   // d = s
inline constexpr int kBitOpAnd = 1;    // d = d AND s
inline constexpr int kBitOpOr = 2;     // d = d OR s
inline constexpr int kBitOpErase = 3;  // d = d AND NOT s
inline constexpr int kBitOpXor = 4;    // d = d XOR s

inline bool GetBit(const std::uint8_t* row, int i) {
  const auto u = static_cast<std::uint32_t>(i);
  return ((row[u >> 3] >> (u & 7)) & 1u) != 0;
}

inline void SetBit(std::uint8_t* row, int i, bool value) {
  const auto u = static_cast<std::uint32_t>(i);
  const auto mask = static_cast<std::uint8_t>(1u << (u & 7));
  row[u >> 3] = static_cast<std::uint8_t>((row[u >> 3] & ~mask) | (value ? mask : 0u));
}

// Bit k moves to bit 7 - k.
inline void ReverseBits(std::uint8_t* byte) {
  unsigned v = *byte;
  v = ((v & 0xF0u) >> 4) | ((v & 0x0Fu) << 4);
  v = ((v & 0xCCu) >> 2) | ((v & 0x33u) << 2);
  v = ((v & 0xAAu) >> 1) | ((v & 0x55u) << 1);
  *byte = static_cast<std::uint8_t>(v);
}

// Combines up to 8 bits of src, from bit s on (never past bit 7), into the
// destination from bit dBit & 7 of dst[0]; a run that passes the end of
// dst[0] continues in dst[1].
void BlendBits8(std::uint8_t src, int s, int n, std::uint8_t* dst, int dBit, int op);

// Combines source bits sx .. sx + n - 1 into destination bits dx .. dx + n - 1;
// the two rows may have different bit phases. n <= 0 does nothing.
void BlendBitRow(const std::uint8_t* srcRow, int sx, int n, std::uint8_t* dstRow, int dx, int op);

// Applies op with a source of n equal bits (all value) at bits b .. b + n - 1
// of one byte; the run never leaves the byte.
void FillBits8(std::uint8_t* dst, int b, int n, bool value, int op);

// Applies op with a source of n equal bits at bits x .. x + n - 1 of the row.
void FillBitRow(std::uint8_t* row, int x, int n, bool value, int op);

}  // namespace tesk
