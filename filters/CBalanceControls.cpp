// The colour balance dialog's sliders, mode and mouse rules.
#include "filters/CBalanceControls.h"

#include "core/MathUtil.h"
#include "core/StringConvert.h"

namespace tesk {

// Each slider gets exactly one thumb, so index 0 is the one every later GetValue and SetValue call
// here uses. The range is symmetric, which puts the neutral value 0 in the middle of the track.
CBalanceControls::CBalanceControls() {
  const CImage32 thumb = MakeSliderThumb();
  for (std::size_t i = 0; i < sliders.size(); ++i) {
    const NRECT& r = kSliderRects[i];
    sliders[i].SetBounds(r.x, r.y, r.width, r.height);
    sliders[i].SetRange(-255.0, 255.0);
    sliders[i].AddThumb(0.0);
    sliders[i].AddThumbImage(thumb, kSliderThumbTop);
  }
}

void CBalanceControls::ResetControls() {
  mode = kNormal;
  for (CMultiTrackBar& slider : sliders) slider.SetValue(0, 0.0);
}

std::array<std::string, 3> CBalanceControls::Texts() const {
  std::array<std::string, 3> texts;
  for (std::size_t i = 0; i < sliders.size(); ++i) texts[i] = IntToString(TruncateToInt32(sliders[i].GetValue(0)));
  return texts;
}

// Each row fills one of its two colours and leaves the other at the default of TColorBalanceParam.
// With row 0 at -40, v is not above 0, so cyan becomes 40 and red is not touched; at 0 the left
// colour is simply written as 0.
TColorBalanceParam CBalanceControls::GetParam() const {
  // A row's value above 0 pushes toward its right colour, below 0 toward its left one.
  const auto push = [this](int row, std::int32_t& right, std::int32_t& left) {
    const int v = TruncateToInt32(sliders[static_cast<std::size_t>(row)].GetValue(0));
    if (v > 0) {
      right = v;
    } else {
      left = -v;
    }
  };
  TColorBalanceParam p;
  push(0, p.red, p.cyan);
  push(1, p.green, p.magenta);
  push(2, p.blue, p.yellow);
  p.mode = mode;
  return p;
}

TDialogUpdate CBalanceControls::MouseDown(int x, int y) {
  for (CMultiTrackBar& slider : sliders) slider.MouseDown(x, y);
  return {.repaint = true};
}

TDialogUpdate CBalanceControls::MouseMove(int x, int y) {
  // The others go to 0 before the dragged slider takes the new position, and only while some
  // slider is being dragged, so a plain hover changes no value.
  if (!severalChannels) {
    for (const CMultiTrackBar& dragged : sliders) {
      if (!dragged.Dragging) continue;
      for (CMultiTrackBar& other : sliders) {
        if (&other != &dragged) other.SetValue(0, 0.0);
      }
    }
  }
  for (CMultiTrackBar& slider : sliders) slider.MouseMove(x, y);
  return {.repaint = true, .texts = true};
}

TDialogUpdate CBalanceControls::MouseUp() {
  for (CMultiTrackBar& slider : sliders) slider.MouseUp();
  return {.repaint = true, .preview = true};
}

// Ignored while the form holds the guard. An item that is neither add nor subtract, including a
// list with no choice, falls back to normal.
TDialogUpdate CBalanceControls::ModeChanged(int item) {
  if (guard_) return {};
  mode = item == kAdd ? kAdd : item == kSubtract ? kSubtract : kNormal;
  return {.preview = true};
}

TDialogUpdate CBalanceControls::ButtonResetClick() {
  ResetControls();
  return {.repaint = true, .texts = true, .preview = true};
}

void CBalanceControls::Paint(const TPictureSink& sink) {
  for (CMultiTrackBar& slider : sliders) PaintSlider(slider, sink);
}

TFilterKernels CBalanceControls::Kernels() const {
  TFilterKernels kernels;
  const TColorBalanceParam p = GetParam();
  // The lambda holds its own copy of the settings, so sliders moved later do not alter kernels
  // already handed out. Only the 32-bit kernel is set.
  kernels.run32 = [p](const TFilterArea& area, CImageTile32& image) { FilterColorBalance32(area, image, p); };
  return kernels;
}

}  // namespace tesk
