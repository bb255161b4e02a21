// CTextRender: cells and bounds of a line, glyphs in the text colour only
// (no background, no anti-aliasing), bold, heights, clipping and Shift_JIS
// text. Glyph shapes depend on the installed fonts, so text is checked by
// where and in which colour it inks, not pixel by pixel.
#include "platform_qt/CTextRender.h"

#include "image/CImage32.h"
#include "image/NRECT.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tesk {
namespace {

// The paper must differ from the text colour, because InkOf finds ink by comparing pixels with it.
constexpr std::uint32_t kPaper = 0xFF123456u;

struct TInk {
  int count = 0;
  NRECT box;        // of the changed pixels
  // Stays true when nothing was inked, so a test that expects glyphs has to check count as well.
  bool onlyColour = true;  // every changed pixel is the text colour
};

// Scans the whole image, so ink outside the expected place is found too. A pixel painted in
// exactly the old colour counts as unchanged.
TInk InkOf(const CImage32& image, std::uint32_t before, std::uint32_t colour) {
  TInk ink;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      const std::uint32_t v = image.GetPixel(x, y);
      if (v == before) continue;
      ++ink.count;
      ink.box.Union(NRECT(x, y, 1, 1));
      ink.onlyColour = ink.onlyColour && v == colour;
    }
  }
  return ink;
}

TEST(CTextRender, GlyphsInkOnlyTheTextColourInsideTheirCells) {
  // The second paper is fully transparent. Blended glyph edges would leave intermediate values on
  // either paper, and these clear onlyColour.
  for (const std::uint32_t paper : {kPaper, 0x00000000u}) {
    SCOPED_TRACE(::testing::Message() << std::hex << paper << " under the text");
    CImage32 image(80, 24);
    image.Fill(paper);
    CTextRender text;
    text.SetHeight(12);
    text.SetColor(0xFFFF0000u, 0xFFFFFFFFu);
    NRECT bounds;
    text.DrawText(image, "1234", 5, 3, &bounds, true);
    EXPECT_EQ(bounds.x, 5);
    EXPECT_EQ(bounds.y, 3);
    // Four digits must be wider than 12 pixels in total, a loose lower bound that does not depend
    // on the installed font.
    EXPECT_GT(bounds.width, 4 * 3);
    const TInk ink = InkOf(image, paper, 0xFFFF0000u);
    ASSERT_GT(ink.count, 0);
    EXPECT_TRUE(ink.onlyColour) << "no background and no blended edge pixels";
    EXPECT_TRUE(bounds.ContainsRect(ink.box)) << "the glyphs lie within their cells";
  }
}

TEST(CTextRender, MeasuringPaintsNothingAndGivesTheDrawnBounds) {
  CImage32 image(80, 24);
  image.Fill(kPaper);
  CTextRender text;
  text.SetHeight(12);
  NRECT measured, drawn;
  // The last argument switches painting on. Both calls are otherwise identical, so measuring must
  // give the same rectangle and leave the image alone.
  text.DrawText(image, "907", 2, 4, &measured, false);
  EXPECT_TRUE(image.IsAll(kPaper));
  text.DrawText(image, "907", 2, 4, &drawn, true);
  EXPECT_EQ(measured, drawn);
  EXPECT_FALSE(image.IsAll(kPaper));
}

TEST(CTextRender, CellsFollowEachOtherAndAnEmptyLineKeepsTheHeight) {
  CImage32 image(80, 24);
  CTextRender text;
  text.SetHeight(12);
  NRECT one, zero, both, empty;
  text.DrawText(image, "1", 0, 0, &one, false);
  text.DrawText(image, "0", 0, 0, &zero, false);
  text.DrawText(image, "10", 7, 2, &both, false);
  // The width of a line is the sum of its cells, with no gap or overlap, and the bounds start at
  // the given position.
  EXPECT_EQ(both, NRECT(7, 2, one.width + zero.width, one.height));
  image.Fill(kPaper);
  text.DrawText(image, "", 9, 5, &empty, true);
  // An empty line is 1 pixel wide but as high as a line with text, so its bounds never collapse to
  // nothing.
  EXPECT_EQ(empty, NRECT(9, 5, 1, one.height));
  EXPECT_TRUE(image.IsAll(kPaper));
}

TEST(CTextRender, TheHeightIsTheCellHeight) {
  CImage32 image(60, 60);
  int last = 0;
  for (const int height : {10, 12, 20, 40}) {
    SCOPED_TRACE(height);
    CTextRender text;
    text.SetHeight(height);
    NRECT bounds;
    text.DrawText(image, "8", 0, 0, &bounds, false);
    // One pixel of rounding is allowed. Heights 10 and 12 could then both come out as 11, which
    // the strict growth check below rules out.
    EXPECT_LE(std::abs(bounds.height - height), 1);
    EXPECT_GT(bounds.height, last);
    last = bounds.height;
  }
}

TEST(CTextRender, BoldInksMore) {
  int inks[2] = {};
  for (const bool bold : {false, true}) {
    CImage32 image(40, 24);
    image.Fill(kPaper);
    CTextRender text;
    text.SetHeight(12);
    text.SetBold(bold);
    text.DrawText(image, "0", 4, 2, nullptr, true);
    // The flag serves as the index: 0 for regular, 1 for bold. Both runs use the default text
    // colour.
    inks[bold] = InkOf(image, kPaper, text.GetTextColor()).count;
  }
  EXPECT_GT(inks[0], 0);
  EXPECT_GT(inks[1], inks[0]);
}

TEST(CTextRender, GlyphsAreClippedToTheImage) {
  // The text is 20 high, so in the images 10 high it is cut even where its origin lies inside. The
  // far position may leave no ink at all, which the colour check accepts.
  const struct {
    int w, h, x, y;
    const char* what;
  } cases[] = {
      {30, 10, -4, -6, "past the top-left corner"},
      {30, 10, 24, 5, "past the right and bottom edges"},
      {1, 1, 0, 0, "a single pixel"},
      {30, 10, 100000, -100000, "far outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 image(c.w, c.h);
    image.Fill(kPaper);
    CTextRender text;
    text.SetHeight(20);
    NRECT bounds;
    text.DrawText(image, "8888", c.x, c.y, &bounds, true);
    // Clipping limits the painting, not the reported position: x comes back as given, even at -4
    // or 100000.
    EXPECT_EQ(bounds.x, c.x);
    EXPECT_TRUE(InkOf(image, kPaper, text.GetTextColor()).onlyColour);
  }
}

TEST(CTextRender, ShiftJisTextIsDrawnAsItsCharacters) {
  const std::string sjis = platform::Utf8ToSjis("あ1");
  // The kana takes two bytes in Shift_JIS and the digit one. This guards the split below, where
  // the first two bytes are measured as one character.
  ASSERT_EQ(sjis.size(), 3u);
  CImage32 image(60, 24);
  image.Fill(kPaper);
  CTextRender text;
  text.SetHeight(16);
  NRECT line, kana, digit;
  text.DrawText(image, sjis.c_str(), 0, 0, &line, true);
  text.DrawText(image, sjis.substr(0, 2).c_str(), 0, 0, &kana, false);
  text.DrawText(image, "1", 0, 0, &digit, false);
  // Treating each byte as a character would give three cells, and the sum of the two separate
  // widths would not match.
  EXPECT_EQ(line.width, kana.width + digit.width) << "two cells, not one per byte";
  EXPECT_GT(kana.width, digit.width) << "a full-width character";
  EXPECT_GT(InkOf(image, kPaper, text.GetTextColor()).count, 0);
}

}  // namespace
}  // namespace tesk
