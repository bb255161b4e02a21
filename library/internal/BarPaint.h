// A slider of the library's dialogs drawn into the paint box it lives in.
#pragma once

#include "image/CImage32.h"
#include "platform_qt/CMultiTrackBar.h"
#include "platform_qt/TCanvas.h"
#include "platform_qt/TPaintBox.h"

namespace tesk::library_internal {

// The box repaints the bar through a picture of the box's size.
inline void PaintBarOnPaint(TPaintBox& box, CMultiTrackBar& bar) {
  box.OnPaint = [&box, &bar] {
    CImage32 picture(box.GetWidth(), box.GetHeight());
    bar.Paint();
    bar.PaintToImage(picture);
    box.Canvas().Draw(0, 0, picture);
  };
}

}  // namespace tesk::library_internal
