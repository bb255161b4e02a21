// TFormNombreAdjust: shifts the current page's number by whole millimetres
// toward the binding and upward, each -1000 .. 1000. Every change shows at
// once in the page's open window; the caller keeps a copy of the page to put
// back on Cancel and writes the project on OK. Made once, kept;
// user-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TUpDown.h"

#include <functional>

namespace tesk {

struct CMangaPage;

class TFormNombreAdjust : public TForm {
public:
  // pageChanged: the open window of the page shows its number again.
  explicit TFormNombreAdjust(std::function<void()> pageChanged);
  // The page the arrows adjust, shown in them; null for none.
  void SetPage(CMangaPage* page);
  // Both positions into the page, then its window refreshed.
  void ApplyLive();
  void FormActivate();

  TEdit EditInsideMm{this};
  TUpDown UpDownInside{this};
  TLabel LabelInside{this};
  TEdit EditUpperMm{this};
  TUpDown UpDownUpper{this};
  TLabel LabelUpper{this};
  TButton ButtonOK{this};
  TButton ButtonCancel{this};
  CMangaPage* targetPage = nullptr;  // not owned; set only while shown

private:
  std::function<void()> pageChanged_;
};

}  // namespace tesk
