// Same-depth row kernels in plain code: the 32-bit loops in both roundings
// (kVector false: the scalar path below CpuLevel 3; true: the vector path's
// numbers, the reference of RowKernels_sse2.cpp), and the 8-bit, 1-bit and
// span kernels, which give the same numbers at every level.
//
// 32-bit words 0xAARRGGBB, not premultiplied; bytes are amounts; bits least
// significant first. Per-op arithmetic and rounding: internal/RowPixelOps.h
// and internal/BlendFormulas.h ("/" truncates; div255 is exact for x <= 65535).
#include "image/kernels/RowKernels.h"

#include "core/MathUtil.h"
#include "image/BitRow.h"
#include "image/internal/RowKernelImpl.h"
#include "image/internal/RowPixelOps.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace tesk {
namespace internal {
namespace {

// Reads d[i] and s[i] before writing d[i], left to right, so s may equal d. If d starts a few
// pixels after s in the same buffer, later steps read pixels already blended.
template <class F>
void EachPixel(const std::uint32_t* s, std::uint32_t* d, int n, F f) {
  for (int i = 0; i < n; ++i) d[i] = f(d[i], s[i]);
}

// Runs f(d, s) on each target pixel with the sampled source pixel.
template <class F>
void EachSample(const std::uint32_t* src, int srcWidth, std::uint32_t* d, int n, std::int64_t pos,
                std::int64_t step, F f) {
  // pos accumulates in 64-bit integers, so pixel i samples exactly pos + step * i, the position
  // the SSE2 loop computes directly.
  for (int i = 0; i < n; ++i, pos += step) d[i] = f(d[i], src[StretchColumn(pos, srcWidth)]);
}

}  // namespace

// Works in two switches: ops 0 to 2 ignore the opacity and return from the first, the weighted ops
// follow the opacity test. Only ops 6, 13 and 14 pass kVector on; an op without a case leaves the
// row unchanged.
template <bool kVector>
void BlendRow32Scalar(const TBltInfo32& info, const std::uint32_t* s, std::uint32_t* d, int n) {
  const unsigned o = info.opacity;
  const bool over = info.transparentTarget != 0;
  switch (info.op) {
    // memmove allows the two rows to overlap. n must not be negative, since the cast would turn it
    // into a huge byte count.
    case 0: std::memmove(d, s, static_cast<std::size_t>(n) * sizeof(*d)); return;
    case 1: EachPixel(s, d, n, [](std::uint32_t dv, std::uint32_t sv) { return dv & sv; }); return;
    case 2: EachPixel(s, d, n, [](std::uint32_t dv, std::uint32_t sv) { return dv | sv; }); return;
    default: break;
  }
  // Has to stay below the first switch, because copy, AND and OR still apply at opacity 0.
  if (o == 0) return;
  switch (info.op) {
    case 4: EachPixel(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return NormalPx(dv, sv, o); }); break;
    case 5: {
      const std::uint32_t key = info.keyColor;
      // The key is compared with the whole word, alpha included: a source of 0x00FF00FF does not
      // match a key of 0xFFFF00FF.
      EachPixel(s, d, n, [o, key](std::uint32_t dv, std::uint32_t sv) { return sv == key ? dv : NormalPx(dv, sv, o); });
      break;
    }
    case 6: EachPixel(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return AddPx<kVector>(dv, sv, o); }); break;
    case 8: EachPixel(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32Multiply(dv, sv, o); }); break;
    case 12: EachPixel(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32Paint(dv, sv, o); }); break;
    case 13:
      EachPixel(s, d, n, [o, over](std::uint32_t dv, std::uint32_t sv) {
        return Row32MultiplyAlpha<kVector>(dv, sv, o, over);
      });
      break;
    case 14:
      // Tests the whole word, not just its alpha, so a source with alpha 0 but some colour still
      // reaches AddAlphaPx.
      EachPixel(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return sv == 0 ? dv : AddAlphaPx<kVector>(dv, sv, o); });
      break;
    case 21: EachPixel(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32EraseAlpha(dv, sv, o); }); break;
    case 22:
      EachPixel(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32EraseAlphaEmpty(dv, sv, o); });
      break;
    case 23:
      EachPixel(s, d, n, [o, over](std::uint32_t dv, std::uint32_t sv) { return Row32Exclusion(dv, sv, o, over); });
      break;
    case 25: EachPixel(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32SourceOver(dv, sv, o); }); break;
    default: break;
  }
}

// The stretched path tests opacity 0 only where it says so (ops 4 and the
// ops whose weight becomes 0); op 8 runs its formula at o = 0 and keeps the
// target alpha like every other multiply.
template <bool kVector>
void StretchRow32Scalar(const TBltInfo32& info, const std::uint32_t* src, int srcWidth, std::uint32_t* d, int n,
                        std::int64_t pos, std::int64_t step) {
  const unsigned o = info.opacity;
  const auto run = [&](auto f) { EachSample(src, srcWidth, d, n, pos, step, f); };
  // Ops 1, 2, 5 and 6 have no stretched form here and leave the target as it was.
  switch (info.op) {
    case 0: run([](std::uint32_t, std::uint32_t sv) { return sv; }); break;
    // Not the NormalPx of the unstretched op 4. The SSE2 counterpart computes s + 2 floor((d - s)
    // 128 (255 - o) / 65536): d = 200, s = 100, o = 128 gives 100 + 2 * 24 = 148.
    case 4: run([o](std::uint32_t dv, std::uint32_t sv) { return Stretch32Lerp(dv, sv, o); }); break;
    case 8: run([o](std::uint32_t dv, std::uint32_t sv) { return Row32Multiply(dv, sv, o); }); break;
    case 12: run([o](std::uint32_t dv, std::uint32_t sv) { return Row32Paint(dv, sv, o); }); break;
    case 13: run([o](std::uint32_t dv, std::uint32_t sv) { return Stretch32MultiplyAlpha<kVector>(dv, sv, o); }); break;
    case 14: run([o](std::uint32_t dv, std::uint32_t sv) { return Stretch32AddAlpha<kVector>(dv, sv, o); }); break;
    case 21: run([o](std::uint32_t dv, std::uint32_t sv) { return Row32EraseAlpha(dv, sv, o); }); break;
    case 22: run([o](std::uint32_t dv, std::uint32_t sv) { return Row32EraseAlphaEmpty(dv, sv, o); }); break;
    // The flag is fixed to false: info.transparentTarget has no effect on a stretched row.
    case 23: run([o](std::uint32_t dv, std::uint32_t sv) { return Row32Exclusion(dv, sv, o, false); }); break;
    case 25: run([o](std::uint32_t dv, std::uint32_t sv) { return Stretch32SourceOver(dv, sv, o); }); break;
    default: break;
  }
}

// The template bodies live in this .cpp, so callers elsewhere, such as the SSE2 loops falling back
// for ops 13 and 23, can link only to the instantiations listed here.
template void BlendRow32Scalar<false>(const TBltInfo32&, const std::uint32_t*, std::uint32_t*, int);
template void BlendRow32Scalar<true>(const TBltInfo32&, const std::uint32_t*, std::uint32_t*, int);
template void StretchRow32Scalar<false>(const TBltInfo32&, const std::uint32_t*, int, std::uint32_t*, int,
                                        std::int64_t, std::int64_t);
template void StretchRow32Scalar<true>(const TBltInfo32&, const std::uint32_t*, int, std::uint32_t*, int,
                                       std::int64_t, std::int64_t);

// Needs no kVector parameter; the build without SSE2 calls this same function. Op 0 stores the
// colour whatever the opacity.
void FillRow32Scalar(const TFillInfo& info, std::uint32_t* d, int n) {
  const unsigned o = info.opacity;
  const std::uint32_t c = info.color;
  switch (info.op) {
    case 0:
      for (int i = 0; i < n; ++i) d[i] = c;
      break;
    case 1:
      for (int i = 0; i < n; ++i) d[i] = NormalPx(d[i], c, o);
      break;
    case 3:
      if (o == 0) break;
      for (int i = 0; i < n; ++i) d[i] = FillSourceOver(d[i], c, o);
      break;
    default: break;
  }
}

}  // namespace internal

namespace {

using namespace internal;

// The painted columns of an anti-aliased span and the weights (before the
// opacity) of its end pixels. A start left of 0 counts as 0.
struct TSpan {
  int first = 0;      // trunc(x0)
  int last = 0;       // trunc(x1)
  int begin = 0;      // first painted column
  int end = 0;        // last painted column
  unsigned single = 0;     // weight when first == last
  // 255 - trunc(frac(x0) * 255): a start at 2.25 leaves 255 - 63 = 192 for column 2.
  unsigned firstWeight = 0;
  // trunc(frac(x1) * 255): an end at 5.5 gives 127, and an end at exactly 5.0 gives column 5 the
  // weight 0.
  unsigned lastWeight = 0;
};

// Orders the ends, refuses a span wholly outside the row and fills in span. With width 10, the
// span 2.25 to 5.5 gives first 2 and last 5, weights 192 and 127, and columns 3 and 4 take the
// full opacity. Callers check that width is positive.
bool MakeSpan(int width, double x0, double x1, TSpan& span) {
  if (x1 < x0) std::swap(x0, x1);
  if (!(x1 >= 0.0 && x0 < width)) return false;  // also refuses NaN
  // Must come before the fraction is taken: a start at -0.5 becomes 0, so column 0 counts as fully
  // covered.
  x0 = std::max(x0, 0.0);
  span.first = TruncateToInt32(x0);
  span.last = TruncateToInt32(x1);
  span.begin = std::max(span.first, 0);
  // Only end is clipped; last keeps its value. With width 10 and x1 = 12.5, last is 12 and end is
  // 9, so column 9 counts as interior and is not given the partial weight of column 12.
  span.end = std::min(span.last, width - 1);
  const double f0 = FractionalPart(x0);
  const double f1 = FractionalPart(x1);
  // Meaningful only when first == last, where f1 >= f0. Otherwise the difference can be negative
  // and wrap to a large unsigned, so callers must test for one column before reading it.
  span.single = static_cast<unsigned>(TruncateToInt32((f1 - f0) * 255.0));
  span.firstWeight = 255 - static_cast<unsigned>(TruncateToInt32(f0 * 255.0));
  span.lastWeight = static_cast<unsigned>(TruncateToInt32(f1 * 255.0));
  return true;
}

// The weight of column x in the general case, scaled by the opacity.
unsigned SpanWeight(const TSpan& span, int x, unsigned o) {
  // Multiplies before dividing to keep precision: weight 192 at opacity 128 gives 24576 / 255 =
  // 96. Callers have already dealt with first == last.
  if (x == span.first) return span.firstWeight * o / 255;
  if (x == span.last) return span.lastWeight * o / 255;
  return o;
}

}  // namespace

void BlendSpanAA32(const TFillInfo& info, std::uint32_t* row, int width, double x0, double x1) {
  TSpan span;
  if (!row || width <= 0 || !MakeSpan(width, x0, x1, span)) return;
  const unsigned o = info.opacity;
  const std::uint32_t c = info.color;
  if (span.first == span.last) {
    // A span within one column is weighted by its length: 2.25 to 2.75 gives single = 127, and at
    // opacity 128 a weight of 63. The index is in range because MakeSpan ensures 0 <= x0 < width.
    row[span.first] = OverPx(row[span.first], c, span.single * o / 255);
    return;
  }
  for (int x = span.begin; x <= span.end; ++x) {
    const unsigned a = SpanWeight(span, x, o);
    // The target alpha is tested per pixel, as one row can mix opaque and translucent pixels.
    row[x] = Alpha(row[x]) == 255 ? NormalPx(row[x], c, a) : OverPx(row[x], c, a);
  }
}

void BlendRow8(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count) {
  if (!src || !dst || count <= 0) return;
  const std::uint8_t* s = src + sx;
  std::uint8_t* d = dst + dx;
  const unsigned o = info.opacity;
  // Widens both bytes to unsigned so the formulas have headroom, then keeps the low 8 bits of the
  // result.
  const auto each = [&](auto f) {
    for (int i = 0; i < count; ++i) d[i] = static_cast<std::uint8_t>(f(d[i], s[i]));
  };
  switch (info.op) {
    case 0: std::memmove(d, s, static_cast<std::size_t>(count)); break;
    case 1: each([](unsigned dv, unsigned sv) { return dv & sv; }); break;
    case 2: each([](unsigned dv, unsigned sv) { return dv | sv; }); break;
    case 4: each([o](unsigned dv, unsigned sv) { return Pixel8(dv, sv, o); }); break;
    case 5: {
      const unsigned key = info.keyValue;
      each([o, key](unsigned dv, unsigned sv) { return sv == key ? dv : Pixel8(dv, sv, o); });
      break;
    }
    case 6: each([o](unsigned dv, unsigned sv) { return Add8(dv, sv, o); }); break;
    case 7: each([o](unsigned dv, unsigned sv) { return Subtract8(dv, sv, o); }); break;
    // Wraps modulo 256 and does not clamp: d = 200, s = 100 at opacity 255 gives 300 & 255 = 44.
    case 9: each([o](unsigned dv, unsigned sv) { return (dv + sv * o / 255) & 0xFFu; }); break;
    // Subtracts the inverted source, so s = 255 passes 0 and s = 55 passes 200 to Subtract8.
    case 11: each([o](unsigned dv, unsigned sv) { return Subtract8(dv, 255 - sv, o); }); break;
    case 15: {
      const unsigned v = info.paintValue;
      each([o, v](unsigned dv, unsigned sv) {
        if (sv == 0) return dv;
        if (sv > 254 && o > 254) return v;
        // The source byte is the coverage of the paint value. s = 128 at o = 128 gives a = 64;
        // with d = 100 and v = 200 the result is (19100 + 12800) / 255 = 125.
        const unsigned a = o == 255 ? sv : Div255(o * sv);
        return Div255((255 - a) * dv + v * a);
      });
      break;
    }
    default: break;
  }
}

void FillRow8(const TRowOp8& op, std::uint8_t* row, int x, int count) {
  if (!row || count <= 0) return;
  std::uint8_t* d = row + x;
  const unsigned o = op.opacity;
  const unsigned v = op.value;
  // At opacity 0 this returns dv unchanged, so no separate test is needed. v = 200, o = 128, dv =
  // 100 gives 38300 / 255 = 150.
  const auto blend = [o, v](unsigned dv) { return o == 255 ? v : (v * o + (255 - o) * dv) / 255; };
  switch (op.mode) {
    case 0: std::memset(d, static_cast<int>(v), static_cast<std::size_t>(count)); break;
    case 1:
    case 2:
    case 3:
      for (int i = 0; i < count; ++i) d[i] = static_cast<std::uint8_t>(blend(d[i]));
      break;
    case 7:
      for (int i = 0; i < count; ++i) {
        // Only raises values: the blend of a smaller d[i] lies between d[i] and v, so repeated
        // fills never pass v.
        if (d[i] < v) d[i] = static_cast<std::uint8_t>(blend(d[i]));
      }
      break;
    default: break;
  }
}

void BlendSpanAA8(const TRowOp8& op, std::uint8_t* row, int width, double x0, double x1) {
  TSpan span;
  if (!row || width <= 0 || !MakeSpan(width, x0, x1, span)) return;
  const unsigned o = op.opacity;
  const unsigned v = op.value;
  if (span.first == span.last) {
    row[span.first] = static_cast<std::uint8_t>(Pixel8(row[span.first], v, span.single * o / 255));
    return;
  }
  for (int x = span.begin; x <= span.end; ++x) {
    const unsigned a = SpanWeight(span, x, o);
    // Truncates: a target of 100 with v = 200 and a = 96 gives 35100 / 255 = 137. op.mode plays no
    // part in spans.
    row[x] = static_cast<std::uint8_t>(a == 255 ? v : (row[x] * (255 - a) + v * a) / 255);
  }
}

// Translates the op number into a bit operation for BlendBitRow. Opacity is not used, and an
// unlisted op returns before the row is touched.
void BlendRow1(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count) {
  if (!src || !dst || count <= 0) return;
  int bitOp = -1;
  switch (info.op) {
    case 0: bitOp = kBitOpCopy; break;
    case 1: bitOp = kBitOpAnd; break;
    case 2: bitOp = kBitOpOr; break;
    case 3: bitOp = kBitOpXor; break;
    case 7: bitOp = kBitOpErase; break;
    default: return;
  }
  BlendBitRow(src, sx, count, dst, dx, bitOp);
}

void FillRow1(const TRowOp1& op, std::uint8_t* row, int x, int count) {
  if (!row || count <= 0) return;
  int bitOp = -1;
  // These numbers differ from those of BlendRow1: AND is mode 4 here but op 1 there, so the two
  // switches cannot be merged.
  switch (op.mode) {
    case 0:
    case 3: bitOp = kBitOpCopy; break;
    case 4: bitOp = kBitOpAnd; break;
    case 5: bitOp = kBitOpOr; break;
    case 6: bitOp = kBitOpXor; break;
    default: return;
  }
  // Only the lowest bit of the value counts: 2 clears the pixels, 3 sets them.
  FillBitRow(row, x, count, (op.value & 1) != 0, bitOp);
}

// Receives no row width, so the caller must keep the right end inside the row.
void FillSpan1(const TRowOp1& op, std::uint8_t* row, double x0, double x1) {
  if (!row) return;
  if (x1 < x0) std::swap(x0, x1);
  const int start = TruncateToInt32(x0);
  // The count follows from the length, not from the end column: 2.0 to 5.0 fills four columns, 2
  // to 5, while 2.6 to 5.2 fills trunc(3.6) = 3, columns 2 to 4.
  const int count = TruncateToInt32(x1 - x0 + 1.0);
  // A start of -1 or less drops the whole span, unlike MakeSpan, which clips it to 0.
  if (start < 0 || count <= 0) return;
  FillBitRow(row, start, count, (op.value & 1) != 0, kBitOpCopy);
}

}  // namespace tesk
