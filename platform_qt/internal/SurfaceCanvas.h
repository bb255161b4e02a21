// A canvas over a widget's backing image: while painting is set (OnPaint
// running inside the paint event) changes are not announced, since the paint
// event copies the image out next.
#pragma once

#include "platform_qt/CWindowSurface.h"
#include "platform_qt/TCanvas.h"

#include <memory>

namespace tesk::platform_qt {

inline std::unique_ptr<TCanvas> MakeSurfaceCanvas(QWidget* widget, const bool& painting) {
  return std::make_unique<TCanvas>([widget]() -> QImage& { return CWindowSurface::Of(widget)->Image(); },
                                   [widget, &painting](const QRect& r) {
                                     if (!painting) CWindowSurface::Of(widget)->Changed(r);
                                   });
}

}  // namespace tesk::platform_qt
