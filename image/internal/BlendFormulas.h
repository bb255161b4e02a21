// The blend arithmetic on single channels and single pixels, shared by the
// pixel kernels, the scalar row kernels and the scalar heads and tails of the
// SSE2 row kernels, so that every path computes each value the same way.
//
// Pixels: 32-bit words 0xAARRGGBB (bytes B, G, R, A in memory), not
// premultiplied; 8-bit values are amounts 0 .. 255. All arithmetic is on
// unsigned integers unless a term can be negative; "/" truncates toward zero.
// Div255(x) is the shift form (x + 1 + ((x + 1) >> 8)) >> 8; for every
// x <= 65535 it equals x / 255, so both spellings of a division by 255 give
// the same numbers here. Templates on kVector give the two computations of
// the kernels whose CPU-level paths differ: false the scalar path (level
// below 3), true the vector path (level 3) reproduced bit for bit.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tesk::internal {

// --- Channel formulas (d, s: channel values; a, e, o: byte weights) ---

constexpr unsigned Div255(unsigned x) { return (x + 1 + ((x + 1) >> 8)) >> 8; }
// p x q / 255: the product table's entry T(p, q).
constexpr unsigned Mul255(unsigned p, unsigned q) { return p * q / 255; }

// (d (255 - a) + s (a + 1)) >> 8: BlendPixelNormal, row op 4, fill op 1.
constexpr unsigned LerpShift(unsigned d, unsigned s, unsigned a) {
  return (d * (255 - a) + s * (a + 1)) >> 8;
}
// (d (256 - e) + s e) >> 8: the 1-bit and 8-bit source-over paints.
constexpr unsigned Lerp256(unsigned d, unsigned s, unsigned e) { return (d * (256 - e) + s * e) >> 8; }
// (d (255 - e) + s e) / 255, exact.
constexpr unsigned Lerp255(unsigned d, unsigned s, unsigned e) { return Div255(d * (255 - e) + s * e); }
// (x + (x >> 8)) >> 8: the vector paths' rounded shift.
constexpr unsigned ShiftRounded(unsigned x) { return (x + (x >> 8)) >> 8; }
// Row op 12: min(255, ShiftRounded(s (e + 1) + d (255 - e) + 2)).
constexpr unsigned PaintRounded(unsigned d, unsigned s, unsigned e) {
  return std::min(255u, ShiftRounded(s * (e + 1) + d * (255 - e) + 2));
}
constexpr unsigned AddScalar(unsigned d, unsigned s, unsigned a) { return std::min(255u, d + s * a / 255); }
constexpr unsigned AddVector(unsigned d, unsigned s, unsigned a) { return std::min(255u, d + ((s * a) >> 8)); }
constexpr unsigned SubtractScalar(unsigned d, unsigned s, unsigned a) {
  return d - std::min(d, s * a / 255);
}
constexpr unsigned SubtractVector(unsigned d, unsigned s, unsigned a) {
  return d - std::min(d, (s * a) >> 8);
}
// m = 255 + (s - 255) a / 255 (truncating toward zero), d m / 255.
constexpr unsigned MultiplyScalar(unsigned d, unsigned s, unsigned a) {
  return d * (255 - (255 - s) * a / 255) / 255;
}
// m = min(255, s + 2 (((255 - s) 128 (255 - a)) >> 16)), (m d) >> 8.
constexpr unsigned MultiplyVector(unsigned d, unsigned s, unsigned a) {
  return (std::min(255u, s + 2 * (((255 - s) * 128 * (255 - a)) >> 16)) * d) >> 8;
}
// The vector multiply by an effective alpha e: m = min(255, ShiftRounded(
// s (e + 1) + 255 (255 - e) + 2)), then ShiftRounded(m d + 2).
constexpr unsigned MultiplyAlphaFactor(unsigned s, unsigned e) {
  return std::min(255u, ShiftRounded(s * (e + 1) + 255 * (255 - e) + 2));
}
constexpr unsigned MultiplyAlphaVector(unsigned d, unsigned s, unsigned e) {
  return ShiftRounded(MultiplyAlphaFactor(s, e) * d + 2);
}
// d + ((255 - d) - d) x / 255, the division truncating toward zero.
constexpr unsigned Exclusion(unsigned d, unsigned x) {
  return static_cast<unsigned>(static_cast<int>(d) + (255 - 2 * static_cast<int>(d)) * static_cast<int>(x) / 255);
}
// The inverted-source factor of op 23: ((255 - s) ((((sA + 1) o) >> 8) + 1)) >> 8.
constexpr unsigned ExclusionFactor(unsigned s, unsigned sA, unsigned o) {
  return ((255 - s) * ((((sA + 1) * o) >> 8) + 1)) >> 8;
}
// Stretched op 4: clamp(s + 2 floor((d - s) 128 (255 - o) / 65536)) to 0 .. 255.
constexpr unsigned StretchLerp(unsigned d, unsigned s, unsigned o) {
  return static_cast<unsigned>(std::clamp(
      static_cast<int>(s) + 2 * (((static_cast<int>(d) - static_cast<int>(s)) * 128 * (255 - static_cast<int>(o))) >> 16),
      0, 255));
}
// Op 24: a byte below 128 gains k, one of 128 or more loses k, neither
// past the middle: a byte near it crossing over would be thrown to the far
// end (125 + 127 = 252), and a tolerance fill would split a mid-grey area.
constexpr unsigned TowardMiddle(unsigned b, unsigned k) {
  return b < 128 ? std::min(b + k, 127u) : std::max(b - k, 128u);
}

// --- Words ---

constexpr unsigned Channel(std::uint32_t w, int i) { return (w >> (8 * i)) & 0xFFu; }
constexpr unsigned Alpha(std::uint32_t w) { return w >> 24; }
constexpr std::uint32_t kColorMask = 0x00FFFFFFu;
constexpr std::uint32_t kAlphaMask = 0xFF000000u;
constexpr std::uint32_t WithAlpha(std::uint32_t w, unsigned a) { return (w & kColorMask) | a << 24; }
constexpr bool IsWhite(std::uint32_t w) { return (w & kColorMask) == kColorMask; }

// B, G, R of d replaced by f(dc, sc); the alpha of d kept.
template <class F>
constexpr std::uint32_t MapColor(std::uint32_t d, std::uint32_t s, F f) {
  return (d & kAlphaMask) | f(Channel(d, 0), Channel(s, 0)) | f(Channel(d, 1), Channel(s, 1)) << 8 |
         f(Channel(d, 2), Channel(s, 2)) << 16;
}

// --- Pixel kernels on words (see kernels/PixelKernels.h) ---

constexpr std::uint32_t NormalPx(std::uint32_t d, std::uint32_t s, unsigned a) {
  return MapColor(d, s, [a](unsigned dc, unsigned sc) { return LerpShift(dc, sc, a); });
}

template <bool kVector>
constexpr std::uint32_t AddPx(std::uint32_t d, std::uint32_t s, unsigned a) {
  return MapColor(d, s, [a](unsigned dc, unsigned sc) {
    return kVector ? AddVector(dc, sc, a) : AddScalar(dc, sc, a);
  });
}

template <bool kVector>
constexpr std::uint32_t SubtractPx(std::uint32_t d, std::uint32_t s, unsigned a) {
  return MapColor(d, s, [a](unsigned dc, unsigned sc) {
    return kVector ? SubtractVector(dc, sc, a) : SubtractScalar(dc, sc, a);
  });
}

// A white source changes nothing (the vector formula alone would darken).
template <bool kVector>
constexpr std::uint32_t MultiplyPx(std::uint32_t d, std::uint32_t s, unsigned a) {
  if (IsWhite(s)) return d;
  return MapColor(d, s, [a](unsigned dc, unsigned sc) {
    return kVector ? MultiplyVector(dc, sc, a) : MultiplyScalar(dc, sc, a);
  });
}

// e = sA o / 255 (the product table on the vector path: the same value).
constexpr std::uint32_t OverOpaquePx(std::uint32_t d, std::uint32_t s, unsigned o) {
  const unsigned e = Mul255(Alpha(s), o);
  if (e == 0) return d;
  return MapColor(d, s, [e](unsigned dc, unsigned sc) { return LerpShift(dc, sc, e); });
}

template <bool kVector>
constexpr std::uint32_t AddAlphaPx(std::uint32_t d, std::uint32_t s, unsigned o) {
  const unsigned e = Mul255(Alpha(s), o);
  if (e == 0) return d;
  return AddPx<kVector>(d, s, e);
}

template <bool kVector>
constexpr std::uint32_t MultiplyAlphaPx(std::uint32_t d, std::uint32_t s, unsigned o) {
  const unsigned e = Mul255(Alpha(s), o);
  if (e == 0 || IsWhite(s)) return d;
  return MapColor(d, s, [e](unsigned dc, unsigned sc) {
    return kVector ? MultiplyAlphaVector(dc, sc, e) : MultiplyScalar(dc, sc, e);
  });
}

// Source-over of s with alpha sA x o onto d with alpha dA, in units of
// 1/65025. W + P = T, so a channel equal on both sides keeps its value.
// The common cases skip the divisions by T with the same results: an opaque
// source at full opacity (W = 0, T = 65025) is the source itself, a
// transparent target (W = 0, T = P) takes the source colour, and an opaque
// source onto an opaque target has T = 65025.
constexpr std::uint32_t OverPx(std::uint32_t d, std::uint32_t s, unsigned o) {
  const unsigned P = Alpha(s) * o;
  if (P == 65025) return s;
  if (Alpha(d) == 0) return P == 0 ? d : WithAlpha(s, Div255(P));
  if (Alpha(d) == 255 && Alpha(s) == 255) {
    return MapColor(d, s, [o](unsigned dc, unsigned sc) { return (dc * (255 - o) + sc * o) / 255; });
  }
  const unsigned D = Alpha(d) * 255;
  const unsigned p = Div255(P);
  const unsigned q = Div255(D);
  const unsigned T = P + D - p * q;
  if (T == 0) return d;
  const unsigned W = (255 - p) * q;
  const auto mix = [&](int i) {
    const unsigned dc = Channel(d, i), sc = Channel(s, i);
    return sc == dc ? dc : (dc * W + sc * P) / T;
  };
  return mix(0) | mix(1) << 8 | mix(2) << 16 | Div255(T) << 24;
}

// The frame of the multiply and exclusion blends onto a target with
// transparency: the source-over colour, mixed with the blend by how much of
// the result comes from the blend.
template <bool kExclusion>
constexpr std::uint32_t BlendOverPx(std::uint32_t d, std::uint32_t s, unsigned o) {
  const unsigned dA = Alpha(d);
  const unsigned D = dA * 255;
  const unsigned P = Alpha(s) * o;
  const unsigned T = P + D - (P / 255) * (D / 255);
  if (T == 0) return d;
  const unsigned W = dA * ((65025 - P) / 255);
  const unsigned e = P / 255;
  const unsigned k = (T / 255) * dA / 255;
  const auto mix = [&](int i) {
    const unsigned dc = Channel(d, i), sc = Channel(s, i);
    const unsigned ov = (dc * W + sc * P) / T;
    unsigned bl = 0;
    if constexpr (kExclusion) {
      bl = Exclusion(dc, (255 - sc) * e / 255);
    } else {
      bl = dc * (((255 - e) * 255 + sc * e) / 255) / 255;
    }
    return (bl * k + (255 - k) * ov) / 255;
  };
  return mix(0) | mix(1) << 8 | mix(2) << 16 | (T / 255) << 24;
}

constexpr std::uint32_t MultiplyOverPx(std::uint32_t d, std::uint32_t s, unsigned o) {
  return BlendOverPx<false>(d, s, o);
}
constexpr std::uint32_t ExclusionOverPx(std::uint32_t d, std::uint32_t s, unsigned o) {
  return BlendOverPx<true>(d, s, o);
}

constexpr std::uint32_t ColorPx(std::uint32_t d, std::uint32_t s, unsigned o) {
  if (o == 0) return d;
  if (o == 255) return (d & kAlphaMask) | (s & kColorMask);
  return MapColor(d, s, [o](unsigned dc, unsigned sc) { return Lerp255(dc, sc, o); });
}

constexpr std::uint32_t OverOpaqueRoundedPx(std::uint32_t d, std::uint32_t s, unsigned o) {
  const unsigned sA = Alpha(s);
  if (o == 0 || sA == 0) return d;
  if (o == 255 && sA == 255) return (d & kAlphaMask) | (s & kColorMask);
  const unsigned e = Div255(sA * o);
  return MapColor(d, s, [e](unsigned dc, unsigned sc) { return Lerp255(dc, sc, e); });
}

// --- 8-bit ---

constexpr unsigned Pixel8(unsigned d, unsigned s, unsigned a) {
  return a == 0 ? d : a > 254 ? s : (a * s + (255 - a) * d) / 255;
}
constexpr unsigned Add8(unsigned d, unsigned s, unsigned a) { return std::min(255u, d + s * a / 255); }
constexpr unsigned Subtract8(unsigned d, unsigned s, unsigned a) { return d - std::min(d, s * a / 255); }

}  // namespace tesk::internal
