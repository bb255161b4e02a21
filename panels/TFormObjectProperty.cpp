// The object property dialog: the value rules, layout, load and store, the
// slider drawn in the form, the width editor and the rounding controls.
#include "panels/TFormObjectProperty.h"

#include "app/DialogLayout.h"
#include "core/MathUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "engine/CMangaEngine.h"
#include "platform/ColorRef.h"
#include "platform/TextConvert.h"
#include "platform_qt/PickColor.h"
#include "platform_qt/WindowHandle.h"
#include "vector/CMangaVector.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// Step in percent, shared by the arrows' increment and by UpDownFillRoundClick, which works out
// the new rate itself.
constexpr int kRoundStep = 5;
// Resolution used for converting widths while no object is loaded or the object has no engine.
constexpr int kNoDocumentDpi = 600;

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

}  // namespace

// Rounds to the nearest percent, unlike the image dialog's label, which truncates: 254 reads
// "100%" here and "99%" there. 128 reads "50%" in both.
std::string RoundedOpacityText(double value) {
  return IntToString(TruncateToInt32(RoundHalfAway(value * 100.0 * (1.0 / 255.0)))) + "%";
}

// An empty result means that the values are accepted; otherwise it holds the message to show.
// Width is tested before curvature, so if both are wrong the width is reported.
std::optional<std::string> CheckObjectPropertyValues(const TObjectPropertyValues& values) {
  if (values.hasLineWidth) {
    const double width = values.lineWidthPixels;
    // The rounded width is compared because StoreObject rounds too, so a value just outside a
    // limit passes if it rounds onto it. The finite test comes first so that infinity and NaN
    // never reach the rounding.
    if (!values.lineWidthRead || !std::isfinite(width) || RoundHalfAway(width) < kMinObjectLineWidth ||
        RoundHalfAway(width) > kMaxObjectLineWidth) {
      return Sjis("線幅は ") + IntToString(kMinObjectLineWidth) + " - " + IntToString(kMaxObjectLineWidth) +
             Sjis(" pixel の範囲で指定してください");
    }
  }
  std::int32_t percent = 0;
  // The text is parsed only for objects that can be rounded, so leftover text in a disabled box
  // cannot block OK. "0" and "100" pass; "-1", "101" and non-numbers are refused.
  if (values.canRound && (!TryStrToInt(values.roundText, percent) || percent < 0 || percent > 100)) {
    return "'" + values.roundText + Sjis("' は正しい曲率ではありません (0 - 100 %)");
  }
  return std::nullopt;
}

// Lays out the controls, sets their ranges and then connects the handlers. The handlers come last,
// so setting the initial values above does not run them.
TFormObjectProperty::TFormObjectProperty(std::function<void(CMangaVector&)> liveApplied)
    : liveApplied_(std::move(liveApplied)) {
  MakeDialog(*this, "オブジェクト プロパティ", 267, 217);
  PlaceControls({
      {&LabelName, 8, 12, 56, 13, "名前"},
      {&EditName, 72, 8, 185, 21},
      {&LabelAlphaTitle, 8, 40, 56, 13, "不透明度"},
      {&PaintBoxAlpha, 72, 36, 145, 21},
      {&LabelAlpha, 222, 40, 40, 13, "100%"},
      {&LabelColor, 8, 68, 56, 13, "塗りの色"},
      {&PaintBox, 72, 64, 21, 21},
      {&CheckBoxAA, 104, 66, 150, 17, "アンチエイリアシング"},
      {&GroupBox, 8, 92, 251, 84, "形状"},
      {&LabelLineWidth, 8, 22, 40, 13, "線幅"},
      {&EditLineWidth, 56, 18, 64, 21},
      {&UpDownLineWidth, 120, 18, 16, 21},
      {&ComboBoxWidth, 144, 18, 72, 21},
      {&CheckBoxRound, 8, 52, 64, 17, "丸める"},
      {&LabelFillRoundRate, 80, 54, 32, 13, "曲率"},
      {&ComboBoxFillRound, 116, 50, 56, 21},
      {&UpDownFillRound, 172, 50, 16, 21},
      {&LabelFillRoundRatePercent, 192, 54, 16, 13, "%"},
  });
  CheckBoxAA.SetChecked(true);
  PaintBoxAlpha.Hide();  // a placeholder: the slider is drawn in the form, which takes its mouse
  EditLineWidth.SetText("1");
  EditLineWidth.SetImeEnabled(false);
  ComboBoxWidth.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* unit : {"pixel", "cm", "inch"}) ComboBoxWidth.Items().Add(unit);
  ComboBoxFillRound.SetStyle(TComboBoxStyle::csDropDown);
  for (const char* rate : {"100", "80", "60", "40", "20"}) ComboBoxFillRound.Items().Add(rate);
  ComboBoxFillRound.SetText("100");
  UpDownFillRound.SetMin(0);
  UpDownFillRound.SetMax(100);
  UpDownFillRound.SetIncrement(kRoundStep);
  UpDownFillRound.SetPosition(100);
  // Only the direction of the width arrows counts: the edit's number steps.
  UpDownLineWidth.SetMin(-10000);
  UpDownLineWidth.SetMax(10000);
  // Wrapping keeps the arrows' own position from stopping at an end, where no further step in that
  // direction would be possible.
  UpDownLineWidth.Wrap = true;
  MakeButtons(BitBtnOk, BitBtnCancel, 92, 184);
  // The button must not close the dialog by itself; BitBtnOkClick does so after the values have
  // passed the check.
  BitBtnOk.ModalResult = mrNone;
  BitBtnOk.OnClick = [this] { BitBtnOkClick(); };

  // Ties the width edit and its unit box together. The last two places stay null because this
  // dialog edits a single measure.
  LineWidthEdit.Bind(&EditLineWidth, &ComboBoxWidth, nullptr, nullptr);
  // The swatch gets the size of its paint box, so this has to come after PlaceControls has sized
  // the box.
  Swatch.Resize(PaintBox.GetWidth(), PaintBox.GetHeight());
  AlphaBar.SetBounds(PaintBoxAlpha.GetLeft(), PaintBoxAlpha.GetTop(), PaintBoxAlpha.GetWidth(),
                     PaintBoxAlpha.GetHeight());
  AlphaBar.SetRange(0, 255.0);
  AlphaBar.AddThumb(0);

  PaintBox.OnClick = [this] { PaintBoxClick(); };
  PaintBox.OnPaint = [this] { Redraw(); };
  CheckBoxAA.OnClick = [this] { CheckBoxAAClick(); };
  EditLineWidth.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditLineWidthKeyUp(); };
  ComboBoxWidth.OnChange = [this] { ComboBoxWidthChange(); };
  UpDownLineWidth.OnClick = [this](TUDBtnType b) { UpDownLineWidthClick(b == TUDBtnType::btNext); };
  CheckBoxRound.OnClick = [this] { CheckBoxRoundClick(); };
  ComboBoxFillRound.OnChange = [this] { RoundChosen(); };
  UpDownFillRound.OnClick = [this](TUDBtnType b) { UpDownFillRoundClick(b == TUDBtnType::btNext); };
  OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { FormMouseDown(x, y); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](TMouseButton, TShiftState, int, int) { FormMouseUp(); };
  OnShow = [this] { FormActivate(); };
  OnPaint = [this] { Redraw(); };
}

// Follows the loaded object to its engine, so a width in cm or inch is converted at the document's
// own resolution. LoadObject must set object_ before it calls this.
int TFormObjectProperty::Dpi() const {
  const CMangaEngine* engine = object_ != nullptr ? object_->GetEngine() : nullptr;
  return engine != nullptr ? engine->GetDpi() : kNoDocumentDpi;
}

void TFormObjectProperty::LoadObject(CMangaVector& object) {
  // Setting a check box can run its click handler, which would write half-loaded controls back
  // into the object. CheckBoxAAClick and CheckBoxRoundClick hold back while this flag is set.
  loading_ = true;
  object_ = &object;
  const TMangaVectorProp& p = object.prop;
  kind_ = p.kind;
  // The width is loaded in pixels, the unit in which the property is kept, whatever unit was
  // chosen at the last showing.
  LineWidthEdit.SetWidth(CUnitSizeEdit::kPixel, p.width, Dpi());
  EditName.SetText(p.name);
  AlphaBar.SetValue(0, p.alpha);
  CheckBoxAA.SetEnabled(p.kind != kVectorKindRectangle);
  CheckBoxAA.SetChecked(p.aa);
  FillColor = p.color;
  const bool width = p.HasLineWidth();
  for (TControl* c : std::initializer_list<TControl*>{&EditLineWidth, &LabelLineWidth, &ComboBoxWidth,
                                                      &UpDownLineWidth}) {
    c->SetEnabled(width);
  }
  const bool round = p.HasRoundOption();
  CheckBoxRound.SetEnabled(round);
  // A kind without the rounding option shows the box cleared, whatever its round field holds.
  // StoreObject then leaves that field alone because the box is disabled.
  CheckBoxRound.SetChecked(round && p.round);
  // A rounded rectangle may be anti-aliased.
  if (CheckBoxRound.GetChecked() && !CheckBoxAA.GetEnabled()) CheckBoxAA.SetEnabled(true);
  for (TControl* c : std::initializer_list<TControl*>{&LabelFillRoundRate, &ComboBoxFillRound, &UpDownFillRound,
                                                      &LabelFillRoundRatePercent}) {
    c->SetEnabled(round);
  }
  // Rounding is needed because the product can fall just short: 0.29 * 100.0 gives 28.999...,
  // which plain truncation would show as 28.
  UpDownFillRound.SetPosition(TruncateToInt32(RoundHalfAway(p.roundRate * 100.0)));
  // The text is taken from the arrows' position, so both start from the same number.
  ComboBoxFillRound.SetText(IntToString(UpDownFillRound.GetPosition()));
  loading_ = false;
  Redraw();
}

// The text in the box comes first and the arrows' position is the fallback for text that is no
// number. A number out of range is clamped, "150" giving 100, so applying to the canvas works
// where OK would refuse the text.
int TFormObjectProperty::RoundPosition() const {
  std::int32_t percent = 0;
  if (!TryStrToInt(ComboBoxFillRound.GetText(), percent)) return UpDownFillRound.GetPosition();
  return std::clamp(percent, UpDownFillRound.GetMin(), UpDownFillRound.GetMax());
}

// Clamps instead of refusing, so it can run at any time during editing; the strict check belongs
// to OK. The name is not written here.
void TFormObjectProperty::StoreObject(TMangaVectorProp& prop) const {
  prop.alpha = static_cast<std::uint8_t>(std::clamp(TruncateToInt32(AlphaBar.GetValue(0)), 0, 255));
  prop.aa = CheckBoxAA.GetChecked();
  prop.color = FillColor;
  // A scratch record carrying just the loaded kind, so that HasLineWidth answers for the object in
  // the dialog and not for whatever prop was passed in.
  TMangaVectorProp kind;
  kind.kind = kind_;
  if (kind.HasLineWidth()) {
    prop.width = std::clamp(TruncateToInt32(RoundHalfAway(LineWidthEdit.WidthPixels)), kMinObjectLineWidth,
                            kMaxObjectLineWidth);
  }
  // The enabled state stands for the rounding option, as LoadObject set it. For other kinds round
  // and roundRate keep their values; for these, 80 percent is stored as 0.8.
  if (CheckBoxRound.GetEnabled()) {
    prop.round = CheckBoxRound.GetChecked();
    prop.roundRate = RoundPosition() * 0.01;
  }
}

TObjectPropertyValues TFormObjectProperty::Values() const {
  TObjectPropertyValues v;
  TMangaVectorProp kind;
  kind.kind = kind_;
  v.hasLineWidth = kind.HasLineWidth();
  // What the edit shows now, in its unit, whether or not a key was released.
  CUnitSizeEdit reading = LineWidthEdit;
  v.lineWidthRead = reading.ReadWidth(Dpi());
  v.lineWidthPixels = reading.WidthPixels;
  v.canRound = CheckBoxRound.GetEnabled();
  v.roundText = ComboBoxFillRound.GetText();
  return v;
}

// Writes the controls into the object and lets the callback redraw the document. It does not look
// at loading_, so a handler that loading can set off has to test the flag before calling this.
void TFormObjectProperty::ApplyToCurrentObject() {
  if (object_ == nullptr) return;
  StoreObject(object_->prop);
  if (liveApplied_) liveApplied_(*object_);
}

// Draws the swatch and the slider from the present values and touches neither the object nor the
// document, so it can serve paint events as well as changes.
void TFormObjectProperty::Redraw() {
  Swatch.Fill(FillColor);
  PaintBox.Canvas().Draw(0, 0, Swatch);
  AlphaBar.PaintTo(platform_qt::ToWindowHandle(Client()));
  const std::string label = RoundedOpacityText(AlphaBar.GetValue(0));
  if (LabelAlpha.GetCaption() != label) LabelAlpha.SetCaption(label);
}

// When the colour dialog is dismissed FillColor keeps its value, and the redraw and the apply
// below simply repeat it.
void TFormObjectProperty::PaintBoxClick() {
  TColorRef color = ArgbToColorRef(FillColor);
  if (PickColor(platform_qt::ToWindowHandle(Widget()), kCcRgbInit | kCcFullOpen | kCcAnyColor, color)) {
    FillColor = ColorRefToArgb(color);
  }
  Redraw();
  ApplyToCurrentObject();
}

void TFormObjectProperty::FormMouseDown(int x, int y) {
  AlphaBar.MouseDown(x, y);
  Redraw();
}

void TFormObjectProperty::FormMouseMove(int x, int y) {
  AlphaBar.MouseMove(x, y);
  Redraw();
}

// The object is written on release and not during the move, so dragging the slider does not redraw
// the document at each step. A release anywhere the form receives it applies all the controls, not
// just the opacity.
void TFormObjectProperty::FormMouseUp() {
  AlphaBar.MouseUp();
  Redraw();
  ApplyToCurrentObject();
}

void TFormObjectProperty::CheckBoxAAClick() {
  if (!loading_) ApplyToCurrentObject();
}

// ReadWidth puts the typed number into LineWidthEdit, from which StoreObject takes it; text it
// cannot read ends here. The check covers the curvature text as well, so a wrong rate also holds
// the width back.
void TFormObjectProperty::EditLineWidthKeyUp() {
  if (!LineWidthEdit.ReadWidth(Dpi())) return;
  TMangaVectorProp kind;
  kind.kind = kind_;
  // A width OK would refuse is not shown on the canvas either.
  if (kind.HasLineWidth() && CheckObjectPropertyValues(Values())) return;
  ApplyToCurrentObject();
}

// The arrows step whole pixels and are therefore switched off for cm and inch. The edit's own
// state is tested too, or choosing "pixel" would enable them for a kind without a line width.
void TFormObjectProperty::ComboBoxWidthChange() {
  LineWidthEdit.OnWidthUnitChange(Dpi());
  UpDownLineWidth.SetEnabled(LineWidthEdit.WidthUnit == CUnitSizeEdit::kPixel && EditLineWidth.GetEnabled());
}

// Starts from the number in the edit, not from the arrows' position. Text that is not a whole
// number is left alone, and at either limit the clamp keeps the width where it is.
void TFormObjectProperty::UpDownLineWidthClick(bool up) {
  if (LineWidthEdit.WidthUnit != CUnitSizeEdit::kPixel) return;
  std::int32_t width = 0;
  if (!TryStrToInt(EditLineWidth.GetText(), width)) return;
  width = std::clamp(width + (up ? 1 : -1), kMinObjectLineWidth, kMaxObjectLineWidth);
  LineWidthEdit.SetWidth(CUnitSizeEdit::kPixel, width, Dpi());
  ApplyToCurrentObject();
}

// A plain rectangle has no choice of anti-aliasing, so its box follows the rounding box; for other
// kinds the first half of the test keeps it enabled.
void TFormObjectProperty::CheckBoxRoundClick() {
  if (loading_) return;
  CheckBoxAA.SetEnabled(kind_ != kVectorKindRectangle || CheckBoxRound.GetChecked());
  ApplyToCurrentObject();
}

// Choosing a rate implies rounding. Ticking the box runs CheckBoxRoundClick, which also updates
// the anti-aliasing box; returning after it avoids applying twice.
void TFormObjectProperty::RoundChosen() {
  if (!CheckBoxRound.GetChecked()) {
    CheckBoxRound.SetChecked(true);  // applies through its click
    return;
  }
  ApplyToCurrentObject();
}

// Steps from the value in the box: a typed 72 goes up to 77, and 98 stops at 100. The text must be
// updated along with the position, because RoundPosition reads the text first and the next click
// would otherwise start from the old number.
void TFormObjectProperty::UpDownFillRoundClick(bool up) {
  const int position = std::clamp(RoundPosition() + (up ? kRoundStep : -kRoundStep), 0, 100);
  UpDownFillRound.SetPosition(position);
  ComboBoxFillRound.SetText(IntToString(position));
  RoundChosen();
}

void TFormObjectProperty::FormActivate() {
  Redraw();
  FocusAll(EditName);
}

// A refused value keeps the dialog open, since the modal result is set only at the end. The object
// is not written here.
void TFormObjectProperty::BitBtnOkClick() {
  if (const std::optional<std::string> refused = CheckObjectPropertyValues(Values())) {
    Warn(*this, *refused);
    return;
  }
  // The store takes the width the edit shows, also when no key was released after it changed.
  LineWidthEdit.ReadWidth(Dpi());
  SetModalResult(mrOk);
}

}  // namespace tesk
