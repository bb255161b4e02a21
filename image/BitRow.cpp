// The bit table and the span primitives. Each span loop is instantiated per
// bit operation, so the inner loops carry no switch.
#include "image/BitRow.h"

#include <type_traits>

namespace tesk {
namespace {

// Applies one of five bit operations to runs of bits, either from a source row or from a constant
// value, and builds the mask and count table at compile time. The public functions turn the
// run-time op into a template constant through WithBitOp, then enter a byte or a row routine. A
// row routine cuts its run into a head, whole bytes and a tail. Source pieces go through Place,
// which splits them over two destination bytes where needed, and every change to a byte ends in
// Apply under a mask.
constexpr TBitTable BuildBitTable() {
  TBitTable t{};
  for (int i = 0; i < 8; ++i) {
    t[kBitTableSingle + i] = 1u << i;
    t[kBitTableBelow + i] = (1u << i) - 1u;
    // For i = 0 this is 0xFF in entry 16, which also serves as the mask of the lowest 8 bits
    // (entry 8 + 8), so the two groups must stay adjacent.
    t[kBitTableFrom + i] = (0xFFu << i) & 0xFFu;
    t[kBitTableUpTo + i] = (1u << (i + 1)) - 1u;
  }
  // Reads the single-bit entries, so the loop above has to run before any count is made.
  auto count = [&t](unsigned v, int bits) {
    std::uint32_t n = 0;
    for (int k = 0; k < bits; ++k) n += (v & t[kBitTableSingle + k]) != 0 ? 1u : 0u;
    return n;
  };
  for (unsigned v = 0; v < 256; ++v) t[kBitTableCount8 + v] = count(v, 8);
  for (unsigned v = 0; v < 16; ++v) t[kBitTableCount4 + v] = count(v, 4);
  for (unsigned v = 0; v < 4; ++v) t[kBitTableCount2 + v] = count(v, 2);
  return t;
}

constexpr TBitTable kBitTable = BuildBitTable();

// Lowest n bits, n = 0 .. 8.
constexpr unsigned LowMask(int n) { return (1u << n) - 1u; }

// One destination byte under mask m; bits lies within m.
template <int Op>
inline void Apply(std::uint8_t& d, unsigned bits, unsigned m) {
  if constexpr (Op == kBitOpCopy) {
    // Relies on bits lying within m: a stray bit outside it would be set in a neighbouring pixel.
    d = static_cast<std::uint8_t>((d & ~m) | bits);
  } else if constexpr (Op == kBitOpAnd) {
    // The ones of ~m keep the bits outside the run; without them AND would clear those.
    d = static_cast<std::uint8_t>(d & (bits | ~m));
  } else if constexpr (Op == kBitOpOr) {
    d = static_cast<std::uint8_t>(d | bits);
  } else if constexpr (Op == kBitOpErase) {
    d = static_cast<std::uint8_t>(d & ~bits);
  } else {
    d = static_cast<std::uint8_t>(d ^ bits);
  }
}

// n bits (1 .. 8) already in the low bits of `bits`, placed at bit d (0 .. 7)
// of dst[0] and, past its end, dst[1].
template <int Op>
inline void Place(unsigned bits, int n, std::uint8_t* dst, int d) {
  const unsigned m = LowMask(n);
  if (n + d <= 8) {
    Apply<Op>(dst[0], bits << d, m << d);
  } else {
    // With n = 5 and d = 6 the mask 0x1F becomes 0xC0 here and 0x07 in dst[1]: two bits, then
    // three.
    Apply<Op>(dst[0], (bits << d) & 0xFFu, (m << d) & 0xFFu);
    Apply<Op>(dst[1], bits >> (8 - d), m >> (8 - d));
  }
}

// Shortens the run to what the source byte holds: s = 6 with n = 5 leaves 2 bits. The destination
// may still cross into dst[1].
template <int Op>
inline void Bits8(unsigned src, int s, int n, std::uint8_t* dst, int dBit) {
  if (n <= 0) return;
  if (n > 8) n = 8;
  if (s + n > 8) n = 8 - s;
  if (n <= 0) return;  // s beyond the byte: nothing of it is left
  Place<Op>((src >> (s & 7)) & LowMask(n), n, dst, dBit & 7);
}

// The head runs to the end of the first source byte, so later reads start at bit 0 of a byte. With
// sx = 5, dx = 6, n = 20 the head is 3 bits, d wraps from 9 to 1 in the next byte, two whole bytes
// follow at phase 1, and one bit is left as the tail.
template <int Op>
void BlendRow(const std::uint8_t* sp, int sx, int n, std::uint8_t* dp, int dx) {
  sp += static_cast<std::uint32_t>(sx) >> 3;
  dp += static_cast<std::uint32_t>(dx) >> 3;
  const int s = sx & 7;
  int d = dx & 7;
  const int first = 8 - s;
  if (n < first) {
    // *sp is read even for n = 0, which is why BlendBitRow returns before coming here.
    Bits8<Op>(*sp, s, n, dp, d);
    return;
  }
  Bits8<Op>(*sp, s, first, dp, d);
  ++sp;
  d += first;
  if (d >= 8) {
    ++dp;
    d -= 8;
  }
  const int rest = n - first;
  const int whole = rest >> 3;
  if (d == 0) {
    for (int k = 0; k < whole; ++k) Apply<Op>(dp[k], sp[k], 0xFFu);
  } else {
    for (int k = 0; k < whole; ++k) Place<Op>(sp[k], 8, dp + k, d);
  }
  sp += whole;
  dp += whole;
  // Guarded because a run that ends on a byte boundary leaves sp one past the last byte it needs.
  if ((rest & 7) != 0) Bits8<Op>(*sp, 0, rest & 7, dp, d);
}

// A false value still passes the mask, so copy and AND clear the bits while OR, erase and XOR
// leave them as they are.
template <int Op>
inline void Fill8(std::uint8_t* dst, int b, int n, bool value) {
  if (n <= 0) return;
  if (n > 8) n = 8;
  if (b + n > 8) n = 8 - b;
  if (n <= 0) return;
  const unsigned m = LowMask(n) << (b & 7);
  Apply<Op>(*dst, value ? m : 0u, m);
}

// Same split as BlendRow with one phase only: x = 5, n = 14 gives 3 bits, one whole byte and 3
// bits.
template <int Op>
void FillRow(std::uint8_t* p, int x, int n, bool value) {
  p += static_cast<std::uint32_t>(x) >> 3;
  const int b = x & 7;
  const int first = 8 - b;
  if (n < first) {
    Fill8<Op>(p, b, n, value);
    return;
  }
  Fill8<Op>(p, b, first, value);
  ++p;
  const int rest = n - first;
  const int whole = rest >> 3;
  const unsigned src = value ? 0xFFu : 0u;
  for (int k = 0; k < whole; ++k) Apply<Op>(p[k], src, 0xFFu);
  if ((rest & 7) != 0) Fill8<Op>(p + whole, 0, rest & 7, value);
}

// Calls f with the bit operation as a compile-time constant; ops outside
// 0 .. 4 change nothing.
template <class F>
void WithBitOp(int op, F&& f) {
  switch (op) {
    case kBitOpCopy: return f(std::integral_constant<int, kBitOpCopy>{});
    case kBitOpAnd: return f(std::integral_constant<int, kBitOpAnd>{});
    case kBitOpOr: return f(std::integral_constant<int, kBitOpOr>{});
    case kBitOpErase: return f(std::integral_constant<int, kBitOpErase>{});
    case kBitOpXor: return f(std::integral_constant<int, kBitOpXor>{});
    default: return;
  }
}

}  // namespace

const TBitTable& GetBitTable() { return kBitTable; }

void BlendBits8(std::uint8_t src, int s, int n, std::uint8_t* dst, int dBit, int op) {
  WithBitOp(op, [&](auto o) { Bits8<o.value>(src, s, n, dst, dBit); });
}

void BlendBitRow(const std::uint8_t* srcRow, int sx, int n, std::uint8_t* dstRow, int dx, int op) {
  if (n <= 0) return;  // touches no byte, not even the first
  WithBitOp(op, [&](auto o) { BlendRow<o.value>(srcRow, sx, n, dstRow, dx); });
}

void FillBits8(std::uint8_t* dst, int b, int n, bool value, int op) {
  WithBitOp(op, [&](auto o) { Fill8<o.value>(dst, b, n, value); });
}

void FillBitRow(std::uint8_t* row, int x, int n, bool value, int op) {
  if (n <= 0) return;
  WithBitOp(op, [&](auto o) { FillRow<o.value>(row, x, n, value); });
}

}  // namespace tesk
