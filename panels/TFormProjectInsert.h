// The page menu's count dialogs: TFormProjectInsert asks how many blank
// pages go before the current page; TFormProjectDelete (its own header)
// shares the count row. The caller resets the count before every use and
// reads it after OK. Made once, kept; user-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TUpDown.h"

namespace tesk {

// A count of pages, 1 .. 999, typed or stepped, then OK or Cancel.
class TPageCountDialog : public TForm {
public:
  // caption in UTF-8; the buttons at buttonsTop of a client of the given size.
  TPageCountDialog(const char* caption, int width, int height, int buttonsTop);
  // Typing replaces the whole count.
  void FormActivate();
  // Back to one page.
  void ResetCount();
  int Count() const { return UpDown.GetPosition(); }

  TEdit EditNum{this};
  TUpDown UpDown{this};
  TLabel Label1{this};
  TButton ButtonOK{this};
  TButton ButtonCancel{this};
};

class TFormProjectInsert : public TPageCountDialog {
public:
  TFormProjectInsert();
};

}  // namespace tesk
