// TFormNewProject: the project dialog. Page count, first page, binding and
// page-number output; the paper (width and height with their units, two
// paper presets, resolution) and the first layer's kind of new pages. The
// project keeps the typed numbers with their units. Made on first use and
// kept for the run, so its fields keep the last values.
#pragma once

#include "app/PaperFields.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TLabel.h"

namespace tesk {

class CMangaViewProject;
struct TProjectFields;

class TFormNewProject : public TForm {
public:
  TFormNewProject();

  TGroupBox GroupProject{this}, GroupPaper{this};
  TLabel LabelPageNum{&GroupProject}, LabelPageBegin{&GroupProject}, LabelFeed{&GroupProject};
  TComboBox ComboBoxPageNum{&GroupProject}, ComboBoxPageBegin{&GroupProject}, ComboBoxFeed{&GroupProject};
  TCheckBox CheckBoxNombre{&GroupProject};
  TLabel LabelWidth{&GroupPaper}, LabelHeight{&GroupPaper}, LabelType{&GroupPaper}, LabelReso{&GroupPaper},
      LabelDpi{&GroupPaper}, LabelLayer{&GroupPaper};
  TEdit EditWidth{&GroupPaper}, EditHeight{&GroupPaper};
  TComboBox ComboBoxX{&GroupPaper}, ComboBoxY{&GroupPaper}, ComboBoxType{&GroupPaper}, ComboBoxDpi{&GroupPaper},
      ComboBoxLayer{&GroupPaper};
  TButton ButtonOk{this}, ButtonCancel{this};

  CPaperFields Paper;

  // The paper group for a new project: cm and cm, preset 0 ("25.8" × "36.4").
  void SetDefaults();
  // Every field but the page count and the first page from the project.
  void LoadFromProject(const CMangaViewProject& project);
  // The dialog into the project; the page count (its pages made anew) only
  // when setPageCount. A text that is not a number ends its step there.
  void ApplyToProject(bool setPageCount, CMangaViewProject& project) const;
  TProjectFields Fields() const;
};

}  // namespace tesk
