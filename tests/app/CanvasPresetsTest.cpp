// The recent canvas sizes: adding, deleting, and style.xml read and written.
#include "app/CanvasPresets.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// Builds list entries in memory and passes them through AddStyle, Delete, Save and Load, with a
// temporary folder for the file tests. An entry is width, height, the unit of each (0 pixel, 1 cm,
// 2 inch) and dpi; this helper gives both sides the same unit. AddStyle puts the newest entry
// first, while Load keeps the order of the file, and both stop at 32 entries.
TMangaStyle Style(double w, double h, int unit = 1, int dpi = 600) { return {w, h, unit, unit, dpi}; }

TEST(CanvasPresets, AddMovesAnEqualEntryAndDropsTheOldest) {
  CMangaStyles list;
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(list.AddStyle(Style(i, 10.0)));
  ASSERT_EQ(list.styles.size(), 32u);
  // The newest is at the front, so after widths 0 to 31 index 0 holds 31 and index 3 holds 28.
  EXPECT_DOUBLE_EQ(list.styles[3].width, 28.0);
  // False means no new entry was made: the match at index 3 moves to the front and takes the new
  // width, 31, 30 and 29 each slide back one place, and 27 stays at index 4.
  EXPECT_FALSE(list.AddStyle(Style(28.004, 10.0))) << "within 0.01";
  EXPECT_EQ(list.styles.size(), 32u);
  EXPECT_DOUBLE_EQ(list.styles[0].width, 28.004);
  EXPECT_DOUBLE_EQ(list.styles[4].width, 27.0);
  EXPECT_TRUE(list.AddStyle(Style(28.004, 10.0, 1, 350))) << "another resolution";
  EXPECT_TRUE(list.AddStyle(Style(28.004, 10.0, 0))) << "another unit";
  EXPECT_EQ(list.styles.size(), 32u);
  EXPECT_DOUBLE_EQ(list.styles.back().width, 2.0) << "0 and 1 dropped out";
}

TEST(CanvasPresets, DeleteOutsideTheListDoesNothing) {
  CMangaStyles list;
  list.AddStyle(Style(1, 1));
  list.AddStyle(Style(2, 2));
  // With two entries, -1 and 2 are the nearest indices outside the list.
  list.Delete(-1);
  list.Delete(2);
  ASSERT_EQ(list.styles.size(), 2u);
  list.Delete(0);
  ASSERT_EQ(list.styles.size(), 1u);
  // Index 0 was the newer 2 x 2 entry, so the 1 x 1 entry is left.
  EXPECT_DOUBLE_EQ(list.styles[0].width, 1.0);
}

TEST(CanvasPresets, RoundTripWritesTheLayout) {
  CTempFolder folder;
  const std::string path = folder.Path() + "style.xml";
  CMangaStyles list;
  list.AddStyle({1000.0, 0.5, 0, 2, 96});
  list.AddStyle(Style(25.8, 36.4, 1, 350));
  list.Save(path);
  const std::string text = ReadBytes(path);
  EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos) << text;
  // Numbers are written in short form, 25.8 and not 25.800000, and units as words.
  EXPECT_NE(text.find("<Style width=\"25.8\" height=\"36.4\" widthUnit=\"cm\" heightUnit=\"cm\" dpi=\"350\"/>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("width=\"1000\" height=\"0.5\" widthUnit=\"pixel\" heightUnit=\"inch\" dpi=\"96\""),
            std::string::npos)
      << text;
  CMangaStyles back;
  back.Load(path);
  ASSERT_EQ(back.styles.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(CMangaStyles::Equal(back.styles[i], list.styles[i])) << i;

  CMangaStyles empty;
  // Saving an empty list must replace the two entries already in the file.
  empty.Save(path);
  EXPECT_EQ(ReadBytes(path).find("<Style "), std::string::npos);
  back.styles.clear();
  back.Load(path);
  EXPECT_TRUE(back.styles.empty());
}

TEST(CanvasPresets, LoadTakesDefaultsForMissingOrBadAttributes) {
  // Each attribute falls back by itself: a side to 512, dpi to 600, an unknown unit to pixel. Unit
  // names are case-sensitive, so "CM" is unknown. A number must fill the whole text, which rules
  // out "12a", and lie in range, which rules out -3, inf and 1e300.
  const struct {
    const char* element;
    TMangaStyle want;
  } cases[] = {
      {R"(<Style width="21" height="29.7" widthUnit="cm" heightUnit="cm"/>)", Style(21, 29.7, 1, 600)},
      {R"(<Style height="7" widthUnit="inch" heightUnit="inch" dpi="72"/>)", Style(512.0, 7, 2, 72)},
      {R"(<Style width="5" height="5" widthUnit="CM" heightUnit="mm" dpi="300"/>)", Style(5, 5, 0, 300)},
      {R"(<Style width="abc" height="12a" widthUnit="cm" heightUnit="cm" dpi="6x0"/>)", Style(512.0, 512.0, 1, 600)},
      {R"(<Style width="nan" height="-3" widthUnit="cm" heightUnit="cm" dpi="-5"/>)", Style(512.0, 512.0, 1, 600)},
      {R"(<Style width="inf" height="1e300" widthUnit="cm" heightUnit="cm" dpi="99999999999"/>)",
       Style(512.0, 512.0, 1, 600)},
  };
  CTempFolder folder;
  const std::string path = folder.Path() + "style.xml";
  for (const auto& c : cases) {
    WriteBytes(path, std::string("<?xml version=\"1.0\"?><Styles>") + c.element + "</Styles>");
    CMangaStyles list;
    list.Load(path);
    ASSERT_EQ(list.styles.size(), 1u) << c.element;
    EXPECT_TRUE(CMangaStyles::Equal(list.styles[0], c.want)) << c.element;
  }
}

TEST(CanvasPresets, LoadStopsAtTheCapAndIgnoresBrokenFiles) {
  CTempFolder folder;
  const std::string path = folder.Path() + "style.xml";
  std::string text = "<Styles>";
  for (int i = 0; i < 10000; ++i) text += "<Style width=\"" + std::to_string(i) + "\"/>";
  WriteBytes(path, text + "</Styles>");
  CMangaStyles list;
  list.Load(path);
  ASSERT_EQ(list.styles.size(), 32u);
  // The first 32 entries of the file are kept, in file order; loading through AddStyle would have
  // reversed them.
  EXPECT_DOUBLE_EQ(list.styles[31].width, 31.0);

  // An empty file, one cut off inside a tag and one with another root element each leave the list
  // empty.
  for (const char* broken : {"", "<Styles><Style", "<Other><Style width=\"1\"/></Other>"}) {
    WriteBytes(path, broken);
    CMangaStyles none;
    none.Load(path);
    EXPECT_TRUE(none.styles.empty()) << broken;
  }
  CMangaStyles missing;
  missing.Load(folder.Path() + "absent.xml");
  EXPECT_TRUE(missing.styles.empty());
}

}  // namespace
}  // namespace tesk
