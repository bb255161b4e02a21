// Cross-depth row kernels in plain code: the loops onto 32-bit pixels in
// both roundings (kVector false: below CpuLevel 3; true: the vector path's
// numbers, the reference of CrossRowKernels_sse2.cpp), and the kernels onto
// 8-bit and 1-bit targets, which give the same numbers at every level.
//
// 8-bit sources are coverages of the paint colour (0xAARRGGBB, not
// premultiplied); 1-bit rows least significant bit first. Per-op arithmetic
// and rounding: internal/RowPixelOps.h and internal/BlendFormulas.h.
#include "image/kernels/CrossRowKernels.h"

#include "core/CpuFeatures.h"
#include "image/BitRow.h"
#include "image/internal/RowKernelImpl.h"
#include "image/internal/RowPixelOps.h"

namespace tesk {
namespace internal {
namespace {

// The rules shared by the plain and the stretched 8-bit kernel; `read(i)`
// gives the source byte of target pixel i.
template <bool kVector, bool kStretched, class Read>
void Cover8Row(const TBltInfo32& info, std::uint32_t c, std::uint32_t* d, int n, Read read) {
  const unsigned o = info.opacity;
  bool over = !kStretched && info.transparentTarget != 0;  // not const: stretched, it would be a constant whose capture clang flags
  // Every target pixel of the row is rewritten from its own old value and its own coverage, so no
  // pixel depends on a neighbour. f is a template argument, which gives each op its own loop with
  // the switch outside it.
  const auto each = [&](auto f) {
    for (int i = 0; i < n; ++i) d[i] = f(d[i], read(i));
  };
  // Must stay ahead of the switch: the check is told whether a palette is present, and case 17
  // dereferences info.palette without another test.
  if (Cover8SkipsRow(info.op, o, info.palette != nullptr, kStretched)) return;
  switch (info.op) {
    case 4: each([c, o](std::uint32_t dv, unsigned s) { return Cover8Lerp(dv, c, s, o); }); break;
    case 12:
      // The coverage scales the opacity into one weight: s = 128 at o = 255 gives 128, s = 255 at
      // o = 128 gives 128 as well.
      each([c, o](std::uint32_t dv, unsigned s) { return PaintPx(dv, c, Mul255(o, s)); });
      break;
    case 13:
      each([c, o, over](std::uint32_t dv, unsigned s) { return Cover8MultiplyAlpha<kVector>(dv, c, s, o, over); });
      break;
    case 14:
      each([c, o](std::uint32_t dv, unsigned s) { return Cover8AddAlpha<kVector>(dv, c, s, o); });
      break;
    case 17: {
      // Here the source byte is an index into the palette, not a coverage; the weight is the plain
      // opacity, and the paint colour is not used.
      const auto& palette = *info.palette;
      each([&palette, o](std::uint32_t dv, unsigned s) { return NormalPx(dv, palette[s], o); });
      break;
    }
    case 18:
      each([c, o](std::uint32_t dv, unsigned s) { return Cover8PaintInverse(dv, c, s, o); });
      break;
    case 21: each([o](std::uint32_t dv, unsigned s) { return Cover8EraseAlpha(dv, s, o); }); break;
    case 22: each([o](std::uint32_t dv, unsigned s) { return Cover8EraseAlphaEmpty(dv, s, o); }); break;
    case 23: {
      // The factors depend on colour and opacity alone, so they are worked out once per row and
      // shared by all pixels.
      const std::uint32_t kc = ExclusionColorFactors(c, o);
      each([c, kc, o, over](std::uint32_t dv, unsigned s) { return Cover8Exclusion(dv, c, kc, s, o, over); });
      break;
    }
    case 24:
      // A stretched row leaves the target untouched for this op.
      if (kStretched) break;
      each([o](std::uint32_t dv, unsigned s) { return Cover8TowardMiddle(dv, s, o); });
      break;
    case 25:
      each([c, o](std::uint32_t dv, unsigned s) { return Cover8SourceOver(dv, c, s, o); });
      break;
    default: break;
  }
}

// The rules shared by the plain and the stretched 1-bit kernel; `bit(i)`
// tells whether the source bit of target pixel i is set.
template <bool kVector, bool kStretched, class Bit>
void Cover1Row(const TBltInfo32& info, std::uint32_t* d, int n, Bit bit) {
  const unsigned o = info.opacity;
  const std::uint32_t c = info.paintColor;
  bool over = !kStretched && info.transparentTarget != 0;  // not const: stretched, it would be a constant whose capture clang flags
  if (Cover1SkipsRow(info.op, o, kStretched)) return;
  // Pixels whose bit differs from `set` are not written at all, so f need not handle a "no change"
  // case.
  const auto where = [&](bool set, auto f) {
    for (int i = 0; i < n; ++i) {
      if (bit(i) == set) d[i] = f(d[i]);
    }
  };
  switch (info.op) {
    case 0:
      // Both bit values write a pixel here, so this op has its own loop instead of going through
      // `where`, which handles just one of them.
      for (int i = 0; i < n; ++i) d[i] = bit(i) ? kOpaqueBlack : kOpaqueWhite;
      break;
    case 2:
      if (!kStretched) where(true, [](std::uint32_t) { return kOpaqueBlack; });
      break;
    case 3: where(true, [o](std::uint32_t dv) { return Cover1Invert(dv, o); }); break;
    case 12: where(true, [c, o](std::uint32_t dv) { return Cover1Paint(dv, c, o); }); break;
    case 13:
      where(true, [c, o, over](std::uint32_t dv) {
        // `over` is fixed for the whole row. It is false in every stretched row, which therefore
        // takes the kVector rounding branch.
        return over ? MultiplyOverPx(dv, c, o) : MultiplyAlphaPx<kVector>(dv, c, o);
      });
      break;
    case 14: where(true, [c, o](std::uint32_t dv) { return AddAlphaPx<kVector>(dv, c, o); }); break;
    case 21: where(true, [o](std::uint32_t dv) { return EraseAlphaPx(dv, o); }); break;
    // The same erase as op 21 with the bit sense turned round: clear bits erase, set bits keep the
    // target.
    case 22: where(false, [o](std::uint32_t dv) { return EraseAlphaPx(dv, o); }); break;
    case 23: {
      // Used by the branch without `over`; the other one takes colour and opacity directly.
      const std::uint32_t kc = ExclusionColorFactors(c, o);
      where(true, [c, kc, o, over](std::uint32_t dv) { return over ? ExclusionOverPx(dv, c, o) : Cover1Exclusion(dv, kc); });
      break;
    }
    case 25: where(true, [c, o](std::uint32_t dv) { return Cover1SourceOver(dv, c, o); }); break;
    default: break;
  }
}

}  // namespace

template <bool kVector>
void BlendRow8To32Scalar(const TBltInfo32& info, const std::uint8_t* s, std::uint32_t* d, int n) {
  // The colour goes through Cover8Color here, whereas the stretched kernel passes info.paintColor
  // unchanged. s already points at the first source pixel.
  Cover8Row<kVector, false>(info, Cover8Color(info.paintColor), d, n, [s](int i) { return unsigned{s[i]}; });
}

template <bool kVector>
void StretchRow8To32Scalar(const TBltInfo32& info, const std::uint8_t* src, int srcWidth, std::uint32_t* d, int n,
                           std::int64_t pos, std::int64_t step) {
  // Each position is computed from the start, not accumulated, so pixel i can be sampled on its
  // own. With pos = 0x8000 and step = 0x18000 (half a column, then 1.5 per pixel), pixels 0, 1, 2
  // land on columns 0, 2, 3; a srcWidth of 3 holds the last one at column 2. The product is 64-bit
  // because step is.
  Cover8Row<kVector, true>(info, info.paintColor, d, n,
                           [=](int i) { return unsigned{src[StretchColumn(pos + step * i, srcWidth)]}; });
}

// Not a template: neither op depends on the rounding choice, and the SSE2 entry point calls this
// same function.
void BlendRow8To32MaskedScalar(const TBltInfo32& info, const std::uint8_t* s, const std::uint8_t* m,
                               std::uint32_t* d, int n) {
  const unsigned o = info.opacity;
  const std::uint32_t c = info.paintColor;
  // This kernel does not pass through Cover8SkipsRow, so it makes its own test for zero opacity.
  if (o == 0) return;
  switch (info.op) {
    case 12:
      for (int i = 0; i < n; ++i) d[i] = Masked8Paint(d[i], c, s[i], m[i], o);
      break;
    case 25:
      for (int i = 0; i < n; ++i) d[i] = Masked8SourceOver(d[i], c, s[i], m[i], o);
      break;
    default: break;
  }
}

template <bool kVector>
void BlendRow1To32Scalar(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* d, int n) {
  Cover1Row<kVector, false>(info, d, n, [src, sx](int i) { return GetBit(src, sx + i); });
}

template <bool kVector>
void StretchRow1To32Scalar(const TBltInfo32& info, const std::uint8_t* src, int srcWidth, std::uint32_t* d, int n,
                           std::int64_t pos, std::int64_t step) {
  // srcWidth counts bits here, not bytes, since the sampled column is used directly as a bit
  // index.
  Cover1Row<kVector, true>(info, d, n,
                           [=](int i) { return GetBit(src, StretchColumn(pos + step * i, srcWidth)); });
}

// The template bodies are visible in this file alone, so both roundings are instantiated for
// callers elsewhere; the SSE2 file falls back on the <true> ones. A new kernel template needs its
// own pair here or those callers will not link.
template void BlendRow8To32Scalar<false>(const TBltInfo32&, const std::uint8_t*, std::uint32_t*, int);
template void BlendRow8To32Scalar<true>(const TBltInfo32&, const std::uint8_t*, std::uint32_t*, int);
template void StretchRow8To32Scalar<false>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int,
                                           std::int64_t, std::int64_t);
template void StretchRow8To32Scalar<true>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int,
                                          std::int64_t, std::int64_t);
template void BlendRow1To32Scalar<false>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int);
template void BlendRow1To32Scalar<true>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int);
template void StretchRow1To32Scalar<false>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int,
                                           std::int64_t, std::int64_t);
template void StretchRow1To32Scalar<true>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int,
                                          std::int64_t, std::int64_t);

}  // namespace internal

using namespace internal;

void BlendRow8Masked(const TBltInfo& info, const std::uint8_t* src, int x, std::uint8_t* dst, int dx, int count,
                     const std::uint8_t* mask) {
  if (!src || !dst || !mask || count <= 0) return;
  const std::uint8_t* s = src + x;
  const std::uint8_t* m = mask + x;
  std::uint8_t* d = dst + dx;
  const unsigned o = info.opacity;
  switch (info.op) {
    case 0:
    case 4:
    case 25:
      // The mask scales the opacity with truncation: o = 128 and m = 128 give 16384 / 255 = 64.
      // The source byte is the value lerped toward, not a coverage.
      for (int i = 0; i < count; ++i) d[i] = static_cast<std::uint8_t>(Pixel8(d[i], s[i], o * m[i] / 255));
      break;
    case 15: {
      if (o == 0) break;
      const unsigned v = info.paintValue;
      for (int i = 0; i < count; ++i) {
        // Zero source coverage or zero mask leaves the target byte as it is.
        if (s[i] == 0 || m[i] == 0) continue;
        const unsigned a = MaskedWeight(s[i], m[i], o);
        // Truncating lerp: d = 200, v = 50, a = 128 give (25400 + 6400) / 255 = 124. At a = 255
        // the formula yields v too, so the direct store is a shortcut and changes no result.
        d[i] = static_cast<std::uint8_t>(s[i] == 255 && a == 255 ? v : (d[i] * (255 - a) + v * a) / 255);
      }
      break;
    }
    default: break;
  }
}

void BlendRow8To1(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count) {
  if (!src || !dst || count <= 0) return;
  const std::uint8_t* s = src + sx;
  switch (info.op) {
    case 0:
      // Both outcomes are written, so old target bits in the range are lost; the other ops change
      // bits in one direction and leave the rest.
      for (int i = 0; i < count; ++i) SetBit(dst, dx + i, s[i] >= 128);
      break;
    case 2:
      for (int i = 0; i < count; ++i) {
        if (s[i] >= 128) SetBit(dst, dx + i, true);
      }
      break;
    case 7:
      for (int i = 0; i < count; ++i) {
        if (s[i] >= 128) SetBit(dst, dx + i, false);
      }
      break;
    case 11:
      for (int i = 0; i < count; ++i) {
        // Acts like an AND with the thresholded source: 127 clears the bit, 128 keeps whatever the
        // target had.
        if (s[i] < 128) SetBit(dst, dx + i, false);
      }
      break;
    default: break;
  }
}

void BlendRow8To1Masked(const TBltInfo& info, const std::uint8_t* src, int x, std::uint8_t* dst, int dx,
                        int count, const std::uint8_t* mask) {
  if (!src || !dst || !mask || count <= 0) return;
  // Other ops must leave before `value` is formed, because it treats everything that is not op 2
  // as a clear.
  if (info.op != 2 && info.op != 7) return;
  const bool value = info.op == 2;
  for (int i = 0; i < count; ++i) {
    // The mask is a yes-or-no gate here, not a weight: 127 in either row leaves the target bit
    // alone.
    if (src[x + i] >= 128 && mask[x + i] >= 128) SetBit(dst, dx + i, value);
  }
}

void BlendRow32To8(const TBltInfo& info, const std::uint32_t* src, int sx, std::uint8_t* dst, int dx, int count) {
  if (!src || !dst || count <= 0) return;
  const std::uint32_t* s = src + sx;
  std::uint8_t* d = dst + dx;
  // Splits the pixel by shifts, lowest byte first, so the byte order handed to GetLuminance is the
  // same on any machine. The subtraction turns brightness into ink: luminance 255 gives 0,
  // luminance 0 gives 255.
  const auto ink = [](std::uint32_t v) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return 255u - static_cast<unsigned>(GetLuminance(bytes));
  };
  switch (info.op) {
    case 0:
    case 19:
      // Overwrites the target without reading it: ink 100 at alpha 128 stores 12800 / 255 = 50,
      // and a fully transparent pixel stores 0.
      for (int i = 0; i < count; ++i) d[i] = static_cast<std::uint8_t>(ink(s[i]) * Alpha(s[i]) / 255);
      break;
    case 12:
    case 25:
      // Unlike op 0, the old target byte takes part, with the source alpha as the weight of the
      // ink.
      for (int i = 0; i < count; ++i) d[i] = static_cast<std::uint8_t>(Pixel8(d[i], ink(s[i]), Alpha(s[i])));
      break;
    case 20:
      // The colour plays no part, so black and white pixels of equal alpha store the same byte.
      for (int i = 0; i < count; ++i) d[i] = static_cast<std::uint8_t>(Alpha(s[i]));
      break;
    default: break;
  }
}

void BlendRow1To8(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count) {
  // An op other than 0 returns with the target unchanged.
  if (!src || !dst || count <= 0 || info.op != 0) return;
  // sx + i counts bits from the row start, while dx + i counts bytes.
  for (int i = 0; i < count; ++i) dst[dx + i] = GetBit(src, sx + i) ? 255 : 0;
}

}  // namespace tesk
