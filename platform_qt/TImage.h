// TImage: a picture shown at the control's top-left corner; its Canvas
// draws on what is shown. SetPicture copies the picture's pixels (opaque)
// in; with AutoSize the control takes the picture's size.
#pragma once

#include "platform_qt/TCanvas.h"
#include "platform_qt/TControl.h"

#include <memory>

namespace tesk {

class CImage32;

class TImage : public TControl {
public:
  explicit TImage(TControl* parent);
  ~TImage() override;
  TCanvas& Canvas() { return *canvas_; }
  bool AutoSize = false;
  void SetPicture(const CImage32& picture);

private:
  std::unique_ptr<TCanvas> canvas_;
  bool painting_ = false;  // never set: the picture has no OnPaint
};

}  // namespace tesk
