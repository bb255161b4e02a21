// What the filter dialog tests share: a main window, the dialogs' texts in
// UTF-8, and a modal dialog answered once it shows.
#pragma once

#include "tests/app/MainWindowFixture.h"

#include "platform/TextConvert.h"

#include <QTimer>

#include <functional>
#include <string>

namespace tesk::testing {

inline std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis); }

class FilterDialogFixture : public MainWindowFixture {
protected:
  static CMangaLayer& Layer(TMDIChild& child) { return *child.Engine->GetCurrentLayer(); }
  // Once the dialog shows, during runs and then the dialog closes.
  static void WhenShown(TForm& dialog, std::function<void()> during, bool ok) {
    QTimer::singleShot(0, [&dialog, during = std::move(during), ok] {
      EXPECT_TRUE(dialog.IsModal());
      during();
      dialog.SetModalResult(ok ? mrOk : mrCancel);
    });
  }
};

}  // namespace tesk::testing
