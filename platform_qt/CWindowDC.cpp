// Single pixels on a window's backing image.
#include "platform_qt/CWindowDC.h"

#include "platform_qt/CWindowSurface.h"
#include "platform_qt/WindowHandle.h"

#include <QImage>
#include <QRect>

#include <algorithm>

namespace tesk {

// Writes colours straight into the surface's image through a pointer and row stride cached here,
// so that image must not be replaced meanwhile. SetPixel grows one bounding box, and the
// destructor reports it in a single Changed call.
CWindowDC::CWindowDC(platform::TWindowHandle window)
    : surface_(platform_qt::CWindowSurface::Of(platform_qt::ToWidget(window))) {
  if (!surface_) return;
  QImage& image = surface_->Image();
  bits_ = reinterpret_cast<std::uint32_t*>(image.bits());
  stride_ = image.bytesPerLine() / 4;
  width_ = image.width();
  height_ = image.height();
}

CWindowDC::~CWindowDC() {
  if (surface_ && right_ >= left_) surface_->Changed(QRect(QPoint(left_, top_), QPoint(right_, bottom_)));
}

void CWindowDC::SetPixel(int x, int y, TColorRef color) {
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // 0x00BBGGRR to the image's opaque 0xFFRRGGBB.
  const std::uint32_t rgb = 0xFF000000u | (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
  bits_[y * stride_ + x] = rgb;
  // The first pixel seeds the box; taking the minimum with the initial 0 would stretch it to the
  // window's top-left corner.
  if (right_ < left_) {
    left_ = right_ = x;
    top_ = bottom_ = y;
    return;
  }
  left_ = std::min(left_, x);
  right_ = std::max(right_, x);
  top_ = std::min(top_, y);
  bottom_ = std::max(bottom_, y);
}

}  // namespace tesk
