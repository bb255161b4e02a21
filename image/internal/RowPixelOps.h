// One pixel of each row-kernel op, shared by the scalar row kernels and the
// scalar heads and tails of the SSE2 ones. Each function returns the new
// target word; "skipped" returns the target unchanged. Conditions that hold
// for a whole row (o = 0, a null palette) are tested by the row loops.
// Format and rounding as in BlendFormulas.h.
#pragma once

#include "image/internal/BlendFormulas.h"

#include <cstdint>

namespace tesk::internal {

// B, G, R of c over d with the rounded op-12 lerp by e; e = 255 copies them.
constexpr std::uint32_t PaintPx(std::uint32_t d, std::uint32_t c, unsigned e) {
  if (e == 0) return d;
  if (e == 255) return (d & kAlphaMask) | (c & kColorMask);
  return MapColor(d, c, [e](unsigned dc, unsigned cc) { return PaintRounded(dc, cc, e); });
}

// dA = max(0, dA - e); colours kept.
constexpr std::uint32_t EraseAlphaPx(std::uint32_t d, unsigned e) {
  return WithAlpha(d, Alpha(d) - std::min(Alpha(d), e));
}

// B, G, R lerped toward c by e with (d (256 - e) + c e) >> 8; alpha kept.
constexpr std::uint32_t Lerp256Px(std::uint32_t d, std::uint32_t c, unsigned e) {
  return MapColor(d, c, [e](unsigned dc, unsigned cc) { return Lerp256(dc, cc, e); });
}

// --- BlendRow32 and StretchRow32 (source word s, opacity o) ---

constexpr std::uint32_t Row32Multiply(std::uint32_t d, std::uint32_t s, unsigned o) {
  if (IsWhite(s)) return d;
  return MapColor(d, s, [o](unsigned dc, unsigned sc) { return MultiplyVector(dc, sc, o); });
}

constexpr std::uint32_t Row32Paint(std::uint32_t d, std::uint32_t s, unsigned o) {
  return PaintPx(d, s, Mul255(o, Alpha(s)));
}

template <bool kVector>
constexpr std::uint32_t Row32MultiplyAlpha(std::uint32_t d, std::uint32_t s, unsigned o, bool over) {
  if (Alpha(s) == 0) return d;
  return over ? MultiplyOverPx(d, s, o) : MultiplyAlphaPx<kVector>(d, s, o);
}

constexpr std::uint32_t Row32EraseAlpha(std::uint32_t d, std::uint32_t s, unsigned o) {
  return EraseAlphaPx(d, Div255(Alpha(s) * o));  // o = 255 gives sA itself
}

constexpr std::uint32_t Row32EraseAlphaEmpty(std::uint32_t d, std::uint32_t s, unsigned o) {
  return EraseAlphaPx(d, Div255((255 - Alpha(s)) * o));
}

// Without the flag, x = 255 - sc when sA = o = 255 is the general factor's
// value there too, so one formula serves.
constexpr std::uint32_t Row32Exclusion(std::uint32_t d, std::uint32_t s, unsigned o, bool over) {
  const unsigned sA = Alpha(s);
  if (sA == 0) return d;
  if (over) return ExclusionOverPx(d, s, o);
  return MapColor(d, s, [sA, o](unsigned dc, unsigned sc) { return Exclusion(dc, ExclusionFactor(sc, sA, o)); });
}

constexpr std::uint32_t Row32SourceOver(std::uint32_t d, std::uint32_t s, unsigned o) {
  const unsigned sA = Alpha(s);
  const unsigned dA = Alpha(d);
  if (sA == 0) return d;
  if (dA == 0) return WithAlpha(s, Div255(sA * o));
  if (sA == 255 && o == 255) return s;
  if (dA == 255) {
    const unsigned e = Div255(sA * o);
    return MapColor(d, s, [e](unsigned dc, unsigned sc) { return Lerp255(dc, sc, e); });
  }
  return OverPx(d, s, o);
}

constexpr std::uint32_t Stretch32Lerp(std::uint32_t d, std::uint32_t s, unsigned o) {
  if (o == 0) return d;
  if (o == 255) return s;
  return WithAlpha(MapColor(d, s, [o](unsigned dc, unsigned sc) { return StretchLerp(dc, sc, o); }), Alpha(s));
}

template <bool kVector>
constexpr std::uint32_t Stretch32MultiplyAlpha(std::uint32_t d, std::uint32_t s, unsigned o) {
  return Alpha(s) == 0 ? d : MultiplyAlphaPx<kVector>(d, s, o);
}

template <bool kVector>
constexpr std::uint32_t Stretch32AddAlpha(std::uint32_t d, std::uint32_t s, unsigned o) {
  return Alpha(s) == 0 ? d : AddAlphaPx<kVector>(d, s, o);
}

constexpr std::uint32_t Stretch32SourceOver(std::uint32_t d, std::uint32_t s, unsigned o) {
  const unsigned sA = Alpha(s);
  const unsigned dA = Alpha(d);
  if (dA == 0) return WithAlpha(s, (sA * (o + 1)) >> 8);  // o = 255 gives sA itself
  if (sA == 255 && o == 255) return s;
  if (dA == 255) return OverOpaquePx(d, s, o);
  return OverPx(d, s, o);
}

// --- FillRow32 op 3 (colour c, opacity o > 0) ---

constexpr std::uint32_t FillSourceOver(std::uint32_t d, std::uint32_t c, unsigned o) {
  const unsigned cA = Alpha(c);
  const unsigned dA = Alpha(d);
  if (cA == 255 && o == 255) return c;
  if (dA == 0) return WithAlpha(c, Mul255(cA, o));
  if (dA == 255) return OverOpaquePx(d, c, o);
  return OverPx(d, c, o);
}

// --- 8-bit coverage s onto 32-bit pixels in colour c ---

// Ops that do nothing at all for the whole row: opacity 0 for ops 12, 14,
// 18 and 25 (and 13 in the stretched kernel), a null palette for op 17.
constexpr bool Cover8SkipsRow(int op, unsigned o, bool hasPalette, bool stretched) {
  if (op == 17) return !hasPalette;
  return o == 0 && (op == 12 || op == 14 || op == 18 || op == 25 || (stretched && op == 13));
}

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// BlendRow8To32 paints opaque black for a paint colour of 0 (the stretched
// kernel uses the colour as it is).
constexpr std::uint32_t Cover8Color(std::uint32_t paintColor) {
  return paintColor == 0 ? kOpaqueBlack : paintColor;
}

constexpr std::uint32_t Cover8Lerp(std::uint32_t d, std::uint32_t c, unsigned s, unsigned o) {
  if (s == 0) return d;
  const unsigned a = Div255(s * o);
  return a == 255 ? c : NormalPx(d, c, a);
}

template <bool kVector>
constexpr std::uint32_t Cover8MultiplyAlpha(std::uint32_t d, std::uint32_t c, unsigned s, unsigned o, bool over) {
  if (s == 0) return d;
  const unsigned a = Div255(s * o);  // o = 255 gives s itself
  return over ? MultiplyOverPx(d, c, a) : MultiplyAlphaPx<kVector>(d, c, a);
}

template <bool kVector>
constexpr std::uint32_t Cover8AddAlpha(std::uint32_t d, std::uint32_t c, unsigned s, unsigned o) {
  return s == 0 ? d : AddAlphaPx<kVector>(d, c, Div255(s * o));
}

constexpr std::uint32_t Cover8PaintInverse(std::uint32_t d, std::uint32_t c, unsigned s, unsigned o) {
  if (s == 255) return d;
  const unsigned e = Mul255(o, 255 - s);
  return MapColor(d, c, [e](unsigned dc, unsigned cc) { return LerpShift(dc, cc, e); });
}

constexpr std::uint32_t Cover8EraseAlpha(std::uint32_t d, unsigned s, unsigned o) {
  return s == 0 ? d : EraseAlphaPx(d, Div255(s * o));
}

constexpr std::uint32_t Cover8EraseAlphaEmpty(std::uint32_t d, unsigned s, unsigned o) {
  return s == 255 ? d : EraseAlphaPx(d, Div255((255 - s) * o));
}

// kc: the word of (255 - cc) o / 255 per channel, computed once per row.
constexpr std::uint32_t Cover8Exclusion(std::uint32_t d, std::uint32_t c, std::uint32_t kc, unsigned s,
                                        unsigned o, bool over) {
  if (s == 0) return d;
  const unsigned w = s * o / 255;
  if (over) return ExclusionOverPx(d, c, w);
  // x = kc at s = o = 255 is what (kc (w + 1)) >> 8 gives there too.
  return MapColor(d, kc, [w](unsigned dc, unsigned k) { return Exclusion(dc, (k * (w + 1)) >> 8); });
}

constexpr std::uint32_t Cover8TowardMiddle(std::uint32_t d, unsigned s, unsigned o) {
  if (s == 0) return d;
  const unsigned k = Div255(Div255(s * o) * 127);
  return TowardMiddle(Channel(d, 0), k) | TowardMiddle(Channel(d, 1), k) << 8 |
         TowardMiddle(Channel(d, 2), k) << 16 | TowardMiddle(Alpha(d), k) << 24;
}

constexpr std::uint32_t Cover8SourceOver(std::uint32_t d, std::uint32_t c, unsigned s, unsigned o) {
  if (s == 0) return d;
  const unsigned w = (s * (o + 1)) >> 8;  // o = 255 gives s itself
  const unsigned dA = Alpha(d);
  if (dA == 0) return WithAlpha(c, w);
  if (Alpha(c) == 255 && o == 255 && s == 255) return c;
  if (dA == 255) return Lerp256Px(d, c, w);
  return OverPx(d, c, w);
}

// The weight of the masked kernels: s, times o / 255 and m / 255 when below 255.
constexpr unsigned MaskedWeight(unsigned s, unsigned m, unsigned o) {
  unsigned a = s;
  if (o < 255) a = o * a / 255;
  if (m < 255) a = m * a / 255;
  return a;
}

constexpr std::uint32_t Masked8Paint(std::uint32_t d, std::uint32_t c, unsigned s, unsigned m, unsigned o) {
  if (s == 0 || m == 0) return d;
  const unsigned a = MaskedWeight(s, m, o);
  if (a == 255) return (d & kAlphaMask) | (c & kColorMask);
  const unsigned e = Alpha(c) * a / 255;
  return MapColor(d, c, [e](unsigned dc, unsigned cc) { return Lerp255(dc, cc, e); });
}

constexpr std::uint32_t Masked8SourceOver(std::uint32_t d, std::uint32_t c, unsigned s, unsigned m, unsigned o) {
  if (s == 0 || m == 0) return d;
  const unsigned a = MaskedWeight(s, m, o);
  const unsigned cA = Alpha(c);
  const unsigned dA = Alpha(d);
  if (cA == 255 && a == 255) return c;
  if (dA == 0) return WithAlpha(c, cA * a / 255);  // a = 255 keeps cA
  if (dA == 255) return OverOpaquePx(d, c, a);
  return OverPx(d, c, a);
}

// --- 1-bit coverage onto 32-bit pixels in colour c, opacity o ---

// Opacity 0 does nothing at all for every op but 0 and 2; in the stretched
// kernel only op 23 tests it.
constexpr bool Cover1SkipsRow(int op, unsigned o, bool stretched) {
  return o == 0 && op != 0 && op != 2 && (!stretched || op == 23);
}

constexpr std::uint32_t Cover1Invert(std::uint32_t d, unsigned o) {
  return o == 255 ? ~d : NormalPx(d, ~d, o);
}

constexpr std::uint32_t Cover1Paint(std::uint32_t d, std::uint32_t c, unsigned o) {
  if (Alpha(d) == 0) return d;
  if (Alpha(c) == 255 && o == 255) return (d & kAlphaMask) | (c & kColorMask);
  return Lerp256Px(d, c, (Alpha(c) * (o + 1)) >> 8);
}

constexpr std::uint32_t Cover1SourceOver(std::uint32_t d, std::uint32_t c, unsigned o) {
  const unsigned cA = Alpha(c);
  const unsigned dA = Alpha(d);
  const unsigned e = (cA * (o + 1)) >> 8;  // o = 255 gives cA itself
  if (dA == 0) return WithAlpha(c, e);
  if (cA == 255 && o == 255) return c;
  if (dA == 255) return Lerp256Px(d, c, e);
  return OverPx(d, c, o);
}

// Op 23 without the flag; kc as in Cover8Exclusion.
constexpr std::uint32_t Cover1Exclusion(std::uint32_t d, std::uint32_t kc) {
  return MapColor(d, kc, [](unsigned dc, unsigned k) { return Exclusion(dc, k); });
}

// The word of (255 - cc) o / 255 per channel.
constexpr std::uint32_t ExclusionColorFactors(std::uint32_t c, unsigned o) {
  return MapColor(0, c, [o](unsigned, unsigned cc) { return (255 - cc) * o / 255; });
}

}  // namespace tesk::internal
