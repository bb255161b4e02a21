// The scroll bar control over QScrollBar: Win32 ranges, whose maximum
// includes the page, become Qt ranges of positions.
#include "platform_qt/TScrollBar.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace tesk {

TScrollBar::TScrollBar(QWidget* parent, TKind kind)
    : bar_(std::make_unique<QScrollBar>(kind == TKind::kHorizontal ? Qt::Horizontal : Qt::Vertical, parent)) {
  bar_->setSingleStep(1);
  ApplyRange();
  // Qt's page step is the thumb's page; a page click moves by the large change.
  QObject::connect(bar_.get(), &QScrollBar::actionTriggered, [this](int action) {
    if (action == QAbstractSlider::SliderPageStepAdd) bar_->setSliderPosition(bar_->value() + largeChange_);
    if (action == QAbstractSlider::SliderPageStepSub) bar_->setSliderPosition(bar_->value() - largeChange_);
  });
  QObject::connect(bar_.get(), &QScrollBar::valueChanged, [this](int) {
    if (OnScroll) OnScroll();
  });
}

TScrollBar::~TScrollBar() = default;

void TScrollBar::ApplyRange() {
  // Win32: positions run to Max - Page + 1 (never below Min).
  const int last = std::max(min_, max_ - std::max(page_, 1) + 1);
  const bool blocked = bar_->blockSignals(true);
  bar_->setRange(min_, last);
  bar_->setPageStep(std::max(page_, 1));
  bar_->blockSignals(blocked);
}

int TScrollBar::GetPosition() const { return bar_->value(); }
int TScrollBar::GetSmallChange() const { return bar_->singleStep(); }
int TScrollBar::GetLargeChange() const { return largeChange_; }
bool TScrollBar::IsVisible() const { return !bar_->isHidden(); }

void TScrollBar::SetMin(int v) {
  min_ = v;
  ApplyRange();
}

void TScrollBar::SetMax(int v) {
  max_ = v;
  ApplyRange();
}

void TScrollBar::SetPageSize(int v) {
  page_ = std::max(v, 0);
  ApplyRange();
}

void TScrollBar::SetPosition(int v) {
  const bool blocked = bar_->blockSignals(true);
  bar_->setValue(v);
  bar_->blockSignals(blocked);
}

void TScrollBar::SetSmallChange(int v) { bar_->setSingleStep(v); }
void TScrollBar::SetLargeChange(int v) { largeChange_ = v; }
void TScrollBar::SetVisible(bool on) { bar_->setVisible(on); }

}  // namespace tesk
