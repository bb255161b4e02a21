// What the filter dialog tests share: a main window with a page shown at
// full size, the layer and its preview, and a modal dialog answered once it
// shows.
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
  // A page of the kind with one pixel set, shown at full size.
  TMDIChild* OpenPage(std::uint32_t pixel, std::int8_t kind = kLayerKind32) {
    TMDIChild* child = Open(kind);
    child->View.GetInfo().SetZoom(1.0);
    if (kind == kLayerKind32) Layer(*child).pixels32.SetPixel(4, 4, pixel);
    if (kind == kLayerKind8) Layer(*child).pixels8.SetPixel(4, 4, static_cast<std::uint8_t>(pixel));
    return child;
  }
  static CMangaLayer& Layer(TMDIChild& child) { return *child.Engine->GetCurrentLayer(); }
  static std::uint32_t Preview(TMDIChild& child) { return child.View.previewImage32.GetPixel(4, 4); }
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
