// The gradation renderers and the command that lays one onto the current layer.
#include "commands/Gradation.h"

#include "brush/CMangaControl.h"
#include "commands/CommandSeams.h"
#include "commands/EditCommandSteps.h"
#include "core/CpuFeatures.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CompositeBlends.h"
#include "engine/EditSteps.h"
#include "engine/TileHelpers.h"
#include "image/CDither.h"
#include "image/CImage32.h"
#include "image/kernels/PixelKernels.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

constexpr int kEdge = CImageTile8::kEdge;

// The ramp value t of every pixel. The linear ramp runs in 16.16 fixed
// point, s = A x + B y + C and t = s >> 8; C is taken from the truncated A
// and B so that s is exactly 0 at the start point (no seam of the end
// colour there when the ramp repeats). Everything is 64-bit: layer images
// may reach past the canvas, where 32 bits overflow.
class CRamp {
public:
  explicit CRamp(const TGradationParam& p) : p_(p) {
    const std::int64_t dx = std::int64_t{p.x1} - p.x0, dy = std::int64_t{p.y1} - p.y0;
    l2_ = dx * dx + dy * dy;
    if (l2_ == 0) return;
    l_ = std::sqrt(static_cast<double>(l2_));
    invL2_ = 1.0 / static_cast<double>(l2_);
    const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    a_ = static_cast<std::int64_t>(std::cos(a) / l_ * 65536.0);
    b_ = static_cast<std::int64_t>(std::sin(a) / l_ * 65536.0);
    c_ = -(a_ * p.x0 + b_ * p.y0);
  }

  bool IsValid() const { return l2_ != 0; }
  bool IsLinear() const { return p_.type == kGradTypeLinear; }
  std::int64_t A() const { return a_; }
  // s at the pixel; the linear value of (x + 1, y) is this plus A().
  std::int64_t LinearSum(int x, int y) const { return a_ * x + b_ * y + c_; }

  int LinearValue(std::int64_t s) const {
    std::int64_t t = s >> 8;
    switch (p_.wrap) {
      case kGradWrapRepeat: return static_cast<int>(t & 255);
      case kGradWrapMirror: return Mirrored(t < 0 ? -t : t);
      default: return t < 0 ? 0 : t > 254 ? 255 : static_cast<int>(t);
    }
  }

  int CircleValue(int x, int y) const {
    const std::int64_t dx = std::int64_t{x} - p_.x0, dy = std::int64_t{y} - p_.y0;
    const std::int64_t d2 = dx * dx + dy * dy;
    int t = 0;
    if (p_.wrap == kGradWrapClamp) {
      t = d2 >= l2_ ? 255 : ClampQuotient(d2 * 255);
    } else {
      const std::int64_t r = d2 != 0 ? static_cast<std::int64_t>(std::sqrt(static_cast<double>(d2)) * 255.0 / l_) : 0;
      t = p_.wrap == kGradWrapRepeat ? static_cast<int>(r & 255) : Mirrored(r);
    }
    return p_.type == kGradTypeCircle2 ? 255 - t : t;
  }

  int ValueAt(int x, int y) const { return IsLinear() ? LinearValue(LinearSum(x, y)) : CircleValue(x, y); }

private:
  static int Mirrored(std::int64_t t) {
    const std::int64_t k = t / 256;
    const int v = static_cast<int>(t & 255);
    return (k & 1) != 0 ? 255 - v : v;
  }
  // n / L2 for 0 <= n < 255 L2, by the reciprocal and one correction each way.
  int ClampQuotient(std::int64_t n) const {
    std::int64_t q = static_cast<std::int64_t>(static_cast<double>(n) * invL2_);
    if ((q + 1) * l2_ <= n) ++q;
    if (q * l2_ > n) --q;
    return static_cast<int>(q);
  }

  TGradationParam p_;
  std::int64_t l2_ = 0;
  double l_ = 0.0;
  double invL2_ = 0.0;
  std::int64_t a_ = 0, b_ = 0, c_ = 0;
};

// The selection's weight of each pixel of one layer row: the mask value at
// the pixel's canvas position, 0 off the mask and 255 without one.
class CMaskRow {
public:
  CMaskRow(const CImageTile8* mask, int offsetX, int offsetY) : mask_(mask), ofsx_(offsetX), ofsy_(offsetY) {
    if (mask_ != nullptr) buffer_.resize(static_cast<std::size_t>(mask_->GetTilesAcross()) * kEdge);
  }
  void Load(int x, int w, int y) {
    if (mask_ != nullptr) loaded_ = mask_->GetRow(buffer_, x + ofsx_, y + ofsy_, w);
  }
  std::uint8_t At(int x) const {
    if (mask_ == nullptr) return 255;
    const int cx = x + ofsx_;
    if (!loaded_ || cx < 0 || cx >= mask_->GetWidth()) return 0;
    return buffer_[static_cast<std::size_t>(cx)];
  }

private:
  const CImageTile8* mask_;
  int ofsx_;
  int ofsy_;
  std::vector<std::uint8_t> buffer_;
  bool loaded_ = false;
};

// The ramp's colours from the foreground (t = 0) to the background, per
// channel (fore (255 - t) + back (t + 1)) >> 8, the foreground's alpha kept.
std::vector<std::uint32_t> ColourRamp(std::uint32_t fore, std::uint32_t back) {
  std::vector<std::uint32_t> ramp(256);
  for (unsigned t = 0; t < 256; ++t) {
    std::uint32_t c = fore & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t f = (fore >> shift) & 255, b = (back >> shift) & 255;
      c |= (((f * (255 - t) + b * (t + 1)) >> 8) & 255) << shift;
    }
    ramp[t] = c;
  }
  return ramp;
}

// The 8-bit ink from the foreground ink (t = 0) to the background ink.
std::uint8_t InkAt(int t, int fore, int back) {
  if (t == 0) return static_cast<std::uint8_t>(fore);
  if (t == 255) return static_cast<std::uint8_t>(back);
  return static_cast<std::uint8_t>((t * back + (255 - t) * fore) / 255);
}

// The rectangle clipped to the image's columns, and the tile columns it spans.
struct TRowSpan {
  int x0 = 0;
  int x1 = 0;  // exclusive
};

TRowSpan ClipColumns(const NRECT& rect, int width) {
  TRowSpan s;
  s.x0 = std::max(rect.x, 0);
  s.x1 = static_cast<int>(std::min<std::int64_t>(rect.Right(), width));
  return s;
}

// Row by row over rect with the progress call after each row; rows outside
// the image are passed over. paintRow(y, x0, x1) paints one row.
template <class TTiles, class TPaintRow>
bool ForEachRow(const TTiles& target, const NRECT& rect, ProgressCallback progress, TPaintRow paintRow) {
  const TRowSpan span = ClipColumns(rect, target.GetWidth());
  for (int row = 0; row < rect.height; ++row) {
    const int y = rect.y + row;
    if (y >= 0 && y < target.GetHeight() && span.x0 < span.x1) paintRow(y, span.x0, span.x1);
    if (!ReportProgressCountAlways(progress, row, rect.height)) return false;
  }
  return true;
}

// With protect alpha only the allocated tiles can change.
NRECT CutToTiles(const NRECT& rect, const NRECT& tiles) {
  NRECT r = rect;
  r.Intersect(r, tiles);
  return r;
}

// The 255 - luminance ink of a colour.
int InkOf(std::uint32_t color) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                                 static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 24)};
  return 255 - GetLuminance(bytes);
}

bool CopySizeDiffers(const CMangaEngine& engine, const CMangaLayer& layer) {
  const auto differs = [&](const auto& copy) {
    return copy.GetWidth() != layer.GetWidth() || copy.GetHeight() != layer.GetHeight();
  };
  switch (layer.kind) {
    case kLayerKind32: return differs(engine.layerCopy32);
    case kLayerKind8: return differs(engine.layerCopy8);
    default: return differs(engine.layerCopy1);
  }
}

}  // namespace

int GradationValueAt(const TGradationParam& param, int x, int y) {
  const CRamp ramp(param);
  return ramp.IsValid() ? ramp.ValueAt(x, y) : 0;
}

bool RenderGradation32(CImageTile32& target, const CImageTile8* mask, const NRECT& rect,
                       const TGradationParam& param, ProgressCallback progress) {
  const CRamp ramp(param);
  if (!ramp.IsValid()) return false;
  const NRECT area = param.protectAlpha ? CutToTiles(rect, target.GetTileBounds()) : rect;
  const std::vector<std::uint32_t> colours = ColourRamp(param.fore, param.back);
  const bool foreOnly = param.fill == kGradFillForeOnly;
  CMaskRow weights(mask, param.offsetX, param.offsetY);
  return ForEachRow(target, area, progress, [&](int y, int x0, int x1) {
    weights.Load(x0, x1 - x0, y);
    const int ty = y / kEdge, py = y & (kEdge - 1);
    // Tile by tile along the row, so that each pixel is reached through its tile's row.
    for (int sx = x0; sx < x1;) {
      const int tx = sx / kEdge;
      const int ex = std::min(x1, (tx + 1) * kEdge);
      CImage32* tile = target.GetTile(tx, ty);
      if (tile == nullptr && param.protectAlpha) {
        sx = ex;
        continue;
      }
      std::uint32_t* row = tile != nullptr ? tile->GetPtr(0, py) : nullptr;
      std::int64_t s = ramp.IsLinear() ? ramp.LinearSum(sx, y) : 0;
      for (int x = sx; x < ex; ++x, s += ramp.A()) {
        const std::uint8_t w = weights.At(x);
        if (w == 0) continue;
        const int t = ramp.IsLinear() ? ramp.LinearValue(s) : ramp.CircleValue(x, y);
        std::uint32_t c = param.fore;
        std::uint32_t o = w;
        if (foreOnly) {
          o = w * static_cast<std::uint32_t>(255 - t) / 255;
          if (o == 0) continue;
        } else {
          c = colours[static_cast<std::size_t>(t)];
        }
        if (row == nullptr) {
          // An absent tile stays absent for colour 0, as a pixel blend leaves it.
          if (c == 0) continue;
          tile = target.GetOrCreateTile(tx, ty);
          if (tile == nullptr) break;
          row = tile->GetPtr(0, py);
        }
        std::uint32_t* d = row + (x & (kEdge - 1));
        if (param.protectAlpha) {
          BlendPixelOverOpaque(d, &c, static_cast<std::uint8_t>(o));
        } else if ((c >> 24) == 255 && o == 255) {
          *d = c;
        } else {
          tile->BlendPixel(x & (kEdge - 1), py, TPaintColor{c, static_cast<std::uint8_t>(o)});
        }
      }
      sx = ex;
    }
  });
}

bool RenderGradation8(CImageTile8& target, const CImageTile8* mask, const NRECT& rect, const TGradationParam& param,
                      ProgressCallback progress) {
  const CRamp ramp(param);
  if (!ramp.IsValid()) return false;
  const NRECT area = param.protectAlpha ? CutToTiles(rect, target.GetTileBounds()) : rect;
  const int fore = static_cast<int>(param.fore & 255), back = static_cast<int>(param.back & 255);
  const bool foreOnly = param.fill == kGradFillForeOnly;
  CMaskRow weights(mask, param.offsetX, param.offsetY);
  return ForEachRow(target, area, progress, [&](int y, int x0, int x1) {
    weights.Load(x0, x1 - x0, y);
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t w = weights.At(x);
      if (w == 0) continue;
      const int t = ramp.ValueAt(x, y);
      std::uint8_t v = static_cast<std::uint8_t>(fore);
      std::uint8_t o = w;
      if (foreOnly) {
        o = static_cast<std::uint8_t>(w * (255 - t) / 255);
        if (o == 0) continue;
      } else {
        v = InkAt(t, fore, back);
      }
      if (param.protectAlpha) {
        target.BlendPixelProtected(x, y, v, o);
      } else {
        target.BlendPixel(x, y, v, o);
      }
    }
  });
}

bool RenderGradation1(CImageTile1& target, const CImageTile8* mask, const NRECT& rect, const TGradationParam& param,
                      const CDither* dither, ProgressCallback progress) {
  const CRamp ramp(param);
  if (!ramp.IsValid()) return false;
  const int fore = static_cast<int>(param.fore & 255), back = static_cast<int>(param.back & 255);
  const bool foreOnly = param.fill == kGradFillForeOnly;
  const auto isDot = [dither](int x, int y, int v) {
    const std::uint8_t value = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    return dither != nullptr ? dither->IsDot(x, y, value) : value >= 128;
  };
  CMaskRow weights(mask, param.offsetX, param.offsetY);
  return ForEachRow(target, rect, progress, [&](int y, int x0, int x1) {
    weights.Load(x0, x1 - x0, y);
    for (int x = x0; x < x1; ++x) {
      // The selection counts where it is more than half.
      if (weights.At(x) <= 127) continue;
      const int t = ramp.ValueAt(x, y);
      if (foreOnly) {
        // Foreground only adds dots, never clears one.
        if (isDot(x, y, (255 - t) * fore / 255)) target.SetPixel(x, y, 1);
      } else {
        const bool dot = isDot(x, y, (back - fore) * t / 255 + fore);
        if (dot || target.GetPixel(x, y)) target.SetPixel(x, y, dot ? 1 : 0);
      }
    }
  });
}

void FillGradation(CMangaEvent& event, platform::TWindowHandle, int x0, int y0, int x1, int y1,
                   ProgressCallback progress) {
  if (x0 == x1 && y0 == y1) return;
  if (IsEngineBusy()) return;
  const CEngineBusyGuard busy;
  TEditTarget target;
  if (event.control == nullptr || !TakeCurrentLayer(event, target)) return;
  CMangaEngine& engine = *target.engine;
  CMangaLayer& layer = *target.layer;
  if (!layer.IsRaster()) return;
  const int ofsx = layer.prop.ofsx, ofsy = layer.prop.ofsy;
  const CMangaSelect* selection = engine.GetSelection();
  const CImageTile8* mask = selection != nullptr && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
  NRECT rect(0, 0, layer.GetWidth(), layer.GetHeight());
  if (mask != nullptr) {
    const NRECT tiles = TileSquares(*mask);
    rect = NRECT(tiles.x - ofsx, tiles.y - ofsy, tiles.width, tiles.height);
  }
  const std::string label = "Gradation";
  if (!IsLayerEditable(layer)) return;

  const CMangaControl& control = *event.control;
  TGradationParam param;
  param.x0 = x0 - ofsx;
  param.y0 = y0 - ofsy;
  param.x1 = x1 - ofsx;
  param.y1 = y1 - ofsy;
  param.offsetX = ofsx;
  param.offsetY = ofsy;
  param.type = control.gradType;
  param.wrap = control.gradWrap;
  param.fill = control.gradFill;
  param.protectAlpha = layer.prop.protectAlpha;
  const bool colour = layer.kind == kLayerKind32;
  param.fore = colour ? control.GetForeColor() : static_cast<std::uint32_t>(InkOf(control.GetForeColor()));
  param.back = colour ? control.GetBackColor() : static_cast<std::uint32_t>(InkOf(control.GetBackColor()));

  // The copy of the depth is brought to the layer over the rectangle first
  // (made anew when its size lags behind the layer's), so that what is
  // copied back afterwards is the layer plus the ramp only.
  if (CopySizeDiffers(engine, layer)) {
    engine.SyncLayerCopy();
  } else {
    engine.SyncLayerCopyRect(rect.x, rect.y, rect.width, rect.height);
  }
  BeginProgress(true);
  bool done = false;
  switch (layer.kind) {
    case kLayerKind32:
      done = RenderGradation32(engine.layerCopy32, mask, rect, param, progress);
      break;
    case kLayerKind8:
      done = RenderGradation8(engine.layerCopy8, mask, rect, param, progress);
      break;
    default: {
      const TCommandSeams& services = CommandSeams();
      const CDither* dither = services.dither ? services.dither(engine) : nullptr;
      done = RenderGradation1(engine.layerCopy1, mask, rect, param, dither, progress);
      break;
    }
  }
  LockProgressCancel();

  const auto finish = [&](auto& pixels, auto& shadow, auto push) {
    if (!done) {
      shadow.Blt({}, rect.x, rect.y, pixels, rect.x, rect.y, rect.width, rect.height);
      FreeEmptyTilesInRect(shadow, rect);
      return;
    }
    push(pixels);
    pixels.Blt({}, rect.x, rect.y, shadow, rect.x, rect.y, rect.width, rect.height);
    FreeEmptyTilesInRect(pixels, rect);
    FreeEmptyTilesInRect(shadow, rect);
  };
  CMangaUndo& undo = *target.undo;
  const int index = target.layerIndex;
  switch (layer.kind) {
    case kLayerKind32:
      finish(layer.pixels32, engine.layerCopy32,
             [&](const CImageTile32& p) { undo.PushImage32(p, rect, index, label); });
      break;
    case kLayerKind8:
      finish(layer.pixels8, engine.layerCopy8, [&](const CImageTile8& p) { undo.PushImage8(p, rect, index, label); });
      break;
    default:
      finish(layer.pixels1, engine.layerCopy1, [&](const CImageTile1& p) { undo.PushImage1(p, rect, index, label); });
      break;
  }
  if (done) UpdateAfterLayerEdit(engine, layer, rect.x, rect.y, rect.width, rect.height);
  EndProgress();
}

}  // namespace tesk
