// The new-document dialog.
#include "app/TFormNew.h"

#include "app/CMangaSystem.h"
#include "app/DialogLayout.h"
#include "app/EngineText.h"
#include "app/NewDocumentPreview.h"
#include "core/CConfigFile.h"
#include "core/CFileEnum.h"
#include "core/FileUtil.h"
#include "core/MathUtil.h"
#include "core/PathText.h"
#include "image/ImageStretch.h"
#include "platform/TextConvert.h"
#include "platform_qt/CDesktopServices.h"
#include "core/MessageBox.h"

#include <cstdlib>

namespace tesk {

// Builds the new-document dialog and turns its input into a checked request or a template path.
// SizeEdit joins the size fields, their units and the exact pixel size, which status line, preview
// and request all read. Change handlers call one another's controls, so code that writes fields
// itself raises quiet_ first to keep them from answering. LoadSettings fills the fields before
// use, showing the dialog refills the template list, and after OK the caller takes TakeRequest for
// a size or GetTemplatePath for a template. SaveSettings keeps the last values and the recent
// styles.
TFormNew::TFormNew() {
  SetCaption(Sjis("画像の新規作成"));
  SetClientSize(597, 270);
  SetDialogBorder(*this, true);
  CenterOnScreen(*this);
  PageControl.SetBounds(0, 0, 617, 217);
  TabSheetSize.SetCaption(Sjis("サイズ指定"));
  TabSheetTemplate.SetCaption(Sjis("テンプレートから"));
  const std::pair<TLabel*, const char*> labels[] = {{&LabelWidth, "幅"},       {&LabelHeight, "高さ"},
                                                    {&LabelType, "定型"},      {&LabelReso, "解像度"},
                                                    {&Label4, "dpi"},          {&LabelLayer, "レイヤー"},
                                                    {&LabelStyle, "最近使ったスタイル"},
                                                    {&LabelPreview, "プレビュー"},
                                                    {&LabelPreview2, "プレビュー"},
                                                    {&LabelTemplateFile, "テンプレートファイル"}};
  for (const auto& [label, text] : labels) label->SetCaption(Sjis(text));
  LabelWidth.SetBounds(8, 16, 50, 13);
  LabelHeight.SetBounds(8, 40, 50, 13);
  LabelType.SetBounds(8, 64, 50, 13);
  LabelReso.SetBounds(8, 96, 50, 13);
  Label4.SetBounds(150, 96, 30, 13);
  LabelLayer.SetBounds(8, 120, 50, 13);
  LabelStyle.SetBounds(368, 12, 200, 13);
  LabelPreview.SetBounds(240, 12, 121, 13);
  LabelPreview2.SetBounds(8, 8, 121, 13);
  LabelTemplateFile.SetBounds(140, 8, 241, 13);
  PaintBoxPreview.SetBounds(240, 32, kNewPreviewWidth, kNewPreviewHeight);
  PaintBoxPreview2.SetBounds(8, 28, kNewPreviewWidth, kNewPreviewHeight);
  ListBoxTemplate.SetBounds(140, 28, 241, 125);
  ButtonTemplate.SetBounds(144, 160, 237, 25);
  ButtonTemplate.SetCaption(Sjis("テンプレートフォルダを開く"));
  EditWidth.SetBounds(64, 12, 81, 21);
  EditHeight.SetBounds(64, 36, 81, 21);
  // Sizes are plain numbers, so the input method is kept out of both fields.
  EditWidth.SetImeEnabled(false);
  EditHeight.SetImeEnabled(false);
  for (TComboBox* unit : {&ComboBoxX, &ComboBoxY}) {
    unit->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* name : {"pixel", "cm", "inch"}) unit->Items().Add(name);
  }
  ComboBoxX.SetBounds(152, 12, 73, 21);
  ComboBoxY.SetBounds(152, 36, 73, 21);
  ComboBoxType.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxType.SetBounds(64, 60, 161, 21);
  // The position in this list is the paper's number, which ComboBoxTypeSelect hands to
  // PaperSizeTexts; both must keep the same order.
  for (int i = 0; i < kPaperSizeCount; ++i) ComboBoxType.Items().Add(Sjis(PaperSizeItem(i)));
  ComboBoxDpi.SetBounds(64, 92, 81, 21);
  for (const char* dpi : {"1200", "720", "600", "350", "300", "150", "96"}) ComboBoxDpi.Items().Add(dpi);
  ComboBoxDpi.SetText("600");
  ComboBoxLayer.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxLayer.SetBounds(64, 116, 161, 21);
  // The position in this list is what gets saved as "Layer" and passed to CheckNewDocument, so
  // entries can't be reordered freely. LoadSettings accepts 0 to 3 to match these four.
  for (const char* kind : {"1bpp (モノクロ)", "8bpp (グレースケール)", "32bpp (カラー)", "Vector"}) {
    ComboBoxLayer.Items().Add(Sjis(kind));
  }
  ComboBoxLayer.SetItemIndex(2);
  ListBoxStyle.SetBounds(368, 32, 213, 125);
  ButtonDelete.SetBounds(478, 163, 103, 25);
  ButtonDelete.SetCaption(Sjis("スタイルの削除"));
  ButtonDelete.SetEnabled(false);
  BitBtnOk.SetBounds(181, 221, 101, 25);
  BitBtnOk.SetCaption("OK");
  BitBtnOk.ModalResult = mrOk;
  BitBtnOk.SetDefault(true);
  BitBtnCancel.SetBounds(285, 221, 101, 25);
  BitBtnCancel.SetCaption(Sjis("キャンセル"));
  BitBtnCancel.ModalResult = mrCancel;
  BitBtnCancel.SetCancel(true);
  StatusBar.SetSimplePanel(true);

  // Bound before Set, which works on these controls. The start values are the same 1000 x 1000
  // pixels at 600 dpi that LoadSettings falls back to.
  SizeEdit.Bind(&EditWidth, &ComboBoxX, &EditHeight, &ComboBoxY);
  quiet_ = true;
  SizeEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 1000.0, 1000.0, 600);
  quiet_ = false;

  ComboBoxX.OnChange = [this] {
    if (const auto dpi = Dpi()) SizeEdit.OnWidthUnitChange(*dpi);
    UpdateStatus();
  };
  ComboBoxY.OnChange = [this] {
    if (const auto dpi = Dpi()) SizeEdit.OnHeightUnitChange(*dpi);
    UpdateStatus();
  };
  EditWidth.OnChange = [this] { EditWidthChange(); };
  EditHeight.OnChange = [this] { EditHeightChange(); };
  ComboBoxType.OnChange = [this] { ComboBoxTypeSelect(); };
  ComboBoxDpi.OnChange = [this] { ComboBoxDpiChange(); };
  ListBoxStyle.OnClick = [this] { ListBoxStyleClick(); };
  ButtonDelete.OnClick = [this] { DeleteSelectedStyle(); };
  ListBoxStyle.OnKeyDown = [this](std::uint16_t& key, TShiftState) {
    if (key == 0x2E) DeleteSelectedStyle();  // Delete
  };
  ListBoxTemplate.OnClick = [this] { ListBoxTemplateClick(); };
  // Ends the dialog as OK does, but a double click on the empty part of the list has no selection
  // and is ignored.
  ListBoxTemplate.OnDblClick = [this] {
    if (ListBoxTemplate.GetItemIndex() >= 0) SetModalResult(mrOk);
  };
  ButtonTemplate.OnClick = [this] {
    const CWaitCursor wait;
    platform_qt::OpenLocalFolder(TemplateFolder);
  };
  PageControl.OnChange = [this] { PageControlChange(); };
  // Both boxes draw the same image, since just one page is visible at a time and PaintPreview
  // fills it for that page.
  PaintBoxPreview.OnPaint = [this] { PaintBoxPreview.Canvas().Draw(0, 0, PreviewImage); };
  PaintBoxPreview2.OnPaint = [this] { PaintBoxPreview2.Canvas().Draw(0, 0, PreviewImage); };
  OnShow = [this] { FormActivate(); };
  UpdateStatus();
  PaintPreview();
}

// Empty when the text can't be read as a resolution, so each caller decides between skipping its
// conversion and using a substitute.
std::optional<int> TFormNew::Dpi() const { return ParseResolutionText(ComboBoxDpi.GetText()); }

// Stored sizes are pixels, so they are set in pixel units first and the saved units are chosen
// afterwards: 6000 pixels at 600 dpi then appear as 10 inch. A missing entry keeps its default, a
// resolution outside 1 to 10000 or a layer outside 0 to 3 is ignored, and an unknown unit becomes
// pixel. quiet_ stays up until resolution, size and units agree.
void TFormNew::LoadSettings(CConfigFile& config, const std::string& stylePath) {
  quiet_ = true;
  int dpi = 600;
  double width = 1000.0;
  double height = 1000.0;
  std::int32_t value = 0;
  if (config.GetNum("NewWindow", "Width", &value)) width = value;
  if (config.GetNum("NewWindow", "Height", &value)) height = value;
  if (config.GetNum("NewWindow", "Dpi", &value) && value >= 1 && value <= 10000) dpi = value;
  if (config.GetNum("NewWindow", "Layer", &value) && value >= 0 && value <= 3) ComboBoxLayer.SetItemIndex(value);
  std::int32_t unitX = 0;
  std::int32_t unitY = 0;
  config.GetNum("NewWindow", "UnitX", &unitX);
  config.GetNum("NewWindow", "UnitY", &unitY);
  ComboBoxDpi.SetText(std::to_string(dpi));
  SizeEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, width, height, dpi);
  SizeEdit.SetWidthUnit(unitX >= 0 && unitX <= 2 ? unitX : 0, dpi);
  SizeEdit.SetHeightUnit(unitY >= 0 && unitY <= 2 ? unitY : 0, dpi);
  quiet_ = false;
  // Without a style file the styles already held are kept, and the list is built from them.
  if (IsFileExists(stylePath)) Styles.Load(stylePath);
  RebuildStyleList();
  UpdateStatus();
}

// Fractions of a pixel are dropped: 21.0 cm at 300 dpi is 2480.3 pixels and is saved as 2480, so
// it returns as about 20.997 cm. An unreadable resolution is saved as 600.
void TFormNew::SaveSettings(CConfigFile& config, const std::string& stylePath) const {
  config.SetNum("NewWindow", "UnitX", SizeEdit.WidthUnit);
  config.SetNum("NewWindow", "UnitY", SizeEdit.HeightUnit);
  config.SetNum("NewWindow", "Width", static_cast<int>(SizeEdit.WidthPixels));
  config.SetNum("NewWindow", "Height", static_cast<int>(SizeEdit.HeightPixels));
  config.SetNum("NewWindow", "Dpi", Dpi().value_or(600));
  config.SetNum("NewWindow", "Layer", ComboBoxLayer.GetItemIndex());
  Styles.Save(stylePath);
}

// Writes the paper's size in centimetres into both fields. Without quiet_ those writes would reach
// EditWidthChange and EditHeightChange, which clear the paper selection the user has just made.
void TFormNew::ComboBoxTypeSelect() {
  if (quiet_) return;
  const int index = ComboBoxType.GetItemIndex();
  if (index < 0) return;
  std::string width;
  std::string height;
  PaperSizeTexts(index, width, height);
  const auto dpi = Dpi();
  if (!dpi) return;
  quiet_ = true;
  SizeEdit.Set(CUnitSizeEdit::kCm, CUnitSizeEdit::kCm, std::strtod(width.c_str(), nullptr),
               std::strtod(height.c_str(), nullptr), *dpi);
  // The paper's own texts, as its row gives them ("21.0", not "21").
  EditWidth.SetText(width);
  EditHeight.SetText(height);
  quiet_ = false;
  UpdateStatus();
  PaintPreview();
}

// ApplyResolution may rewrite the size fields, hence quiet_ around it. The paper choice is cleared
// even if the text is no resolution yet, as happens halfway through typing.
void TFormNew::ComboBoxDpiChange() {
  if (quiet_) return;
  if (const auto dpi = Dpi(); dpi && *dpi >= 1) {
    quiet_ = true;
    SizeEdit.ApplyResolution(*dpi);
    quiet_ = false;
  }
  ComboBoxType.SetItemIndex(-1);
  UpdateStatus();
  PaintPreview();
}

// A typed width no longer stands for the chosen paper, so that selection is dropped. While the
// resolution is unreadable the field isn't read, and the previous pixel size stays in the status
// line and preview.
void TFormNew::EditWidthChange() {
  if (quiet_) return;
  if (const auto dpi = Dpi()) SizeEdit.ReadWidth(*dpi);
  ComboBoxType.SetItemIndex(-1);
  UpdateStatus();
  PaintPreview();
}

void TFormNew::EditHeightChange() {
  if (quiet_) return;
  if (const auto dpi = Dpi()) SizeEdit.ReadHeight(*dpi);
  ComboBoxType.SetItemIndex(-1);
  UpdateStatus();
  PaintPreview();
}

// Restores the style's resolution, units and numbers together under quiet_, so no handler converts
// a half-changed set. The layer kind is not part of a style here and keeps its current choice.
void TFormNew::ListBoxStyleClick() {
  const int index = ListBoxStyle.GetItemIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= Styles.styles.size()) return;
  const TMangaStyle& style = Styles.styles[static_cast<std::size_t>(index)];
  ButtonDelete.SetEnabled(true);
  quiet_ = true;
  ComboBoxDpi.SetText(std::to_string(style.dpi));
  SizeEdit.Set(style.widthUnit, style.heightUnit, style.width, style.height, style.dpi);
  ComboBoxType.SetItemIndex(-1);
  quiet_ = false;
  UpdateStatus();
  PaintPreview();
}

// Reached from the Delete key as well as the button, so it tests the selection itself. Rebuilding
// the list leaves no row selected, and the button is disabled to match.
void TFormNew::DeleteSelectedStyle() {
  const int index = ListBoxStyle.GetItemIndex();
  if (index < 0) return;
  Styles.Delete(index);
  RebuildStyleList();
  ButtonDelete.SetEnabled(false);
}

// Rows follow the order of Styles.styles one to one, which lets the click and delete handlers use
// the row number as the style's index. Call this after each change to the styles.
void TFormNew::RebuildStyleList() {
  ListBoxStyle.Items().Clear();
  for (const TMangaStyle& style : Styles.styles) ListBoxStyle.Items().Add(Sjis(StyleListLine(style)));
}

// Shows the pixel size on the size page, the selected template's size on the template page, or a
// hint there while nothing is selected.
void TFormNew::UpdateStatus() {
  if (!IsTemplatePage()) {
    StatusBar.SetSimpleText(NewDocumentStatusText(SizeEdit.WidthPixels, SizeEdit.HeightPixels));
  } else if (ListBoxTemplate.GetItemIndex() >= 0) {
    StatusBar.SetSimpleText(std::to_string(TemplateWidth) + " * " + std::to_string(TemplateHeight) + " pixel");
  } else {
    StatusBar.SetSimpleText(Sjis("テンプレートフォルダに置いたvkp形式のファイルを元に、新規作成します"));
  }
}

// Fills the shared image for the visible page, then asks that page's box to repaint, which copies
// it to the screen. Sizes are rounded half away from zero, so 2480.5 draws as 2481, whereas
// SaveSettings cuts the fraction off.
void TFormNew::PaintPreview() {
  if (IsTemplatePage()) {
    DrawTemplatePreview(PreviewImage, ListBoxTemplate.GetItemIndex() >= 0 ? &TemplateImage : nullptr);
    PaintBoxPreview2.Invalidate();
  } else {
    DrawSizePreview(PreviewImage, static_cast<int>(RoundHalfAway(SizeEdit.WidthPixels)),
                    static_cast<int>(RoundHalfAway(SizeEdit.HeightPixels)),
                    Dpi().value_or(0));
    PaintBoxPreview.Invalidate();
  }
}

// Runs at each showing, so template files added since the last time appear. It drops the old
// selection, and the page update after it sets the OK button accordingly.
void TFormNew::FormActivate() {
  FillTemplateList();
  PageControlChange();
}

void TFormNew::PageControlChange() {
  if (!IsTemplatePage()) {
    EditWidth.SetFocus();
    EditWidth.SelectAll();
  }
  UpdateOkButton();
  UpdateStatus();
  PaintPreview();
}

// templateFiles_ runs parallel to the list rows and is indexed by them. Both are emptied before
// the folder test, so an unset folder leaves no stale names behind.
void TFormNew::FillTemplateList() {
  const CWaitCursor wait;
  ListBoxTemplate.Items().Clear();
  templateFiles_.clear();
  if (TemplateFolder.empty()) return;
  CFileEnum files;
  files.AddExtension(".vkp");
  files.Enumerate(TemplateFolder, false);
  for (std::int32_t i = 0; i < files.GetCount(); ++i) {
    // The list shows engine text; the path keeps the file system's bytes.
    templateFiles_.push_back(GetFileNameOf(files.GetFile(i)));
    ListBoxTemplate.Items().Add(Sjis(templateFiles_.back()));
  }
}

// Folder and name are simply joined, so TemplateFolder has to end with a separator. The file is
// tested again because it may have been removed since the list was filled.
void TFormNew::ListBoxTemplateClick() {
  const int index = ListBoxTemplate.GetItemIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= templateFiles_.size()) return;
  const std::string path = TemplateFolder + templateFiles_[static_cast<std::size_t>(index)];
  if (!IsFileExists(path) || GetLowerFileExt(path) != ".vkp") return;
  CImage32 thumbnail;
  int width = 0;
  int height = 0;
  bool read = false;
  try {
    // An unset reader counts as a failed read instead of being called.
    read = ReadThumbnail && ReadThumbnail(thumbnail, path, width, height);
  } catch (...) {
    read = false;  // a file that cannot be read keeps the previous picture
  }
  // Size and picture are replaced together and only after a successful read with a non-empty
  // thumbnail. The thumbnail is scaled once to fit the preview box with its proportions kept, so
  // repainting needs no further scaling from the file.
  if (read && thumbnail.GetWidth() >= 1 && thumbnail.GetHeight() >= 1) {
    TemplateWidth = width;
    TemplateHeight = height;
    int w = 0;
    int h = 0;
    FitAspect(thumbnail.GetWidth(), thumbnail.GetHeight(), kNewPreviewWidth, kNewPreviewHeight, w, h);
    TemplateImage.Resize(w, h);
    TemplateImage.Stretch(thumbnail, kStretchAreaAverage, nullptr);
  }
  PaintPreview();
  UpdateOkButton();
  UpdateStatus();
}

// The size page leaves OK enabled whatever the fields hold, since TakeRequest refuses a bad size
// with a message. The template page has no such later message here, so it requires a selected row.
void TFormNew::UpdateOkButton() {
  BitBtnOk.SetEnabled(!IsTemplatePage() ||
                      (ListBoxTemplate.Items().Count() > 0 && ListBoxTemplate.GetItemIndex() >= 0));
}

// Looks at the disk at the moment of the call, so a template deleted while the dialog was open
// gives an empty string, as does having no selection.
std::string TFormNew::GetTemplatePath() const {
  const int index = ListBoxTemplate.GetItemIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= templateFiles_.size()) return std::string();
  const std::string path = TemplateFolder + templateFiles_[static_cast<std::size_t>(index)];
  return IsFileExists(path) ? path : std::string();
}

std::optional<TNewDocumentRequest> TFormNew::TakeRequest(std::string& message) {
  std::string utf8;
  // The edits as they read now: a text that is not a size counts as no size.
  double width = 0.0;
  // Width and height stay 0 unless their field reads properly, so a stale SizeEdit value from
  // before the bad text can't slip into the request. They are passed on as 0 when the resolution
  // is unreadable too.
  double height = 0.0;
  if (const auto dpi = Dpi(); dpi && *dpi >= 1) {
    quiet_ = true;
    if (SizeEdit.ReadWidth(*dpi)) width = SizeEdit.WidthPixels;
    if (SizeEdit.ReadHeight(*dpi)) height = SizeEdit.HeightPixels;
    quiet_ = false;
  }
  // On refusal the reason comes back in UTF-8 and is converted for the caller, and no style is
  // recorded.
  auto request = CheckNewDocument(width, height, ComboBoxDpi.GetText(), ComboBoxLayer.GetItemIndex(), utf8);
  if (!request) {
    message = Sjis(utf8);
    return std::nullopt;
  }
  // The style keeps the numbers as typed with their units, not pixels, so 21.0 cm comes back as 21
  // cm without rounding. Adding it changes the stored styles, hence the rebuilt list.
  TMangaStyle style;
  style.width = std::strtod(EditWidth.GetText().c_str(), nullptr);
  style.height = std::strtod(EditHeight.GetText().c_str(), nullptr);
  style.widthUnit = SizeEdit.WidthUnit;
  style.heightUnit = SizeEdit.HeightUnit;
  style.dpi = request->dpi;
  Styles.AddStyle(style);
  RebuildStyleList();
  return request;
}

}  // namespace tesk
