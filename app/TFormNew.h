// TFormNew: the new-document dialog's size page: width and height with
// their units, the paper sizes, the resolution, the first layer's kind and
// the recent sizes (style.xml). Made on first use and kept for the run, so
// the last choice stays; File > New reads it after OK.
#pragma once

#include "app/CanvasPresets.h"
#include "app/NewDocumentRules.h"
#include "platform_qt/CUnitSizeEdit.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TListBox.h"
#include "platform_qt/TStatusBar.h"

#include <optional>
#include <string>

namespace tesk {

class CConfigFile;

class TFormNew : public TForm {
public:
  TFormNew();

  TLabel LabelWidth{this}, LabelHeight{this}, LabelType{this}, LabelReso{this}, Label4{this}, LabelLayer{this},
      LabelStyle{this};
  TEdit EditWidth{this}, EditHeight{this};
  TComboBox ComboBoxX{this}, ComboBoxY{this}, ComboBoxType{this}, ComboBoxDpi{this}, ComboBoxLayer{this};
  TListBox ListBoxStyle{this};
  TButton ButtonDelete{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  CUnitSizeEdit SizeEdit;
  CMangaStyles Styles;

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

  // After OK: the document to make, or nullopt with the message shown
  // (engine text) when a value cannot be used. The typed size goes to the
  // recent sizes on success.
  std::optional<TNewDocumentRequest> TakeRequest(std::string& message);

private:
  // The resolution box's integer, or nullopt while it holds none.
  std::optional<int> Dpi() const;
  bool quiet_ = false;  // controls written by the dialog itself
};

}  // namespace tesk
