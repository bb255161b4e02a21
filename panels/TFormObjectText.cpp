// The text object dialog: the number rules, layout and settings, load and
// store, the size warning, the delayed preview, the swatches and the
// recent fonts.
#include "panels/TFormObjectText.h"

#include "app/DialogLayout.h"
#include "core/CConfigFile.h"
#include "core/MathUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "core/MessageBox.h"
#include "platform/CFontList.h"
#include "platform/Clock.h"
#include "platform/ColorRef.h"
#include "platform/TextConvert.h"
#include "platform_qt/PickColor.h"
#include "platform_qt/WindowHandle.h"

#include <QCursor>
#include <QFont>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace tesk {
namespace {

// Lets the user type and style a text object, and writes the controls into the document's current
// object as a live preview. Handlers run Preview at once for clicks and picks, or SchedulePreview
// for typing; the timer then previews after a pause. StoreObject is the way from controls to
// object and LoadObject the way back, with loading_ holding previews off meanwhile. The font list
// must be filled, as PrepareAdd does, before LoadObject can choose a face. OK stores nothing
// itself: it checks the typed numbers and sets the modal result.
constexpr int kTopHeight = 125;
constexpr int kEdgePanelHeight = 32;
constexpr int kMemoFontPixels = 21;
constexpr std::uint32_t kSwatchRed = 0xFFFF0000u;
// The middle of the arrows' range 1 .. 10000, so that both directions have room.
constexpr int kUpDownStart = 5000;

// For literals of this source only: text read from the controls is joined to the result as it
// stands, without a second conversion.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// A whole number typed into an edit, within low .. high.
bool ReadWhole(const std::string& text, int low, int high, int& value) {
  // Parsed into a local first, so the caller's value stays as it was when the text is no number or
  // lies outside the limits, which are themselves accepted.
  std::int32_t v = 0;
  if (!TryStrToInt(text, v) || v < low || v > high) return false;
  value = v;
  return true;
}

// The counterpart of ReadWhole for fractions: both limits are accepted, and value is written only
// on success.
bool ReadReal(const std::string& text, double low, double high, double& value) {
  double v = 0.0;
  if (!TryStrToDouble(text, v) || v < low || v > high) return false;
  value = v;
  return true;
}

// The argument what is a UTF-8 literal and is converted here; text, low and high go in
// unconverted, so they must already be engine text. The refused text is quoted just as it was
// typed.
std::string RangeMessage(const char* what, const std::string& text, const std::string& low, const std::string& high) {
  return "'" + text + Sjis("' は正しい") + Sjis(what) + Sjis("ではありません (") + low + " - " + high + ")";
}


// The frame is two pixels thick, one ring for each inset, drawn over the fill: a 24 x 24 swatch
// keeps 20 x 20 pixels of the colour itself.
void FillSwatch(CImage32& swatch, std::uint32_t color) {
  swatch.Fill(color);
  const int w = swatch.GetWidth(), h = swatch.GetHeight();
  for (int inset = 0; inset < 2; ++inset) {
    for (int x = inset; x < w - inset; ++x) {
      swatch.SetPixel(x, inset, kSwatchRed);
      swatch.SetPixel(x, h - 1 - inset, kSwatchRed);
    }
    for (int y = inset; y < h - inset; ++y) {
      swatch.SetPixel(inset, y, kSwatchRed);
      swatch.SetPixel(w - 1 - inset, y, kSwatchRed);
    }
  }
}

}  // namespace

// Rounded to the two decimals first, so that 0.7 - 0.5 shows "0.2", not "0.20".
std::string TextNumberText(double value) { return FormatDecimal(RoundHalfAway(value * 100.0) / 100.0, 2); }

// A point is 1/72 inch, so 10 pt at 350 dpi gives 10 / 72 * 350 = about 48.6 pixels. A unit other
// than points, including -1 for no choice, returns the size unchanged.
double TextSizePixels(double size, int unit, int dpi) {
  return unit == kTextUnitPoint ? size / 72.0 * dpi : size;
}

// Steps by 0.5 and shows one decimal: "10" goes up to "10.5" and then to "11.0". The lower limit
// is applied here, while the upper one is left to CheckObjectTextValues. Text that is no number
// gives nullopt, and the caller then leaves the box alone.
std::optional<std::string> StepTextSize(const std::string& text, bool up) {
  double size = 0.0;
  if (!TryStrToDouble(text, size)) return std::nullopt;
  size += up ? 0.5 : -0.5;
  if (size < kMinTextSize) size = kMinTextSize;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", size);
  return std::string(buffer);
}

// Unlike the size, spacing has no floor here and may turn negative: "0" stepped down gives "-0.5".
// The limits on both sides are tested by CheckObjectTextValues.
std::optional<std::string> StepTextSpacing(const std::string& text, bool up) {
  double spacing = 0.0;
  if (!TryStrToDouble(text, spacing)) return std::nullopt;
  return TextNumberText(spacing + (up ? 0.5 : -0.5));
}

// Tests in a fixed order and stops at the first refusal, so the user sees one message at a time.
// The numbers read are thrown away, since only their validity matters here.
std::optional<std::string> CheckObjectTextValues(const TObjectTextValues& values) {
  double real = 0.0;
  if (!ReadReal(values.sizeText, kMinTextSize, kMaxTextSize, real)) {
    return RangeMessage("文字サイズ", values.sizeText, TextNumberText(kMinTextSize), TextNumberText(kMaxTextSize));
  }
  for (const std::string* spacing : {&values.charMarginText, &values.lineMarginText}) {
    if (!ReadReal(*spacing, -kMaxTextSpacing, kMaxTextSpacing, real)) {
      return RangeMessage("間隔", *spacing, TextNumberText(-kMaxTextSpacing), TextNumberText(kMaxTextSpacing));
    }
  }
  int whole = 0;
  if (!ReadWhole(values.rotationText, -kMaxTextRotation, kMaxTextRotation, whole)) {
    return RangeMessage("角度", values.rotationText, IntToString(-kMaxTextRotation), IntToString(kMaxTextRotation));
  }
  // The width counts only while the edge is switched on; a bad number left in the hidden panel
  // must not block OK.
  if (values.edge && !ReadWhole(values.edgeText, kMinTextEdge, kMaxTextEdge, whole)) {
    return RangeMessage("ふち幅", values.edgeText, IntToString(kMinTextEdge), IntToString(kMaxTextEdge));
  }
  return std::nullopt;
}

// The start values are put into the controls before the handlers are attached, so filling them
// cannot set off a preview. A null config leaves the default client size and LastFontIndex as they
// are.
TFormObjectText::TFormObjectText(const CFontList& fonts, const std::array<std::string, 10>& recentFonts,
                                 const CConfigFile* config, TObjectTextSeams seams)
    : fonts_(fonts), recentFonts_(recentFonts), seams_(std::move(seams)) {
  SetCaption(Sjis("テキストオブジェクトの編集"));
  Widget()->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetClientSize(kClientWidth, kClientHeight);
  Widget()->setMinimumSize(kMinClientWidth, kMinClientHeight);
  PlaceControls({
      {&LabelFont, 8, 12, 60, 13, "フォント名"},
      {&ComboBoxFont, 72, 8, 200, 21},
      {&UpDownFont, 272, 8, 16, 21},
      {&SpeedButton, 292, 8, 24, 21, ">>"},
      {&LabelSize, 328, 12, 40, 13, "サイズ"},
      {&ComboBoxSize, 370, 8, 56, 21},
      {&UpDownSize, 426, 8, 16, 21},
      {&CheckBoxBold, 8, 38, 56, 17, "太字"},
      {&CheckBoxItalic, 68, 38, 76, 17, "イタリック"},
      {&CheckBoxUnder, 148, 38, 56, 17, "下線"},
      {&CheckBoxStrike, 208, 38, 72, 17, "打ち消し"},
      {&CheckBoxColumn, 284, 38, 64, 17, "縦書き"},
      {&LabelUnit, 360, 38, 32, 13, "単位"},
      {&ComboBoxUnit, 396, 34, 64, 21},
      {&LabelColor, 8, 68, 40, 13, "文字色"},
      {&PaintBoxColor, 52, 62, 24, 24},
      {&LabelCharMargin, 88, 68, 28, 13, "字間"},
      {&ComboBoxCharMargin, 118, 64, 48, 21},
      {&UpDownCM, 166, 64, 16, 21},
      {&LabelLineMargin, 190, 68, 28, 13, "行間"},
      {&ComboBoxLineMargin, 220, 64, 48, 21},
      {&UpDownLM, 268, 64, 16, 21},
      {&LabelAlign, 292, 68, 52, 13, "文字揃え"},
      {&ComboBoxAlign, 346, 64, 80, 21},
      {&CheckBoxPreview, 432, 66, 86, 17, "プレビュー"},
      {&CheckBoxAA, 8, 96, 96, 17},
      {&CheckBoxEdge, 108, 96, 72, 17, "ふち取り"},
      {&LabelRot, 188, 98, 28, 13, "回転"},
      {&EditRot, 218, 94, 56, 21},
      {&LabelRotUnit, 278, 98, 16, 13, "度"},
      {&LabelEdgeColor, 8, 10, 40, 13, "ふち色"},
      {&PaintBoxEdge, 52, 4, 24, 24},
      {&LabelEdge, 88, 10, 40, 13, "ふち幅"},
      {&EditEdge, 130, 6, 56, 21},
      {&LabelEdgeUnit, 190, 10, 40, 13, "pixel"},
  });
  CheckBoxAA.SetCaption("AntiAliasing");
  MakeButtons(BitBtnOk, BitBtnCancel, 346, 92);
  // With a result of its own the button would close the dialog on every click; BitBtnOkClick sets
  // mrOk only after the values pass.
  BitBtnOk.ModalResult = mrNone;
  BitBtnOk.OnClick = [this] { BitBtnOkClick(); };

  ComboBoxFont.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxFont.SetDropDownCount(16);
  ComboBoxSize.SetStyle(TComboBoxStyle::csDropDown);
  for (const char* size : {"3", "6", "8", "9", "10", "11", "12", "14", "18", "24", "30", "36", "48", "60", "72"}) {
    ComboBoxSize.Items().Add(size);
  }
  ComboBoxSize.SetText("10");
  // Turns the input method off for this box, so digits arrive directly instead of through a
  // Japanese conversion.
  ComboBoxSize.Widget()->setAttribute(Qt::WA_InputMethodEnabled, false);
  ComboBoxUnit.SetStyle(TComboBoxStyle::csDropDownList);
  // The order of the two entries is tied to the unit constants: LoadObject sets the index from the
  // object's unit, and StoreObject and UpdateSizeCheck read the index as a unit.
  ComboBoxUnit.Items().Add("pt");
  ComboBoxUnit.Items().Add("pixel");
  ComboBoxUnit.SetItemIndex(0);
  for (TComboBox* list : {&ComboBoxCharMargin, &ComboBoxLineMargin}) {
    list->SetStyle(TComboBoxStyle::csDropDown);
    // Offers 0 .. 5 between characters and 0 .. 8 between lines; other numbers, fractions
    // included, can be typed.
    const int last = list == &ComboBoxCharMargin ? 5 : 8;
    for (int i = 0; i <= last; ++i) list->Items().Add(IntToString(i));
    list->SetText("0");
  }
  ComboBoxAlign.SetStyle(TComboBoxStyle::csDropDownList);
  // The index is stored as the object's alignment, 0 left, 1 centre, 2 right, so new entries must
  // not shift these.
  for (const char* align : {"左揃え", "中央揃え", "右揃え"}) ComboBoxAlign.Items().Add(Sjis(align));
  ComboBoxAlign.SetItemIndex(0);
  CheckBoxPreview.SetChecked(true);
  // Takes the focus by mouse only, so the Tab key passes over it.
  CheckBoxPreview.Widget()->setFocusPolicy(Qt::ClickFocus);
  EditRot.SetText("0");
  AttachUpDown(UpDownRot, EditRot, -kMaxTextRotation, kMaxTextRotation, 0);
  EditEdge.SetText("1");
  AttachUpDown(UpDownEdge, EditEdge, kMinTextEdge, kMaxTextEdge, 1);
  // UpDownFontClick uses only the direction of a click and works out the index from the list, so
  // this range need not match the number of fonts.
  UpDownFont.SetMin(0);
  UpDownFont.SetMax(10);
  UpDownFont.Wrap = true;
  // Only the direction of these arrows counts.
  for (TUpDown* arrows : {&UpDownSize, &UpDownCM, &UpDownLM}) {
    arrows->SetMin(1);
    arrows->SetMax(10000);
    arrows->SetPosition(kUpDownStart);
    arrows->Wrap = true;
  }
  PanelEdge.SetBevelOuter(TPanelBevel::bvNone);
  PanelEdge.Hide();
  // Each memo line becomes one line of the object, so a line is never broken for display where the
  // text has no break.
  Memo.SetWordWrap(false);
  Memo.SetScrollBars(TScrollStyle::ssBoth);
  {
    // UpdateSizeCheck later changes only the family of this font, so the memo keeps this height
    // whatever text size is chosen.
    QFont font = Memo.Widget()->font();
    font.setPixelSize(kMemoFontPixels);
    Memo.Widget()->setFont(font);
  }
  StatusBar.SetSimplePanel(true);
  ColorSwatch.Resize(PaintBoxColor.GetWidth(), PaintBoxColor.GetHeight());
  EdgeSwatch.Resize(PaintBoxColor.GetWidth(), PaintBoxColor.GetHeight());
  for (std::size_t i = 0; i < RecentFontItems.size(); ++i) {
    PopupMenu.Items().Add(&RecentFontItems[i]);
    // A copy for the lambda to hold, because the loop variable is gone by the time the item is
    // clicked.
    const int index = static_cast<int>(i);
    RecentFontItems[i].OnClick = [this, index] { SelectRecentFont(index); };
  }

  // Handlers.
  for (TCheckBox* box : {&CheckBoxBold, &CheckBoxItalic, &CheckBoxUnder, &CheckBoxStrike, &CheckBoxColumn,
                         &CheckBoxAA, &CheckBoxEdge}) {
    box->OnClick = [this] { Preview(); };
  }
  // Replaces the handler the loop above gave this box: the memo must also move to make room for
  // the edge panel. The panel itself is shown or hidden by the next timer tick.
  CheckBoxEdge.OnClick = [this] {
    LayOut();
    Preview();
  };
  ComboBoxAlign.OnChange = [this] { Preview(); };
  // Switching it on previews at once, which also catches up on changes made while it was off.
  // Switching it off does not take back what was already stored in the object.
  CheckBoxPreview.OnClick = [this] {
    if (CheckBoxPreview.GetChecked()) Preview();
  };
  ComboBoxUnit.OnChange = [this] {
    UpdateSizeCheck();
    Preview();
  };
  ComboBoxFont.OnChange = [this] { FontChanged(); };
  UpDownFont.OnClick = [this](TUDBtnType b) { UpDownFontClick(b == TUDBtnType::btNext); };
  // The size can be typed digit by digit, so its preview waits for a pause; the unit, a single
  // pick, previews directly.
  ComboBoxSize.OnChange = [this] {
    UpdateSizeCheck();
    SchedulePreview();
  };
  for (TComboBox* list : {&ComboBoxCharMargin, &ComboBoxLineMargin}) list->OnChange = [this] { SchedulePreview(); };
  Memo.OnChange = [this] { SchedulePreview(); };
  EditRot.OnChange = [this] { SchedulePreview(); };
  EditEdge.OnChange = [this] { SchedulePreview(); };
  UpDownRot.OnClick = [this](TUDBtnType) { SchedulePreview(); };
  UpDownEdge.OnClick = [this](TUDBtnType) { SchedulePreview(); };
  // Keys in the text box only renew the stamp: the preview waits for a pause.
  Memo.OnKeyDown = [this](std::uint16_t&, TShiftState) { editStamp_ = platform::TickMs(); };
  Memo.OnKeyUp = [this](std::uint16_t&, TShiftState) { editStamp_ = platform::TickMs(); };
  EditRot.OnKeyUp = [this](std::uint16_t&, TShiftState) { editStamp_ = platform::TickMs(); };
  UpDownSize.OnClick = [this](TUDBtnType b) { UpDownSizeClick(b == TUDBtnType::btNext); };
  UpDownCM.OnClick = [this](TUDBtnType b) { UpDownSpacingClick(ComboBoxCharMargin, b == TUDBtnType::btNext); };
  UpDownLM.OnClick = [this](TUDBtnType b) { UpDownSpacingClick(ComboBoxLineMargin, b == TUDBtnType::btNext); };
  PaintBoxColor.OnClick = [this] { PickTextColor(); };
  PaintBoxEdge.OnClick = [this] { PickEdgeColor(); };
  PaintBoxColor.OnPaint = [this] { DrawSwatches(); };
  PaintBoxEdge.OnPaint = [this] { DrawSwatches(); };
  SpeedButton.OnClick = [this] { SpeedButtonClick(); };
  OnShow = [this] { FormShow(); };
  // FormShow starts the timer and hiding stops it, so no tick can write a preview into the
  // document while the dialog is closed.
  OnHide = [this] { Timer.SetEnabled(false); };
  OnResize = [this] { LayOut(); };
  Timer.SetEnabled(false);
  Timer.SetInterval(100);
  Timer.OnTimer = [this] { TimerTimer(); };

  // The height and font index are read only if a width was saved, as SaveSettings writes the three
  // together. Sizes of zero or less keep the default, and a negative font index becomes 0.
  std::int32_t value = 0;
  if (config != nullptr && config->GetNum(kObjectTextSection, "ClientWidth", &value)) {
    if (value > 0) SetClientWidth(value);
    if (config->GetNum(kObjectTextSection, "ClientHeight", &value) && value > 0) SetClientHeight(value);
    if (config->GetNum(kObjectTextSection, "LastFontIndex", &value)) LastFontIndex = std::max(0, value);
  }
  // Has to follow the saved size, or the window would be centred by its default size.
  CenterOnScreen(*this);
  LayOut();
}

TFormObjectText::~TFormObjectText() = default;

// Without an edge the memo starts at 125; with one, the panel covers 121 .. 153 and the memo
// starts at 157. The memo takes what is left above the status bar, at least one pixel high.
void TFormObjectText::LayOut() {
  const int width = GetClientWidth();
  PanelEdge.SetBounds(0, kTopHeight - 4, width, kEdgePanelHeight);
  const int top = kTopHeight + (CheckBoxEdge.GetChecked() ? kEdgePanelHeight : 0);
  const int bottom = GetClientHeight() - StatusBar.GetHeight();
  Memo.SetBounds(0, top, width, std::max(1, bottom - top));
}

// Copes with an unset callback as well as with no open document; both give kNoDocumentDpi, so
// sizes in points can still be converted.
int TFormObjectText::ActiveDpi() const {
  const CMangaEngine* engine = seams_.activeDocument ? seams_.activeDocument() : nullptr;
  return engine != nullptr ? engine->GetDpi() : kNoDocumentDpi;
}

// Runs its body once, guarded by fontsToFill_. Names are added in the order of fonts_, so an index
// from FindIndex is also an index into the combo box. A remembered index past the end, as when
// fonts were removed, selects nothing.
void TFormObjectText::FillFonts() {
  if (!fontsToFill_) return;
  for (int i = 0; i < fonts_.GetCount(); ++i) ComboBoxFont.Items().Add(fonts_.GetName(i));
  if (fonts_.GetCount() > LastFontIndex) ComboBoxFont.SetItemIndex(LastFontIndex);
  fontsToFill_ = false;
}

void TFormObjectText::PrepareAdd(std::uint32_t textColor, std::uint32_t edgeColor) {
  FillFonts();
  Memo.Show();
  Memo.Lines().Clear();
  // Comes after the memo is cleared, since a change of the memo schedules a preview.
  PreviewPending = false;
  TextColor = textColor;
  EdgeColor = edgeColor;
  SpeedButton.SetEnabled(HasRecentFonts());
  DrawSwatches();
}

// While loading_ is set, Preview and SchedulePreview return at once. Without it, a handler fired
// by one of these setters could store half-loaded controls back into an object.
void TFormObjectText::LoadObject(const CMangaVector& object) {
  loading_ = true;
  const CTextBalloon& b = object.text;
  Memo.Lines().Clear();
  CheckBoxBold.SetChecked(b.bold != 0);
  CheckBoxItalic.SetChecked(b.italic != 0);
  CheckBoxUnder.SetChecked(b.under != 0);
  CheckBoxStrike.SetChecked(b.strike != 0);
  CheckBoxColumn.SetChecked(b.column != 0);
  ComboBoxUnit.SetItemIndex(b.unit);
  ComboBoxSize.SetText(TextNumberText(b.charSize));
  ComboBoxCharMargin.SetText(TextNumberText(b.charMargin));
  ComboBoxLineMargin.SetText(TextNumberText(b.lineMargin));
  ComboBoxAlign.SetItemIndex(b.align);
  CheckBoxAA.SetChecked(object.prop.aa);
  TextColor = object.prop.color;
  EdgeColor = b.edgeColor;
  // An edge width of 0 means no edge. The arrows then show 1, a usable start if the user ticks the
  // box.
  CheckBoxEdge.SetChecked(b.edgePixel != 0);
  UpDownEdge.SetPosition(b.edgePixel != 0 ? b.edgePixel : 1);
  // The object holds radians and the dialog whole degrees, the fraction being dropped: 0.8 rad is
  // about 45.8 degrees and shows as 45.
  UpDownRot.SetPosition(TruncateToInt32(b.rotRad * 180.0 / std::numbers::pi));
  int index = -1;
  // A face that is not in the list leaves the font choice as it was.
  if (fonts_.FindIndex(b.faceName, index)) ComboBoxFont.SetItemIndex(index);
  for (const std::string& line : b.lines) Memo.Lines().Add(line);
  LayOut();
  DrawSwatches();
  PreviewPending = false;
  loading_ = false;
}

// Passes the texts on unparsed, so CheckObjectTextValues can judge them without the form and quote
// them in its message.
TObjectTextValues TFormObjectText::Values() const {
  TObjectTextValues v;
  v.sizeText = ComboBoxSize.GetText();
  v.charMarginText = ComboBoxCharMargin.GetText();
  v.lineMarginText = ComboBoxLineMargin.GetText();
  v.rotationText = EditRot.GetText();
  v.edgeText = EditEdge.GetText();
  v.edge = CheckBoxEdge.GetChecked();
  return v;
}

// With withText false, the object's lines and name stay untouched and only the style is written.
void TFormObjectText::StoreObject(CMangaVector& object, bool withText) const {
  CTextBalloon& b = object.text;
  if (withText) {
    const int count = Memo.Lines().Count();
    // An empty memo stores nothing at all, not even the style, because the return comes before the
    // rest.
    if (count == 0) return;
    b.lines.clear();
    for (int i = 0; i < count; ++i) b.AddLine(Memo.Lines().Get(i));
    // The object is named after its first line.
    object.SetName(Memo.Lines().Get(0));
  }
  b.bold = CheckBoxBold.GetChecked() ? 1 : 0;
  b.italic = CheckBoxItalic.GetChecked() ? 1 : 0;
  b.strike = CheckBoxStrike.GetChecked() ? 1 : 0;
  b.under = CheckBoxUnder.GetChecked() ? 1 : 0;
  b.column = CheckBoxColumn.GetChecked() ? 1 : 0;
  // Anything but a pixel choice, including no choice at all, is stored as points.
  b.unit = ComboBoxUnit.GetItemIndex() == kTextUnitPixel ? kTextUnitPixel : kTextUnitPoint;
  object.prop.aa = CheckBoxAA.GetChecked();
  // With nothing chosen the index is -1, which the clamp turns into 0, left.
  b.align = static_cast<std::uint8_t>(std::clamp(ComboBoxAlign.GetItemIndex(), 0, 2));
  object.prop.color = TextColor;
  b.edgeColor = EdgeColor;
  // The off state has no flag of its own: it is stored as width 0, which LoadObject reads back as
  // an unticked box.
  b.edgePixel = CheckBoxEdge.GetChecked() ? UpDownEdge.GetPosition() : 0;
  b.rotRad = UpDownRot.GetPosition() * std::numbers::pi / 180.0;
  // The three numbers together: one refused keeps all of them.
  double size = 0.0, charMargin = 0.0, lineMargin = 0.0;
  if (TryStrToDouble(ComboBoxSize.GetText(), size) && TryStrToDouble(ComboBoxCharMargin.GetText(), charMargin) &&
      TryStrToDouble(ComboBoxLineMargin.GetText(), lineMargin)) {
    b.charSize = size;
    b.charMargin = charMargin;
    b.lineMargin = lineMargin;
  }
  const std::string face = ComboBoxFont.GetText();
  b.SetFont(face.c_str(), fonts_.GetCharSet(face));
}

// On Windows a face name starting with "@" is the variant for vertical writing. Each font change
// sets the box from the name, so a tick made by hand lasts until the next one.
void TFormObjectText::SyncColumnWithFont() { CheckBoxColumn.SetChecked(ComboBoxFont.GetText().starts_with("@")); }

bool TFormObjectText::HasRecentFonts() const {
  for (const std::string& name : recentFonts_) {
    if (!name.empty()) return true;
  }
  return false;
}

void TFormObjectText::SaveSettings(CConfigFile& config) const {
  config.SetNum(kObjectTextSection, "ClientWidth", GetClientWidth());
  config.SetNum(kObjectTextSection, "ClientHeight", GetClientHeight());
  config.SetNum(kObjectTextSection, "LastFontIndex", LastFontIndex);
}

// Only warns and never blocks. Text that is no number counts as size 10, so half-typed input shows
// no stray warning. Also gives the memo the family of the chosen font, which is why FontChanged
// calls it.
void TFormObjectText::UpdateSizeCheck() {
  double size = 10.0;
  if (!TryStrToDouble(ComboBoxSize.GetText(), size)) size = 10.0;
  const double pixels = TextSizePixels(size, ComboBoxUnit.GetItemIndex(), ActiveDpi());
  StatusBar.SetSimpleText(pixels > kTextSizeWarnPixels ? Sjis("最大文字サイズ(512px) を越えています") : std::string());
  int index = -1;
  if (fonts_.FindIndex(ComboBoxFont.GetText(), index)) {
    QFont font = Memo.Widget()->font();
    font.setFamily(QString::fromStdString(fonts_.GetFont(index)->family));
    Memo.Widget()->setFont(font);
  }
}

// Each call starts the wait anew, so a run of keystrokes ends in one preview rather than one for
// each key.
void TFormObjectText::SchedulePreview() {
  if (loading_) return;
  PreviewPending = true;
  editStamp_ = platform::TickMs();
}

void TFormObjectText::TimerTimer() {
  // Compares before acting, so the layout is redone only when the panel's state really changes and
  // not on each tick.
  if (PanelEdge.GetVisible() != CheckBoxEdge.GetChecked()) {
    PanelEdge.SetVisible(CheckBoxEdge.GetChecked());
    LayOut();
  }
  // A hidden memo counts as having text, so OK is then available without any. Otherwise at least
  // one line must not be empty.
  bool text = !Memo.GetVisible();
  for (int i = 0; !text && i < Memo.Lines().Count(); ++i) text = !Memo.Lines().Get(i).empty();
  BitBtnOk.SetEnabled(text);
  // OK's state is set above first because Preview reads it: the first character typed enables OK,
  // and only then can its preview run. The request is dropped even when Preview declines, as with
  // the preview box off.
  if (PreviewPending && platform::TickMs() - editStamp_ > kTextPreviewDelayMs) {
    Preview();
    PreviewPending = false;
  }
}

// Works on the current object itself, not on a copy, and only if it is a text object on a vector
// layer with fewer than two objects selected. OK being disabled means there is no text to show, so
// the object keeps its last state.
void TFormObjectText::Preview() {
  if (loading_ || !CheckBoxPreview.GetChecked() || !BitBtnOk.GetEnabled()) return;
  CMangaEngine* engine = seams_.activeDocument ? seams_.activeDocument() : nullptr;
  CMangaLayer* layer = engine != nullptr ? engine->GetCurrentLayer() : nullptr;
  if (layer == nullptr || layer->kind != kLayerKindVector || layer->objects.CountSelected() >= 2) return;
  // The cast gives null for an object of another class; the kind is tested as well because a
  // CMangaVector need not be text.
  auto* object = dynamic_cast<CMangaVector*>(layer->GetObjectAt(layer->objects.objects.GetCurrentIndex()));
  if (object == nullptr || object->GetKind() != kVectorKindText) return;
  const CWaitCursor wait;
  StoreObject(*object, true);
  // The new values are in the object already; its picture has to be rendered again before the
  // callback is told.
  object->RenderText();
  if (seams_.previewed) seams_.previewed();
}

void TFormObjectText::FontChanged() {
  SyncColumnWithFont();
  UpdateSizeCheck();
  SchedulePreview();
  // Kept for SaveSettings; no selection, -1, is remembered as 0.
  LastFontIndex = std::max(0, ComboBoxFont.GetItemIndex());
}

// Up moves towards the top of the list, so the index falls, and both ends stop: with 16 fonts,
// down from 15 stays at 15. With nothing chosen, -1, either arrow lands on 0.
void TFormObjectText::UpDownFontClick(bool up) {
  const int count = ComboBoxFont.Items().Count();
  if (count == 0) return;
  const int index = ComboBoxFont.GetItemIndex();
  ComboBoxFont.SetItemIndex(up ? std::max(0, index - 1) : std::min(count - 1, index + 1));
  FontChanged();
}

void TFormObjectText::UpDownSizeClick(bool up) {
  const std::optional<std::string> text = StepTextSize(ComboBoxSize.GetText(), up);
  if (!text) return;
  ComboBoxSize.SetText(*text);
  UpdateSizeCheck();
  SchedulePreview();
}

// Serves both spacing lists, the caller passing the one its arrows belong to. Unreadable text is
// left for the user to correct.
void TFormObjectText::UpDownSpacingClick(TComboBox& list, bool up) {
  const std::optional<std::string> text = StepTextSpacing(list.GetText(), up);
  if (!text) return;
  list.SetText(*text);
  UpdateSizeCheck();
  SchedulePreview();
}

// The reference is to TextColor or EdgeColor itself. The new colour must be in the member before
// Preview, because StoreObject and DrawSwatches read the members. A cancelled picker changes
// nothing.
void TFormObjectText::PickColorInto(std::uint32_t& color) {
  TColorRef ref = ArgbToColorRef(color);
  if (PickColor(platform_qt::ToWindowHandle(Widget()), kCcRgbInit | kCcFullOpen | kCcAnyColor, ref)) {
    color = ColorRefToArgb(ref);
    Preview();
  }
  DrawSwatches();
}

void TFormObjectText::PickTextColor() { PickColorInto(TextColor); }

void TFormObjectText::PickEdgeColor() { PickColorInto(EdgeColor); }

// Rebuilds both swatches from the current colours, so either paint box can use it as its paint
// handler and no separate refresh is needed after a colour changes.
void TFormObjectText::DrawSwatches() {
  FillSwatch(ColorSwatch, TextColor);
  FillSwatch(EdgeSwatch, EdgeColor);
  PaintBoxColor.Canvas().Draw(0, 0, ColorSwatch);
  PaintBoxEdge.Canvas().Draw(0, 0, EdgeSwatch);
}

void TFormObjectText::SpeedButtonClick() {
  const CWaitCursor wait;
  const std::string current = ComboBoxFont.GetText();
  // Filled anew at each opening, as the recent names and the current font may have changed. Item i
  // stands for recentFonts_[i], the index SelectRecentFont is given, so empty entries are hidden
  // rather than skipped. The font already in use is shown but disabled.
  for (std::size_t i = 0; i < RecentFontItems.size(); ++i) {
    RecentFontItems[i].SetCaption(recentFonts_[i]);
    RecentFontItems[i].SetVisible(!recentFonts_[i].empty());
    RecentFontItems[i].SetEnabled(recentFonts_[i] != current);
  }
  const QPoint at = QCursor::pos();
  PopupMenu.Popup(at.x(), at.y());
}

void TFormObjectText::SelectRecentFont(int i) {
  if (i < 0 || i >= static_cast<int>(recentFonts_.size())) return;
  int index = -1;
  // A recent font that is no longer in the font list is ignored, leaving the current choice in
  // place.
  if (!fonts_.FindIndex(recentFonts_[static_cast<std::size_t>(i)], index)) return;
  ComboBoxFont.SetItemIndex(index);
  FontChanged();
}

void TFormObjectText::FormShow() {
  UpdateSizeCheck();
  // Must follow UpdateSizeCheck, called above for the memo's font: its size warning is wiped, so
  // the dialog opens with an empty status bar until something changes.
  StatusBar.SetSimpleText("");
  LayOut();
  Timer.SetEnabled(true);
  // Tested first because the dialog can also be shown with the memo hidden.
  if (Memo.GetVisible() && Memo.GetEnabled()) Memo.SetFocus();
}

// On refusal it returns without a modal result, so the dialog stays open with the typed text
// intact. On success it only reports mrOk; it does not call StoreObject.
void TFormObjectText::BitBtnOkClick() {
  if (const std::optional<std::string> refused = CheckObjectTextValues(Values())) {
    Warn(*this, *refused);
    return;
  }
  SetModalResult(mrOk);
}

}  // namespace tesk
