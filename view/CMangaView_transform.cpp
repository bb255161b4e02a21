// The transform tool's floating pixels drawn turned and scaled, and the
// layers' clip flags around an emphasised pass.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineTypes.h"
#include "view/LevelBlit.h"
#include "view/TransformedTile.h"

namespace tesk {
namespace {

// Draws the floating pixels turned and scaled from the mipmap level the caller passes, with one
// branch per pixel kind. The other methods pack each layer's clipping and masking settings into
// one word, so that a caller can save them, clear them for a pass and put them back. Words are
// matched to layers by index, so saving has to come before clearing, and the layer list must stay
// as it was until the restore.
constexpr std::int32_t kClipBit = 1;
constexpr std::int32_t kMaskBit = 2;         // masking, type 0 (erase)
constexpr std::int32_t kInverseMaskBit = 4;  // masking, type 1 (inverse erase)

}  // namespace

void CMangaView::DrawTransformedFloating(CImage32& target, int displayKind, int level, int cx, int cy, double scaleX,
                                         double scaleY, std::uint32_t color, std::uint8_t alpha) {
  const TTransformPaint paint{color, alpha, 0};
  switch (displayKind) {
    case kLayerKind32: {
      if (const CImageTile32* source = floatingMip32.GetSource()) {
        // The lambda is generic because the source and the reduced 32-bit levels are different
        // tile types.
        WithLevel32(*source, floatingMip32, level, [&](const auto& image) {
          DrawTransformedTile32(target, cx, cy, transformAngle, scaleX, scaleY, image, paint);
        });
      }
      break;
    }
    case kLayerKind8: {
      const CImageTile8* source = floatingMip8.GetSource();
      // LevelImage8 takes the source by reference, so a null source has to be caught before the
      // call.
      const CImageTile8* image = source ? LevelImage8(*source, floatingMip8, level) : nullptr;
      if (image) DrawTransformedTile8(target, cx, cy, transformAngle, scaleX, scaleY, *image, paint);
      break;
    }
    case kLayerKind1: {
      // Level 0 is the bits themselves; the reduced levels are coverage.
      if (level == 0) {
        const CImageTile1* source = floatingMip1.GetSource();
        if (source) DrawTransformedTile1(target, cx, cy, transformAngle, scaleX, scaleY, *source, paint);
      } else if (const CImageTile8* image = LevelImage1(floatingMip1, level)) {
        DrawTransformedTile8(target, cx, cy, transformAngle, scaleX, scaleY, *image, paint);
      }
      break;
    }
    default: break;
  }
}

void CMangaView::SaveClipFlags(std::vector<std::int32_t>& flags) const {
  // Swapping with a fresh vector drops the old words, so the result is empty when there is no
  // engine.
  std::vector<std::int32_t>().swap(flags);
  if (!engine_) return;
  const int count = engine_->GetLayerCount();
  flags.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const CMangaLayer* layer = engine_->GetLayer(i);
    std::int32_t word = 0;
    if (layer) {
      const TMangaLayerProp& prop = layer->prop;
      // A clipped layer with masking type 1 ends as 1 | 4 = 5.
      if (prop.clipping) word |= kClipBit;
      // Any type but 1 erases as type 0 does.
      if (prop.masking) word |= prop.maskingType == 1 ? kInverseMaskBit : kMaskBit;
    }
    // A null layer still gets a 0, which keeps word i paired with layer i.
    flags.push_back(word);
  }
}

void CMangaView::ClearClipFlags() {
  if (!engine_) return;
  for (int i = 0; i < engine_->GetLayerCount(); ++i) {
    if (CMangaLayer* layer = engine_->GetLayer(i)) {
      layer->prop.clipping = false;
      // maskingType stays untouched here; turning masking off is enough.
      layer->prop.masking = false;
    }
  }
}

void CMangaView::RestoreClipFlags(const std::vector<std::int32_t>& flags) {
  // Words saved before layers were added or deleted belong to other layers.
  if (!engine_ || flags.size() != static_cast<std::size_t>(engine_->GetLayerCount())) return;
  for (int i = 0; i < engine_->GetLayerCount(); ++i) {
    CMangaLayer* layer = engine_->GetLayer(i);
    if (!layer) continue;
    const std::int32_t word = flags[static_cast<std::size_t>(i)];
    TMangaLayerProp& prop = layer->prop;
    prop.clipping = (word & kClipBit) != 0;
    if ((word & (kMaskBit | kInverseMaskBit)) != 0) {
      prop.masking = true;
      // A word of 5 gives type 1 back, while a type other than 0 or 1 was saved as kMaskBit and
      // returns as 0.
      prop.maskingType = (word & kMaskBit) != 0 ? 0 : 1;
    } else {
      // The word of an unmasked layer carries no type, so maskingType keeps its present value.
      prop.masking = false;
    }
  }
}

}  // namespace tesk
