// TFormProjectDelete: how many pages to remove from the current page on,
// with the page numbers and the files that concerns. It reads the project
// it is made with; removing is the caller's. Made once, kept;
// user-interface thread only.
#pragma once

#include "panels/TFormProjectInsert.h"
#include "platform_qt/TListBox.h"

namespace tesk {

class CMangaViewProject;

class TFormProjectDelete : public TPageCountDialog {
public:
  explicit TFormProjectDelete(const CMangaViewProject& project);
  // The target text for the whole range the count names, and the list of
  // the pages of it that exist: each one's file, or "未作成" for none.
  void UpdateTarget();

  TLabel LabelTarget{this};
  TListBox ListBox{this};

private:
  const CMangaViewProject& project_;
};

}  // namespace tesk
