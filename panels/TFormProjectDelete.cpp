// The removal dialog of the page menu.
#include "panels/TFormProjectDelete.h"

#include "app/DialogLayout.h"
#include "platform/TextConvert.h"
#include "project/CMangaViewProject.h"

#include <string>

namespace tesk {

// Shows what a removal would take before it happens: a key released in the count field or a click
// on the stepper rebuilds a caption with the page numbers and a list of the files behind them.
// Both come from the project's current index and the inherited count. The constructor does not
// fill them, so the placeholder caption stands until the first UpdateTarget.
TFormProjectDelete::TFormProjectDelete(const CMangaViewProject& project)
    : TPageCountDialog("ページの削除", 240, 224, 190), project_(project) {
  PlaceControls({{&LabelTarget, 8, 40, 224, 13, "XXXXXXXX (XX ～ XX)"}, {&ListBox, 8, 60, 224, 120}});
  ListBox.SetEnabled(false);
  EditNum.OnKeyUp = [this](std::uint16_t&, TShiftState) { UpdateTarget(); };
  UpDown.OnClick = [this](TUDBtnType) { UpdateTarget(); };
}

void TFormProjectDelete::UpdateTarget() {
  ListBox.Items().Clear();
  const int n = Count();
  const int cur = project_.currentIndex;
  const std::string first = std::to_string(project_.begin + cur);
  // The current page is itself one of the n, hence the -1: with begin 1, cur 4 and n 3 the caption
  // runs from 5 to 7.
  const std::string last = std::to_string(project_.begin + cur + n - 1);
  const std::string text = n == 1 ? "削除対象 (" + first + "p のみ)" : "削除対象 (" + first + "p ～ " + last + "p まで)";
  LabelTarget.SetCaption(platform::Utf8ToSjis(text));
  for (int k = 0; k < n; ++k) {
    const CMangaPage* page = project_.GetPage(cur + k);
    if (page == nullptr) break;
    ListBox.Items().Add(page->HasFile() ? platform::Utf8ToSjis(page->filename) : platform::Utf8ToSjis("未作成"));
  }
}

}  // namespace tesk
