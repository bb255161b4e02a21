// CToneCurveControls: what the tone-curve dialog does, without its widgets —
// its curves and the editor's place on the form, the form's mouse events in
// curve coordinates, the cursor over the editor, the master curve copied
// onto the colour curves, and the kernels of both depths. The preview
// follows a release only. User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "filters/CToneCurve.h"
#include "filters/FilterControls.h"
#include "image/NRECT.h"

namespace tesk {

class CToneCurveControls {
public:
  // The editor, in the form's client coordinates.
  static constexpr NRECT kEditorRect{4, 4, CToneCurve::kEditorSize, CToneCurve::kEditorSize};
  enum class TCursor { kDefault, kMove, kCross };

  CToneCurveControls();

  // Window coordinates (X, Y); the left button or another.
  TDialogUpdate MouseDown(int X, int Y, bool left);
  // Editing the master curve with the left button held copies it onto the
  // colour curves at every step.
  TDialogUpdate MouseMove(int X, int Y, bool leftHeld);
  TDialogUpdate MouseUp();
  // Over a point of the current curve, over its path, or elsewhere.
  TCursor CursorAt(int X, int Y) const;
  // 0 master, 1 red, 2 green, 3 blue; others are ignored.
  TDialogUpdate SelectChannel(int channel);
  // With the master curve current, the colour curves become copies of it.
  void SyncChannels();

  void Paint(const TPictureSink& sink);
  // 32-bit layers: the red, green and blue curves; 8-bit layers: the master.
  TFilterKernels Kernels() const;

  CToneCurve curve;

private:
  CImage32 editorImage_;
};

}  // namespace tesk
