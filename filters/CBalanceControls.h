// CBalanceControls: what the colour balance dialog does, without its
// widgets — three sliders from -255 to 255 (cyan to red, magenta to green,
// yellow to blue), the blend mode, whether several pairs may be pushed at
// once, the answers to the form's mouse events and the kernel settings. The
// preview follows a release or a change of mode only. User-interface thread.
#pragma once

#include "app/FilterFrame.h"
#include "filters/FilterControls.h"
#include "image/ColorAdjust.h"
#include "image/NRECT.h"
#include "platform_qt/CMultiTrackBar.h"

#include <array>
#include <string>

namespace tesk {

class CBalanceControls {
public:
  // The sliders' places in the form's client, rows 1 to 3.
  static constexpr std::array<NRECT, 3> kSliderRects{NRECT{64, 12, 201, 21}, NRECT{64, 40, 201, 21},
                                                     NRECT{64, 68, 201, 21}};
  enum TMode { kNormal = 0, kAdd = 1, kSubtract = 2 };

  CBalanceControls();

  // Mode normal and every slider at 0.
  void ResetControls();
  // The sliders' values truncated, as the edits show them.
  std::array<std::string, 3> Texts() const;
  // Row 1 gives red (above 0) or cyan (below), row 2 green or magenta,
  // row 3 blue or yellow, each by the truncated value; and the mode.
  TColorBalanceParam GetParam() const;

  // Window coordinates. A drag with several pairs off puts the other
  // sliders back to 0 as it moves.
  TDialogUpdate MouseDown(int x, int y);
  TDialogUpdate MouseMove(int x, int y);
  TDialogUpdate MouseUp();
  // The mode list's choice (0 normal, 1 add, 2 subtract).
  TDialogUpdate ModeChanged(int item);
  TDialogUpdate ButtonResetClick();
  // Raised while the form sets its controls from code: their change
  // handlers then ask for nothing.
  CControlGuard Guard() { return CControlGuard(guard_); }

  void Paint(const TPictureSink& sink);
  TFilterKernels Kernels() const;

  std::array<CMultiTrackBar, 3> sliders;
  TMode mode = kNormal;
  bool severalChannels = false;

private:
  bool guard_ = false;
};

}  // namespace tesk
