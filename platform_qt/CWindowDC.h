// CWindowDC: single pixels set straight on a window, as a device context
// does. They go into the window's backing image (CWindowSurface), which first
// takes in a frame it presents from its owner's memory, so that memory is
// never written; what changed is repainted when the context goes away.
// User-interface thread only.
#pragma once

#include "platform/CUiServices.h"
#include "platform/ColorRef.h"

#include <cstdint>

namespace tesk::platform_qt {
class CWindowSurface;
}

namespace tesk {

class CWindowDC {
public:
  // A null window gives a context that draws nothing. Held only within one
  // call: the window must not be resized while it lives.
  explicit CWindowDC(platform::TWindowHandle window);
  ~CWindowDC();  // asks for the repaint
  CWindowDC(const CWindowDC&) = delete;
  CWindowDC& operator=(const CWindowDC&) = delete;

  bool IsValid() const { return bits_ != nullptr; }
  // A pixel outside the window is ignored.
  void SetPixel(int x, int y, TColorRef color);

private:
  platform_qt::CWindowSurface* surface_ = nullptr;
  std::uint32_t* bits_ = nullptr;  // the backing image's opaque 0xFFRRGGBB words
  std::int64_t stride_ = 0;        // words per row
  int width_ = 0;
  int height_ = 0;
  // Bounds of the pixels set; empty while left > right.
  int left_ = 0;
  int top_ = 0;
  int right_ = -1;
  int bottom_ = -1;
};

}  // namespace tesk
