/*
 * Runs the motion blur dialog, whose two values are the strength from a bar and the angle from a
 * dial. The small layer panel and the dial are redrawn at once on each change, while the canvas
 * preview waits for the timer and the check box. During a drag the panel shows the layer
 * unblurred, and releasing the button draws it blurred again. The panel, canvas preview and OK all
 * take their kernels from Kernels.
 */
#include "filters/MotionDialog.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/StringConvert.h"
#include "engine/CMangaEngine.h"
#include "image/CImage32.h"
#include "image/DirectionalBlur.h"
#include "panels/DrawAntialiasedDisc.h"
#include "platform_qt/WindowHandle.h"

#include <cmath>

namespace tesk {
namespace {

// kDial is the size of the box and of the picture, and its half is the centre for both drawing the
// dial and reading the mouse, so these must change together.
constexpr int kPanel = 150, kDial = 64;

}  // namespace

TFormFilterMotion::TFormFilterMotion(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "移動ぼかし", 330, 196);
  PlaceControls({{&PaintBox, 8, 8, kPanel, kPanel},
                 {&LabelDir, 168, 8, 40, 13, "方向"},
                 {&PaintBoxDir, 168, 24, kDial, kDial},
                 {&LabelStrength, 168, 100, 40, 13, "強さ"},
                 {&TrackBarStrength, 164, 116, 132, 25},
                 {&LabelStrengthValue, 298, 120, 30, 13},
                 {&CheckBoxPreview, 168, 146, 120, 17, "プレビュー(&P)"}});
  TrackBarStrength.SetRange(1, 128);
  TrackBarStrength.SetFrequency(16);
  TrackBarStrength.SetPosition(4);
  CheckBoxPreview.SetChecked(false);
  Dial.Resize(kDial, kDial);
  MakeButtons(BitBtnOk, BitBtnCancel, 8, 164);
  Timer.SetInterval(100);
  Timer.SetEnabled(false);
  Timer.OnTimer = [this] { TimerUpdateTimer(); };
  // The panel follows every step of the bar with the blur on; the canvas only gets the time of the
  // change.
  TrackBarStrength.OnChange = [this] {
    deferred_.Changed(GetTickMs());
    DrawPanels(true);
  };
  // Each box paints only itself: drawing the other would ask it to paint.
  PaintBox.OnPaint = [this] { DrawPanel(true); };
  PaintBox.OnMouseMove = [this](TShiftState shift, int x, int y) {
    // The blur is left out while dragging, so that each mouse move costs only a plain copy;
    // OnMouseUp brings it back.
    if (Panel.Move(shift, x, y)) DrawPanels(false);
  };
  // Checked, the canvas shows the values as they are at the next tick;
  // unchecked, the layer as it is.
  CheckBoxPreview.OnClick = [this] {
    if (CheckBoxPreview.GetChecked()) {
      // Needed because OnShow notes its values as previewed even with the box unchecked; without
      // this, checking the box with nothing moved would find nothing to draw.
      deferred_.Forget();
    } else if (GetVisible()) {
      RefreshFilterPreview(mainForm_, TFilterKernels());
    }
  };
  PaintBox.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { DrawPanels(true); };
  PaintBoxDir.OnPaint = [this] { DrawDial(); };
  PaintBoxDir.OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) {
    if (button == TMouseButton::mbLeft) PointDial(x, y);
  };
  PaintBoxDir.OnMouseMove = [this](TShiftState shift, int x, int y) {
    if ((shift & ssLeft) != 0) PointDial(x, y);
  };
  PaintBoxDir.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { DrawPanels(true); };
  OnShow = [this] {
    // Angle and strength start afresh at every showing, but the check box keeps its state, and the
    // canvas is previewed here only when it is checked.
    angle_ = 0.0;
    TrackBarStrength.SetPosition(4);
    deferred_.Previewed(angle_, GetStrength());
    LabelStrengthValue.SetCaption(IntToString(TrackBarStrength.GetPosition()));
    if (CheckBoxPreview.GetChecked()) UpdatePreview();
    Timer.SetEnabled(true);
    BitBtnOk.SetFocus();
  };
  OnHide = [this] { Timer.SetEnabled(false); };
}

void TFormFilterMotion::CentrePanel() {
  const TMDIChild* child = mainForm_.ActiveChild();
  // Without a document the panel keeps its earlier offset.
  if (child != nullptr && child->Engine) Panel.Centre(*child->Engine);
}

void TFormFilterMotion::PointDial(int x, int y) {
  deferred_.Changed(GetTickMs());
  // The angle from the dial's centre (32, 32) to the mouse. Since y grows downwards, a point to
  // the right, (52, 32), gives 0 and one below, (32, 52), gives a quarter turn.
  angle_ = SafeAtan2(y - kDial / 2, x - kDial / 2);
  DrawPanels(false);
}

void TFormFilterMotion::DrawPanels(bool blur) {
  DrawPanel(blur);
  DrawDial();
}

void TFormFilterMotion::DrawPanel(bool blur) {
  if (mainForm_.ActiveChild() == nullptr) return;
  // The panel shows layer pixels at their own size, so the strength is not scaled here as it is
  // for the canvas preview.
  const TFilterKernels kernels = Kernels(GetStrength(), angle_);
  Panel.Draw(mainForm_.ActiveLayer(), blur ? &kernels : nullptr);
}

void TFormFilterMotion::DrawDial() {
  if (mainForm_.ActiveChild() == nullptr) return;
  // A grey disc and the direction's line through its centre.
  Dial.Fill(0xFFFFFFFFu);
  // r is 32 x 0.8 = 25.6 and the centre 32.5, the middle of a pixel. At angle 0 the line runs from
  // x = 58 (58.1 cut) to x = 6 (6.9 cut) at y = 32, so it stays within the disc of radius 26.6.
  const double r = kDial / 2 * 0.8, cx = kDial / 2 + 0.5, cy = kDial / 2 + 0.5;
  TBltParam32 disc;
  disc.color = 0xFFA0A0A0u;
  DrawAntialiasedDisc(Dial, cx, cy, r + 1.0, disc);
  const double ux = std::cos(angle_) * r, uy = std::sin(angle_) * r;
  CImage32::DrawLine(Dial, std::trunc(cx + ux), std::trunc(cy + uy), std::trunc(cx - ux), std::trunc(cy - uy),
                     TPaintColor{0xFF000000u, 255});
  CImage32::DrawRect(Dial, 0, 0, kDial, kDial, TPaintColor{0xFF000000u, 128});
  Dial.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxDir.Client()), 0, 0);
}

void TFormFilterMotion::TimerUpdateTimer() {
  if (!GetVisible()) return;
  LabelStrengthValue.SetCaption(IntToString(TrackBarStrength.GetPosition()));
  // Angle and strength together are the key, so turning the dial makes a preview due just as
  // moving the bar does.
  if (deferred_.Due(GetTickMs(), CheckBoxPreview.GetChecked(), angle_, GetStrength())) UpdatePreview();
}

// Strength and angle are captured by value, and the blur works in place on the image it is given.
// run1 stays empty, so the panel draws a 1-bit layer without a blur.
TFilterKernels TFormFilterMotion::Kernels(double strength, double angle) {
  TFilterKernels kernels;
  kernels.run32 = [=](const TFilterArea& area, CImageTile32& image) { MotionBlur32(area, image, strength, angle); };
  kernels.run8 = [=](const TFilterArea& area, CImageTile8& image) { MotionBlur8(area, image, strength, angle); };
  kernels.previewSelectedPart = true;
  return kernels;
}

void TFormFilterMotion::UpdatePreview() {
  if (!GetVisible()) return;
  const CWaitCursor wait;
  // Only the strength is a length and shrinks with the zoom, 40 at a scale of 0.5 becoming 20; the
  // angle is the same at every scale.
  RefreshFilterPreview(mainForm_, Kernels(GetStrength() * FilterPreviewScale(mainForm_), angle_));
}

void TFormFilterMotion::ApplyFilter() {
  ApplyLayerFilter(mainForm_, "Filter (MotionBlur)", Kernels(GetStrength(), angle_));
}

void ExecuteFilterMotion(TMainForm& mainForm, TFormFilterMotion& dialog) {
  // The panel is centred anew for each run of the command, since the document, layer or selection
  // may have changed since the last one.
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.CentrePanel(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
