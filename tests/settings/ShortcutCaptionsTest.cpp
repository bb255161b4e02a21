// The View menu's key captions from the key texts of the four actions.
#include "settings/ShortcutCaptions.h"

#include "platform/TextConvert.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Passes two sets of key texts to BuildViewShortcutCaptions and compares the four captions it
// returns with literals converted from UTF-8 to Shift-JIS, so the comparison is between encoded
// bytes.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

TEST(ShortcutCaptionsTest, CaptionsAreTheItemTextATabAndTheKeys) {
  struct TCase {
    const char *zoomIn, *zoomOut, *mirror, *reset;
    TViewShortcutCaptions expected;
  };
  // An empty key text also drops the " / " before the fixed Ctrl hint of the zoom captions, while
  // the mirror and reset captions, which have no such hint, still end in their tab.
  const TCase cases[] = {
      {"PageUp", "PageDown", "Down", "Up",
       {Sjis("ズームイン(&I)\tPageUp / Ctrl+ +"), Sjis("ズームアウト(&O)\tPageDown / Ctrl+ -"),
        Sjis("左右反転(&M)\tDown"), Sjis("回転・反転の解除(&N)\tUp")}},
      {"", "Shift+F9", "", "",
       {Sjis("ズームイン(&I)\tCtrl+ +"), Sjis("ズームアウト(&O)\tShift+F9 / Ctrl+ -"), Sjis("左右反転(&M)\t"),
        Sjis("回転・反転の解除(&N)\t")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.zoomIn);
    const TViewShortcutCaptions got = BuildViewShortcutCaptions(c.zoomIn, c.zoomOut, c.mirror, c.reset);
    EXPECT_EQ(got.zoomIn, c.expected.zoomIn);
    EXPECT_EQ(got.zoomOut, c.expected.zoomOut);
    EXPECT_EQ(got.mirror, c.expected.mirror);
    EXPECT_EQ(got.allEnd, c.expected.allEnd);
  }
}

}  // namespace
}  // namespace tesk
