// The pattern paste dialog.
#include "library/TFormTextureProperty.h"

#include "app/DialogLayout.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/XmlAccess.h"
#include "library/CCurrentPattern.h"
#include "library/internal/BarPaint.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tesk {
namespace {

// Ties three track bars to their paint boxes, edits and spin controls, and turns their values into
// paste settings. The bars hold the values that count: GetPasteSettings reads density, hue and
// angle from them, while the edits and spin controls feed them or follow them. Handlers change the
// bar first, then repaint its box and call Preview, so that the receiver of OnPreview reads the
// new values. DragPattern moves the position, which is kept as two offsets beside the bars.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// A negative width or height leaves that side of the control as it is.
void Place(TControl& control, int x, int y, int w = -1, int h = -1) {
  control.SetLeft(x);
  control.SetTop(y);
  if (w >= 0) control.SetWidth(w);
  if (h >= 0) control.SetHeight(h);
}

}  // namespace

// The pattern is held by reference and read again on painting and on bar events, so it must
// outlive the dialog.
TFormTextureProperty::TFormTextureProperty(QWidget* owner, CCurrentPattern& pattern) : pattern_(pattern) {
  Widget()->setParent(owner);
  MakeDialog(*this, "パターン貼り付け", 550, 280);
  PaintBox.SetBounds(4, 4, kPatternPreviewWidth, kPatternPreviewHeight);
  StatusBar.SetSimplePanel(true);
  GroupBox.SetCaption(Sjis("設定"));
  GroupBox.SetBounds(308, 4, 237, 197);
  LabelZoom.SetCaption(Sjis("貼り付け倍率"));
  Place(LabelZoom, 12, 24);
  Place(ComboBoxZoom, 84, 21, 66);
  for (const char* item : {"25", "50", "75", "100", "200", "300", "400"}) ComboBoxZoom.Items().Add(item);
  ComboBoxZoom.SetText("100");
  LabelBai.SetCaption("%");
  Place(LabelBai, 156, 24);
  LabelAngle.SetCaption(Sjis("角度"));
  Place(LabelAngle, 12, 52);
  PaintBoxDeg.SetBounds(44, 48, 180, 21);
  Place(EditDeg, 42, 75, 33);
  EditDeg.SetText("0");
  EditDeg.SetImeEnabled(false);
  AttachUpDown(UpDownDeg, EditDeg, -180, 180, 0);
  // The step has to match the box ticked below, whose click handler is attached only later.
  UpDownDeg.SetIncrement(45);
  LabelDeg.SetCaption(GetUiMessage(74));  // "度"
  Place(LabelDeg, 94, 79);
  CheckBox45.SetCaption(Sjis("45度ずつ回転"));
  Place(CheckBox45, 126, 77);
  CheckBox45.SetChecked(true);
  LabelDensity.SetCaption(Sjis("濃度"));
  Place(LabelDensity, 12, 112);
  PaintBoxFillAlpha.SetBounds(44, 108, 100, 21);
  Place(EditFillAlpha, 148, 108, 33);
  EditFillAlpha.SetText("100");
  EditFillAlpha.SetImeEnabled(false);
  AttachUpDown(UpDownFillAlpha, EditFillAlpha, 1, 100, 100);
  Label2.SetCaption("%");
  Place(Label2, 200, 112);
  LabelHue.SetCaption(Sjis("色相"));
  Place(LabelHue, 12, 140);
  PaintBoxColor.SetBounds(44, 136, 100, 21);
  Place(LabelColor, 152, 140);
  Place(LabelX, 24, 168);
  Place(LabelY, 84, 168);
  ButtonReset.SetCaption(Sjis("リセット"));
  Place(ButtonReset, 148, 166, 75, 25);
  BitBtnOk.SetCaption(Sjis("貼り付け"));
  BitBtnOk.SetBounds(335, 207, 100, 25);
  BitBtnOk.ModalResult = mrOk;
  BitBtnOk.SetDefault(true);
  BitBtnCancel.SetCaption(Sjis("キャンセル"));
  BitBtnCancel.SetBounds(443, 207, 100, 25);
  BitBtnCancel.ModalResult = mrCancel;
  BitBtnCancel.SetCancel(true);
  CheckBoxSelect.SetCaption(Sjis("選択範囲を適用してプレビュー"));
  CheckBoxSelect.SetBounds(335, 238, 210, 17);
  CheckBoxSelect.SetChecked(true);

  backBuffer_.Resize(kPatternPreviewWidth, kPatternPreviewHeight);
  const struct {
    CMultiTrackBar* bar;
    TPaintBox* box;
    double minimum, maximum, start;
  } bars[] = {{&DensityBar, &PaintBoxFillAlpha, 0, 100, 100},
              {&HueBar, &PaintBoxColor, 0, 360, 0},
              {&AngleBar, &PaintBoxDeg, -180, 180, 0}};
  // Each bar gets a single thumb, which is the index 0 in the GetValue and SetValue calls.
  for (const auto& b : bars) {
    b.bar->SetBounds(0, 0, b.box->GetWidth(), b.box->GetHeight());
    b.bar->SetRange(b.minimum, b.maximum);
    b.bar->AddThumb(b.start);
  }
  // On release the spin control takes the whole part, while the bar keeps its fraction: at 56.7 it
  // gets 56, but the paste still uses 56.7.
  BarEvents(PaintBoxFillAlpha, DensityBar, [this] {
    UpDownFillAlpha.SetPosition(static_cast<int>(std::trunc(DensityBar.GetValue(0))));
  });
  // Hue has no edit or spin control to bring into line.
  BarEvents(PaintBoxColor, HueBar, [] {});
  BarEvents(PaintBoxDeg, AngleBar, [this] { UpDownDeg.SetPosition(static_cast<int>(std::trunc(GetAngle()))); });
  // Typed and stepped values: a text that is no whole number changes nothing.
  auto fromEdit = [this](TEdit& edit, TUpDown& upDown, CMultiTrackBar& bar, TPaintBox& box) {
    std::int32_t value = 0;
    // A lone "-" on the way to "-45" stops here, so the bar keeps its angle until a digit follows.
    if (!TryStrToInt(edit.GetText(), value)) return;
    const CWaitCursor wait;
    upDown.SetPosition(value);
    bar.SetValue(0, value);
    box.Repaint();
    Preview(false);
  };
  // The handlers keep their own copy of fromEdit, because the local one is gone when the
  // constructor returns.
  EditDeg.OnKeyUp = [this, fromEdit](std::uint16_t&, TShiftState) { fromEdit(EditDeg, UpDownDeg, AngleBar, PaintBoxDeg); };
  EditFillAlpha.OnKeyUp = [this, fromEdit](std::uint16_t&, TShiftState) {
    fromEdit(EditFillAlpha, UpDownFillAlpha, DensityBar, PaintBoxFillAlpha);
  };
  UpDownDeg.OnClick = [this](TUDBtnType) {
    const CWaitCursor wait;
    AngleBar.SetValue(0, UpDownDeg.GetPosition());
    PaintBoxDeg.Repaint();
    Preview(false);
  };
  UpDownFillAlpha.OnClick = [this](TUDBtnType) {
    const CWaitCursor wait;
    DensityBar.SetValue(0, UpDownFillAlpha.GetPosition());
    PaintBoxFillAlpha.Repaint();
    Preview(false);
  };
  // Only the size of the next step changes; the current angle is not snapped.
  CheckBox45.OnClick = [this] { UpDownDeg.SetIncrement(CheckBox45.GetChecked() ? 45 : 1); };
  CheckBoxSelect.OnClick = [this] { Preview(true); };
  ComboBoxZoom.OnChange = [this] { Preview(false); };
  ButtonReset.OnClick = [this] { ButtonResetClick(); };

  PaintBox.OnPaint = [this] { RepaintPreview(); };
  // Stores the point from which DragPattern measures the first move.
  PaintBox.OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) {
    PointerX = x;
    PointerY = y;
    Dragging = true;
  };
  PaintBox.OnMouseMove = [this](TShiftState, int x, int y) {
    if (!Dragging) return;
    DragPattern(x, y);
    Preview(true);
    UpdatePasteLabels();
  };
  // The moves asked for quick previews, so the release asks for a full one.
  PaintBox.OnMouseUp = [this](TMouseButton, TShiftState, int, int) {
    const CWaitCursor wait;
    Dragging = false;
    Preview(false);
    UpdatePasteLabels();
  };
  OnShow = [this] {
    // Chosen at each show, since the view zoom can differ from the last time.
    PaintBox.Widget()->setCursor(ViewZoom && ViewZoom() > 0.0 ? Qt::SizeAllCursor : Qt::ForbiddenCursor);
    if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
  };
  UpdatePasteLabels();
}

// Shared mouse wiring for the three bars. The handlers hold box and bar by reference, which works
// because both are members of the dialog; released is copied, because the caller passes a
// temporary.
void TFormTextureProperty::BarEvents(TPaintBox& box, CMultiTrackBar& bar, const std::function<void()>& released) {
  // A hue shift shows only on colour patterns.
  const bool hue = &bar == &HueBar;
  box.OnMouseDown = [this, &box, &bar, hue](TMouseButton, TShiftState, int x, int y) {
    bar.MouseDown(x, y);
    box.Repaint();
    // For other pattern kinds the hue bar still moves and its label follows, but no canvas preview
    // is requested.
    if (!hue || pattern_.PatternKind == 32) Preview(true);
    UpdatePasteLabels();
  };
  box.OnMouseMove = [this, &box, &bar, hue](TShiftState, int x, int y) {
    bar.MouseMove(x, y);
    // The bar is told of every move, but without a drag its value needs no repaint or preview.
    if (!bar.Dragging) return;
    box.Repaint();
    if (!hue || pattern_.PatternKind == 32) Preview(true);
    UpdatePasteLabels();
  };
  box.OnMouseUp = [this, &box, &bar, hue, released](TMouseButton, TShiftState, int, int) {
    const CWaitCursor wait;
    bar.MouseUp();
    box.Repaint();
    // Runs after the bar has ended its drag and before the full preview, so the spin control
    // already agrees with the bar by then.
    released();
    if (!hue || pattern_.PatternKind == 32) Preview(false);
    UpdatePasteLabels();
  };
  library_internal::PaintBarOnPaint(box, bar);
}

std::int32_t TFormTextureProperty::GetFillAlpha() const {
  // 50 % gives 127.5 and so 128; 100 % gives 255.
  return static_cast<std::int32_t>(RoundHalfAway(DensityBar.GetValue(0) * 255.0 * 0.01));
}

double TFormTextureProperty::GetZoomScale() const {
  const std::string text = ComboBoxZoom.GetText();
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "50%" fails on the rest and an empty text on the error, and
  // both give 1.0. The finite test is needed because from_chars also accepts "inf" and "nan".
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 1.0;
  // "50" gives 0.5, while "2" gives 0.02 and is raised to 0.05. The lower bound also keeps
  // DragPattern from dividing by zero.
  return std::clamp(value * 0.01, 0.05, 100.0);
}

TPatternPasteSettings TFormTextureProperty::GetPasteSettings() const {
  TPatternPasteSettings settings;
  settings.density = GetFillAlpha();
  settings.hue = GetHue();
  settings.scale = GetZoomScale();
  settings.angle = GetAngle();
  settings.offsetX = PatternOffsetX;
  settings.offsetY = PatternOffsetY;
  return settings;
}

// Sets values only: unlike ButtonResetClick it neither repaints the bars nor asks for a preview.
void TFormTextureProperty::ResetPasteSettings() {
  DensityBar.SetValue(0, 100);
  UpDownFillAlpha.SetPosition(100);
  HueBar.SetValue(0, 0);
  ComboBoxZoom.SetText("100");
  UpdatePasteLabels();
}

void TFormTextureProperty::UpdatePasteLabels() {
  // The offsets run against the pointer, so the sign is turned for display: an offset of -12.7
  // shows as 12.
  LabelX.SetCaption("X : " + std::to_string(static_cast<long long>(std::trunc(-PatternOffsetX))));
  LabelY.SetCaption("Y : " + std::to_string(static_cast<long long>(std::trunc(-PatternOffsetY))));
  LabelColor.SetCaption(std::to_string(static_cast<int>(std::trunc(GetHue()))));
  LabelDeg.SetCaption(GetUiMessage(74));
}

void TFormTextureProperty::Prepare(bool canPaste) {
  BitBtnOk.SetEnabled(canPaste);
  // Only the label is greyed for patterns without colour; the hue bar itself stays usable.
  LabelHue.SetEnabled(pattern_.PatternKind == 32);
  UpdatePasteLabels();
  StatusBar.SetSimpleText(PatternSizeText(pattern_));
}

void TFormTextureProperty::RepaintPreview() {
  // The frame is drawn on a copy, so the pattern's own preview picture stays unframed.
  backBuffer_.BltCopy(0, 0, pattern_.PatternPreview);
  CImage32::DrawRect(backBuffer_, 0, 0, backBuffer_.GetWidth(), backBuffer_.GetHeight(), TPaintColor{0xFF000000u, 196});
  PaintBox.Canvas().Draw(0, 0, backBuffer_);
}

void TFormTextureProperty::DragPattern(int x, int y) {
  double dx = x - PointerX;
  double dy = y - PointerY;
  // The negative angle undoes the pattern's rotation. At 90 degrees, zoom 2 and scale 1, a move of
  // 10 to the right turns into (0, -10), is divided to (0, -5) and raises PatternOffsetY by 5.
  const double a = -GetAngle() * (1.0 / 180.0) * std::numbers::pi;
  // Both results need the old dx and dy, so neither may be overwritten until both are computed.
  const double rx = dx * std::cos(a) - dy * std::sin(a);
  const double ry = dx * std::sin(a) + dy * std::cos(a);
  dx = rx;
  dy = ry;
  const double zoom = ViewZoom ? ViewZoom() : 0.0;
  // Zoom is 0 when no document is shown; the test prevents a division by zero.
  if (zoom > 0.0) {
    dx = dx / zoom / GetZoomScale();
    dy = dy / zoom / GetZoomScale();
  }
  PatternOffsetX -= dx;
  PatternOffsetY -= dy;
  // The next move is measured from here; without this, earlier distance would be added again.
  PointerX = x;
  PointerY = y;
}

void TFormTextureProperty::Preview(bool quick) {
  // Calling an empty std::function would throw, so an unset OnPreview is skipped.
  if (OnPreview) OnPreview(quick);
}

// Clears angle and position as well as what ResetPasteSettings covers. All values are set before
// the single full preview, so it shows the finished state.
void TFormTextureProperty::ButtonResetClick() {
  DensityBar.SetValue(0, 100);
  UpDownFillAlpha.SetPosition(100);
  HueBar.SetValue(0, 0);
  ComboBoxZoom.SetText("100");
  PatternOffsetX = 0.0;
  PatternOffsetY = 0.0;
  AngleBar.SetValue(0, 0);
  UpDownDeg.SetPosition(0);
  PaintBoxFillAlpha.Repaint();
  PaintBoxColor.Repaint();
  PaintBoxDeg.Repaint();
  Preview(false);
  UpdatePasteLabels();
}

}  // namespace tesk
