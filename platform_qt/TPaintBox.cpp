// The paint box over a plain widget with a backing image.
#include "platform_qt/TPaintBox.h"

#include "platform_qt/internal/SurfaceCanvas.h"

#include <QWidget>

namespace tesk {

TPaintBox::TPaintBox(TControl* parent)
    : TControl(parent, new QWidget, nullptr, true), canvas_(platform_qt::MakeSurfaceCanvas(Widget(), painting_)) {}

TPaintBox::~TPaintBox() = default;

void TPaintBox::Paint() {
  if (!OnPaint) return;
  painting_ = true;
  OnPaint();
  painting_ = false;
}

}  // namespace tesk
