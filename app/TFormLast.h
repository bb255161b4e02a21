// TFormLast: the window created after all others and never shown. Its
// creation finishes start-up, since it may use every other window: the
// check that the main window lies on a monitor, the tone-data question, and
// the background timers, which run from here on and not before.
#pragma once

#include "platform_qt/TForm.h"

namespace tesk {

class TMainForm;

class TFormLast : public TForm {
public:
  explicit TFormLast(TMainForm& mainForm);

private:
  void FormCreate();

  TMainForm& mainForm_;
};

}  // namespace tesk
