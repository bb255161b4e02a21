// The overlay image.
#include "engine/COverlayImage.h"

namespace tesk {

COverlayImage::COverlayImage() { mipmap.SetSource(&image); }

COverlayImage::~COverlayImage() = default;

}  // namespace tesk
