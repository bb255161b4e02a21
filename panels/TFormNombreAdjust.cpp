// The per-page page-number adjustment dialog.
#include "panels/TFormNombreAdjust.h"

#include "app/DialogLayout.h"
#include "project/CMangaViewProject.h"

#include <utility>

namespace tesk {

// Shifts one page's number while the caller's window shows the result. SetPage loads the page's
// values into the two arrows; each key release or arrow click then runs ApplyLive, which writes
// both positions to the page and calls pageChanged_. The caller sets a page before showing and
// null afterwards, and settles by itself what OK and Cancel mean.
TFormNombreAdjust::TFormNombreAdjust(std::function<void()> pageChanged) : pageChanged_(std::move(pageChanged)) {
  MakeDialog(*this, "ノンブル位置の調整 (ページ補正)", 300, 104);
  PlaceControls({{&EditInsideMm, 8, 8, 73, 21},
                 {&UpDownInside, 65, 8, 16, 21},
                 {&LabelInside, 88, 12, 204, 13, "mm 内側に調整して配置"},
                 {&EditUpperMm, 8, 36, 73, 21},
                 {&UpDownUpper, 65, 36, 16, 21},
                 {&LabelUpper, 88, 40, 204, 13, "mm 上側に調整して配置"}});
  for (const auto& [edit, arrows] : {std::pair{&EditInsideMm, &UpDownInside}, {&EditUpperMm, &UpDownUpper}}) {
    edit->SetText("0");
    AttachUpDown(*arrows, *edit, -1000, 1000, 0);
    edit->OnKeyUp = [this](std::uint16_t&, TShiftState) { ApplyLive(); };
    arrows->OnClick = [this](TUDBtnType) { ApplyLive(); };
  }
  MakeButtons(ButtonOK, ButtonCancel, 65, 70);
  OnShow = [this] { FormActivate(); };
}

void TFormNombreAdjust::SetPage(CMangaPage* page) {
  targetPage = page;
  // With null the arrows keep their positions, which the caller still reads after detaching the
  // page.
  if (page == nullptr) return;
  UpDownInside.SetPosition(page->nombreAdjustX);
  UpDownUpper.SetPosition(page->nombreAdjustY);
}

void TFormNombreAdjust::ApplyLive() {
  if (targetPage == nullptr) return;
  targetPage->nombreAdjustX = UpDownInside.GetPosition();
  targetPage->nombreAdjustY = UpDownUpper.GetPosition();
  if (pageChanged_) pageChanged_();
}

void TFormNombreAdjust::FormActivate() { FocusAll(EditInsideMm); }

}  // namespace tesk
