// The tone-curve dialog's editor events, channels and kernels.
#include "filters/CToneCurveControls.h"

#include "image/ColorAdjust.h"

#include <algorithm>
#include <array>

namespace tesk {
namespace {

using TTable = std::array<double, 256>;

// Curve x and value of a window point: value 255 is the editor's top row.
double CurveX(int X) { return X - CToneCurveControls::kEditorRect.x; }
// Window row 4, the editor's top, gives 255 and row 259 gives 0. Positions off the editor give
// values outside 0 to 255 and are not clamped, because CToneCurve uses them to notice a point
// dragged out.
double CurveValue(int Y) { return CToneCurveControls::kEditorRect.y - Y + 255.0; }

// Copies the table so that a kernel owns its values and later edits of the curve cannot change
// them.
TTable CopyOf(const CToneCurveData& curve) {
  TTable table;
  std::copy_n(curve.GetTable(), table.size(), table.begin());
  return table;
}

}  // namespace

CToneCurveControls::CToneCurveControls() { editorImage_.Resize(kEditorRect.width, kEditorRect.height); }

TDialogUpdate CToneCurveControls::MouseDown(int X, int Y, bool left) {
  // The flag is inverted because the curve asks whether another button than the left was pressed.
  curve.MouseDown(CurveX(X), CurveValue(Y), !left);
  return {.repaint = true};
}

TDialogUpdate CToneCurveControls::MouseMove(int X, int Y, bool leftHeld) {
  curve.MouseMove(CurveX(X), CurveValue(Y));
  if (leftHeld) SyncChannels();
  return {.repaint = true};
}

TDialogUpdate CToneCurveControls::MouseUp() {
  curve.MouseUp();
  // Covers edits no left-held move has copied, such as a press released in place or a point
  // removed with another button, before the preview is asked for.
  SyncChannels();
  return {.repaint = true, .preview = true};
}

CToneCurveControls::TCursor CToneCurveControls::CursorAt(int X, int Y) const {
  const CToneCurveData& current = curve.Current();
  // Points are tested first: they lie on the path, so the curve test would also match them.
  if (current.HitPoint(CurveX(X), CurveValue(Y))) return TCursor::kMove;
  if (current.HitCurve(CurveX(X), CurveValue(Y))) return TCursor::kCross;
  return TCursor::kDefault;
}

TDialogUpdate CToneCurveControls::SelectChannel(int channel) {
  // The channel indexes the array of four curves, so a value outside it must be refused.
  if (channel < CToneCurve::kMaster || channel > CToneCurve::kBlue) return {};
  curve.channel = channel;
  return {.repaint = true};
}

void CToneCurveControls::SyncChannels() {
  if (curve.channel != CToneCurve::kMaster) return;
  // Points, table and path are all copied, so edits made separately on the colour curves are
  // replaced. This happens on any release while the master is current, even if nothing was
  // changed.
  for (int c = CToneCurve::kRed; c <= CToneCurve::kBlue; ++c) curve.data[c] = curve.data[CToneCurve::kMaster];
}

void CToneCurveControls::Paint(const TPictureSink& sink) {
  curve.Draw(editorImage_);
  sink(kEditorRect.x, kEditorRect.y, editorImage_);
}

TFilterKernels CToneCurveControls::Kernels() const {
  TFilterKernels kernels;
  const TTable master = CopyOf(curve.data[CToneCurve::kMaster]);
  const TTable red = CopyOf(curve.data[CToneCurve::kRed]);
  const TTable green = CopyOf(curve.data[CToneCurve::kGreen]);
  const TTable blue = CopyOf(curve.data[CToneCurve::kBlue]);
  // The master table is not used for 32-bit layers; a master edit reaches them only through the
  // copies made by SyncChannels.
  kernels.run32 = [red, green, blue](const TFilterArea& area, CImageTile32& image) {
    FilterToneCurve32(area, image, red.data(), green.data(), blue.data());
  };
  kernels.run8 = [master](const TFilterArea& area, CImageTile8& image) {
    FilterToneCurve8(area, image, master.data());
  };
  return kernels;
}

}  // namespace tesk
