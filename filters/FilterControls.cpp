// The sliders' thumb picture.
#include "filters/FilterControls.h"

#include "platform_qt/CMultiTrackBar.h"

#include <algorithm>

namespace tesk {

CImage32 MakeSliderThumb() {
  constexpr int kWidth = 9, kHeight = 19, kCentre = 4, kPointerTop = 11;
  constexpr std::uint32_t kSeeThrough = 0xFF0000FFu, kOutline = 0xFF000000u, kFace = 0xFF808080u;
  CImage32 thumb(kWidth, kHeight);
  thumb.Fill(kSeeThrough);
  thumb.FillRect(kCentre, 0, 1, kPointerTop, kOutline);
  // The pointer widens by one pixel a side per row down to the thumb's width.
  for (int y = kPointerTop; y < kHeight; ++y) {
    const int half = std::min(y - kPointerTop, kCentre);
    thumb.FillRect(kCentre - half, y, 2 * half + 1, 1, kFace);
    thumb.SetPixel(kCentre - half, y, kOutline);
    thumb.SetPixel(kCentre + half, y, kOutline);
  }
  thumb.FillRect(0, kHeight - 1, kWidth, 1, kOutline);
  return thumb;
}

void PaintSlider(CMultiTrackBar& bar, const TPictureSink& sink) {
  bar.Paint();
  sink(bar.Bounds.x, bar.Bounds.y, bar);
}

}  // namespace tesk
