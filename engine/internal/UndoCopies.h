// Copies that undo records keep: a rectangle of a tiled image packed tile by
// tile or plain at full tile size, a layer's rectangle plain at its depth, a
// packed layer, a copy of an object.
// Shared by the writers and the redo capture; window-message thread only.
#pragma once

#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaVectorBase.h"
#include "engine/CTilePacker.h"
#include "image/NRECT.h"

#include <memory>

namespace tesk {
struct TUndoData;
}  // namespace tesk

namespace tesk::undo_internal {

// The tiles that rect touches, packed in packMode.
template <class TTiles>
std::unique_ptr<CTilePacker<TTiles>> PackRect(const TTiles& image, const NRECT& rect, int packMode) {
  auto packer = std::make_unique<CTilePacker<TTiles>>(packMode);
  packer->Pack(image, rect.x, rect.y, rect.width, rect.height);
  return packer;
}

// A tiled image rect.width x rect.height holding the image's pixels of the
// rect (plain copy, op 0); left unsized when the rect's size is refused.
template <class TTiles>
std::unique_ptr<TTiles> PlainCopy(const TTiles& image, const NRECT& rect) {
  auto copy = std::make_unique<TTiles>();
  if (copy->Resize(rect.width, rect.height)) copy->BltImage(typename TTiles::BltInfo{}, -rect.x, -rect.y, image);
  return copy;
}

// The layer's pixels of rect, plain, into the record's image of the layer's
// depth (the selection move and copy, and their redo); none for a vector layer.
void CopyLayerRect(TUndoData& record, const CMangaLayer& layer, const NRECT& rect);

// The layer packed with owner as its copy's owner; null without a layer.
inline std::unique_ptr<CMangaLayerPacked> PackLayer(const CMangaLayer* layer, CMangaEngine* owner) {
  if (layer == nullptr) return nullptr;
  auto snapshot = std::make_unique<CMangaLayerPacked>();
  snapshot->Pack(*layer, owner);
  return snapshot;
}

// A full copy of the object through the installed factory, owned by owner;
// null without an object, without a factory or when memory is short.
inline std::unique_ptr<CMangaVectorBase> CopyObject(const CMangaVectorBase* object, CMangaEngine* owner) {
  if (object == nullptr) return nullptr;
  std::unique_ptr<CMangaVectorBase> copy = NewVectorObject();
  if (copy != nullptr && !copy->Assign(*object, owner)) copy.reset();
  return copy;
}

}  // namespace tesk::undo_internal
