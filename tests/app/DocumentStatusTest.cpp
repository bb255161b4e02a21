// The document window's caption and status panel texts.
#include "app/DocumentStatus.h"

#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

// Checks the text a document window shows about itself, from plain values and without opening a
// window. ZoomPercent turns a zoom factor into a whole percent, and MakeDocumentStatus puts that
// percent into the caption and the first panel, beside panels for pixel size, size in cm and
// resolution. File names and panel texts are Shift_JIS, so the tests convert to UTF-8 where the
// text is not plain ASCII.
TEST(ZoomPercent, TruncatesWithoutLosingAPercentToRounding) {
  struct TCase {
    double zoom;
    int percent;
    const char* fault;
  };
  const TCase cases[] = {
      {0.29, 29, "0.29 x 100 is stored as 28.999...: plain truncation shows 28"},
      {0.57, 57, "another factor stored a hair low"},
      {0.125, 12, "truncated, not rounded"},
      {1.5, 150, "above 1"},
      {1.0 / 3.0, 33, "a third"},
      {2.0 / 3.0, 66, "two thirds truncates"},
      {1.0, 100, "full size"},
      {64.0, 6400, "the last zoom step"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(ZoomPercent(c.zoom), c.percent);
  }
  EXPECT_EQ(ZoomPercent(std::numeric_limits<double>::quiet_NaN()), 0) << "a broken zoom shows 0, never UB";
  // Too large for an int, so the result stops at the largest one.
  EXPECT_EQ(ZoomPercent(1e300), std::numeric_limits<int>::max());
}

TEST(MakeDocumentStatus, CaptionAndPanelsAsTheUserReadsThem) {
  struct TCase {
    const char* name;
    int width, height, dpi;
    double zoom;
    bool mirrored, bitmap;
    const char* caption;
    const char* panels[4];
  };
  // The cm panel is pixels / dpi x 2.54 to two places: 2480 / 350 x 2.54 = 17.997, shown as 18.00.
  // A dpi of 0 gives 0.00 instead of a division by zero. The mirrored mark takes the place of B or
  // V, even when bitmap priority is set.
  const TCase cases[] = {
      {"/home/u/work/page01.vkp", 2480, 3508, 350, 0.5, false, true,
       "page01.vkp - /home/u/work/page01.vkp ( 50% )", {"50% B", "2480 * 3508 pixel", "18.00 * 25.46 cm", "350dpi"}},
      {"Untitled", 100, 50, 600, 1.0, false, false, "Untitled ( 100% )",
       {"100% V", "100 * 50 pixel", "0.42 * 0.21 cm", "600dpi"}},
      {"Untitled", 10, 10, 0, 0.25, true, true, "Untitled ( 25% )",
       {"25% (反転)", "10 * 10 pixel", "0.00 * 0.00 cm", "0dpi"}},
      {"page.vkp", 1, 1, 72, 0.29, false, true, "page.vkp - page.vkp ( 29% )",
       {"29% B", "1 * 1 pixel", "0.04 * 0.04 cm", "72dpi"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.caption);
    TDocumentStatusInput in;
    in.name = c.name;
    in.width = c.width;
    in.height = c.height;
    in.dpi = c.dpi;
    in.zoom = c.zoom;
    in.mirrored = c.mirrored;
    in.bitmapPriority = c.bitmap;
    const TDocumentStatusTexts texts = MakeDocumentStatus(in);
    EXPECT_EQ(texts.caption, c.caption);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(platform::SjisToUtf8(texts.panels[i]), c.panels[i]) << "panel " << i;
  }
}

TEST(MakeDocumentStatus, AFileNameIsFoundInShiftJisText) {
  // 表 is 0x95 0x5C in Shift_JIS: its second byte is a backslash, never a separator.
  TDocumentStatusInput in;
  // Only the name is set, so the 100% expected below comes from the input's default zoom.
  in.name = platform::Utf8ToSjis("/漫画/表.vkp");
  EXPECT_EQ(platform::SjisToUtf8(MakeDocumentStatus(in).caption), "表.vkp - /漫画/表.vkp ( 100% )");
}

}  // namespace
}  // namespace tesk
