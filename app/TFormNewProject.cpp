// The project dialog.
#include "app/TFormNewProject.h"

#include "app/DialogLayout.h"
#include "app/NewDocumentRules.h"
#include "project/CMangaViewProject.h"
#include "platform/TextConvert.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace tesk {
namespace {

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// The whole text as a finite number; nullopt otherwise.
std::optional<double> ParseReal(const std::string& text) {
  if (text.empty() || text.front() == ' ') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void PresetTexts(int index, std::string& width, std::string& height) {
  width = "10.0";
  height = "10.0";
  if (index == 0) {
    width = "25.8";
    height = "36.4";
  } else if (index == 1) {
    width = "21.0";
    height = "29.8";
  }
}

}  // namespace

TFormNewProject::TFormNewProject() {
  MakeDialog(*this, "プロジェクトxxxx", 448, 254);
  GroupProject.SetCaption(Sjis("プロジェクト設定"));
  GroupProject.SetBounds(8, 8, 209, 201);
  GroupPaper.SetCaption(Sjis("用紙設定"));
  GroupPaper.SetBounds(224, 8, 217, 201);
  const std::pair<TLabel*, const char*> labels[] = {
      {&LabelPageNum, "ページ数"}, {&LabelPageBegin, "開始ページ"}, {&LabelFeed, "とじ方"},
      {&LabelWidth, "幅"},         {&LabelHeight, "高さ"},           {&LabelType, "定型"},
      {&LabelReso, "解像度"},      {&LabelDpi, "dpi"},               {&LabelLayer, "レイヤー"}};
  for (const auto& [label, text] : labels) label->SetCaption(Sjis(text));
  LabelPageNum.SetBounds(12, 28, 70, 13);
  ComboBoxPageNum.SetBounds(88, 24, 105, 21);
  for (const char* n : {"15", "19", "31"}) ComboBoxPageNum.Items().Add(n);
  ComboBoxPageNum.SetText("8");
  LabelPageBegin.SetBounds(12, 56, 70, 13);
  ComboBoxPageBegin.SetBounds(88, 52, 105, 21);
  for (const char* n : {"1", "2", "3", "4", "5"}) ComboBoxPageBegin.Items().Add(n);
  ComboBoxPageBegin.SetText("1");
  LabelFeed.SetBounds(12, 84, 70, 13);
  ComboBoxFeed.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxFeed.SetBounds(88, 80, 105, 21);
  ComboBoxFeed.Items().Add(Sjis("右とじ (日本の漫画)"));
  ComboBoxFeed.Items().Add(Sjis("左とじ (海外漫画)"));
  ComboBoxFeed.SetItemIndex(0);
  CheckBoxNombre.SetCaption(Sjis("ノンブル出力"));
  CheckBoxNombre.SetBounds(12, 112, 180, 17);

  LabelWidth.SetBounds(12, 28, 40, 13);
  EditWidth.SetBounds(56, 24, 73, 21);
  EditWidth.SetImeEnabled(false);
  LabelHeight.SetBounds(12, 56, 40, 13);
  EditHeight.SetBounds(56, 52, 73, 21);
  EditHeight.SetImeEnabled(false);
  for (TComboBox* unit : {&ComboBoxX, &ComboBoxY}) {
    unit->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* name : {"pixel", "cm", "inch"}) unit->Items().Add(name);
  }
  ComboBoxX.SetBounds(136, 24, 69, 21);
  ComboBoxY.SetBounds(136, 52, 69, 21);
  LabelType.SetBounds(12, 84, 40, 13);
  ComboBoxType.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxType.SetBounds(56, 80, 149, 21);
  ComboBoxType.Items().Add(Sjis(PaperSizeItem(0).c_str()));
  ComboBoxType.Items().Add(Sjis(PaperSizeItem(1).c_str()));
  LabelReso.SetBounds(12, 112, 40, 13);
  ComboBoxDpi.SetBounds(56, 108, 73, 21);
  for (const char* dpi : {"1200", "720", "600", "350", "300", "150", "96"}) ComboBoxDpi.Items().Add(dpi);
  ComboBoxDpi.SetText("600");
  LabelDpi.SetBounds(136, 112, 30, 13);
  LabelLayer.SetBounds(12, 140, 40, 13);
  ComboBoxLayer.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxLayer.SetBounds(56, 136, 149, 21);
  for (const char* kind : {"1bpp (モノクロ)", "8bpp (グレースケール)", "32bpp (カラー)", "Vector"}) {
    ComboBoxLayer.Items().Add(Sjis(kind));
  }
  MakeButtons(ButtonOk, ButtonCancel, 120, 220);

  SizeEdit.Bind(&EditWidth, &ComboBoxX, &EditHeight, &ComboBoxY);
  ComboBoxType.SetItemIndex(0);
  ComboBoxLayer.SetItemIndex(0);
  quiet_ = true;
  SizeEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 1024.0, 1024.0, 600);
  quiet_ = false;

  ComboBoxX.OnChange = [this] {
    if (const auto dpi = ParseResolutionText(ComboBoxDpi.GetText()); dpi && !quiet_) SizeEdit.OnWidthUnitChange(*dpi);
  };
  ComboBoxY.OnChange = [this] {
    if (const auto dpi = ParseResolutionText(ComboBoxDpi.GetText()); dpi && !quiet_) SizeEdit.OnHeightUnitChange(*dpi);
  };
  EditWidth.OnChange = [this] { EditWidthChange(); };
  EditHeight.OnChange = [this] { EditHeightChange(); };
  ComboBoxType.OnChange = [this] { ComboBoxTypeSelect(); };
  ComboBoxDpi.OnChange = [this] { ComboBoxDpiSelect(); };
}

void TFormNewProject::SetPaperSize(const std::string& width, const std::string& height) {
  const auto dpi = ParseResolutionText(ComboBoxDpi.GetText());
  if (!dpi || *dpi < 1) return;
  const auto w = ParseReal(width);
  if (!w) return;
  SizeEdit.SetWidth(CUnitSizeEdit::kCm, *w, *dpi);
  const auto h = ParseReal(height);
  if (!h) return;
  SizeEdit.SetHeight(CUnitSizeEdit::kCm, *h, *dpi);
}

void TFormNewProject::SetDefaults() {
  quiet_ = true;
  ComboBoxX.SetItemIndex(CUnitSizeEdit::kCm);
  ComboBoxY.SetItemIndex(CUnitSizeEdit::kCm);
  std::string width;
  std::string height;
  PresetTexts(0, width, height);
  SetPaperSize(width, height);
  EditWidth.SetText(width);
  EditHeight.SetText(height);
  ComboBoxType.SetItemIndex(0);
  quiet_ = false;
}

void TFormNewProject::ComboBoxTypeSelect() {
  if (quiet_) return;
  const int index = ComboBoxType.GetItemIndex();
  if (index < 0) return;
  quiet_ = true;
  ComboBoxX.SetItemIndex(CUnitSizeEdit::kCm);
  ComboBoxY.SetItemIndex(CUnitSizeEdit::kCm);
  std::string width;
  std::string height;
  PresetTexts(index, width, height);
  SetPaperSize(width, height);
  EditWidth.SetText(width);
  EditHeight.SetText(height);
  quiet_ = false;
}

void TFormNewProject::EditWidthChange() {
  if (quiet_) return;
  if (const auto dpi = ParseResolutionText(ComboBoxDpi.GetText())) SizeEdit.ReadWidth(*dpi);
  quiet_ = true;
  ComboBoxType.SetItemIndex(-1);
  quiet_ = false;
}

void TFormNewProject::EditHeightChange() {
  if (quiet_) return;
  if (const auto dpi = ParseResolutionText(ComboBoxDpi.GetText())) SizeEdit.ReadHeight(*dpi);
  quiet_ = true;
  ComboBoxType.SetItemIndex(-1);
  quiet_ = false;
}

void TFormNewProject::ComboBoxDpiSelect() {
  if (quiet_) return;
  const auto dpi = ParseResolutionText(ComboBoxDpi.GetText());
  if (!dpi || *dpi < 1) return;
  quiet_ = true;
  SizeEdit.Reformat(*dpi);
  ComboBoxType.SetItemIndex(-1);
  quiet_ = false;
}

void TFormNewProject::ApplyToProject(bool setPageCount, CMangaViewProject& project) const {
  [&] {
    if (setPageCount) {
      const auto count = ParseResolutionText(ComboBoxPageNum.GetText());
      if (!count) return;
      project.SetPageCount(*count);
    }
    const auto begin = ParseResolutionText(ComboBoxPageBegin.GetText());
    if (!begin) return;
    project.SetBegin(*begin);
  }();
  project.SetDir(ComboBoxFeed.GetItemIndex() == 1 ? 1 : 0);
  project.SetNombre(CheckBoxNombre.GetChecked());
  [&] {
    const auto width = ParseReal(EditWidth.GetText());
    if (!width) return;
    project.width = *width;
    const auto height = ParseReal(EditHeight.GetText());
    if (!height) return;
    project.height = *height;
    const auto dpi = ParseResolutionText(ComboBoxDpi.GetText());
    if (!dpi) return;
    project.dpi = *dpi;
  }();
  project.unitx = SizeEdit.WidthUnit;
  project.unity = SizeEdit.HeightUnit;
  project.type = ComboBoxType.GetItemIndex();
  project.pageLayerType = ComboBoxLayer.GetItemIndex();
}

}  // namespace tesk
