// The page control over QTabWidget, each tab sheet one of its pages.
#include "platform_qt/TPageControl.h"

#include "platform_qt/internal/VclText.h"

#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace tesk {

// Shows tab sheets as the pages of a tab widget and reports the page switches the user makes.
// Making a sheet first runs NewPage, which adds an empty widget as a tab, then the TControl base
// takes that widget, and Adopt lists the sheet; destroying it runs Release. Program changes that
// can switch the page go through Quietly, whose flag program_ keeps the currentChanged handler
// from calling OnChange. Indexes are the tab widget's own, so GetPage looks sheets up by widget.
TPageControl::TPageControl(TControl* parent)
    : TControl(parent, new QTabWidget), tabs_(static_cast<QTabWidget*>(Widget())) {
  QObject::connect(tabs_, &QTabWidget::currentChanged, [this](int) {
    if (!program_ && OnChange) OnChange();
  });
}

// A sheet that outlives the control then answers -1, false or an empty caption, and its destructor
// does not call Release.
TPageControl::~TPageControl() {
  // The pages' widgets go with the tab widget; the sheets stay with their makers.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

template <typename F>
void TPageControl::Quietly(F change) {
  // The former value is put back, not false, so a nested call does not end the outer one's
  // silence.
  const bool outer = std::exchange(program_, true);
  change();
  program_ = outer;
}

void TPageControl::Adopt(TTabSheet* page) {
  pages_.push_back(page);
  // Shown by the control's constructor; the tab widget shows only the active page.
  if (tabs_->currentWidget() != page->Widget()) page->Widget()->hide();
}

void TPageControl::Release(TTabSheet* page) {
  // Removing the active tab makes another page current, which must not look like the user's
  // switch.
  Quietly([&] {
    if (page->Widget()) tabs_->removeTab(tabs_->indexOf(page->Widget()));
  });
  std::erase(pages_, page);
}

TTabSheet* TPageControl::GetPage(int index) const {
  // Null for an index out of range, such as the -1 of a control without pages, and then no sheet
  // matches.
  const QWidget* widget = tabs_->widget(index);
  for (TTabSheet* page : pages_) {
    if (widget && page->Widget() == widget) return page;
  }
  return nullptr;
}

TTabSheet* TPageControl::GetActivePage() const { return GetPage(tabs_->currentIndex()); }

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ == this) SetActivePageIndex(page->GetPageIndex());
}

int TPageControl::GetActivePageIndex() const { return tabs_->currentIndex(); }

void TPageControl::SetActivePageIndex(int index) {
  if (index >= 0 && index < tabs_->count()) Quietly([&] { tabs_->setCurrentIndex(index); });
}

// Static because it runs while the sheet's base is still being built, before the sheet's own
// pageControl_ is set. The first tab added becomes current, hence Quietly.
QWidget* TTabSheet::NewPage(TPageControl* pageControl) {
  auto* page = new QWidget;
  pageControl->Quietly([&] { pageControl->tabs_->addTab(page, QString()); });
  return page;
}

TTabSheet::TTabSheet(TPageControl* pageControl)
    : TControl(pageControl, NewPage(pageControl)), pageControl_(pageControl) {
  pageControl_->Adopt(this);
}

TTabSheet::~TTabSheet() {
  if (pageControl_) pageControl_->Release(this);
}

int TTabSheet::GetPageIndex() const { return pageControl_ ? pageControl_->tabs_->indexOf(Widget()) : -1; }

void TTabSheet::SetPageIndex(int index) {
  if (!pageControl_) return;
  QTabWidget* tabs = pageControl_->tabs_;
  const int from = tabs->indexOf(Widget());
  // Of three pages, index 7 means the last place, 2, and -1 means 0.
  const int to = std::clamp(index, 0, tabs->count() - 1);
  if (from >= 0 && from != to) pageControl_->Quietly([&] { tabs->tabBar()->moveTab(from, to); });
}

bool TTabSheet::GetTabVisible() const {
  return pageControl_ && pageControl_->tabs_->isTabVisible(GetPageIndex());
}

void TTabSheet::SetTabVisible(bool on) {
  if (pageControl_) pageControl_->Quietly([&] { pageControl_->tabs_->setTabVisible(GetPageIndex(), on); });
}

std::string TTabSheet::ReadCaption() const {
  return pageControl_ ? platform_qt::FromQt(pageControl_->tabs_->tabText(GetPageIndex())) : std::string();
}

void TTabSheet::WriteCaption(const std::string& sjis) {
  if (pageControl_) pageControl_->tabs_->setTabText(GetPageIndex(), platform_qt::ToQt(sjis));
}

}  // namespace tesk
