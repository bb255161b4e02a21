// CTextRender: cells and bounds of a line, glyphs in the text colour only
// (no background, no anti-aliasing), bold, heights, clipping and Shift_JIS
// text. Glyph shapes depend on the installed fonts, so text is checked by
// where and in which colour it inks, not pixel by pixel.
#include "image/CTextRender.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/NRECT.h"
#include "platform/FontEnumerator.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace tesk {
namespace {

constexpr std::uint32_t kPaper = 0xFF123456u;

struct TInk {
  int count = 0;
  NRECT box;        // of the changed pixels
  bool onlyColour = true;  // every changed pixel is the text colour
};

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
  EXPECT_EQ(both, NRECT(7, 2, one.width + zero.width, one.height));
  image.Fill(kPaper);
  text.DrawText(image, "", 9, 5, &empty, true);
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
    inks[bold] = InkOf(image, kPaper, text.GetTextColor()).count;
  }
  EXPECT_GT(inks[0], 0);
  EXPECT_GT(inks[1], inks[0]);
}

TEST(CTextRender, GlyphsAreClippedToTheImage) {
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
    EXPECT_EQ(bounds.x, c.x);
    EXPECT_TRUE(InkOf(image, kPaper, text.GetTextColor()).onlyColour);
  }
}

TEST(CTextRender, ShiftJisTextIsDrawnAsItsCharacters) {
  const std::string sjis = platform::Utf8ToSjis("あ1");
  ASSERT_EQ(sjis.size(), 3u);
  CImage32 image(60, 24);
  image.Fill(kPaper);
  CTextRender text;
  text.SetHeight(16);
  NRECT line, kana, digit;
  text.DrawText(image, sjis.c_str(), 0, 0, &line, true);
  text.DrawText(image, sjis.substr(0, 2).c_str(), 0, 0, &kana, false);
  text.DrawText(image, "1", 0, 0, &digit, false);
  EXPECT_EQ(line.width, kana.width + digit.width) << "two cells, not one per byte";
  EXPECT_GT(kana.width, digit.width) << "a full-width character";
  EXPECT_GT(InkOf(image, kPaper, text.GetTextColor()).count, 0);
}

TEST(CTextRender, FacesDocumentsNameAreDrawnByInstalledStandIns) {
  // The pinned face of these tests, and the stand-ins of the faces documents name.
  const struct {
    const char* face;
    const char* family;
  } rows[] = {{"IPAGothic", "IPAGothic"}, {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"},
              {"MS UI Gothic", "IPAPGothic"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.face);
    CTextRender text;
    text.SetFont(platform::Utf8ToSjis(row.face), 128);
    EXPECT_EQ(text.GetDrawingFamily(), row.family);
    platform::TFontMatch match;
    ASSERT_TRUE(platform::MatchFontFace(row.face, 128, false, false, match));
    EXPECT_EQ(match.substituted, std::string(row.face) != row.family);
  }
}

TEST(CTextRender, SpacingClipAndCharacterBytes) {
  const std::string kana = platform::Utf8ToSjis("ああ");
  CImage32 image(200, 40);
  CTextRender text;
  text.SetFont("IPAGothic", 128);
  text.SetHeight(30);
  NRECT one, plain;
  text.DrawText(image, kana.substr(0, 2).c_str(), 0, 0, &one, false);
  text.DrawText(image, kana.c_str(), 0, 0, &plain, false);
  ASSERT_EQ(plain.width, 2 * one.width);
  for (const int spacing : {-5, 3}) {
    SCOPED_TRACE(spacing);
    text.SetSpacing(spacing);
    NRECT spaced;
    text.DrawText(image, kana.c_str(), 0, 0, &spaced, false);
    // A negative spacing overlaps the cells but each keeps the glyph's width;
    // a positive one widens every cell.
    EXPECT_EQ(spaced.width, spacing < 0 ? 2 * one.width + spacing : 2 * (one.width + spacing));
  }
  text.SetSpacing(0);

  // A clip that holds only the first cell: the second is skipped but advances.
  image.Fill(kPaper);
  const NRECT clip(0, 0, one.width, one.height);
  text.SetClipRect(&clip);
  NRECT clipped;
  text.DrawText(image, kana.c_str(), 0, 0, &clipped, true);
  EXPECT_EQ(clipped, plain);
  const TInk ink = InkOf(image, kPaper, text.GetTextColor());
  ASSERT_GT(ink.count, 0);
  EXPECT_LT(ink.box.Right(), one.width + 1);
  text.SetClipRect(nullptr);

  NRECT cell;
  const char katakana[] = "\xB1";
  EXPECT_EQ(text.DrawChar(&image, nullptr, katakana, 0, 0, &cell, false), 1) << "half-width katakana";
  EXPECT_LT(cell.width, 30 / 3 * 2) << "measured by its own width, not the fallback";
  EXPECT_GT(cell.width, 0);
  EXPECT_EQ(text.DrawChar(&image, nullptr, kana.c_str(), 0, 0, &cell, false), 2);
  // A lead byte just before the end, in a buffer of exactly its size.
  const auto lone = std::make_unique<char[]>(2);
  lone[0] = static_cast<char>(0x82);
  lone[1] = '\0';
  EXPECT_EQ(text.DrawChar(&image, nullptr, lone.get(), 0, 0, &cell, true), 1);
  EXPECT_EQ(cell.width, 30 / 3 * 2) << "no glyph: two thirds of the cell height";
  NRECT line;
  text.DrawText(image, lone.get(), 0, 0, &line, true);
  EXPECT_EQ(line, NRECT(0, 0, 20, 30));
}

TEST(CTextRender, AnOneBitSurfaceGetsTheSameCells) {
  CImage1 bits;
  ASSERT_TRUE(bits.Resize(80, 30));
  CImage32 image(80, 30);
  CTextRender text;
  text.SetFont("IPAGothic", 128);
  text.SetHeight(24);
  NRECT a, b;
  text.DrawText(bits, "AB", 1, 2, &a, true);
  text.DrawText(image, "AB", 1, 2, &b, false);
  EXPECT_EQ(a, b);
  int set = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) set += bits.GetPixel(x, y);
  EXPECT_GT(set, 0);
}

}  // namespace
}  // namespace tesk
