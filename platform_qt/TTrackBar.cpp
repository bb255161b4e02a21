// The track bar over QSlider, whose value signal fires for every change.
#include "platform_qt/TTrackBar.h"

#include <QSlider>

#include <algorithm>

namespace tesk {

// Getters and setters go straight to the QSlider, which holds the range, position and step sizes,
// so no second copy can drift from what is shown. The constructor applies the starting values and
// turns the slider's value signal into OnChange, which a setter also triggers when it moves the
// position.
TTrackBar::TTrackBar(TControl* parent)
    : TControl(parent, new QSlider(Qt::Horizontal)), slider_(static_cast<QSlider*>(Widget())) {
  slider_->setRange(0, 10);
  slider_->setSingleStep(1);
  slider_->setPageStep(2);
  slider_->setTickInterval(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  // OnChange is looked up at each signal, so a handler may be set, replaced or cleared after
  // construction.
  QObject::connect(slider_, &QSlider::valueChanged, [this](int) {
    if (OnChange) OnChange();
  });
}

int TTrackBar::GetMin() const { return slider_->minimum(); }
int TTrackBar::GetMax() const { return slider_->maximum(); }
int TTrackBar::GetPosition() const { return slider_->value(); }
int TTrackBar::GetFrequency() const { return slider_->tickInterval(); }
int TTrackBar::GetLineSize() const { return slider_->singleStep(); }
int TTrackBar::GetPageSize() const { return slider_->pageStep(); }
// A minimum above the maximum moves the maximum with it, and the other way round.
void TTrackBar::SetMin(int v) { slider_->setRange(v, std::max(v, slider_->maximum())); }
void TTrackBar::SetMax(int v) { slider_->setRange(std::min(v, slider_->minimum()), v); }
// A maximum below the minimum gives way to it: SetRange(5, 2) leaves 5 .. 5.
void TTrackBar::SetRange(int min, int max) { slider_->setRange(min, std::max(min, max)); }
void TTrackBar::SetPosition(int v) { slider_->setValue(v); }
void TTrackBar::SetFrequency(int v) { slider_->setTickInterval(v); }
void TTrackBar::SetLineSize(int v) { slider_->setSingleStep(v); }
void TTrackBar::SetPageSize(int v) { slider_->setPageStep(v); }

void TTrackBar::SetOrientation(TTrackBarOrientation orientation) {
  slider_->setOrientation(orientation == TTrackBarOrientation::trVertical ? Qt::Vertical : Qt::Horizontal);
}

}  // namespace tesk
