// What the painted filter dialogs (levels, tone curve, colour balance) share:
// the answer of a handler to its form, the guard a form raises while it sets
// controls from code, and the thumb picture of their sliders. The dialogs'
// behaviour lives in widget-free classes beside their forms; a form forwards
// its events and does what the answer asks. User-interface thread only.
#pragma once

#include "image/CImage32.h"

#include <functional>

namespace tesk {

class CMultiTrackBar;

// What the form does after a handler: repaint its painted controls, rewrite
// the value texts, refresh the canvas preview.
struct TDialogUpdate {
  bool repaint = false;
  bool texts = false;
  bool preview = false;
  bool operator==(const TDialogUpdate&) const = default;
};

// Where a dialog's painted controls go: each picture with its top-left at
// (x, y) of the form's client.
using TPictureSink = std::function<void(int x, int y, const CImage32& picture)>;

// The flag up for the guard's scope (and back as it was after it).
class CControlGuard {
public:
  explicit CControlGuard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~CControlGuard() { flag_ = was_; }
  CControlGuard(const CControlGuard&) = delete;
  CControlGuard& operator=(const CControlGuard&) = delete;

private:
  bool& flag_;
  bool was_;
};

// The slider painted and handed to the sink at its bounds.
void PaintSlider(CMultiTrackBar& bar, const TPictureSink& sink);

// The 9 x 19 thumb the dialogs' sliders draw at their values: a line down
// the value over a pointer at the foot, opaque blue around it (see-through
// on the slider).
CImage32 MakeSliderThumb();
// The thumb's top inside a slider 21 pixels high.
inline constexpr int kSliderThumbTop = 1;

}  // namespace tesk
