// The layer pass of both renderers: paper, the layers bottom first with
// their groups, masks and floating pixels, the selection tint and the
// overlay images, composed into a part of a frame at one mip level.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/COverlayImage.h"
#include "image/CBltTable.h"
#include "view/LevelBlit.h"
#include "view/internal/ComposePass.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

using view_internal::kCheckerDark;
using view_internal::kCheckerLight;
using view_internal::kCheckerPeriod;
using view_internal::kPaper;
using view_internal::ToInt;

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
      bool drawn = false;
      if (s.image32 == nullptr) return false;
      WithLevel32(*s.image32, *s.mip32, choice.level, [&](const auto& image) {
        drawn = s.preview32 ? DrawLevel32(info, dst, *s.preview32, choice, x, y, &place)
                            : DrawLevel32(info, dst, image, choice, x, y, &place);
      });
      return drawn;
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

void CMangaView::ComposeLayers(CImage32& canvas, CImage32& group, const TComposePass& pass) {
  const TViewSettings& settings = Settings();
  const TTargetInFrame& place = pass.place;
  const TLevelChoice& level = pass.level;
  const bool emphasis = pass.emphasis;
  // Canvas point (x, y) lies at (x * scale + mapX, y * scale + mapY) of the frame.
  const double scale = pass.scale, mapX = pass.mapX, mapY = pass.mapY;
  const int bx0 = ToInt(std::floor(mapX)), by0 = ToInt(std::floor(mapY));
  if (pass.ground) {
    canvas.Fill(*pass.ground);
  } else if (settings.checkerBG) {
    canvas.FillCheckerOffset(kCheckerLight, kCheckerDark, kCheckerPeriod, bx0 - place.x, by0 - place.y);
  } else {
    canvas.Fill(kPaper);
  }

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
      if (i == (pass.emphasisLayer >= 0 ? pass.emphasisLayer : current)) {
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
        if (pass.drawVectors) {
          const CImage32& cache = layer->viewCache;
          dst.Blt(info, pass.vectorX - place.x, pass.vectorY - place.y, cache, 0, 0, cache.GetWidth(),
                  cache.GetHeight());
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
        if (DrawSources(info, dst, sources, kind, level, std::floor(px * scale + mapX),
                        std::floor(py * scale + mapY), place) &&
            base) {
          dirty.Union(GetBltDirtyRect());
        }
      }
      if (base) pending = true;
    }
    if ((clipping || masking) && pending && i == count - 1) blendGroup();

    if (pass.drawFloating && moveActive && i == current) {
      TLevelSources floating;
      floating.image32 = floatingMip32.GetSource();
      floating.mip32 = &floatingMip32;
      floating.image8 = floatingMip8.GetSource();
      floating.mip8 = &floatingMip8;
      floating.image1 = floatingMip1.GetSource();
      floating.mip1 = &floatingMip1;
      const double fx = prop.ofsx + capturedLayerX + std::floor(GetMoveDX() + 0.5);
      const double fy = prop.ofsy + capturedLayerY + std::floor(GetMoveDY() + 0.5);
      DrawSources(layerInfo, canvas, floating, kind, level, fx * scale + mapX, fy * scale + mapY, place);
    }
    if (pass.drawFloating && transformActive && i == current && level.level >= 0) {
      const double cx = capturedRect.x + capturedRect.width * 0.5 + std::floor(GetTransformX() + 0.5);
      const double cy = capturedRect.y + capturedRect.height * 0.5 + std::floor(GetTransformY() + 0.5);
      DrawTransformedFloating(canvas, kind, level.level, ToInt(std::trunc(cx * scale + mapX)) - place.x,
                              ToInt(std::trunc(cy * scale + mapY)) - place.y, level.residual * transformScaleX,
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
    double x = overlay->x * scale + mapX, y = overlay->y * scale + mapY;
    if (pass.floorOverlays) {
      x = std::floor(x);
      y = std::floor(y);
    }
    WithLevel32(overlay->image, overlay->mipmap, level.level,
                [&](const auto& image) { DrawLevel32(overlayInfo, canvas, image, level, x, y, &place); });
  }
}

}  // namespace tesk
