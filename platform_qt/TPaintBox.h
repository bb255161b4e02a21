// TPaintBox: an area drawn by the program through its Canvas, which writes
// into the box's backing image: drawing outside OnPaint stays on the screen,
// and OnPaint (called in each paint event, before the image is shown) may
// draw it anew.
#pragma once

#include "platform_qt/TCanvas.h"
#include "platform_qt/TControl.h"

#include <memory>

namespace tesk {

class TPaintBox : public TControl {
public:
  explicit TPaintBox(TControl* parent);
  ~TPaintBox() override;
  TCanvas& Canvas() { return *canvas_; }
  std::function<void()> OnPaint;

protected:
  void Paint() override;

private:
  std::unique_ptr<TCanvas> canvas_;
  bool painting_ = false;
};

}  // namespace tesk
