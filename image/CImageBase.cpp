// The size record of the plain images.
#include "image/CImageBase.h"

#include "core/MathUtil.h"

#include <cmath>
#include <cstdint>

namespace tesk {

// Records an image's size with the values derived from it and resets that record to zero for an
// image without pixels; neither method touches a pixel buffer.
void CImageBase::SetSize(int width, int height, double bytesPerPixel) {
  width_ = width;
  height_ = height;
  // At 0.125 bytes per pixel a width of 9 gives 1.125, hence 2 bytes.
  bytesPerRow_ = TruncateToInt32(std::ceil(width * bytesPerPixel));
  isPow2Square_ = false;
  wrapMask_ = 0;
  if (width == height) {
    isPow2Square_ = IsPowerOfTwo(width);
    wrapMask_ = static_cast<std::int32_t>(std::int64_t{width} - 1);
  }
}

void CImageBase::ClearSize() {
  width_ = 0;
  height_ = 0;
  bytesPerRow_ = 0;
  isPow2Square_ = false;
  wrapMask_ = 0;
}

}  // namespace tesk
