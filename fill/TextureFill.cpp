// Texture fills of tiled layers (FillTexture32, FillTexture8, FillTexture1),
// their hue-shifted texture copy and the bilinear samplers of tiled textures.
//
// A target row is done one target tile at a time: the texels of the span are
// gathered into a buffer (nearest or bilinear), then applied pixel by pixel
// through the depth's blend, or, for a colour texture over a colour layer at
// one coverage, by the source-over row kernel. A colour texture over a
// colour layer without a mask at one texel per pixel skips the gathering:
// the texture's tile rows go straight through BlendPixelRow32, tile by tile. Texture positions are 16.16
// fixed point held in 64 bits and brought into one period of the texture
// ((size << 16) wide) before stepping: far from the origin the texture
// repeats without a seam, and where 32-bit positions would not wrap the
// texels are the same. Coverage products are mul(a, b) = div255(a b).
#include "fill/TextureFill.h"

#include "core/CpuFeatures.h"
#include "core/MessageBox.h"
#include "fill/internal/BilinearWrap.h"
#include "fill/internal/FillerMath.h"
#include "image/CDither.h"
#include "image/CImageTile.h"
#include "image/ColorModel.h"
#include "image/ImageSample.h"
#include "image/kernels/BlendPixelKernels.h"
#include "image/kernels/PixelKernels.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace tesk {
namespace {

using internal::TruncClamped;
using internal::WrapIndex;

constexpr int kEdge = 128;
constexpr std::int64_t kFixedOne = 65536;

// ((a b + 1) + ((a b + 1) >> 8)) >> 8: the rounded product of two bytes / 255.
constexpr unsigned Mul(unsigned a, unsigned b) {
  const unsigned p = a * b + 1;
  return (p + (p >> 8)) >> 8;
}
constexpr unsigned Binarise(unsigned v) { return v >= 128 ? 255u : 0u; }

// A 128 x 128 tile of zeros at any depth: what absent texture tiles read.
alignas(16) constinit const std::array<std::uint32_t, kEdge * kEdge> kZeroTile{};

std::int64_t Reduce(__int128 a, std::int64_t period) {
  const auto r = static_cast<std::int64_t>(a % period);
  return r < 0 ? r + period : r;
}

// --- Texture views: texels by tile table, wrapped coordinates only ---

// The tile table of a tiled texture as pointers to each tile's first row;
// absent tiles point at kZeroTile. w and h are at least 1: a texture
// without pixels is one texel of 0.
template <class TTiled, class TPixel>
class TTextureView {
public:
  explicit TTextureView(const TTiled& t) {
    if (t.GetWidth() <= 0 || t.GetHeight() <= 0) {
      tiles_.assign(1, reinterpret_cast<const TPixel*>(kZeroTile.data()));
      return;
    }
    w_ = t.GetWidth();
    h_ = t.GetHeight();
    across_ = t.GetTilesAcross();
    tiles_.resize(static_cast<std::size_t>(across_) * static_cast<std::size_t>(t.GetTilesDown()));
    for (int ty = 0; ty < t.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < across_; ++tx) {
        const auto* tile = t.GetTile(tx, ty);
        const TPixel* p = reinterpret_cast<const TPixel*>(kZeroTile.data());
        if (tile != nullptr && tile->GetPtr(0, 0) != nullptr) {
          p = tile->GetPtr(0, 0);
          if (tile->GetPtr(0, 1) != nullptr) stride_ = static_cast<int>(tile->GetPtr(0, 1) - p);
        }
        tiles_[static_cast<std::size_t>(ty) * across_ + tx] = p;
      }
    }
  }
  int Width() const { return w_; }
  int Height() const { return h_; }
  // Row y (0 .. h - 1) of tile column tx.
  const TPixel* Row(int tx, int y) const {
    return tiles_[static_cast<std::size_t>(y >> 7) * across_ + tx] + (y & (kEdge - 1)) * stride_;
  }
  int Across() const { return across_; }
  int Stride() const { return stride_; }

private:
  int w_ = 1;
  int h_ = 1;
  int across_ = 1;
  int stride_ = kEdge;  // elements from one tile row to the next
  std::vector<const TPixel*> tiles_;
};

// The bilinear kernels over the four taps, texels read through read(x, y).
template <class Read>
std::uint32_t Bilinear32(const internal::TWrapTaps& t, Read read) {
  const std::uint32_t p[4] = {read(t.x0, t.y0), read(t.x1, t.y0), read(t.x0, t.y1), read(t.x1, t.y1)};
  return BilinearOf32(p, t.w);
}
template <class Read>
std::uint8_t Bilinear8(const internal::TWrapTaps& t, Read read) {
  const std::uint8_t p[4] = {read(t.x0, t.y0), read(t.x1, t.y0), read(t.x0, t.y1), read(t.x1, t.y1)};
  return BilinearOf8(p, t.w);
}
// The weights of the set texels: (sum of weight x 255) / 255.
template <class Read>
std::uint8_t Bilinear1(const internal::TWrapTaps& t, Read read) {
  const int sum = (read(t.x0, t.y0) ? t.w.w00 : 0) + (read(t.x1, t.y0) ? t.w.w10 : 0) +
                  (read(t.x0, t.y1) ? t.w.w01 : 0) + (read(t.x1, t.y1) ? t.w.w11 : 0);
  return static_cast<std::uint8_t>(sum);
}

struct TView32 : TTextureView<CImageTile32, std::uint32_t> {
  using Sample = std::uint32_t;
  using TTextureView::TTextureView;
  Sample At(int x, int y) const { return Row(x >> 7, y)[x & (kEdge - 1)]; }
  Sample FromRow(const std::uint32_t* row, int x) const { return row[x & (kEdge - 1)]; }
  Sample Bilinear(const internal::TWrapTaps& t) const {
    return Bilinear32(t, [this](int x, int y) { return At(x, y); });
  }
};

struct TView8 : TTextureView<CImageTile8, std::uint8_t> {
  using Sample = std::uint8_t;
  using TTextureView::TTextureView;
  Sample At(int x, int y) const { return Row(x >> 7, y)[x & (kEdge - 1)]; }
  Sample FromRow(const std::uint8_t* row, int x) const { return row[x & (kEdge - 1)]; }
  Sample Bilinear(const internal::TWrapTaps& t) const {
    return Bilinear8(t, [this](int x, int y) { return At(x, y); });
  }
};

// Bits least significant first; a nearest sample is 0 or 1, a bilinear one
// a coverage.
struct TView1 : TTextureView<CImageTile1, std::uint8_t> {
  using Sample = std::uint8_t;
  using TTextureView::TTextureView;
  static Sample Bit(const std::uint8_t* row, int x) {
    const int i = x & (kEdge - 1);
    return static_cast<Sample>((row[i >> 3] >> (i & 7)) & 1);
  }
  Sample At(int x, int y) const { return Bit(Row(x >> 7, y), x); }
  Sample FromRow(const std::uint8_t* row, int x) const { return Bit(row, x); }
  Sample Bilinear(const internal::TWrapTaps& t) const {
    return Bilinear1(t, [this](int x, int y) { return At(x, y); });
  }
};

// --- Mapping from target pixels to texture positions ---

struct TMapping {
  bool general = false;
  bool filtered = false;
  std::int64_t periodU = kFixedOne;  // tw << 16
  std::int64_t periodV = kFixedOne;
  int tw = 1, th = 1;
  // Axis-aligned: u = stepX x + offX, v = stepY y + offY.
  // General: u = u0 + (y - y0) rowDu + (x - x0) du, likewise v.
  std::int64_t du = 0, dv = 0, rowDu = 0, rowDv = 0, u0 = 0, v0 = 0;
  std::int64_t x0 = 0, y0 = 0;
};

double SaneZoom(double zoom) { return std::isfinite(zoom) && zoom > 0.0 ? zoom : 1.0; }

float Ratio(int actual, float nominal) {
  if (!(nominal > 0.0f) || !std::isfinite(nominal)) return 1.0f;
  return static_cast<float>(static_cast<double>(actual) / static_cast<double>(nominal));
}

TMapping MakeMapping(const NRECT& rect, int tw, int th, float textureWidth, float textureHeight,
                     const TTextureFillParam& param, bool axisAligned) {
  TMapping m;
  m.tw = tw;
  m.th = th;
  m.periodU = std::int64_t{tw} << 16;
  m.periodV = std::int64_t{th} << 16;
  const double ratioX = Ratio(tw, textureWidth);
  const double ratioY = Ratio(th, textureHeight);
  const double zoom = SaneZoom(param.zoom);
  const std::int64_t offX = TruncClamped(param.offsetX * param.offsetScale * 65536.0);
  const std::int64_t offY = TruncClamped(param.offsetY * param.offsetScale * 65536.0);
  m.general = !axisAligned;
  m.filtered = param.filtered && !axisAligned;
  if (axisAligned) {
    m.du = TruncClamped(65536.0 / zoom * ratioX);
    m.rowDv = TruncClamped(65536.0 / zoom * ratioY);
    m.u0 = offX;
    m.v0 = offY;
    return m;
  }
  // The texture's axes in target pixels, scaled to the level passed.
  const double r1x = std::cos(param.angle) / zoom, r1y = -std::sin(param.angle) / zoom;
  const double r2x = std::sin(param.angle) / zoom, r2y = std::cos(param.angle) / zoom;
  m.du = TruncClamped(65536.0 * r1x * ratioX);
  m.dv = TruncClamped(65536.0 * r1y * ratioY);
  m.rowDu = TruncClamped(65536.0 * r2x * ratioX);
  m.rowDv = TruncClamped(65536.0 * r2y * ratioY);
  m.u0 = TruncClamped((rect.x * r1x + rect.y * r2x) * ratioX * 65536.0 + static_cast<double>(offX));
  m.v0 = TruncClamped((rect.x * r1y + rect.y * r2y) * ratioY * 65536.0 + static_cast<double>(offY));
  m.x0 = rect.x;
  m.y0 = rect.y;
  return m;
}

// Samples of target pixels x .. x + n - 1 of row y into out.
template <class TView>
void SampleSpan(const TView& tex, const TMapping& m, int y, int x, int n, typename TView::Sample* out) {
  if (!m.general) {
    const int iy = static_cast<int>(Reduce(static_cast<__int128>(m.rowDv) * y + m.v0, m.periodV) >> 16);
    std::int64_t u = Reduce(static_cast<__int128>(m.du) * x + m.u0, m.periodU);
    const std::int64_t step = WrapIndex(m.du, m.periodU);
    if (step == kFixedOne) {
      // One texel per pixel: runs within one texture tile row.
      int ix = static_cast<int>(u >> 16);
      for (int i = 0; i < n;) {
        const auto* row = tex.Row(ix >> 7, iy);
        const int run = std::min({n - i, kEdge - (ix & (kEdge - 1)), m.tw - ix});
        for (int k = 0; k < run; ++k) out[i + k] = tex.FromRow(row, ix + k);
        i += run;
        ix += run;
        if (ix == m.tw) ix = 0;
      }
      return;
    }
    for (int i = 0; i < n; ++i) {
      out[i] = tex.At(static_cast<int>(u >> 16), iy);
      u += step;
      if (u >= m.periodU) u -= m.periodU;
    }
    return;
  }
  const __int128 dy = static_cast<__int128>(y) - m.y0;
  const __int128 dx = static_cast<__int128>(x) - m.x0;
  std::int64_t u = Reduce(m.u0 + dy * m.rowDu + dx * m.du, m.periodU);
  std::int64_t v = Reduce(m.v0 + dy * m.rowDv + dx * m.dv, m.periodV);
  const std::int64_t su = WrapIndex(m.du, m.periodU);
  const std::int64_t sv = WrapIndex(m.dv, m.periodV);
  for (int i = 0; i < n; ++i) {
    if (m.filtered) {
      out[i] = tex.Bilinear(internal::WrapTapsReduced(u, v, m.tw, m.th));
    } else {
      out[i] = tex.At(static_cast<int>(u >> 16), static_cast<int>(v >> 16));
    }
    u += su;
    if (u >= m.periodU) u -= m.periodU;
    v += sv;
    if (v >= m.periodV) v -= m.periodV;
  }
}

// --- Hue shift ---

// A shift within +-360 is added as it is (HslToRgb wraps the sum once); a
// larger one first loses its whole turns, so the sum stays within one wrap.
double UsableHueShift(double shift) {
  if (!std::isfinite(shift)) return 0.0;
  return std::fabs(shift) < 360.0 ? shift : std::fmod(shift, 360.0);
}

std::uint32_t ShiftHue(std::uint32_t p, double shift) {
  double h = 0.0, l = 0.0, s = 0.0;
  RgbToHsl(p, h, l, s);
  if (h == -1.0) return p;  // grey: no hue
  HslToRgb(h + shift, l, s, p);
  return p;
}

bool HasHueShift(const TTextureFillParam& param) { return param.hueShift != 0.0; }

std::int64_t PixelCount(int w, int h) { return std::int64_t{std::max(w, 0)} * std::max(h, 0); }

// --- Targets ---

// The tile of one target span, fetched once and created on the first write
// that needs it (never for a 0 written into an absent tile).
template <class TTiled>
class TTileSpan {
public:
  TTileSpan(TTiled& image, int tx, int ty) : image_(image), tx_(tx), ty_(ty), tile_(image.GetTile(tx, ty)) {}
  typename TTiled::Tile* Present() const { return tile_; }
  typename TTiled::Tile* ForWrite(bool nonZero) {
    if (tile_ == nullptr && nonZero) tile_ = image_.GetOrCreateTile(tx_, ty_);
    return tile_;
  }

private:
  TTiled& image_;
  int tx_, ty_;
  typename TTiled::Tile* tile_;
};

unsigned Luminance(std::uint32_t p) {
  std::uint8_t bytes[4] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                           static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
  return static_cast<unsigned>(GetLuminance(bytes));
}

bool IsDot(const CDither* dither, int x, int y, unsigned level) {
  return dither != nullptr ? dither->IsDot(x, y, static_cast<std::uint8_t>(level)) : level >= 128;
}

enum class TTargetKind { k32, k8, k1 };

struct TTarget {
  TTargetKind kind = TTargetKind::k32;
  CImageTile32* t32 = nullptr;
  CImageTile8* t8 = nullptr;
  CImageTile1* t1 = nullptr;
  int width = 0, height = 0;
};

bool PickTarget(CImageTile32* t32, CImageTile8* t8, CImageTile1* t1, TTarget& out) {
  if (t32 != nullptr) {
    out.kind = TTargetKind::k32, out.t32 = t32, out.width = t32->GetWidth(), out.height = t32->GetHeight();
  } else if (t8 != nullptr) {
    out.kind = TTargetKind::k8, out.t8 = t8, out.width = t8->GetWidth(), out.height = t8->GetHeight();
  } else if (t1 != nullptr) {
    out.kind = TTargetKind::k1, out.t1 = t1, out.width = t1->GetWidth(), out.height = t1->GetHeight();
  } else {
    return false;
  }
  return out.width > 0 && out.height > 0;
}

// Everything one call needs besides the texture.
struct TFillContext {
  TTarget target;
  const CImageTile8* mask = nullptr;
  std::int64_t maskOffsetX = 0, maskOffsetY = 0;
  unsigned opacity = 255;
  bool keepAlpha = false;
  bool binarise = false;
  bool filtered = false;  // the samples are bilinear (1-bit textures: coverage)
  bool hueEachPixel = false;
  bool textureIsTarget = false;  // the texture passed is the 32-bit target itself
  double hueShift = 0.0;
  const CDither* dither = nullptr;
};

// Mask values of the span into m; false when every one is 0. Without a mask
// every value is 255 and full is set.
bool MaskSpan(const TFillContext& c, int y, int x, int n, std::uint8_t* m, bool& full) {
  full = true;
  if (c.mask == nullptr) {
    std::fill(m, m + n, std::uint8_t{255});
    return true;
  }
  const std::int64_t my = y + c.maskOffsetY;
  const std::int64_t mx0 = x + c.maskOffsetX;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const std::int64_t mx = mx0 + i;
    const bool inside = my >= 0 && my < c.mask->GetHeight() && mx >= 0 && mx < c.mask->GetWidth();
    m[i] = inside ? c.mask->GetPixel(static_cast<int>(mx), static_cast<int>(my)) : 0;
    any = any || m[i] != 0;
    full = full && m[i] == 255;
  }
  return any;
}

// A colour (texel or opaque black) at coverage a onto a 32-bit tile pixel:
// source-over, or with keepAlpha the blend onto an opaque pixel that keeps
// the pixel's alpha. A coverage of 0 changes nothing; keepAlpha writes
// nothing into an absent tile (it is all transparent).
void Put32(const TFillContext& c, TTileSpan<CImageTile32>& span, int px, int py, std::uint32_t colour, unsigned a) {
  if (a == 0) return;
  if (c.keepAlpha) {
    if (CImage32* t = span.Present()) BlendPixelOverOpaque(t->GetPtr(px, py), &colour, static_cast<std::uint8_t>(a));
    return;
  }
  if (CImage32* t = span.ForWrite(colour != 0)) t->BlendPixel(px, py, TPaintColor{colour, static_cast<std::uint8_t>(a)});
}

void Put8(TTileSpan<CImageTile8>& span, int px, int py, unsigned value, unsigned a) {
  if (a == 0) return;
  if (CImage8* t = span.ForWrite(value != 0)) {
    CImageTile8::BlendTilePixel(*t, px, py, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(a));
  }
}

void Put1(TTileSpan<CImageTile1>& span, int px, int py, bool bit) {
  if (CImage1* t = span.ForWrite(bit)) t->SetPixelFast(px, py, bit);
}

// --- Applying samples, by texture depth ---

struct TApply32 {
  using View = TView32;
  static void Span(const TFillContext& c, int y, int x, int n, const std::uint8_t* m, bool full, std::uint32_t* s) {
    if (c.hueEachPixel) {
      for (int i = 0; i < n; ++i) {
        if (m[i] != 0) s[i] = ShiftHue(s[i], c.hueShift);
      }
    }
    const int tx = x / kEdge, ty = y / kEdge, py = y & (kEdge - 1), px0 = x & (kEdge - 1);
    switch (c.target.kind) {
      case TTargetKind::k32: {
        TTileSpan<CImageTile32> span(*c.target.t32, tx, ty);
        if (c.opacity == 0) return;
        if (full && !c.keepAlpha) {
          // One coverage for the span: the row kernel's source-over, which
          // blends exactly as BlendPixel does.
          const bool nonZero = std::any_of(s, s + n, [](std::uint32_t p) { return p != 0; });
          if (CImage32* t = span.ForWrite(nonZero)) {
            TBltInfo32 info;
            info.op = kBltOpSourceOver;
            info.opacity = static_cast<std::uint8_t>(c.opacity);
            StretchRow32(info, s, t->GetPtr(0, py), px0, n, 0, n, kFixedOne);
          }
          return;
        }
        for (int i = 0; i < n; ++i) {
          if (m[i] == 0) continue;
          const unsigned a = c.opacity != 255 ? Mul(m[i], c.opacity) : m[i];
          Put32(c, span, px0 + i, py, s[i], a);
        }
        return;
      }
      case TTargetKind::k8: {
        TTileSpan<CImageTile8> span(*c.target.t8, tx, ty);
        for (int i = 0; i < n; ++i) {
          if (m[i] == 0) continue;
          unsigned ink = 255 - Luminance(s[i]);
          unsigned a = m[i];
          if ((s[i] >> 24) < 255) a = Mul(a, s[i] >> 24);
          if (c.opacity != 255) a = Mul(a, c.opacity);
          if (c.binarise) ink = Binarise(ink), a = Binarise(a);
          Put8(span, px0 + i, py, ink, a);
        }
        return;
      }
      case TTargetKind::k1: {
        TTileSpan<CImageTile1> span(*c.target.t1, tx, ty);
        for (int i = 0; i < n; ++i) {
          if (m[i] == 0) continue;
          const unsigned ink = 255 - Luminance(s[i]);
          unsigned a = m[i];
          if ((s[i] >> 24) < 255) a = Mul(a, s[i] >> 24);
          if (c.opacity != 255) a = Mul(a, c.opacity);
          if (a >= 128) Put1(span, px0 + i, py, IsDot(c.dither, x + i, y, ink));
        }
        return;
      }
    }
  }
};

struct TApply8 {
  using View = TView8;
  static void Span(const TFillContext& c, int y, int x, int n, const std::uint8_t* m, bool, std::uint8_t* s) {
    const int tx = x / kEdge, ty = y / kEdge, py = y & (kEdge - 1), px0 = x & (kEdge - 1);
    switch (c.target.kind) {
      case TTargetKind::k32: {
        TTileSpan<CImageTile32> span(*c.target.t32, tx, ty);
        for (int i = 0; i < n; ++i) {
          if (m[i] == 0) continue;
          unsigned a = m[i];
          if (c.opacity != 255) a = Mul(a, c.opacity);
          if (s[i] < 255) a = Mul(a, s[i]);
          Put32(c, span, px0 + i, py, 0xFF000000u, a);
        }
        return;
      }
      case TTargetKind::k8: {
        TTileSpan<CImageTile8> span(*c.target.t8, tx, ty);
        for (int i = 0; i < n; ++i) {
          if (m[i] == 0) continue;
          unsigned a = s[i] < 255 ? Mul(m[i], s[i]) : m[i];
          if (c.opacity != 255) a = Mul(a, c.opacity);
          if (c.binarise) a = Binarise(a);
          Put8(span, px0 + i, py, 255, a);
        }
        return;
      }
      case TTargetKind::k1: {
        TTileSpan<CImageTile1> span(*c.target.t1, tx, ty);
        for (int i = 0; i < n; ++i) {
          if (m[i] == 0) continue;
          unsigned a = s[i] < 255 ? Mul(m[i], s[i]) : m[i];
          if (c.opacity != 255) a = Mul(a, c.opacity);
          if (IsDot(c.dither, x + i, y, a)) Put1(span, px0 + i, py, true);
        }
        return;
      }
    }
  }
};

struct TApply1 {
  using View = TView1;
  static void Span(const TFillContext& c, int y, int x, int n, const std::uint8_t* m, bool, std::uint8_t* s) {
    const int tx = x / kEdge, ty = y / kEdge, py = y & (kEdge - 1), px0 = x & (kEdge - 1);
    // A bilinear sample counts as a set texel at its coverage.
    const auto coverage = [&c](unsigned mask, unsigned sample) {
      unsigned a = mask;
      if (c.opacity != 255) a = Mul(a, c.opacity);
      if (c.filtered) a = Mul(a, sample);
      return a;
    };
    switch (c.target.kind) {
      case TTargetKind::k32: {
        TTileSpan<CImageTile32> span(*c.target.t32, tx, ty);
        for (int i = 0; i < n; ++i) {
          if (m[i] == 0 || (!c.filtered && s[i] == 0)) continue;
          Put32(c, span, px0 + i, py, 0xFF000000u, coverage(m[i], s[i]));
        }
        return;
      }
      case TTargetKind::k8: {
        TTileSpan<CImageTile8> span(*c.target.t8, tx, ty);
        for (int i = 0; i < n; ++i) {
          if (m[i] == 0 || (!c.filtered && s[i] == 0)) continue;
          unsigned a = coverage(m[i], s[i]);
          if (c.binarise) a = Binarise(a);
          Put8(span, px0 + i, py, 255, a);
        }
        return;
      }
      case TTargetKind::k1: {
        TTileSpan<CImageTile1> span(*c.target.t1, tx, ty);
        for (int i = 0; i < n; ++i) {
          if (m[i] >= 128 && s[i] != 0) Put1(span, px0 + i, py, true);
        }
        return;
      }
    }
  }
};

// --- One texel per pixel: texture rows straight onto tile rows ---

// A colour texture over a colour layer, unmasked source-over at one
// opacity, axis-aligned at one texel per target pixel, the texture not the
// layer itself: each target tile row takes the texture tile rows under it
// in place, without gathering.
bool IsDirect32(const TFillContext& c, const TMapping& m) {
  return c.target.kind == TTargetKind::k32 && c.mask == nullptr && !c.keepAlpha && !c.hueEachPixel &&
         !c.textureIsTarget && !m.general && WrapIndex(m.du, m.periodU) == kFixedOne;
}

// Calls f(texels, i, run) for the runs of one texture row that cover target
// pixels i = 0 .. n - 1 from texture column ix on; ix ends past the span.
template <class F>
void EachTexelRun(const TView32& tex, int iy, int& ix, int n, F f) {
  for (int i = 0; i < n;) {
    const int run = std::min({n - i, kEdge - (ix & (kEdge - 1)), tex.Width() - ix});
    f(tex.Row(ix >> 7, iy) + (ix & (kEdge - 1)), i, run);
    i += run;
    ix += run;
    if (ix == tex.Width()) ix = 0;
  }
}

// Source-over runs, merged while both the texels and the target pixels of
// the next run follow on in memory: where texture and target tiles line up,
// a whole tile goes through the row kernel in one call.
class TRunMerger {
public:
  explicit TRunMerger(std::uint8_t opacity) : opacity_(opacity) {}
  ~TRunMerger() { Flush(); }
  TRunMerger(const TRunMerger&) = delete;
  TRunMerger& operator=(const TRunMerger&) = delete;

  void Add(const std::uint32_t* s, std::uint32_t* d, int n) {
    if (s == s_ + n_ && d == d_ + n_ && n_ <= INT32_MAX - n) {
      n_ += n;
      return;
    }
    Flush();
    s_ = s, d_ = d, n_ = n;
  }
  void Flush() {
    if (n_ > 0) BlendPixelRow32(s_, d_, n_, opacity_);
    n_ = 0;
  }

private:
  std::uint8_t opacity_;
  const std::uint32_t* s_ = nullptr;
  std::uint32_t* d_ = nullptr;
  int n_ = 0;
};

// Tile by tile: the rows of one target tile are contiguous, so the tile is
// walked down before the next one is taken up. Progress is reported for
// each row once its band of tiles is done.
void FillRowsDirect32(const TFillContext& c, const TView32& tex, const TMapping& m, int left, int right, int top,
                      int bottom, const NRECT& rect, ProgressCallback progress) {
  CImageTile32& target = *c.target.t32;
  const auto opacity = static_cast<std::uint8_t>(c.opacity);
  // The texture column under the left edge; each span moves it on by its width.
  const int ixLeft = static_cast<int>(Reduce(static_cast<__int128>(m.du) * left + m.u0, m.periodU) >> 16);
  std::array<int, kEdge> iys;
  for (int bandTop = top; bandTop < bottom;) {
    const int ty = bandTop / kEdge;
    const int bandBottom = std::min(bottom, (ty + 1) * kEdge);
    for (int y = bandTop; y < bandBottom; ++y) {
      iys[static_cast<std::size_t>(y - bandTop)] =
          static_cast<int>(Reduce(static_cast<__int128>(m.rowDv) * y + m.v0, m.periodV) >> 16);
    }
    // Whether the band's texture rows follow on in one texture tile, so that
    // a tile of whole rows meets its texels as one block.
    const int rows = bandBottom - bandTop;
    bool texelBlock = (iys[0] >> 7) == (iys[static_cast<std::size_t>(rows - 1)] >> 7);
    for (int k = 1; texelBlock && k < rows; ++k) texelBlock = iys[static_cast<std::size_t>(k)] == iys[0] + k;
    int ixSpan = ixLeft;
    for (int x = left; opacity != 0 && x < right;) {
      const int n = std::min(right - x, kEdge - (x & (kEdge - 1)));
      const int tx = x / kEdge;
      CImage32* tile = target.GetTile(tx, ty);
      TRunMerger runs(opacity);
      // The span's texels are one run of a texture tile row in every row
      // of a present tile: no splitting, and the target row moves on by
      // the tile's stride.
      const bool oneRun = tile != nullptr && (ixSpan & (kEdge - 1)) + n <= kEdge && ixSpan + n <= tex.Width();
      if (oneRun) {
        const int column = ixSpan >> 7, offset = ixSpan & (kEdge - 1);
        std::uint32_t* row = tile->GetPtr(x & (kEdge - 1), bandTop & (kEdge - 1));
        const std::ptrdiff_t stride = tile->GetPtr(0, 1) - tile->GetPtr(0, 0);
        if (texelBlock && n == kEdge && stride == kEdge && tex.Stride() == kEdge) {
          runs.Add(tex.Row(column, iys[0]), row, n * rows);
        } else {
          for (int y = bandTop; y < bandBottom; ++y, row += stride) {
            runs.Add(tex.Row(column, iys[static_cast<std::size_t>(y - bandTop)]) + offset, row, n);
          }
        }
      } else {
        for (int y = bandTop; y < bandBottom; ++y) {
          const int iy = iys[static_cast<std::size_t>(y - bandTop)];
          if (tile == nullptr) {
            // An absent tile is created only for a texel that is not 0.
            bool nonZero = false;
            int probe = ixSpan;
            EachTexelRun(tex, iy, probe, n, [&nonZero](const std::uint32_t* s, int, int run) {
              nonZero = nonZero || std::any_of(s, s + run, [](std::uint32_t p) { return p != 0; });
            });
            if (!nonZero) continue;
            tile = target.GetOrCreateTile(tx, ty);
            if (tile == nullptr) continue;
          }
          std::uint32_t* row = tile->GetPtr(x & (kEdge - 1), y & (kEdge - 1));
          int ix = ixSpan;
          EachTexelRun(tex, iy, ix, n,
                       [row, &runs](const std::uint32_t* s, int i, int run) { runs.Add(s, row + i, run); });
        }
      }
      runs.Flush();
      ixSpan = (ixSpan + n) % tex.Width();
      x += n;
    }
    for (int y = bandTop; y < bandBottom; ++y) {
      const std::int64_t done = y - std::int64_t{rect.y};
      ReportProgress(progress, static_cast<std::int32_t>(std::min<std::int64_t>(done, INT32_MAX)), rect.height);
    }
    bandTop = bandBottom;
  }
}

// --- The row walk shared by the three fills ---

template <class TApply>
void FillRows(const TFillContext& c, const typename TApply::View& tex, const TMapping& mapping, const NRECT& rect,
              ProgressCallback progress) {
  using Sample = typename TApply::View::Sample;
  const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
  const std::int64_t right = std::min<std::int64_t>(rect.Right(), c.target.width);
  const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(rect.Bottom(), c.target.height);
  if (rect.width <= 0 || rect.height <= 0 || left >= right || top >= bottom) return;
  if constexpr (std::is_same_v<TApply, TApply32>) {
    if (IsDirect32(c, mapping)) {
      FillRowsDirect32(c, tex, mapping, static_cast<int>(left), static_cast<int>(right), static_cast<int>(top),
                       static_cast<int>(bottom), rect, progress);
      return;
    }
  }
  std::array<Sample, kEdge> samples;
  std::array<std::uint8_t, kEdge> m;
  for (int y = static_cast<int>(top); y < bottom; ++y) {
    for (int x = static_cast<int>(left); x < right;) {
      const int n = static_cast<int>(std::min<std::int64_t>(right - x, kEdge - (x & (kEdge - 1))));
      bool full = true;
      if (MaskSpan(c, y, x, n, m.data(), full)) {
        SampleSpan(tex, mapping, y, x, n, samples.data());
        TApply::Span(c, y, x, n, m.data(), full, samples.data());
      }
      x += n;
    }
    const std::int64_t done = y - std::int64_t{rect.y};
    ReportProgress(progress, static_cast<std::int32_t>(std::min<std::int64_t>(done, INT32_MAX)), rect.height);
  }
}

TFillContext MakeContext(const TTarget& target, const CImageTile8* mask, const TTextureFillParam& param,
                         const CDither* dither) {
  TFillContext c;
  c.target = target;
  c.mask = mask;
  c.maskOffsetX = param.maskOffsetX;
  c.maskOffsetY = param.maskOffsetY;
  c.opacity = static_cast<unsigned>(param.opacity) & 255u;
  c.keepAlpha = param.keepAlpha;
  c.binarise = param.binarise;
  c.dither = dither;
  return c;
}

template <class TApply, class TTiled>
void FillWith(const TTarget& target, const NRECT& rect, CImageTile8* mask, const TTiled& texture, float textureWidth,
              float textureHeight, const TTextureFillParam& param, CDither* dither, bool axisAligned,
              bool hueEachPixel) {
  const typename TApply::View view(texture);
  const TMapping mapping = MakeMapping(rect, view.Width(), view.Height(), textureWidth, textureHeight, param, axisAligned);
  TFillContext c = MakeContext(target, mask, param, dither);
  c.filtered = mapping.filtered;
  c.hueEachPixel = hueEachPixel;
  c.textureIsTarget = static_cast<const void*>(&texture) == static_cast<const void*>(target.t32);
  c.hueShift = UsableHueShift(param.hueShift);
  FillRows<TApply>(c, view, mapping, rect, param.progress);
}

}  // namespace

void FillTexture32(CImageTile32* target32, CImageTile8* target8, CImageTile1* target1, const NRECT& rect,
                   CImageTile8* mask, CImageTile32* texture, float textureWidth, float textureHeight,
                   TTextureFillParam& param, CDither* dither) {
  TTarget target;
  if (texture == nullptr || !PickTarget(target32, target8, target1, target)) return;
  CImageTile32 shifted;
  const bool copied = MakeHueShiftedTexture(shifted, *texture, param);
  const bool axisAligned = param.angle == 0.0 && !param.filtered;
  FillWith<TApply32>(target, rect, mask, copied ? shifted : *texture, textureWidth, textureHeight, param, dither,
                     axisAligned, !copied && HasHueShift(param));
}

void FillTexture8(CImageTile32* target32, CImageTile8* target8, CImageTile1* target1, const NRECT& rect,
                  CImageTile8* mask, CImageTile8* texture, float textureWidth, float textureHeight,
                  TTextureFillParam& param, CDither* dither) {
  TTarget target;
  if (texture == nullptr || !PickTarget(target32, target8, target1, target)) return;
  const bool axisAligned = param.angle == 0.0 && !param.filtered;
  FillWith<TApply8>(target, rect, mask, *texture, textureWidth, textureHeight, param, dither, axisAligned, false);
}

void FillTexture1(CImageTile32* target32, CImageTile8* target8, CImageTile1* target1, const NRECT& rect,
                  CImageTile8* mask, CImageTile1* texture, float textureWidth, float textureHeight,
                  TTextureFillParam& param, CDither* dither) {
  if (target1 != nullptr) param.filtered = false;
  TTarget target;
  if (texture == nullptr || !PickTarget(target32, target8, target1, target)) return;
  const bool axisAligned = param.angle == 0.0;
  FillWith<TApply1>(target, rect, mask, *texture, textureWidth, textureHeight, param, dither, axisAligned, false);
}

bool IsSlowTextureFill(const CImageTile32& texture, const TTextureFillParam& param) {
  return HasHueShift(param) && PixelCount(texture.GetWidth(), texture.GetHeight()) >= 65536;
}

bool MakeHueShiftedTexture(CImageTile32& out, const CImageTile32& texture, const TTextureFillParam& param) {
  if (!HasHueShift(param) || PixelCount(texture.GetWidth(), texture.GetHeight()) >= 65536) return false;
  if (!out.Resize(std::max(texture.GetWidth(), 1), std::max(texture.GetHeight(), 1))) return false;
  const double shift = UsableHueShift(param.hueShift);
  // Absent tiles read 0, which shifts to 0 and is never stored.
  for (int ty = 0; ty < texture.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < texture.GetTilesAcross(); ++tx) {
      const CImage32* tile = texture.GetTile(tx, ty);
      if (tile == nullptr) continue;
      const int w = std::min(kEdge, texture.GetWidth() - tx * kEdge);
      const int h = std::min(kEdge, texture.GetHeight() - ty * kEdge);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          out.SetPixel(tx * kEdge + x, ty * kEdge + y, ShiftHue(tile->GetPixel(x, y), shift));
        }
      }
    }
  }
  return true;
}

std::uint32_t SampleTileBilinearWrap32(const CImageTile32& texture, std::int64_t u, std::int64_t v) {
  if (texture.GetWidth() <= 0 || texture.GetHeight() <= 0) return 0;
  return Bilinear32(internal::WrapTaps(u, v, texture.GetWidth(), texture.GetHeight()),
                    [&texture](int x, int y) { return texture.GetPixel(x, y); });
}

std::uint8_t SampleTileBilinearWrap8(const CImageTile8& texture, std::int64_t u, std::int64_t v) {
  if (texture.GetWidth() <= 0 || texture.GetHeight() <= 0) return 0;
  return Bilinear8(internal::WrapTaps(u, v, texture.GetWidth(), texture.GetHeight()),
                   [&texture](int x, int y) { return texture.GetPixel(x, y); });
}

std::uint8_t SampleTileBilinearWrap1(const CImageTile1& texture, std::int64_t u, std::int64_t v) {
  if (texture.GetWidth() <= 0 || texture.GetHeight() <= 0) return 0;
  return Bilinear1(internal::WrapTaps(u, v, texture.GetWidth(), texture.GetHeight()),
                   [&texture](int x, int y) { return texture.GetPixel(x, y); });
}

}  // namespace tesk
