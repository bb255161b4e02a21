// TFormPageAdd: how the document of a page without one is made — new, with
// the project's paper or its own; from a template of the settings folder;
// or a .vkp already in the project's folder — and the name of the file a
// new document is saved as. Made on first use and kept for the run: the
// lists, previews and paper keep what the last use left.
#pragma once

#include "app/PaperFields.h"
#include "app/ProjectDialogRules.h"
#include "image/CImage32.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TListBox.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"
#include "project/CMangaViewProject.h"

#include <string>
#include <vector>

namespace tesk {

class TFormPageAdd : public TForm {
public:
  TFormPageAdd();

  TPageControl PageControl{this};
  TTabSheet TabSheetNew{&PageControl}, TabSheetTemplate{&PageControl}, TabSheetFile{&PageControl};
  TCheckBox CheckBoxProject{&TabSheetNew};
  TGroupBox GroupBoxPage{&TabSheetNew};
  TLabel LabelWidth{&GroupBoxPage}, LabelHeight{&GroupBoxPage}, LabelType{&GroupBoxPage}, LabelReso{&GroupBoxPage},
      LabelDpi{&GroupBoxPage}, LabelLayer{&GroupBoxPage};
  TEdit EditWidth{&GroupBoxPage}, EditHeight{&GroupBoxPage};
  TComboBox ComboBoxX{&GroupBoxPage}, ComboBoxY{&GroupBoxPage}, ComboBoxType{&GroupBoxPage},
      ComboBoxDpi{&GroupBoxPage}, ComboBoxLayer{&GroupBoxPage};
  TLabel LabelTemplate{&TabSheetTemplate};
  TListBox ListBoxTemplate{&TabSheetTemplate};
  TPaintBox PaintBoxTemplate{&TabSheetTemplate};
  TLabel LabelVkp{&TabSheetFile};
  TListBox ListBox{&TabSheetFile};
  TPaintBox PaintBox{&TabSheetFile};
  TLabel LabelFilename{this}, LabelExt{this};
  TEdit EditFilename{this};
  TButton ButtonOk{this}, ButtonCancel{this};
  TStatusBar StatusBar{this};

  CPaperFields Paper;  // its pixel size is what a new page gets
  // Folders with their trailing "/", set by the caller before the dialog
  // is shown (file-system bytes).
  std::string projectFolder;
  std::string templateFolder;
  TPageReaders readers = NativePageReaders();  // the thumbnails of the listed files

  // Both lists: the project folder's and the template folder's .vkp files.
  void FillFileLists();
  // The paper fields from the project, which "プロジェクト設定を使用"
  // takes them from again when it is ticked.
  void LoadFromProject(const CMangaViewProject& project);
  // Each showing: no list choice, no preview, the project's paper; then the
  // enabling and the status text.
  void FormActivate();
  void UpdateState();
  void PaintPreviews();
  // A list entry chosen: its thumbnail read and shown.
  void ListBoxClick();
  void ListBoxTemplateClick();

  TPageAddSource Source() const;
  // The file name a new document is saved as (file-system bytes, with
  // ".vkp"); empty for a name that is not one.
  std::string NewFileName() const;
  // The chosen entries' file names (empty for none).
  std::string ChosenTemplate() const;
  std::string ChosenFile() const;

private:
  struct TPreview {
    CImage32 image;
    bool valid = false;
  };
  void ChooseListEntry(const TListBox& list, const std::vector<std::string>& names, const std::string& folder,
                       TPreview& preview);
  void PaintPreview(TPaintBox& box, const TPreview& preview);
  static std::string Chosen(const TListBox& list, const std::vector<std::string>& names);

  CImage32 previewImage_;
  TPreview filePreview_, templatePreview_;
  // The real names beside the shown ones: two names the lists cannot tell
  // apart are two files.
  std::vector<std::string> fileNames_, templateNames_;
  const CMangaViewProject* project_ = nullptr;
};

}  // namespace tesk
