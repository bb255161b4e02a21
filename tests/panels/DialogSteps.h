// Driving a modal dialog through its buttons, as the user does: what the
// user types before an OK that must be refused, then either what makes OK
// acceptable (and OK again) or Cancel.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>

namespace tesk::testing_panels {

inline void ClickButton(TButton& button) { static_cast<QAbstractButton*>(button.Widget())->click(); }

struct TRefusedOk {
  bool stayedOpen = false;  // the first OK left the dialog open
  TModalResult result = mrNone;
};

// Shows the dialog modally; `refused` runs, OK is pressed, then `accepted`
// and OK again when given, else Cancel.
inline TRefusedOk ShowWithRefusedOk(TForm& dialog, TButton& ok, TButton& cancel, const std::function<void()>& refused,
                                    const std::function<void()>& accepted = {}) {
  TRefusedOk answer;
  QTimer::singleShot(0, [&] {
    refused();
    ClickButton(ok);
    answer.stayedOpen = dialog.IsModal() && dialog.GetModalResult() == mrNone;
    if (accepted) accepted();
    ClickButton(accepted ? ok : cancel);
  });
  answer.result = dialog.ShowModal();
  return answer;
}

}  // namespace tesk::testing_panels
