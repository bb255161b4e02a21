// TFormNew: the new-document dialog. Its size page: width and height with
// their units, the paper sizes, the resolution, the first layer's kind and
// the recent sizes (style.xml); its template page: the .vkp files of the
// template folder with a thumbnail. Each page has a preview. Made on first
// use and kept for the run, so the last choice stays; File > New reads it
// after OK.
#pragma once

#include "app/CanvasPresets.h"
#include "app/NewDocumentRules.h"
#include "platform_qt/CUnitSizeEdit.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "image/CImage32.h"
#include "platform_qt/TListBox.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tesk {

class CConfigFile;

class TFormNew : public TForm {
public:
  // Reads a .vkp's size and stored thumbnail without opening it.
  using TThumbnailReader = std::function<bool(CImage32& thumbnail, const std::string& path, int& width, int& height)>;

  TFormNew();

  TPageControl PageControl{this};
  TTabSheet TabSheetSize{&PageControl};
  TTabSheet TabSheetTemplate{&PageControl};

  TLabel LabelWidth{&TabSheetSize}, LabelHeight{&TabSheetSize}, LabelType{&TabSheetSize},
      LabelReso{&TabSheetSize}, Label4{&TabSheetSize}, LabelLayer{&TabSheetSize}, LabelStyle{&TabSheetSize},
      LabelPreview{&TabSheetSize};
  TEdit EditWidth{&TabSheetSize}, EditHeight{&TabSheetSize};
  TComboBox ComboBoxX{&TabSheetSize}, ComboBoxY{&TabSheetSize}, ComboBoxType{&TabSheetSize},
      ComboBoxDpi{&TabSheetSize}, ComboBoxLayer{&TabSheetSize};
  TListBox ListBoxStyle{&TabSheetSize};
  TButton ButtonDelete{&TabSheetSize};
  TPaintBox PaintBoxPreview{&TabSheetSize};

  TLabel LabelPreview2{&TabSheetTemplate}, LabelTemplateFile{&TabSheetTemplate};
  TListBox ListBoxTemplate{&TabSheetTemplate};
  TButton ButtonTemplate{&TabSheetTemplate};
  TPaintBox PaintBoxPreview2{&TabSheetTemplate};

  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  CUnitSizeEdit SizeEdit;
  CMangaStyles Styles;
  CImage32 PreviewImage;   // what the active page's preview shows
  CImage32 TemplateImage;  // the chosen template's thumbnail, fitted to the preview
  int TemplateWidth = 1;
  int TemplateHeight = 1;
  // The template folder (with its trailing separator) and the reader of its files.
  std::string TemplateFolder;
  TThumbnailReader ReadThumbnail;

  // The "NewWindow" keys present in the store, then style.xml when it exists.
  void LoadSettings(CConfigFile& config, const std::string& stylePath);
  // The "NewWindow" keys and style.xml written.
  void SaveSettings(CConfigFile& config, const std::string& stylePath) const;

  void ComboBoxTypeSelect();
  void ComboBoxDpiChange();
  void EditWidthChange();
  void EditHeightChange();
  void ListBoxStyleClick();
  void DeleteSelectedStyle();
  void RebuildStyleList();
  void UpdateStatus();
  void PaintPreview();

  bool IsTemplatePage() const { return PageControl.GetActivePage() == &TabSheetTemplate; }
  // Each time the dialog shows: the template list refilled, the width edit
  // focused on the size page, the OK button and the status set.
  void FormActivate();
  void PageControlChange();
  void FillTemplateList();
  void ListBoxTemplateClick();
  void UpdateOkButton();
  // The chosen template's path; empty without a choice or when the file is gone.
  std::string GetTemplatePath() const;

  // After OK: the document to make, or nullopt with the message shown
  // (engine text) when a value cannot be used. The typed size goes to the
  // recent sizes on success.
  std::optional<TNewDocumentRequest> TakeRequest(std::string& message);

private:
  // The resolution box's integer, or nullopt while it holds none.
  std::optional<int> Dpi() const;
  bool quiet_ = false;  // controls written by the dialog itself
  std::vector<std::string> templateFiles_;  // the list's names as the file system spells them
};

}  // namespace tesk
