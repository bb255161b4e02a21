// CMangaLayerPacked: packing a layer into its pixel-less copy plus the tile
// packer of its kind, and restoring it with its mipmap and halftone dots.
#include "engine/CMangaLayerPacked.h"

#include "engine/CMangaLayer.h"
#include "engine/EngineTypes.h"

namespace tesk {
namespace {

// The images of the depths the restored layer does not have, with their
// levels, are emptied: the layer may have been converted since it was packed
// and would keep the converted pixels. An 8-bit layer keeps its 1-bit image,
// which holds its dots.
void FreeOtherDepths(CMangaLayer& layer) {
  if (layer.kind != kLayerKind32) {
    layer.pixels32.Clear();
    layer.mipmap32.ClearLevels();
  }
  if (layer.kind != kLayerKind8) {
    layer.pixels8.Clear();
    layer.mipmap8.ClearLevels();
  }
  if (layer.kind != kLayerKind1 && layer.kind != kLayerKind8) {
    layer.pixels1.Clear();
    layer.mipmap1.ClearLevels();
  }
}

}  // namespace

CMangaLayerPacked::CMangaLayerPacked() = default;

CMangaLayerPacked::~CMangaLayerPacked() { Release(); }

void CMangaLayerPacked::Release() {
  layer_.reset();
  packer32_.reset();
  packer8_.reset();
  packer1_.reset();
}

void CMangaLayerPacked::Pack(const CMangaLayer& source, CMangaEngine* owner) {
  Release();
  layer_ = std::make_unique<CMangaLayer>();
  layer_->CopyProps(source, owner);
  switch (source.kind) {
    case kLayerKind1:
      packer1_ = std::make_unique<CTilePacker1>(packMode_);
      packer1_->PackAllocated(source.pixels1);
      break;
    case kLayerKind8:
      packer8_ = std::make_unique<CTilePacker8>(packMode_);
      packer8_->PackAllocated(source.pixels8);
      layer_->SetHalftone(source.prop.halftoneType, source.prop.halftoneLine, true);
      break;
    case kLayerKind32:
      packer32_ = std::make_unique<CTilePacker32>(packMode_);
      packer32_->PackAllocated(source.pixels32);
      break;
    default:  // vector: the copy holds the objects
      break;
  }
  width_ = source.GetWidth();
  height_ = source.GetHeight();
}

void CMangaLayerPacked::Unpack(CMangaLayer& target, CMangaEngine* owner) const {
  if (!layer_) return;
  target.CopyProps(*layer_, owner);
  FreeOtherDepths(target);
  switch (target.kind) {
    case kLayerKind1:
      if (!packer1_ || !target.pixels1.Resize(width_, height_)) break;
      packer1_->Unpack(target.pixels1);
      target.mipmap1.Resize();
      target.mipmap1.Build();
      break;
    case kLayerKind8:
      if (!packer8_ || !target.pixels8.Resize(width_, height_)) break;
      packer8_->Unpack(target.pixels8);
      target.mipmap8.Resize();
      target.mipmap8.Build();
      target.ReapplyHalftone();
      target.UpdateHalftone();
      break;
    case kLayerKind32:
      if (!packer32_ || !target.pixels32.Resize(width_, height_)) break;
      packer32_->Unpack(target.pixels32);
      target.mipmap32.Resize();
      target.mipmap32.Build();
      break;
    default:
      break;
  }
}

std::uint64_t CMangaLayerPacked::GetSize() const {
  if (packer1_) return packer1_->GetSize();
  if (packer8_) return packer8_->GetSize();
  if (packer32_) return packer32_->GetSize();
  return layer_ ? layer_->GetMemorySize() : 0;
}

}  // namespace tesk
