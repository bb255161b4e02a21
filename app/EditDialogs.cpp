// The resample, canvas size and rasterise option dialogs.
#include "app/EditDialogs.h"

#include "app/DialogLayout.h"
#include "core/MessageBox.h"
#include "core/XmlAccess.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

using platform::Utf8ToSjis;

// Lays out three option dialogs and keeps the size fields of the first two in step with each
// other. The caller prepares a dialog with its document before showing it; from then on each key
// release reads a field into SizeEdit, which holds the sizes in pixels, and the aspect lock
// derives the other side from those pixels. The canvas size dialog also draws its anchor grid and
// preview from the same values. In both, OK closes the dialog only after every field has been read
// again. The rasterise dialog offers only fixed choices and needs no such check.
constexpr const char* kUnits[] = {"pixel", "cm", "inch", "%"};

// One size row: label, edit (no input method) and unit list at item 0.
void MakeSizeRow(TLabel& label, const char* caption, TEdit& edit, TComboBox& units, int left, int top) {
  label.SetBounds(left, top + 4, 40, 13);
  label.SetCaption(Utf8ToSjis(caption));
  edit.SetBounds(left + 44, top, 73, 21);
  edit.SetText("512");
  edit.Widget()->setAttribute(Qt::WA_InputMethodEnabled, false);
  units.SetBounds(left + 124, top, 65, 21);
  units.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* unit : kUnits) units.Items().Add(unit);
  units.SetItemIndex(0);
}

// Both edits must hold numbers that fit a canvas side once in pixels.
bool ReadSizes(CUnitSizeEdit& edit, int dpi, std::string& message) {
  // Stops at the first field that cannot be read, focuses it and quotes its text. Reading both
  // again also picks up text changed without a key release, such as a paste with the mouse.
  for (TEdit* field : {edit.WidthEdit, edit.HeightEdit}) {
    const bool read = field == edit.WidthEdit ? edit.ReadWidth(dpi) : edit.ReadHeight(dpi);
    if (!read) {
      message = NotANumberText(field->GetText());
      field->SetFocus();
      return false;
    }
  }
  return true;
}

}  // namespace

// Only the fixed wording is converted; the quoted text goes in as it is and must already be
// Shift_JIS.
std::string NotANumberText(const std::string& text) { return "'" + text + Utf8ToSjis("' は正しい数値ではありません"); }

std::string NotAnIntegerText(const std::string& text) {
  return "'" + text + Utf8ToSjis("' は正しい整数値ではありません");
}

// --- Resample ---

TFormResample::TFormResample() {
  MakeDialog(*this, "画像解像度の変更", 216, 168);
  MakeSizeRow(LabelWidth, "幅", EditWidth, ComboBoxX, 8, 8);
  MakeSizeRow(LabelHeight, "高さ", EditHeight, ComboBoxY, 8, 36);
  CheckBoxAspect.SetBounds(52, 62, 150, 17);
  CheckBoxAspect.SetCaption(Utf8ToSjis("縦横比を固定"));
  CheckBoxAspect.SetChecked(true);
  LabelReso.SetBounds(8, 90, 40, 13);
  LabelReso.SetCaption(Utf8ToSjis("解像度"));
  EditDpi.SetBounds(52, 86, 73, 21);
  EditDpi.Widget()->setAttribute(Qt::WA_InputMethodEnabled, false);
  Label3.SetBounds(132, 90, 30, 13);
  Label3.SetCaption("dpi");
  MakeButtons(BitBtnOk, BitBtnCancel, 20, 116);
  BitBtnOk.ModalResult = mrNone;  // OK checks the edits first
  BitBtnOk.OnClick = [this] { OkClick(); };
  StatusBar.SetSimplePanel(true);
  SizeEdit.Bind(&EditWidth, &ComboBoxX, &EditHeight, &ComboBoxY);
  EditWidth.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditWidthKeyUp(); };
  EditHeight.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditHeightKeyUp(); };
  EditDpi.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditDpiKeyUp(); };
  ComboBoxX.OnChange = [this] { ComboBoxXSelect(); };
  ComboBoxY.OnChange = [this] { ComboBoxYSelect(); };
  OnShow = [this] { FocusAll(EditWidth); };
}

// Call before showing the dialog. Without a document the resolution falls back to 600 dpi, and the
// aspect lock has no reference to work from.
void TFormResample::Prepare(CMangaEngine* document, int width, int height, int referenceMode,
                            const std::string& caption, bool dpiEnabled) {
  const int dpi = document != nullptr ? document->GetDpi() : 600;
  // The two Sync methods do nothing while this is set, so filling the fields cannot make one side
  // recalculate the other.
  Suppress = true;
  Document = document;
  SizeEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, width, height, dpi);
  Suppress = false;
  ReferenceMode = referenceMode;
  SetCaption(caption);
  EditDpi.SetText(std::to_string(dpi));
  EditDpi.SetEnabled(dpiEnabled);
}

// Empty when the text is not an integer. Zero and negative numbers come through, so EditDpiKeyUp
// and Validate test for at least 1 themselves.
std::optional<int> TFormResample::GetDpi() const {
  std::int32_t value = 0;
  if (!TryStrToInt(EditDpi.GetText(), value)) return std::nullopt;
  return value;
}

bool TFormResample::ReferenceSize(double& width, double& height) const {
  if (Document == nullptr) return false;
  // Mode 1 takes the proportions from the current layer, any other value from the whole document.
  if (ReferenceMode == 1) {
    const CMangaLayer* layer = Document->GetCurrentLayer();
    if (layer == nullptr) return false;
    width = layer->GetWidth();
    height = layer->GetHeight();
  } else {
    width = Document->GetWidth();
    height = Document->GetHeight();
  }
  // Refusing an empty side here keeps the divisions in the Sync methods away from zero.
  return width > 0 && height > 0;
}

void TFormResample::SyncHeightFromWidth(int dpi) {
  double rw = 0, rh = 0;
  if (Suppress || !CheckBoxAspect.GetChecked() || !ReferenceSize(rw, rh)) return;
  // With a 1000 x 1500 reference, a width of 500 pixels sets the height to 750. The proportion
  // comes from the reference rather than the previous fields, so rounding does not build up while
  // typing.
  SizeEdit.SetHeightPixels(SizeEdit.WidthPixels * rh / rw, dpi);
}

void TFormResample::SyncWidthFromHeight(int dpi) {
  double rw = 0, rh = 0;
  if (Suppress || !CheckBoxAspect.GetChecked() || !ReferenceSize(rw, rh)) return;
  SizeEdit.SetWidthPixels(SizeEdit.HeightPixels * rw / rh, dpi);
}

void TFormResample::EditWidthKeyUp() {
  const std::optional<int> dpi = GetDpi();
  // A half-typed number that cannot be read leaves the other side as it was.
  if (dpi && SizeEdit.ReadWidth(*dpi)) SyncHeightFromWidth(*dpi);
}

void TFormResample::EditHeightKeyUp() {
  const std::optional<int> dpi = GetDpi();
  if (dpi && SizeEdit.ReadHeight(*dpi)) SyncWidthFromHeight(*dpi);
}

// Both sizes always share one unit.
void TFormResample::ComboBoxXSelect() {
  const std::optional<int> dpi = GetDpi();
  if (!dpi) return;
  SizeEdit.OnWidthUnitChange(*dpi);
  // The other list is moved to the new unit before the height is told of the change, because that
  // call is given only the resolution.
  ComboBoxY.SetItemIndex(ComboBoxX.GetItemIndex());
  SizeEdit.OnHeightUnitChange(*dpi);
}

void TFormResample::ComboBoxYSelect() {
  const std::optional<int> dpi = GetDpi();
  if (!dpi) return;
  SizeEdit.OnHeightUnitChange(*dpi);
  ComboBoxX.SetItemIndex(ComboBoxY.GetItemIndex());
  SizeEdit.OnWidthUnitChange(*dpi);
}

void TFormResample::EditDpiKeyUp() {
  const std::optional<int> dpi = GetDpi();
  // While the field is being retyped it may be empty or hold 0; the sizes then wait for a usable
  // resolution.
  if (dpi && *dpi >= 1) SizeEdit.ApplyResolution(*dpi);
}

bool TFormResample::Validate(std::string& message) {
  const std::optional<int> dpi = GetDpi();
  // The resolution is checked first because reading the sizes depends on it.
  if (!dpi || *dpi < 1) {
    message = NotAnIntegerText(EditDpi.GetText());
    // Prepare may have disabled this field, in which case the message appears without moving the
    // focus.
    if (EditDpi.GetEnabled()) EditDpi.SetFocus();
    return false;
  }
  return ReadSizes(SizeEdit, *dpi, message);
}

void TFormResample::OkClick() {
  std::string message;
  // On failure the dialog stays open with the user's entries, and the modal result is left unset.
  if (!Validate(message)) {
    Warn(*this, message);
    return;
  }
  SetModalResult(mrOk);
}

// --- Canvas size ---

TFormResize2::TFormResize2() {
  MakeDialog(*this, "画像サイズの変更", 344, 184);
  PaintBox2.SetBounds(8, 8, 125, 137);
  LabelDatums.SetBounds(144, 8, 40, 13);
  LabelDatums.SetCaption(Utf8ToSjis("基準"));
  PaintBox.SetBounds(188, 8, 60, 60);
  MakeSizeRow(LabelWidth, "幅", EditWidth, ComboBoxX, 140, 76);
  MakeSizeRow(LabelHeight, "高さ", EditHeight, ComboBoxY, 140, 102);
  CheckBoxAspect.SetBounds(184, 128, 150, 17);
  CheckBoxAspect.SetCaption(Utf8ToSjis("縦横比を固定"));
  MakeButtons(BitBtnOk, BitBtnCancel, 160, 150);
  BitBtnOk.SetBounds(160, 150, 81, 25);
  // Without a modal result of its own the button cannot close the dialog before OkClick has
  // validated the sizes.
  BitBtnOk.ModalResult = mrNone;
  BitBtnOk.OnClick = [this] { OkClick(); };
  StatusBar.SetSimplePanel(true);
  SizeEdit.Bind(&EditWidth, &ComboBoxX, &EditHeight, &ComboBoxY);
  // The drawing and the hit test work from the image sizes, so these must match the paint boxes:
  // the 60-pixel anchor box gives three cells of 20.
  AnchorImage.Resize(PaintBox.GetWidth(), PaintBox.GetHeight());
  PreviewImage.Resize(PaintBox2.GetWidth(), PaintBox2.GetHeight());
  // A single pixel stands in until PrepareThumbnail succeeds, so the panels can be drawn without a
  // document.
  Thumbnail.Resize(1, 1);
  EditWidth.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditWidthKeyUp(); };
  EditHeight.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditHeightKeyUp(); };
  ComboBoxX.OnChange = [this] {
    SizeEdit.OnWidthUnitChange(Dpi());
    DrawPanels();
  };
  ComboBoxY.OnChange = [this] {
    SizeEdit.OnHeightUnitChange(Dpi());
    DrawPanels();
  };
  PaintBox.OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { PaintBoxMouseDown(x, y); };
  PaintBox.OnPaint = [this] { DrawPanels(); };
  PaintBox2.OnPaint = [this] { DrawPanels(); };
  OnShow = [this] { FocusAll(EditWidth); };
}

// This dialog has no resolution field; the document's own value converts the units, or 600 when
// there is none.
int TFormResize2::Dpi() const { return Document != nullptr ? Document->GetDpi() : 600; }

void TFormResize2::Prepare(CMangaEngine* document, const std::string& caption) {
  SetCaption(caption);
  Document = document;
  // Without a document the size fields keep what they held before.
  if (document != nullptr) {
    SizeEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, document->GetWidth(), document->GetHeight(),
                 document->GetDpi());
  }
  PrepareThumbnail();
}

void TFormResize2::PrepareThumbnail() {
  // Leaving early keeps the previous thumbnail and scales; a document with an empty side would
  // otherwise divide by zero below.
  if (Document == nullptr || Document->GetWidth() <= 0 || Document->GetHeight() <= 0) return;
  NRECT fit;
  FitAspectRect(PreviewImage.GetWidth(), PreviewImage.GetHeight(), Document->GetWidth(), Document->GetHeight(), fit);
  // A very long, thin page can shrink to a side of less than one pixel, so each side is held at 1
  // or more.
  if (!Thumbnail.Resize(std::max(1, fit.width), std::max(1, fit.height))) return;
  // The scales come from the thumbnail's final size, separately for each axis, since whole pixels
  // make the two differ slightly. A 1000-pixel page in a 125-pixel thumbnail gives 0.125.
  ScaleX = static_cast<double>(Thumbnail.GetWidth()) / Document->GetWidth();
  ScaleY = static_cast<double>(Thumbnail.GetHeight()) / Document->GetHeight();
  RenderDocumentThumbnail(Document, &Thumbnail);
}

NRECT TFormResize2::OutlineRect() const {
  // Must centre exactly as DrawPanels does, or the outline drifts off the thumbnail. A 125-pixel
  // box with a 97-pixel thumbnail gives 62 - 48 = 14.
  const int ox = PreviewImage.GetWidth() / 2 - Thumbnail.GetWidth() / 2;
  const int oy = PreviewImage.GetHeight() / 2 - Thumbnail.GetHeight() / 2;
  const double limit = 1e9;  // a size the edit could not hold anyway
  // Clamped before the cast, because a double beyond the int range has no defined conversion.
  const int w = static_cast<int>(std::clamp(SizeEdit.WidthPixels, -limit, limit));
  const int h = static_cast<int>(std::clamp(SizeEdit.HeightPixels, -limit, limit));
  int dx = 0, dy = 0;
  // The offset is asked for in document pixels with the current anchor; without a document it
  // stays 0 and the outline starts at the thumbnail's corner.
  if (Document != nullptr) Document->GetResizeOffset(w, h, Anchor, dx, dy);
  // Document pixels are scaled first and the centring added after: at a scale of 0.1, an offset of
  // 100 moves the outline 10 pixels from the thumbnail's corner, and a width of 500 draws 50 wide.
  return NRECT(static_cast<int>(dx * ScaleX + ox), static_cast<int>(dy * ScaleY + oy), static_cast<int>(w * ScaleX),
               static_cast<int>(h * ScaleY));
}

// Either box's paint event redraws both, so the marked anchor and the outline that depends on it
// never disagree.
void TFormResize2::DrawPanels() {
  const int cell = AnchorImage.GetWidth() / 3;
  AnchorImage.Fill(0xFFFFFFFFu);
  // Anchors run row by row from 0 to 8: anchor 5 is column 2, row 1, and with cells of 20 its
  // square starts at (40, 20).
  CImage32::DrawRect(AnchorImage, Anchor % 3 * cell, Anchor / 3 * cell, cell, cell, TPaintColor{0xFFFF0000u, 128});
  AnchorImage.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Client()), 0, 0);
  PreviewImage.Fill(0xFF808080u);
  const int ox = PreviewImage.GetWidth() / 2 - Thumbnail.GetWidth() / 2;
  const int oy = PreviewImage.GetHeight() / 2 - Thumbnail.GetHeight() / 2;
  PreviewImage.BltImage(TBltInfo32{}, ox, oy, Thumbnail);
  // Drawn after the thumbnail so that the red frame stays visible where the new canvas is smaller
  // than the page.
  const NRECT outline = OutlineRect();
  CImage32::DrawRect(PreviewImage, outline.x, outline.y, outline.width, outline.height,
                     TPaintColor{0xFFFF0000u, 255});
  PreviewImage.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox2.Client()), 0, 0);
}

void TFormResize2::PaintBoxMouseDown(int x, int y) {
  const int cell = std::max(1, AnchorImage.GetWidth() / 3);
  // Clamped because a click on the far edge, or a remainder left by the division into thirds,
  // would give column 3; the cell is at least 1 so that the division holds.
  const int column = std::clamp(x / cell, 0, 2);
  const int row = std::clamp(y / cell, 0, 2);
  Anchor = row * 3 + column;
  DrawPanels();
}

void TFormResize2::EditWidthKeyUp() {
  // An unreadable entry leaves both the other side and the preview unchanged.
  if (!SizeEdit.ReadWidth(Dpi())) return;
  // Only the divisor needs testing. For a 2000 x 3000 document a width of 1000 sets the height to
  // 1500.
  if (CheckBoxAspect.GetChecked() && Document != nullptr && Document->GetWidth() > 0) {
    SizeEdit.SetHeightPixels(SizeEdit.WidthPixels * Document->GetHeight() / Document->GetWidth(), Dpi());
  }
  // Also needed with the aspect lock off, since the outline follows the typed width alone.
  DrawPanels();
}

void TFormResize2::EditHeightKeyUp() {
  if (!SizeEdit.ReadHeight(Dpi())) return;
  if (CheckBoxAspect.GetChecked() && Document != nullptr && Document->GetHeight() > 0) {
    SizeEdit.SetWidthPixels(SizeEdit.HeightPixels * Document->GetWidth() / Document->GetHeight(), Dpi());
  }
  DrawPanels();
}

bool TFormResize2::Validate(std::string& message) { return ReadSizes(SizeEdit, Dpi(), message); }

void TFormResize2::OkClick() {
  std::string message;
  if (!Validate(message)) {
    Warn(*this, message);
    return;
  }
  SetModalResult(mrOk);
}

// --- Rasterise options ---

TFormRasterizeOption::TFormRasterizeOption() {
  MakeDialog(*this, "ラスタライズオプション", 222, 140);
  LabelBpp.SetBounds(8, 12, 48, 13);
  LabelBpp.SetCaption(Utf8ToSjis("色深度"));
  ComboBoxBpp.SetBounds(60, 8, 154, 21);
  ComboBoxBpp.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"32bpp (カラー)", "8bpp (グレースケール)"}) ComboBoxBpp.Items().Add(Utf8ToSjis(item));
  ComboBoxBpp.SetItemIndex(0);
  CheckBoxColor.SetBounds(8, 40, 206, 17);
  CheckBoxColor.SetCaption(Utf8ToSjis("レイヤーカラーを黒か白に強制する"));
  CheckBoxHalftone.SetBounds(8, 62, 206, 17);
  CheckBoxHalftone.SetCaption(Utf8ToSjis("ハーフトーン情報を無視する"));
  // OK gets no click handler here, unlike in the dialogs above: a fixed list and check boxes
  // cannot hold an invalid entry.
  MakeButtons(BitBtnOk, BitBtnCancel, 22, 90);
  StatusBar.SetSimplePanel(true);
  OnShow = [this] { FormActivate(); };
}

void TFormRasterizeOption::FormActivate() {
  // A disabled control cannot take the focus, so it is tested first.
  if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
}

// Fixes the depth to item 1, 8-bit grey, and locks the list so the user cannot change it. No
// method here unlocks it again, so the choice stays with this dialog object.
void TFormRasterizeOption::PrepareForPrint() {
  ComboBoxBpp.SetEnabled(false);
  ComboBoxBpp.SetItemIndex(1);
  CheckBoxHalftone.SetEnabled(true);
}

}  // namespace tesk
