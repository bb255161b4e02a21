// The whole document reduced into an image, without any view state: the
// navigator's picture and the document thumbnails.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "view/LevelBlit.h"

#include <cmath>

namespace tesk {

void CMangaView::RenderToImage(CImage32* output, double scale) {
  if (!output || !engine_) return;
  CMangaViewInfo scaled(this);
  scaled.SetZoom(scale);
  // Zoom is read back from the info object, so the level choice and the layer positions share the
  // value it holds.
  const double z = scaled.zoom;
  const TLevelChoice level = ChooseLevel(z);
  output->Fill(0xFFFFFFFF);
  CImage32 group;
  // True while group holds a visible base that has not yet been blended into output.
  bool pending = false;
  TGroupRecords groupRecords;
  const auto blendGroup = [&] {
    output->BltImage(groupRecords.group, 0, 0, group);
    pending = false;
  };

  const int count = engine_->GetLayerCount();
  for (int i = 0; i < count; ++i) {
    const CMangaLayer* layer = engine_->GetLayer(i);
    if (!layer) continue;
    const TMangaLayerProp& prop = layer->prop;
    bool base = false;
    if (!prop.clipping && !prop.masking) {
      base = engine_->IsClippingBase(i);
      // A layer that is neither clipped nor a mask ends the group below it. The blend must happen
      // before group is refilled or this layer is drawn, or the stacking order would change.
      if (pending) blendGroup();
      if (base && group.Resize(output->GetWidth(), output->GetHeight())) {
        group.Fill(0);
        groupRecords.Begin(*layer);
      } else {
        base = false;  // no memory for the group: the base is drawn on its own
      }
    }
    const TLayerRecords records = LayerRecords(*layer);
    const bool inGroup = prop.clipping || prop.masking || base;
    CImage32& dst = inGroup ? group : *output;
    const TBltInfo32& info = prop.masking ? records.mask : base ? groupRecords.base : records.layer;
    if (prop.visible && level.level >= 0) {
      // Floor keeps negative offsets consistent: -10 at zoom 0.25 is -2.5 and becomes -3.
      const double bx = std::floor(z * prop.ofsx), by = std::floor(z * prop.ofsy);
      switch (layer->kind) {
        case kLayerKind32:
          WithLevel32(layer->pixels32, layer->mipmap32, level.level,
                      [&](const auto& image) { DrawLevel32(info, dst, image, level, bx, by); });
          break;
        case kLayerKind8:
          if (const CImageTile8* image = LevelImage8(layer->pixels8, layer->mipmap8, level.level)) {
            DrawLevel8(info, dst, *image, level, bx, by);
          }
          break;
        case kLayerKind1:
          if (level.level == 0) {
            DrawLevel1(info, dst, layer->pixels1, level, bx, by);
          } else if (const CImageTile8* image = LevelImage1(layer->mipmap1, level.level)) {
            DrawLevel8(info, dst, *image, level, bx, by);
          }
          break;
        case kLayerKindVector:
          dst.BltImage(info, static_cast<int>(bx), static_cast<int>(by), layer->vectorCache);
          break;
        default: break;
      }
    }
    // A hidden base leaves pending false, so layers clipped to it are drawn into group but never
    // reach output.
    if (base && prop.visible) pending = true;
    // When the topmost layer belongs to a group, no later layer can trigger the blend. With a base
    // at 0 and a clipped layer at 1, an ordinary layer 2 would do it; without one, this line does
    // at i = 1.
    if ((prop.clipping || prop.masking) && pending && i == count - 1) blendGroup();
  }
}

}  // namespace tesk
