// The transform tool's commit: the floating pixels drawn turned and scaled
// into the current layer through an inverse mapping of every destination
// pixel of the quad.
#include "commands/LayerGeometry.h"

#include "commands/EditCommandSteps.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CompositeBlends.h"
#include "engine/EditSteps.h"
#include "image/CImageTile.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace tesk {
namespace {

// Where a destination pixel's centre lies in the source: the inverse of
// scaling by (sx, sy), turning by angle (x' = x cos - y sin, y' = y cos +
// x sin) and centring on (cx, cy).
struct TInverseMap {
  // cx, cy is the centre in destination pixels, c and s are the cosine and sine of the angle, sx
  // and sy the signed scales, hw and hh half the source's size. Source divides by the scales, so
  // neither may be zero; UsableScale sees to that.
  double cx, cy, c, s, sx, sy, hw, hh;
  void Source(int px, int py, double& u, double& v) const {
    // The 0.5 takes the pixel's centre. With no turn, scale 1, a source 4 wide and cx = 10, px = 8
    // gives qx = -1.5 and u = 0.5, the centre of source pixel 0.
    const double qx = px + 0.5 - cx, qy = py + 0.5 - cy;
    u = (qx * c + qy * s) / sx + hw;
    v = (qy * c - qx * s) / sy + hh;
  }
};

// The sample whose square holds (u, v), or zero outside the source. Flooring matters just left of
// the edge: -0.2 becomes -1 and is rejected, where a plain cast to int would give pixel 0. The
// range is tested on doubles, before the cast.
template <class TTiles>
typename TTiles::Pixel Nearest(const TTiles& src, double u, double v) {
  const double fu = std::floor(u), fv = std::floor(v);
  if (fu < 0.0 || fv < 0.0 || fu >= src.GetWidth() || fv >= src.GetHeight()) return {};
  return src.GetPixel(static_cast<int>(fu), static_cast<int>(fv));
}

// Bilinear half a pixel earlier, so that an identity lands on the samples;
// colour weighted by alpha (the pixels are not premultiplied).
std::uint32_t Bilinear(const CImageTile32& src, double u, double v) {
  u -= 0.5;
  v -= 0.5;
  const double fu = std::floor(u), fv = std::floor(v);
  // One position before the first sample is let through, so the outermost half pixel blends with
  // the zero that GetPixel gives outside the image and the edge fades out instead of breaking off.
  if (fu < -1.0 || fv < -1.0 || fu >= src.GetWidth() || fv >= src.GetHeight()) return 0;
  const int x = static_cast<int>(fu), y = static_cast<int>(fv);
  const double ax = u - fu, ay = v - fv;
  const double w[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
  const std::uint32_t p[4] = {src.GetPixel(x, y), src.GetPixel(x + 1, y), src.GetPixel(x, y + 1),
                              src.GetPixel(x + 1, y + 1)};
  double a = 0.0, r = 0.0, g = 0.0, b = 0.0;
  for (int i = 0; i < 4; ++i) {
    // Weighting by alpha keeps clear pixels from darkening the edge. Opaque red and a clear pixel
    // at half weight each give a = 127.5 and r = 255 * 127.5, so the result is alpha 128 with red
    // still 255, not 127.
    const double pa = ((p[i] >> 24) & 0xFF) * w[i];
    a += pa;
    r += ((p[i] >> 16) & 0xFF) * pa;
    g += ((p[i] >> 8) & 0xFF) * pa;
    b += (p[i] & 0xFF) * pa;
  }
  const auto alpha = static_cast<std::uint32_t>(std::lround(a));
  // Also keeps channel from dividing by zero when all four samples are clear.
  if (alpha == 0) return 0;
  const auto channel = [a](double sum) { return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(std::lround(sum / a))); };
  return alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The 8-bit form: a pixel is a single value with no alpha beside it, so the four samples are
// simply averaged by their weights. The shift by half a pixel and the range test work as in the
// 32-bit form.
std::uint8_t Bilinear(const CImageTile8& src, double u, double v) {
  u -= 0.5;
  v -= 0.5;
  const double fu = std::floor(u), fv = std::floor(v);
  if (fu < -1.0 || fv < -1.0 || fu >= src.GetWidth() || fv >= src.GetHeight()) return 0;
  const int x = static_cast<int>(fu), y = static_cast<int>(fv);
  const double ax = u - fu, ay = v - fv;
  const double value = src.GetPixel(x, y) * (1 - ax) * (1 - ay) + src.GetPixel(x + 1, y) * ax * (1 - ay) +
                       src.GetPixel(x, y + 1) * (1 - ax) * ay + src.GetPixel(x + 1, y + 1) * ax * ay;
  return static_cast<std::uint8_t>(std::min(255L, std::lround(value)));
}

// Scales too small to invert are held at one source pixel's width.
double UsableScale(double scale, int side) {
  // A side of 200 gives a least scale of 0.005, which draws it one pixel wide. The sign is kept,
  // so a mirrored drawing stays mirrored; exactly 0 becomes the positive least, and a scale that
  // is not finite counts as 1.
  const double least = 1.0 / std::max(1, side);
  if (!std::isfinite(scale)) return 1.0;
  if (std::fabs(scale) < least) return scale < 0.0 ? -least : least;
  return scale;
}

// src drawn into dst centred at (cx, cy); only non-zero samples are written
// into a scratch image, which then goes over dst as the move tool's pixels do.
template <class TTiles>
void TransformBlit(TTiles& dst, int cx, int cy, double angle, double scaleX, double scaleY, const TTiles& src,
                   bool smooth) {
  const int w = src.GetWidth(), h = src.GetHeight();
  if (w < 1 || h < 1 || !std::isfinite(angle)) return;
  TInverseMap map{static_cast<double>(cx), static_cast<double>(cy), std::cos(angle), std::sin(angle),
                  UsableScale(scaleX, w), UsableScale(scaleY, h), static_cast<float>(w * 0.5f),
                  static_cast<float>(h * 0.5f)};
  // The quad's bounds, clipped to the destination.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  // The four corners go through the forward mapping, scale, turn, then centre, which
  // TInverseMap::Source undoes. A negative scale merely swaps corners, which the running minimum
  // and maximum absorb.
  for (const auto& [kx, ky] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
    const double x = kx * map.hw * map.sx, y = ky * map.hh * map.sy;
    const double qx = x * map.c - y * map.s + cx, qy = y * map.c + x * map.s + cy;
    x0 = std::min(x0, qx);
    y0 = std::min(y0, qy);
    x1 = std::max(x1, qx);
    y1 = std::max(y1, qy);
  }
  // One pixel of margin is added on each side before clipping to the destination. The clamping is
  // done on doubles, so a very large scale cannot overflow the cast to int.
  const int left = static_cast<int>(std::max(0.0, std::floor(x0) - 1));
  const int top = static_cast<int>(std::max(0.0, std::floor(y0) - 1));
  const int right = static_cast<int>(std::min<double>(dst.GetWidth(), std::ceil(x1) + 1));
  const int bottom = static_cast<int>(std::min<double>(dst.GetHeight(), std::ceil(y1) + 1));
  if (left >= right || top >= bottom) return;
  // The scratch image has the destination's full size, so px and py mean the same in both and the
  // final blit needs no shift. Tiles appear in it only where a sample is non-zero.
  TTiles drawn;
  if (!drawn.Resize(dst.GetWidth(), dst.GetHeight())) return;
  for (int py = top; py < bottom; ++py) {
    for (int px = left; px < right; ++px) {
      double u = 0.0, v = 0.0;
      map.Source(px, py, u, v);
      typename TTiles::Pixel value{};
      // A 1-bit pixel has no in-between values and Bilinear has no form for it, so this has to be
      // decided at compile time for the template to build.
      if constexpr (std::is_same_v<TTiles, CImageTile1>) {
        value = Nearest(src, u, v);
      } else {
        value = smooth ? Bilinear(src, u, v) : Nearest(src, u, v);
      }
      if (value != typename TTiles::Pixel{}) drawn.SetPixel(px, py, value);
    }
  }
  // The operation follows the pixel kind. For 1-bit layers it is an OR, so the clear samples
  // inside the quad leave the ink beneath them standing.
  typename TTiles::BltInfo info;
  if constexpr (std::is_same_v<TTiles, CImageTile32>) {
    info.op = kBltOpSourceOver;
  } else if constexpr (std::is_same_v<TTiles, CImageTile8>) {
    info.op = kBltOpPaintValue;
    info.paintValue = 255;
  } else {
    info.op = kBltOpOr;
  }
  dst.BltImage(info, 0, 0, drawn);
}

// The captured place emptied: the selected pixels, or the whole rectangle.
template <class TTiles>
void ClearSource(TTiles& layer, const NRECT& r, const CImageTile8* mask, int ox, int oy) {
  // The mask is in canvas coordinates, so layer pixel (0, 0) is paired with mask pixel (ox, oy).
  // The pass spans the whole layer and leaves r unused, since the mask itself says what goes.
  if (mask != nullptr) {
    typename TTiles::BltInfo info;
    info.op = std::is_same_v<TTiles, CImageTile32> ? kBltOpEraseAlpha : kBltOpSubtract;
    if constexpr (std::is_same_v<TTiles, CImageTile32>) {
      layer.BltFromTile8(info, 0, 0, *mask, ox, oy, layer.GetWidth(), layer.GetHeight());
    } else if constexpr (std::is_same_v<TTiles, CImageTile8>) {
      layer.Blt(info, 0, 0, *mask, ox, oy, layer.GetWidth(), layer.GetHeight());
    } else {
      BlendTileRows1(info, layer, 0, 0, *mask, ox, oy, layer.GetWidth(), layer.GetHeight());
    }
    return;
  }
  if constexpr (std::is_same_v<TTiles, CImageTile32>) {
    layer.FillRect(TFillInfo{}, r.x, r.y, r.width, r.height);
  } else if constexpr (std::is_same_v<TTiles, CImageTile8>) {
    layer.ApplyRowOp(TRowOp8{}, r.x, r.y, r.width, r.height);
  } else {
    layer.ApplyRowOp(TRowOp1{}, r.x, r.y, r.width, r.height);
  }
  // Tiles that the clearing left without content are released, so the emptied place holds no
  // storage.
  layer.FreeEmptyTilesInRect(r.x, r.y, r.width, r.height);
}

// The source is cleared before the drawing: the turned quad usually overlaps the place it came
// from, and the other order would erase fresh pixels. The pixels drawn come from the view's
// floating image, so clearing the layer does not touch them.
template <class TTiles>
void TransformInto(const TEditTarget& t, TTiles& layer, const TTiles& floating, const NRECT& source,
                   const CImageTile8* mask, int cx, int cy, const CMangaView& view, bool smooth) {
  ClearSource(layer, source, mask, t.layer->prop.ofsx, t.layer->prop.ofsy);
  TransformBlit(layer, cx, cy, view.GetTransformAngle(), view.transformScaleX, view.transformScaleY, floating,
                smooth);
}

}  // namespace

// The view holds the tool's state: rectangle, movement, angle, scales and floating pixels. The
// centre is worked out first, the layer is recorded and redrawn next, and EndTransform comes last
// on each path that reaches it.
std::uint32_t CommitLayerTransform(CMangaEvent& event, platform::TWindowHandle /*owner*/, bool smooth) {
  TEditTarget t;
  if (!BeginLayerCommand(event, t)) return 0;
  CMangaView& view = *event.view;
  if (!view.transformActive) return 0;
  CMangaLayer& layer = *t.layer;
  const NRECT r = view.capturedRect;
  const int ox = layer.prop.ofsx, oy = layer.prop.ofsy;
  // The movement is rounded to whole pixels before it is added, and the later trunc drops the half
  // that an odd side brings. With r.x = 100, width 51, ox = -20 and a movement of 3.6, this is 100
  // + 25.5 + 20 + 4 = 149.5, so cx is 149.
  const double cxf = r.x + r.width * 0.5f - ox + std::round(view.GetTransformX());
  const double cyf = r.y + r.height * 0.5f - oy + std::round(view.GetTransformY());
  const int cx = static_cast<int>(std::trunc(cxf)), cy = static_cast<int>(std::trunc(cyf));
  view.RestoreFloatingImage();
  // A transform that was started but changed nothing ends here without an undo step.
  if (!view.IsTransformed() || r.IsEmpty()) {
    view.EndTransform();
    return 0;
  }
  if (layer.IsRaster()) {
    const CMangaSelect* selection = t.engine->GetSelection();
    // A selection without tiles counts as none; the null mask then makes ClearSource empty the
    // whole captured rectangle.
    const CImageTile8* mask = selection != nullptr && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
    const NRECT source(r.x - ox, r.y - oy, r.width, r.height);
    // The whole image is recorded and not just the source rectangle, because the turned and scaled
    // quad can land anywhere in the layer.
    PushLayerPixels(*t.undo, layer, t.layerIndex, NRECT(0, 0, layer.GetWidth(), layer.GetHeight()),
                    "Layer Transform");
    switch (layer.kind) {
      case kLayerKind32:
        TransformInto(t, layer.pixels32, view.floatingImage32, source, mask, cx, cy, view, smooth);
        break;
      case kLayerKind8:
        TransformInto(t, layer.pixels8, view.floatingImage8, source, mask, cx, cy, view, smooth);
        break;
      default:
        TransformInto(t, layer.pixels1, view.floatingImage1, source, mask, cx, cy, view, false);
        break;
    }
  }
  UpdateLayerWhole(*t.engine, layer);
  // Has to wait until here, as TransformInto still reads the angle, the scales and the floating
  // image from the view.
  view.EndTransform();
  return kGeometryCommitFlags;
}

}  // namespace tesk
