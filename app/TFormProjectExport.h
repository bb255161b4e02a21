// TFormProjectExport: the project's page-number style — position, face,
// size, white edge and the two adjustments — edited live: every change goes
// into the project at once and the current page's open window shows it, so
// the numbers move while the user edits; a preview shows the face. Made
// once at start-up; the project menu's command prepares it, shows it and
// keeps or undoes the changes (EditNombreStyle).
#pragma once

#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TUpDown.h"

#include <functional>

namespace tesk {

class CFontList;
class CMangaViewProject;

class TFormProjectExport : public TForm {
public:
  explicit TFormProjectExport(const CFontList& fonts);

  TGroupBox GroupBox{this};
  TLabel LabelAlign{&GroupBox}, LabelFont{&GroupBox}, LabelPt{&GroupBox}, LabelPts{&GroupBox},
      LabelEdge{&GroupBox}, LabelPixel{&GroupBox}, LabelInside{&GroupBox}, LabelUpper{&GroupBox};
  TComboBox ComboBoxAlign{&GroupBox};
  TComboBox ComboBoxFont{&GroupBox};
  TComboBox ComboBoxPt{&GroupBox};
  TCheckBox CheckBoxEdge{&GroupBox};
  TComboBox ComboBoxEdge{&GroupBox};
  TEdit EditInsideMm{&GroupBox};
  TUpDown UpDownInside{&GroupBox};
  TEdit EditUpperMm{&GroupBox};
  TUpDown UpDownUpper{&GroupBox};
  TPaintBox PaintBox{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

  // The window of the current page redrawn with the project's numbers.
  std::function<void()> RefreshCurrentPage;

  void SetProject(CMangaViewProject* project) { project_ = project; }
  void FormActivate();
  // The face names, once: the first activation fills the list.
  void FillFontList();
  void DrawPreview();
  void UpdateEnabled();
  // The controls into the project's style, the page redrawn; nothing while
  // no project is set. A size or edge text that is no number leaves that
  // field and the one after it as they were; the face changes only once
  // the user picked one, so a face this system lacks keeps its name.
  void ApplyToProject();
  // The controls from the project's style.
  void LoadFromProject();

  CImageView Preview;
  bool fontPicked = false;

private:
  const CFontList& fonts_;
  CMangaViewProject* project_ = nullptr;
  bool fillFonts_ = true;
  int fontIndex_ = 0;
};

// The project menu's page-number style command: the dialog on project,
// shown over owner; OK keeps the style as the dialog left it and writes the
// project file (false when that write failed), anything else puts the
// style back as it was and has the page redrawn.
bool EditNombreStyle(TFormProjectExport& dialog, TForm& owner, CMangaViewProject& project);

}  // namespace tesk
