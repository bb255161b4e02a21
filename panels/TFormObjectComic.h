// TFormObjectComic: the comic guide-line dialog "漫画補助線のプロパティ":
// the page sizes of a comic page template (the basic frame the panels are
// drawn in and the finished page, in cm), the bleed and the spread offset
// (in mm), whether the page is a two-page spread, and four ready-made
// templates. Opened when a template object is added and when one is edited;
// the caller keeps the edited object's properties in SavedProp and puts them
// back on Cancel. OK is taken only when every size is a number, so nothing
// after it can half-store a template. Made once at start-up; the values of
// the last use stay. User-interface thread only.
#pragma once

#include "engine/TComicTemplateSize.h"
#include "engine/TMangaVectorProp.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TUpDown.h"

#include <array>
#include <string>

namespace tesk {

class CMangaVector;

// The four size texts in the order innerWidth, innerHeight, outerWidth,
// outerHeight.
using TComicSizeTexts = std::array<std::string, 4>;
// What the controls hold: the size texts, the bleed and spread offset in
// millimetres (the up-downs' positions) and the spread flag.
struct TComicTemplateFields {
  TComicSizeTexts sizes;
  int cutMm = 3;
  bool open = false;
  int openMm = 0;
};

// One ready-made template: its name (UTF-8) and the fields it writes.
struct TComicTemplatePreset {
  const char* name;
  TComicTemplateFields fields;
};
// The templates of the dialog's list, in its order.
const std::array<TComicTemplatePreset, 4>& ComicTemplatePresets();

// The fields the dialog shows for a template's sizes: each size with two
// decimals, the bleed and the offset in mm rounded half away from zero.
TComicTemplateFields ComicFieldsFromSize(const TComicTemplateSize& size);
// The fields into the sizes, all or nothing: every size text must be a
// number, finite and within 0 .. kMaxComicSizeCm; otherwise the size is left
// as it was and badText holds the first text refused.
inline constexpr double kMaxComicSizeCm = 1000.0;
bool ComicSizeFromFields(const TComicTemplateFields& fields, TComicTemplateSize& size, std::string& badText);
// The message for a refused size text (engine text).
std::string ComicSizeMessage(const std::string& text);

class TFormObjectComic : public TForm {
public:
  static constexpr const char* kCustomName = "Custom";

  TFormObjectComic();

  // The controls from the object's template sizes; the name is the caller's.
  void LoadObject(const CMangaVector& object);
  // The controls into the properties' template sizes; false, nothing
  // changed, when a size text is refused.
  bool StoreObject(TMangaVectorProp& prop) const;
  // Before adding a template: the name "Custom"; the rest keeps the last values.
  void PrepareAdd();

  TComicTemplateFields Fields() const;
  void SetFields(const TComicTemplateFields& fields);

  void ComboBoxTemplateSelect();
  void UpdateSpreadControls();
  void CheckBoxOpenClick() { UpdateSpreadControls(); }
  // A key released in a size edit: the sizes are no template's any more.
  void SizeEditKeyUp();
  // OK: a refused size keeps the dialog open with a message.
  void BitBtnOkClick();

  TLabel LabelName{this}, LabelTemplate{this}, LabelInner{this}, LabelInnerWidth{this}, LabelInnerWidthCm{this},
      LabelInnerHeight{this}, LabelInnerHeightCm{this}, LabelOuter{this}, LabelOuterWidth{this},
      LabelOuterWidthCm{this}, LabelOuterHeight{this}, LabelOuterHeightCm{this}, LabelCut{this}, LabelCutMm{this},
      LabelOpenOffset{this}, LabelOpenMm{this};
  TEdit EditName{this};
  TComboBox ComboBoxTemplate{this};
  TEdit EditInnerWidth{this};
  TEdit EditInnerHeight{this};
  TEdit EditOuterWidth{this};
  TEdit EditOuterHeight{this};
  TEdit EditCut{this};
  TUpDown UpDownCut{this};
  TCheckBox CheckBoxOpen{this};
  TEdit EditOpen{this};
  TUpDown UpDownOpen{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  // The edited object's properties from before the dialog; the caller's.
  TMangaVectorProp SavedProp;

private:
  std::array<TEdit*, 4> SizeEdits();
};

}  // namespace tesk
