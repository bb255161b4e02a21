// COverlayImage: a 32-bit tiled image with its mipmap and a canvas position,
// drawn above all layers (the multi-page project code places them). Owned by
// the engine; window-message thread only.
#pragma once

#include "image/CMipmapTile.h"
#include "image/CImageTile.h"

namespace tesk {

class COverlayImage {
public:
  COverlayImage();
  ~COverlayImage();
  COverlayImage(const COverlayImage&) = delete;
  COverlayImage& operator=(const COverlayImage&) = delete;

  void SetPosition(int px, int py) {
    x = px;
    y = py;
  }

  CImageTile32 image;
  CMangaMipmap32 mipmap;  // levels of image
  int x = 0;  // canvas position of the image's top-left corner
  int y = 0;
};

}  // namespace tesk
