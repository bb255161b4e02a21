// The progress bar over QProgressBar.
#include "platform_qt/TProgressBar.h"

#include <QProgressBar>

#include <algorithm>

namespace tesk {

TProgressBar::TProgressBar(TControl* parent)
    : TControl(parent, new QProgressBar), bar_(static_cast<QProgressBar*>(Widget())) {
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
}

int TProgressBar::GetMin() const { return bar_->minimum(); }
int TProgressBar::GetMax() const { return bar_->maximum(); }
int TProgressBar::GetPosition() const { return bar_->value(); }
void TProgressBar::SetMin(int v) { bar_->setRange(v, std::max(v, bar_->maximum())); }
void TProgressBar::SetMax(int v) { bar_->setRange(std::min(v, bar_->minimum()), v); }
// QProgressBar ignores a value outside its range; the VCL's bar holds it at the end.
void TProgressBar::SetPosition(int v) { bar_->setValue(std::clamp(v, bar_->minimum(), bar_->maximum())); }
void TProgressBar::StepIt() { SetPosition(GetPosition() + step_); }

}  // namespace tesk
