// TPageControl and TTabSheet: pages behind tabs. A tab sheet is made with
// its page control as parent and is the parent of the controls on its page,
// its client area the page; its caption is its tab's text ("&" marks the
// access key). OnChange fires after the user switched pages (by tab or key),
// not after the program's changes of ActivePage or the pages themselves.
// The first page added is the active one. User-interface thread only.
#pragma once

#include "platform_qt/TControl.h"

#include <vector>

class QTabWidget;

namespace tesk {

class TTabSheet;

class TPageControl : public TControl {
public:
  explicit TPageControl(TControl* parent);
  ~TPageControl() override;

  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  // In tab order; null out of range.
  TTabSheet* GetPage(int index) const;
  TTabSheet* GetActivePage() const;
  void SetActivePage(TTabSheet* page);
  int GetActivePageIndex() const;
  void SetActivePageIndex(int index);

  std::function<void()> OnChange;

private:
  friend class TTabSheet;
  template <typename F>
  void Quietly(F change);
  void Adopt(TTabSheet* page);
  void Release(TTabSheet* page);

  QTabWidget* tabs_;
  std::vector<TTabSheet*> pages_;  // in tab order; the sheets are their makers'
  bool program_ = false;
};

class TTabSheet : public TControl {
public:
  explicit TTabSheet(TPageControl* pageControl);
  ~TTabSheet() override;

  TPageControl* GetPageControl() const { return pageControl_; }
  // The tab's place, 0 first; moving it keeps the active page.
  int GetPageIndex() const;
  void SetPageIndex(int index);
  // Whether the sheet has a tab; hiding the active page's tab makes the next
  // visible one active, quietly, as the program's other changes are.
  bool GetTabVisible() const;
  void SetTabVisible(bool on);

protected:
  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;

private:
  friend class TPageControl;
  static QWidget* NewPage(TPageControl* pageControl);

  TPageControl* pageControl_;
};

}  // namespace tesk
