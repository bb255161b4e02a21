// TFormZoom: the object window's scale dialog "拡大縮小": a horizontal and
// a vertical percentage, kept equal while "縦横比を合わせる" is checked. It
// only collects the two texts; the object window reads them after OK.
// Made once, kept; user-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"

namespace tesk {

class TFormZoom : public TForm {
public:
  TFormZoom();
  void EditXKeyUp();
  void EditYKeyUp();
  void FormActivate();

  TLabel LabelX{this}, LabelY{this}, LabelPercentX{this}, LabelPercentY{this};
  TEdit EditX{this};
  TEdit EditY{this};
  TCheckBox CheckBox{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
};

}  // namespace tesk
