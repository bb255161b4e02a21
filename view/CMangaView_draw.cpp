// The un-centred renderer: the whole view, and a canvas rectangle of it. A
// partial redraw composes the same blits as the full one, clipped to the
// rectangle, so its pixels are those a full render would give.
#include "view/CMangaView.h"

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/COverlayImage.h"
#include "geometry/CShape.h"
#include "image/CBltTable.h"
#include "view/LevelBlit.h"
#include "view/RotateBlt.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

constexpr std::uint32_t kDeskGrey = 0xFF707070;
constexpr std::uint32_t kPaper = 0xFFFFFFFF;
constexpr std::uint32_t kCheckerLight = 0xFFF8F8F8;
constexpr std::uint32_t kCheckerDark = 0xFFE8E8E8;
constexpr int kCheckerPeriod = 16;
constexpr int kScrollMargin = 256;

// Positions far outside every buffer stay representable.
int ToInt(double v) { return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)); }

// An 8-bit layer with a halftone shows its dots, unless its grey pixels are
// being edited (a filter preview, the transform tool).
std::int8_t DisplayKind(const CMangaLayer& layer, bool showGrey) {
  if (layer.kind == kLayerKind8 && layer.prop.halftoneType != 0 && !showGrey) return kLayerKind1;
  return layer.kind;
}

// The pixels of one depth a layer or the floating images are drawn from:
// level 0 and the reduced levels, and what replaces the level image during a
// filter preview. A null level 0 draws nothing.
struct TLevelSources {
  const CImageTile32* image32 = nullptr;
  const CMangaMipmap32* mip32 = nullptr;
  const CImageTile8* image8 = nullptr;
  const CMangaMipmap8* mip8 = nullptr;
  const CImageTile1* image1 = nullptr;
  const CMangaMipmap1* mip1 = nullptr;
  const CImageTile32* preview32 = nullptr;
  const CImageTile8* preview8 = nullptr;
  const CImageTile1* preview1 = nullptr;
};

TLevelSources LayerSources(const CMangaLayer& layer) {
  TLevelSources s;
  s.image32 = &layer.pixels32;
  s.mip32 = &layer.mipmap32;
  s.image8 = &layer.pixels8;
  s.mip8 = &layer.mipmap8;
  s.image1 = &layer.pixels1;
  s.mip1 = &layer.mipmap1;
  return s;
}

// Draws the level of the display depth at (x, y) of dst; a preview replaces
// the level image only where the layer has one.
bool DrawSources(const TBltInfo32& info, CImage32& dst, const TLevelSources& s, std::int8_t kind,
                 const TLevelChoice& choice, double x, double y, const TTargetInFrame& place) {
  if (choice.level < 0) return false;
  switch (kind) {
    case kLayerKind32: {
      const CImageTile32* image = s.image32 ? LevelImage32(*s.image32, *s.mip32, choice.level) : nullptr;
      if (!image) return false;
      return DrawLevel32(info, dst, s.preview32 ? *s.preview32 : *image, choice, x, y, &place);
    }
    case kLayerKind8: {
      const CImageTile8* image = s.image8 ? LevelImage8(*s.image8, *s.mip8, choice.level) : nullptr;
      if (!image) return false;
      return DrawLevel8(info, dst, s.preview8 ? *s.preview8 : *image, choice, x, y, &place);
    }
    case kLayerKind1: {
      if (choice.level == 0) {
        if (!s.image1) return false;
        return DrawLevel1(info, dst, s.preview1 ? *s.preview1 : *s.image1, choice, x, y, &place);
      }
      const CImageTile8* image = s.mip1 ? LevelImage1(*s.mip1, choice.level) : nullptr;
      if (!image) return false;
      return DrawLevel8(info, dst, s.preview8 ? *s.preview8 : *image, choice, x, y, &place);
    }
    default: return false;
  }
}

}  // namespace

void CMangaView::ComposeVisible(CImage32& canvas, CImage32& group, const TTargetInFrame& place, int ox, int oy,
                                bool fullDetail, bool emphasis) {
  const TViewSettings& settings = Settings();
  const double zoom = info_->zoom;
  // Canvas point (x, y) lies at (x * zoom + mapX, y * zoom + mapY) of the
  // visible canvas image (the frame canvas is placed in).
  const double mapX = std::min(ox, 0), mapY = std::min(oy, 0);
  const int bx0 = ToInt(std::floor(mapX)), by0 = ToInt(std::floor(mapY));
  if (settings.checkerBG) {
    canvas.FillCheckerOffset(kCheckerLight, kCheckerDark, kCheckerPeriod, bx0 - place.x, by0 - place.y);
  } else {
    canvas.Fill(kPaper);
  }

  const TLevelChoice level = ChooseLevel(zoom);
  const bool showGrey = previewActive || transformActive;
  const int current = engine_->GetCurrentLayerIndex();
  const int count = engine_->GetLayerCount();
  NRECT dirty(0, 0, group.GetWidth(), group.GetHeight());
  bool pending = false;
  TGroupRecords groupRecords;
  const auto blendGroup = [&] {
    canvas.Blt(groupRecords.group, dirty.x, dirty.y, group, dirty.x, dirty.y, dirty.width, dirty.height);
    pending = false;
  };

  for (int i = 0; i < count; ++i) {
    const CMangaLayer* layer = engine_->GetLayer(i);
    if (!layer) continue;
    const TMangaLayerProp& prop = layer->prop;
    // Emphasis shows every layer on its own: clipping and masking are read
    // as off here, the layers keep their flags.
    const bool clipping = prop.clipping && !emphasis;
    const bool masking = prop.masking && !emphasis;
    bool visible = prop.visible;
    TLayerRecords records = LayerRecords(*layer);
    TBltInfo32& layerInfo = records.layer;
    if (emphasis) {
      if (i == current) {
        visible = visible || layer->kind != kLayerKindVector;
      } else {
        layerInfo.opacity = static_cast<std::uint8_t>(prop.alpha / 12);
      }
    }

    bool base = false;
    if (!clipping && !masking) {
      base = !emphasis && engine_->IsClippingBase(i);
      if (pending) blendGroup();
      if (base) {
        group.FillRect(dirty.x, dirty.y, dirty.width, dirty.height, 0);
        groupRecords.Begin(*layer);
        dirty.Clear();
      }
    }

    const std::int8_t kind = DisplayKind(*layer, showGrey);
    if (visible) {
      CImage32& dst = clipping || masking || base ? group : canvas;
      const TBltInfo32& info = masking ? records.mask : base ? groupRecords.base : layerInfo;
      if (kind == kLayerKindVector) {
        if (fullDetail) {
          dst.Blt(info, 0, 0, layer->viewCache, place.x, place.y, dst.GetWidth(), dst.GetHeight());
        }
        if (base) dirty = NRECT(0, 0, group.GetWidth(), group.GetHeight());
      } else {
        TLevelSources sources = LayerSources(*layer);
        if (previewActive && i == current) {
          sources.preview32 = &previewImage32;
          sources.preview8 = &previewImage8;
          sources.preview1 = &previewImage1;
        }
        const double px = prop.ofsx + std::floor(layer->GetMoveDX() + 0.5);
        const double py = prop.ofsy + std::floor(layer->GetMoveDY() + 0.5);
        if (DrawSources(info, dst, sources, kind, level, std::floor(px * zoom + mapX), std::floor(py * zoom + mapY),
                        place) &&
            base) {
          dirty.Union(GetBltDirtyRect());
        }
      }
      if (base) pending = true;
    }
    if ((clipping || masking) && pending && i == count - 1) blendGroup();

    if (moveActive && i == current) {
      TLevelSources floating;
      floating.image32 = floatingMip32.GetSource();
      floating.mip32 = &floatingMip32;
      floating.image8 = floatingMip8.GetSource();
      floating.mip8 = &floatingMip8;
      floating.image1 = floatingMip1.GetSource();
      floating.mip1 = &floatingMip1;
      const double fx = prop.ofsx + capturedLayerX + std::floor(GetMoveDX() + 0.5);
      const double fy = prop.ofsy + capturedLayerY + std::floor(GetMoveDY() + 0.5);
      DrawSources(layerInfo, canvas, floating, kind, level, fx * zoom + mapX, fy * zoom + mapY, place);
    }
    if (transformActive && i == current && level.level >= 0) {
      const double cx = capturedRect.x + capturedRect.width * 0.5 + std::floor(GetTransformX() + 0.5);
      const double cy = capturedRect.y + capturedRect.height * 0.5 + std::floor(GetTransformY() + 0.5);
      DrawTransformedFloating(canvas, kind, level.level, ToInt(std::trunc(cx * zoom + mapX)) - place.x,
                              ToInt(std::trunc(cy * zoom + mapY)) - place.y, level.residual * transformScaleX,
                              level.residual * transformScaleY, prop.color, prop.alpha);
    }
  }

  // The selection tint; the transform tool hides it.
  const CMangaSelect* selection = engine_->GetSelection();
  if (!transformActive && selection && selection->mask.HasAnyTile() && level.level >= 0) {
    TBltInfo32 tint;
    bool shown = true;
    if (settings.quickMask) {
      tint.op = kBltOpLerp;  // the selected area takes the colour
      tint.opacity = settings.quickMaskAlpha;
      tint.paintColor = settings.quickMaskColor;
    } else if (settings.selectDisplay == 2 || settings.selectDisplay == 3) {
      tint.op = kBltOpPaintInverse;  // the unselected area takes the colour
      tint.opacity = settings.selectColorAlpha;
      tint.paintColor = settings.selectColorValue;
    } else {
      shown = false;
    }
    const CImageTile8* mask = LevelImage8(selection->mask, selection->mipmap, level.level);
    if (shown && mask) DrawLevel8(tint, canvas, *mask, level, bx0, by0, &place);
  }

  TBltInfo32 overlayInfo;
  overlayInfo.op = kBltOpSourceOver;
  for (int k = 0; k < engine_->GetOverlayCount() && level.level >= 0; ++k) {
    const COverlayImage* overlay = engine_->GetOverlay(k);
    if (!overlay) continue;
    const CImageTile32* image = LevelImage32(overlay->image, overlay->mipmap, level.level);
    if (image) {
      DrawLevel32(overlayInfo, canvas, *image, level, overlay->x * zoom + mapX, overlay->y * zoom + mapY,
                  &place);
    }
  }
}

void CMangaView::Draw(platform::TWindowHandle window, int fullDetail, int scrolling, int refreshMargin) {
  if (!engine_) return;
  // A document being rebuilt is not read: the last frame stays.
  if (engine_->transforming) {
    BlitBackBuffer(window);
    return;
  }
  if (IsCentredMode()) {
    DrawNewViewFull(window, scrolling != 0, refreshMargin != 0, false);
    return;
  }
  const CMangaViewInfo& info = *info_;
  const bool marginRender = scrolling != 0;
  int margin = 0;
  CImageView* target = backBuffer.get();
  if (marginRender) {
    const double dx = std::trunc(drawnOriginX - info.originX), dy = std::trunc(drawnOriginY - info.originY);
    if (std::fabs(dx) < kScrollMargin && std::fabs(dy) < kScrollMargin && !refreshMargin) {
      PresentScrolledFrame(window);
      return;
    }
    Invalidate(1, 1, -1);
    margin = kScrollMargin;
    target = marginBuffer.get();
    drawnOriginX = ToInt(std::trunc(info.originX));
    drawnOriginY = ToInt(std::trunc(info.originY));
  }
  target->Fill(kDeskGrey);
  const int ox = ToInt(std::trunc(info.originX)) + margin, oy = ToInt(std::trunc(info.originY)) + margin;

  if (canvasVisible) {
    const bool emphasis = Settings().activeEmphasis && (marginRender || fullDetail == 0);
    CImage32& canvas = *visibleCanvasImage;
    ComposeVisible(canvas, *visibleLayerImage, TTargetInFrame{0, 0, canvas.GetSize()}, ox, oy, fullDetail != 0,
                   emphasis);
    const NRECT all(0, 0, canvas.GetWidth(), canvas.GetHeight());
    DrawGrid(canvas, all, marginRender);
    DrawSnapGuides(canvas, all, marginRender);
    const int cw = ToInt(std::ceil(engine_->GetWidth() * info.zoom));
    const int ch = ToInt(std::ceil(engine_->GetHeight() * info.zoom));
    target->BltCopyRect(ox, oy, canvas, std::min(ox, 0), std::min(oy, 0), cw, ch);
    DrawCurveSnapGuide(*target, NRECT(0, 0, target->GetWidth(), target->GetHeight()), marginRender);

    const CMangaLayer* layer = engine_->GetCurrentLayer();
    if (fullDetail && layer) {
      DrawSelectedObjectHandles(&layer->objects);
      if (layer->kind == kLayerKindVector && layer->GetObjectCount() > 0) {
        DrawGradationHandles(layer->objects.objects.GetCurrent());
      }
    }
    if (transformActive) {
      CShape frame;
      const double cx = capturedRect.x + capturedRect.width * 0.5 + std::floor(GetTransformX() + 0.5);
      const double cy = capturedRect.y + capturedRect.height * 0.5 + std::floor(GetTransformY() + 0.5);
      if (frame.MakeRectWithMidpoints(cx, cy, capturedRect.width * transformScaleX,
                                      capturedRect.height * transformScaleY, transformAngle)) {
        const auto& p = frame.points;
        for (std::size_t k = 0; k < p.size(); ++k) {
          const auto& q = p[(k + 1) % p.size()];
          DrawHandleLine(*backBuffer, p[k].x, p[k].y, q.x, q.y);
        }
        for (const auto& point : p) DrawPointHandle(*backBuffer, point.x, point.y, false);
      }
    }
  }

  if (marginRender) {
    PresentScrolledFrame(window);
  } else {
    PresentFrame(window, fullDetail != 0);
  }
}

void CMangaView::DrawRect(platform::TWindowHandle window, int x, int y, int w, int h) {
  if (!engine_) return;
  if (IsCentredMode()) {
    DrawNewView(window, x, y, w, h, false, false, false);
    return;
  }
  if (!canvasVisible || w <= 0 || h <= 0) return;
  const CMangaViewInfo& info = *info_;
  const int ox = ToInt(std::trunc(info.originX)), oy = ToInt(std::trunc(info.originY));
  // Every pixel of the visible canvas image the rectangle touches, whole.
  CImage32& canvas = *visibleCanvasImage;
  const double left = x * info.zoom + std::min(ox, 0), top = y * info.zoom + std::min(oy, 0);
  const double right = (static_cast<double>(x) + w) * info.zoom + std::min(ox, 0);
  const double bottom = (static_cast<double>(y) + h) * info.zoom + std::min(oy, 0);
  const int x0 = ToInt(std::floor(left)), y0 = ToInt(std::floor(top));
  NRECT r;
  r.Intersect(NRECT(x0, y0, ToInt(std::ceil(right)) - x0, ToInt(std::ceil(bottom)) - y0),
              NRECT(0, 0, canvas.GetWidth(), canvas.GetHeight()));
  if (r.IsEmpty()) return;
  if (!partialCanvas_.Resize(r.width, r.height) || !partialGroup_.Resize(r.width, r.height)) return;
  ComposeVisible(partialCanvas_, partialGroup_, TTargetInFrame{r.x, r.y, canvas.GetSize()}, ox, oy, true, false);
  canvas.BltCopy(r.x, r.y, partialCanvas_);
  DrawGrid(canvas, r, false);
  DrawSnapGuides(canvas, r, false);

  // The back buffer shows the visible canvas image from (max(ox, 0), max(oy, 0)).
  int wx = r.x + std::max(ox, 0), wy = r.y + std::max(oy, 0), ww = r.width, wh = r.height;
  // The whole rectangle in the back buffer. The curve guide is drawn again
  // over it; outside the canvas nothing else repaints it, so it starts desk grey.
  const NRECT whole(ToInt(std::floor(x * info.zoom + ox)), ToInt(std::floor(y * info.zoom + oy)),
                    ToInt(std::trunc(w * info.zoom)), ToInt(std::trunc(h * info.zoom)));
  const CMangaAlign* snap = engine_->GetSnap();
  if (snap && snap->GetBrushSnap() == kBrushSnapCurve) {
    backBuffer->FillRect(whole.x, whole.y, whole.width, whole.height, kDeskGrey);
  }
  backBuffer->BltCopyRect(wx, wy, canvas, r.x, r.y, r.width, r.height);
  DrawCurveSnapGuide(*backBuffer, whole, false);

  CImageView* frame = backBuffer.get();
  if (info.IsRotatedOrFlipped()) {
    // A square about the rectangle's centre whose side is its diagonal
    // covers it at any angle.
    double cx = 0.0, cy = 0.0;
    CanvasToWindow(x + w / 2, y + h / 2, &cx, &cy);
    const int half = ToInt(std::ceil(std::hypot(ww, wh) * 0.5)) + 1;
    wx = ToInt(std::trunc(cx - half));
    wy = ToInt(std::trunc(cy - half));
    ww = wh = 2 * half;
    const bool filter = Settings().rotAA && IsOffRightAngle(info.angle);
    const double flip[2] = {info.flip.x, info.flip.y};
    RotateBltRect32(rotatedBuffer.get(), backBuffer.get(), info.angle, 1.0, filter ? 1 : 0, flip, wx, wy, ww, wh,
                    static_cast<int>(backBuffer->GetWidth() * 0.5), static_cast<int>(backBuffer->GetHeight() * 0.5));
    frame = rotatedBuffer.get();
  }
  PresentRulers();
  frame->PresentRectToWindow(window, blitX + wx, blitY + wy, wx, wy, ww, wh);
}

}  // namespace tesk
