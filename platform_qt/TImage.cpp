// The image control: a widget whose backing image holds the picture.
#include "platform_qt/TImage.h"

#include "image/CImage32.h"
#include "platform_qt/internal/SurfaceCanvas.h"

#include <QWidget>

namespace tesk {

TImage::TImage(TControl* parent)
    : TControl(parent, new QWidget, nullptr, true), canvas_(platform_qt::MakeSurfaceCanvas(Widget(), painting_)) {}

TImage::~TImage() = default;

void TImage::SetPicture(const CImage32& picture) {
  if (AutoSize) SetBounds(GetLeft(), GetTop(), picture.GetWidth(), picture.GetHeight());
  canvas_->Draw(0, 0, picture);
}

}  // namespace tesk
