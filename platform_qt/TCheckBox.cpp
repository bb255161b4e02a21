// The check box over QCheckBox.
#include "platform_qt/TCheckBox.h"

#include <QCheckBox>

namespace tesk {

// Passes each toggled signal to Click, whether the user or SetChecked caused it; setting the state
// already held fires nothing.
TCheckBox::TCheckBox(TControl* parent) : TButtonControl(parent, new QCheckBox) {
  QObject::connect(Button(), &QCheckBox::toggled, [this](bool) { Click(); });
}

bool TCheckBox::GetChecked() const { return Button()->isChecked(); }
void TCheckBox::SetChecked(bool on) { Button()->setChecked(on); }

}  // namespace tesk
