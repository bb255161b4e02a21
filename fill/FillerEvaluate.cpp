// Evaluation of a set-up fill list: the colour at one pixel (GetColor) and
// whole spans of a 32-bit image (FillRow, FillImage, FillRect), and the
// bilinear texture sampler.
//
// Colours are ARGB words (bytes B, G, R, A). The ramp parameter t runs from
// 0 (c0) to 255 (c1); before wrapping it is held in 64 bits. Every position
// (linear ramps, texture coordinates) is computed in 64 bits: where 32-bit
// arithmetic would not wrap the results are the same, and far from the
// origin a ramp still clamps and a texture still repeats seamlessly.
#include "fill/CFiller.h"

#include "fill/internal/BilinearWrap.h"
#include "fill/internal/FillerMath.h"
#include "image/CImage32.h"
#include "image/Clipping.h"
#include "image/kernels/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>

namespace tesk {
namespace {

using internal::TruncClamped;
using internal::WrapIndex;

// --- Ramp parameter ---

// Written without branches: a diagonal ramp crosses its ends on every row.
int ClampRamp(std::int64_t t) { return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(t, 0), 255)); }
int RepeatRamp(std::int64_t t) { return static_cast<int>(t & 255); }
// |t| & 255, turned round (255 - r, that is r ^ 255) in odd periods |t| / 256.
int MirrorRamp(std::int64_t t) {
  const std::int64_t a = t < 0 ? -t : t;
  const int odd = static_cast<int>((a >> 8) & 1);
  return static_cast<int>(a & 255) ^ (-odd & 255);
}

template <int kWrap>
int WrapRamp(std::int64_t t) {
  if constexpr (kWrap == kGradationRepeat) {
    return RepeatRamp(t);
  } else if constexpr (kWrap == kGradationMirror) {
    return MirrorRamp(t);
  } else {
    return ClampRamp(t);
  }
}

// Linear ramp t = (a x + b y + c) >> 8. The set-up keeps |a|, |b| <= 65536
// and |c| <= 2^61; the bounds are enforced again here so that the sum stays
// inside 64 bits whatever the members hold.
struct TLinearRamp {
  std::int64_t a, b, c;
  explicit TLinearRamp(const TFillerGradation& g)
      : a(std::clamp<std::int64_t>(g.coef[0], -(std::int64_t{1} << 30), std::int64_t{1} << 30)),
        b(std::clamp<std::int64_t>(g.coef[1], -(std::int64_t{1} << 30), std::int64_t{1} << 30)),
        c(std::clamp<std::int64_t>(g.coef[2], -(std::int64_t{1} << 61), std::int64_t{1} << 61)) {}
  std::int64_t At(int x, int y) const { return a * x + b * y + c; }
};

// Radial ramps around q0. A centre that is not a finite number counts as 0.
struct TRadialRamp {
  double cx, cy;
  explicit TRadialRamp(const TFillerGradation& g)
      : cx(internal::FiniteOrZero(g.q0.x)), cy(internal::FiniteOrZero(g.q0.y)) {}
};

// Clamped radial ramp on the squared distance: t = d2 x 255 / len2i, 255 from
// d2 >= len2i on. The offsets are truncated to 64-bit integers and kept
// within +-2^31 (beyond that d2 passes any radius the set-up makes), so d2
// fits in 64 bits unsigned. The division is done through a reciprocal: the
// double quotient lies within 1e-12 of the exact one, and one correction
// step against the exact 64-bit products gives the truncated quotient.
struct TRadialClampRamp : TRadialRamp {
  std::uint64_t len2;
  double inverse;  // 255 / len2
  bool wide;       // d2 x 255 may pass 64 bits: divide in 128 bits
  explicit TRadialClampRamp(const TFillerGradation& g)
      : TRadialRamp(g),
        len2(static_cast<std::uint64_t>(std::max<std::int64_t>(g.len2i, 0))),
        inverse(len2 != 0 ? 255.0 / static_cast<double>(len2) : 0.0),
        wide(len2 > (std::uint64_t{1} << 55)) {}

  static std::int64_t Offset(double d) {
    constexpr double kLimit = 2147483648.0;
    return static_cast<std::int64_t>(std::clamp(d, -kLimit, kLimit));
  }
  std::uint64_t Square(std::int64_t d) const { return static_cast<std::uint64_t>(d * d); }

  int Ramp(std::uint64_t d2) const {
    if (d2 >= len2) return 255;  // also every pixel of a ramp of length 0
    if (wide) return static_cast<int>(static_cast<unsigned __int128>(d2) * 255u / len2);
    // d2 < len2 <= 2^55: d2 x 255 and t x len2 (t <= 255) fit in 64 bits.
    std::uint64_t t = static_cast<std::uint64_t>(static_cast<double>(static_cast<std::int64_t>(d2)) * inverse);
    const std::uint64_t n = d2 * 255u;
    const std::uint64_t p = t * len2;
    if (p > n) {
      --t;
    } else if (n - p >= len2) {
      ++t;
    }
    return static_cast<int>(t);
  }
  int At(int x, int y) const {
    return Ramp(Square(Offset(static_cast<double>(x) - cx)) + Square(Offset(static_cast<double>(y) - cy)));
  }
};

// Repeated and mirrored radial ramps on the distance itself:
// t = trunc(sqrt(dx^2 + dy^2) x 255 / len) in doubles; 0 for len 0.
struct TRadialDistanceRamp : TRadialRamp {
  double len;
  explicit TRadialDistanceRamp(const TFillerGradation& g) : TRadialRamp(g), len(g.len) {}
  std::int64_t At(double dx, double dy) const {
    if (len == 0.0) return 0;
    // A finite sum of squares, whose SafeSqrt is the plain root.
    return TruncClamped(std::sqrt(dx * dx + dy * dy) * 255.0 / len);
  }
  std::int64_t At(int x, int y) const { return At(static_cast<double>(x) - cx, static_cast<double>(y) - cy); }
};

bool IsRadial(const TFillerGradation& g) {
  return g.type == kGradationCircle || g.type == kGradationCircleInverted;
}

int GradationRamp(const TFillerGradation& g, int x, int y) {
  int t = 0;
  if (!IsRadial(g)) {
    const std::int64_t s = TLinearRamp(g).At(x, y) >> 8;
    t = g.wrap == kGradationRepeat ? RepeatRamp(s) : g.wrap == kGradationMirror ? MirrorRamp(s) : ClampRamp(s);
  } else if (g.wrap == kGradationRepeat) {
    t = RepeatRamp(TRadialDistanceRamp(g).At(x, y));
  } else if (g.wrap == kGradationMirror) {
    t = MirrorRamp(TRadialDistanceRamp(g).At(x, y));
  } else {
    t = TRadialClampRamp(g).At(x, y);
  }
  return g.type == kGradationCircleInverted ? 255 - t : t;
}

// A two-colour gradation sets the colour whatever lay below: it hides the
// base colour and every entry before it.
bool HidesBelow(const CFillerInfo& e) {
  return e.enabled && e.kind == kFillerKindGradation && e.gradation.fill != kGradationFillFore;
}

// The first entry whose result can show: the last one that hides the rest.
int FirstShownEntry(const class_array<CFillerInfo, kMaxFillEntries>& entries) {
  for (int i = entries.GetCount() - 1; i >= 0; --i) {
    if (HidesBelow(*entries.GetAt(i))) return i;
  }
  return 0;
}

// The texture is evaluated only with a level to read.
bool HasLevel(const CFillerTextureInfo& t) {
  return t.level != nullptr && t.levelWidth > 0 && t.levelHeight > 0;
}

std::uint32_t TexelAt(const CFillerTextureInfo& t, std::int64_t dx, std::int64_t dy) {
  std::uint32_t s = 0;
  if (t.filtered) {
    SampleBilinearWrap32(*t.level, dx * t.stepX, dy * t.stepY, s);
  } else {
    // Checked read: a level replaced after the set-up reads as transparent.
    const std::int64_t u = (dx * t.stepX) >> 16;
    const std::int64_t v = (dy * t.stepY) >> 16;
    s = t.level->GetPixel(static_cast<int>(WrapIndex(u, t.levelWidth)), static_cast<int>(WrapIndex(v, t.levelHeight)));
  }
  return s;
}

// --- Spans ---

// What a row fill of the whole list needs, worked out once per fill.
struct TRowPlan {
  int first = 0;         // first entry evaluated
  bool baseFirst = true;  // the row starts from the base colour
  // Colour of each t for a first entry that hides the rest (two colours:
  // c0 with c1 mixed in by BlendPixelNormal).
  std::array<std::uint32_t, 256> lut{};
};

TRowPlan MakeRowPlan(const CFiller& filler) {
  TRowPlan plan;
  plan.first = FirstShownEntry(filler.entries);
  const CFillerInfo* e = filler.entries.GetAt(plan.first);
  if (e != nullptr && HidesBelow(*e)) {
    plan.baseFirst = false;
    const TFillerGradation& g = e->gradation;
    for (int t = 0; t < 256; ++t) {
      std::uint32_t c = g.c0;
      BlendPixelNormal(&c, &g.c1, static_cast<std::uint8_t>(t));
      plan.lut[static_cast<std::size_t>(t)] = c;
    }
  }
  return plan;
}

// compose(pixel, t) for each pixel of the span, t from the gradation.
template <int kWrap, class Compose>
void LinearSpan(const TFillerGradation& g, std::uint32_t* px, int y, int x0, int n, Compose compose) {
  const TLinearRamp r(g);
  std::int64_t acc = r.At(x0, y);
  for (int i = 0; i < n; ++i, acc += r.a) compose(px[i], WrapRamp<kWrap>(acc >> 8));
}

template <bool kInvert, class Compose>
void RadialClampSpan(const TFillerGradation& g, std::uint32_t* px, int y, int x0, int n, Compose compose) {
  const TRadialClampRamp r(g);
  const std::uint64_t dy2 = r.Square(TRadialClampRamp::Offset(static_cast<double>(y) - r.cy));
  // Whole numbers count exactly in a double, so x - cx is the same per pixel.
  double x = x0;
  for (int i = 0; i < n; ++i, x += 1.0) {
    const int t = r.Ramp(r.Square(TRadialClampRamp::Offset(x - r.cx)) + dy2);
    compose(px[i], kInvert ? 255 - t : t);
  }
}

template <int kWrap, bool kInvert, class Compose>
void RadialDistanceSpan(const TFillerGradation& g, std::uint32_t* px, int y, int x0, int n, Compose compose) {
  const TRadialDistanceRamp r(g);
  const double dy = static_cast<double>(y) - r.cy;
  double x = x0;
  for (int i = 0; i < n; ++i, x += 1.0) {
    const int t = WrapRamp<kWrap>(r.At(x - r.cx, dy));
    compose(px[i], kInvert ? 255 - t : t);
  }
}

template <bool kInvert, class Compose>
void RadialSpan(const TFillerGradation& g, std::uint32_t* px, int y, int x0, int n, Compose compose) {
  if (g.wrap == kGradationRepeat) {
    RadialDistanceSpan<kGradationRepeat, kInvert>(g, px, y, x0, n, compose);
  } else if (g.wrap == kGradationMirror) {
    RadialDistanceSpan<kGradationMirror, kInvert>(g, px, y, x0, n, compose);
  } else {
    RadialClampSpan<kInvert>(g, px, y, x0, n, compose);
  }
}

template <class Compose>
void GradationSpan(const TFillerGradation& g, std::uint32_t* px, int y, int x0, int n, Compose compose) {
  if (g.type == kGradationCircle) {
    RadialSpan<false>(g, px, y, x0, n, compose);
  } else if (g.type == kGradationCircleInverted) {
    RadialSpan<true>(g, px, y, x0, n, compose);
  } else if (g.wrap == kGradationRepeat) {
    LinearSpan<kGradationRepeat>(g, px, y, x0, n, compose);
  } else if (g.wrap == kGradationMirror) {
    LinearSpan<kGradationMirror>(g, px, y, x0, n, compose);
  } else {
    LinearSpan<kGradationClamp>(g, px, y, x0, n, compose);
  }
}

void TextureSpan(const CFiller& filler, const CFillerTextureInfo& t, std::uint32_t* px, int y, int x0, int n) {
  const std::int64_t dy = std::int64_t{y} - filler.originY;
  std::int64_t dx = std::int64_t{x0} - filler.originX;
  for (int i = 0; i < n; ++i, ++dx) {
    const std::uint32_t s = TexelAt(t, dx, dy);
    BlendPixelOver(&px[i], &s, t.opacity);
  }
}

void FillRowPlanned(const CFiller& filler, const TRowPlan& plan, std::uint32_t* row, int y, int x0, int n) {
  std::uint32_t* px = row + x0;
  if (plan.baseFirst) std::fill_n(px, n, filler.baseColor);
  for (int i = plan.first; i < filler.entries.GetCount(); ++i) {
    const CFillerInfo& e = *filler.entries.GetAt(i);
    if (!e.enabled) continue;
    if (e.kind == kFillerKindGradation) {
      const TFillerGradation& g = e.gradation;
      if (g.fill == kGradationFillFore) {
        GradationSpan(g, px, y, x0, n, [&g](std::uint32_t& p, int t) {
          BlendPixelOver(&p, &g.c0, static_cast<std::uint8_t>(255 - t));
        });
      } else if (i == plan.first && !plan.baseFirst) {
        GradationSpan(g, px, y, x0, n, [&plan](std::uint32_t& p, int t) { p = plan.lut[static_cast<std::size_t>(t)]; });
      } else {
        GradationSpan(g, px, y, x0, n, [&g](std::uint32_t& p, int t) {
          p = g.c0;
          BlendPixelNormal(&p, &g.c1, static_cast<std::uint8_t>(t));
        });
      }
    } else if (e.kind == kFillerKindTexture && HasLevel(e.texture)) {
      TextureSpan(filler, e.texture, px, y, x0, n);
    }
  }
}

}  // namespace

std::uint32_t CFiller::GetColor(int x, int y) { return std::as_const(*this).GetColor(x, y); }

std::uint32_t CFiller::GetColor(int x, int y) const {
  std::uint32_t colour = baseColor;
  for (int i = FirstShownEntry(entries); i < entries.GetCount(); ++i) {
    const CFillerInfo& e = *entries.GetAt(i);
    if (!e.enabled) continue;
    if (e.kind == kFillerKindGradation) {
      const TFillerGradation& g = e.gradation;
      const int t = GradationRamp(g, x, y);
      if (g.fill == kGradationFillFore) {
        BlendPixelOver(&colour, &g.c0, static_cast<std::uint8_t>(255 - t));
      } else {
        colour = g.c0;
        BlendPixelOver(&colour, &g.c1, static_cast<std::uint8_t>(t));
      }
    } else if (e.kind == kFillerKindTexture && HasLevel(e.texture)) {
      const std::uint32_t s = TexelAt(e.texture, std::int64_t{x} - originX, std::int64_t{y} - originY);
      BlendPixelOver(&colour, &s, e.texture.opacity);
    }
  }
  return colour;
}

void CFiller::GetColors(int x, int y, std::span<std::uint32_t> out) {
  const int n = static_cast<int>(out.size());
  if (n == 0) return;
  std::uint32_t* px = out.data();
  std::fill_n(px, n, baseColor);
  for (int i = FirstShownEntry(entries); i < entries.GetCount(); ++i) {
    const CFillerInfo& e = *entries.GetAt(i);
    if (!e.enabled) continue;
    if (e.kind == kFillerKindGradation) {
      const TFillerGradation& g = e.gradation;
      if (g.fill == kGradationFillFore) {
        GradationSpan(g, px, y, x, n, [&g](std::uint32_t& p, int t) {
          BlendPixelOver(&p, &g.c0, static_cast<std::uint8_t>(255 - t));
        });
      } else if (const std::array<std::uint32_t, 256>* ramp = RampColours(g.c0, g.c1)) {
        GradationSpan(g, px, y, x, n, [ramp](std::uint32_t& p, int t) { p = (*ramp)[static_cast<std::size_t>(t)]; });
      } else {
        GradationSpan(g, px, y, x, n, [&g](std::uint32_t& p, int t) {
          p = g.c0;
          BlendPixelOver(&p, &g.c1, static_cast<std::uint8_t>(t));
        });
      }
    } else if (e.kind == kFillerKindTexture && HasLevel(e.texture)) {
      TextureSpan(*this, e.texture, px, y, x, n);
    }
  }
}

const std::array<std::uint32_t, 256>* CFiller::RampColours(std::uint32_t c0, std::uint32_t c1) {
  if (rampColours_ == nullptr) {
    rampColours_.reset(new (std::nothrow) TRampColours);
    if (rampColours_ == nullptr) return nullptr;
  } else if (rampColours_->c0 == c0 && rampColours_->c1 == c1) {
    return &rampColours_->colours;
  }
  rampColours_->c0 = c0;
  rampColours_->c1 = c1;
  for (int t = 0; t < 256; ++t) {
    std::uint32_t c = c0;
    BlendPixelOver(&c, &c1, static_cast<std::uint8_t>(t));
    rampColours_->colours[static_cast<std::size_t>(t)] = c;
  }
  return &rampColours_->colours;
}

bool CFiller::FillRow(std::uint32_t* row, int y, int x0, int n) const {
  if (row == nullptr || x0 < 0) return false;
  if (n > 0) FillRowPlanned(*this, MakeRowPlan(*this), row, y, x0, n);
  return true;
}

void CFiller::FillImage(CImage32& image) const {
  if (image.GetPtr(0, 0) == nullptr) return;
  const TRowPlan plan = MakeRowPlan(*this);
  for (int y = 0; y < image.GetHeight(); ++y) FillRowPlanned(*this, plan, image.GetPtr(0, y), y, 0, image.GetWidth());
}

bool CFiller::FillRect(CImage32& image, int x, int y, int w, int h) const {
  if (image.GetPtr(0, 0) == nullptr || !ClipRectToBounds(image.GetSize(), x, y, w, h)) return false;
  const TRowPlan plan = MakeRowPlan(*this);
  for (int row = y; row < y + h; ++row) FillRowPlanned(*this, plan, image.GetPtr(0, row), row, x, w);
  return true;
}

void SampleBilinearWrap32(const CImage32& image, std::int64_t u, std::int64_t v, std::uint32_t& out) {
  out = 0;
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  if (w <= 0 || h <= 0 || image.GetPtr(0, 0) == nullptr) return;
  const internal::TWrapTaps t = internal::WrapTaps(u, v, w, h);
  const std::uint32_t p[4] = {image.GetPixel(t.x0, t.y0), image.GetPixel(t.x1, t.y0), image.GetPixel(t.x0, t.y1),
                              image.GetPixel(t.x1, t.y1)};
  out = BilinearOf32(p, t.w);
}

}  // namespace tesk
