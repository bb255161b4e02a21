// CMangaLayerPacked: a whole layer kept for undo: a pixel-less copy of the
// layer (properties, kind, size, halftone screen, thumbnails, objects) and
// the packed tiles of its pixels. Window-message thread only.
#pragma once

#include "engine/CTilePacker.h"

#include <cstdint>
#include <memory>

namespace tesk {

class CMangaEngine;
class CMangaLayer;

class CMangaLayerPacked {
public:
  CMangaLayerPacked();
  ~CMangaLayerPacked();
  CMangaLayerPacked(const CMangaLayerPacked&) = delete;
  CMangaLayerPacked& operator=(const CMangaLayerPacked&) = delete;

  // Drops the copy and the packers.
  void Release();
  // Packs source; owner becomes the owner of the layer copy.
  void Pack(const CMangaLayer& source, CMangaEngine* owner);
  // target becomes the packed layer (owner as its owner), its mipmaps rebuilt
  // and the images of the other depths emptied; nothing without a copy. May
  // run any number of times.
  void Unpack(CMangaLayer& target, CMangaEngine* owner) const;
  // Packed size of the packer, or the memory estimate of the copy when the
  // layer has no pixels (a vector layer); 0 when empty.
  std::uint64_t GetSize() const;

  const CMangaLayer* GetLayer() const { return layer_.get(); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

private:
  std::unique_ptr<CMangaLayer> layer_;
  int packMode_ = kDefaultPackMode;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<CTilePacker32> packer32_;
  std::unique_ptr<CTilePacker8> packer8_;
  std::unique_ptr<CTilePacker1> packer1_;
};

}  // namespace tesk
