// The radio button over QRadioButton (auto-exclusive among its siblings).
#include "platform_qt/TRadioButton.h"

#include <QRadioButton>

namespace tesk {

TRadioButton::TRadioButton(TControl* parent) : TButtonControl(parent, new QRadioButton) {
  QObject::connect(Button(), &QRadioButton::toggled, [this](bool on) {
    if (on) Click();
  });
}

bool TRadioButton::GetChecked() const { return Button()->isChecked(); }
void TRadioButton::SetChecked(bool on) { Button()->setChecked(on); }

}  // namespace tesk
