// The text rasterisers held byte for byte to the reference (the block drawn
// whole and then turned, coverage and colour passes pixel by pixel) over
// balloons of both directions, with and without anti-aliasing, edges,
// alignments, italics, margins, colours, decorations, sizes and turns, and
// over seeded texts.
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "platform/TextConvert.h"
#include "tests/vector/TextRasterReference.h"
#include "vector/CTextBalloon.h"
#include "vector/TextRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace tesk {
namespace {

// One row of the first table. The edge and line margin are in pixels, the colour carries its alpha
// in the top byte, and turn goes straight into rotRad, so it is in radians.
struct TRasterCase {
  const char* what;
  bool column, antialias, italic;
  int edge, align, lineMargin;
  std::uint32_t colour;
  double turn;
};

TEST(TextRasterDifferentialTest, RastersMatchTheReference) {
  const TRasterCase cases[] = {
      {"vertical, anti-aliased: the coloured coverage turned", true, true, false, 0, 0, 0, 0xFF204080u, 0.0},
      {"horizontal, anti-aliased, centred", false, true, false, 0, 1, 3, 0xFF000000u, 0.0},
      {"vertical, hard glyphs", true, false, false, 0, 2, 0, 0xFFFF0000u, 0.0},
      {"edged, anti-aliased: coverage through the edge blend", true, true, true, 3, 0, -2, 0xFF00FF00u, 0.0},
      {"edged, hard glyphs", false, false, false, 2, 1, 0, 0xFF123456u, 0.0},
      {"turned by an angle after the column", true, true, false, 0, 0, 0, 0xFF0000FFu, 0.4},
  };
  for (const TRasterCase& c : cases) {
    SCOPED_TRACE(c.what);
    CTextBalloon b;
    b.SetFont("IPAGothic", 128);
    b.unit = kTextUnitPixel;
    b.charSize = 23.0;
    b.column = c.column ? 1 : 0;
    b.italic = c.italic ? 1 : 0;
    b.edgePixel = c.edge;
    b.align = c.align;
    b.lineMargin = c.lineMargin;
    b.textColor = c.colour;
    b.edgeColor = 0xFFFFFFFFu;
    b.rotRad = c.turn;
    // The literals are UTF-8 and the balloon is fed Shift-JIS, so each line is converted first.
    // The second line mixes kanji, a space and Latin letters, which puts cells of different widths
    // into one block.
    b.AddLine(platform::Utf8ToSjis("縦書きのテキスト"));
    b.AddLine(platform::Utf8ToSjis("二行目 Ag"));
    CImage32 ours, theirs;
    RenderTextBalloon32(b, ours, 600, c.antialias);
    testing_vector::reference::RenderTextBalloon32(b, theirs, 600, c.antialias);
    // The pixels are compared below as one flat run, in which a 20 by 30 image could pass for a 30
    // by 20 one; equal sizes rule that out. A failure here leaves the whole test, so the later
    // rows do not run.
    ASSERT_EQ(ours.GetWidth(), theirs.GetWidth());
    ASSERT_EQ(ours.GetHeight(), theirs.GetHeight());
    // Two empty images would match each other too, so the block must have some area before its
    // contents count.
    ASSERT_GT(ours.GetWidth() * ours.GetHeight(), 100);
    EXPECT_TRUE(std::ranges::equal(ours.Pixels(), theirs.Pixels()));
    EXPECT_TRUE(std::ranges::any_of(ours.Pixels(), [](std::uint32_t p) { return (p >> 24) != 0; })) << "ink drawn";
  }
}

// Lines of characters drawn from a pool by a seeded generator: kana, kanji,
// full- and half-width Latin, punctuation, a space and now and then an empty
// line, so that cells of every width and glyphs reaching past them meet.
CTextBalloon SeededText(unsigned seed) {
  // Strings rather than chars, because most entries take several bytes in UTF-8. Adding or
  // removing an entry changes the modulus in pick and with it the text of every seed.
  static constexpr const char* kPool[] = {"あ", "の", "テ", "キ", "ス", "ト", "縦", "書", "吹", "出", "漢",
                                          "字", "Ａ", "g", "W", "j", "1", "。", "、", "ー", " ", "ｱ"};
  // The standard fixes the numbers mt19937 gives for a seed, but not those of its distributions. A
  // plain modulo therefore keeps each seed's text the same on every platform.
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  CTextBalloon b;
  b.SetFont("IPAGothic", 128);
  b.unit = kTextUnitPixel;
  // One to four lines, each of zero to eight pool entries; a draw of zero adds the empty line.
  for (int lines = 1 + pick(4), i = 0; i < lines; ++i) {
    std::string line;
    for (int n = pick(9), k = 0; k < n; ++k) line += kPool[pick(static_cast<int>(std::size(kPool)))];
    b.AddLine(platform::Utf8ToSjis(line));
  }
  return b;
}

// One row of the seeded table. The seed picks only the text; the other fields set the style, and a
// negative margin pulls characters or lines over each other.
struct TSeededCase {
  const char* what;
  unsigned seed;
  bool column, antialias;
  double size, charMargin, lineMargin;
  bool under, strike, bold;
  int edge;
};

TEST(TextRasterDifferentialTest, SeededTextsMatchTheReference) {
  const TSeededCase cases[] = {
      {"small vertical, anti-aliased", 1, true, true, 9.0, 0.0, 0.0, false, false, false, 0},
      {"large vertical, anti-aliased: page-sized glyphs", 2, true, true, 83.0, 0.0, 0.0, false,
       false, false, 0},
      {"vertical, small characters and lines half over each other: grey ink builds up and rounds", 3, true, true,
       12.0, -7.0, -7.0, false, false, false, 0},
      {"vertical, underlined and struck: bars turned with the glyphs", 4, true, true, 26.0, 3.0, 5.0, true, true,
       false, 0},
      {"vertical, hard bold glyphs, edged", 5, true, false, 21.0, 2.0, 0.0, false, false, true, 2},
      {"horizontal, anti-aliased, overlapping", 6, false, true, 40.0, -6.0, -4.0, true, false, false, 0},
      {"horizontal, hard, struck", 7, false, false, 17.0, 0.0, 3.0, false, true, false, 0},
  };
  for (const TSeededCase& c : cases) {
    SCOPED_TRACE(c.what);
    CTextBalloon b = SeededText(c.seed);
    b.column = c.column ? 1 : 0;
    b.charSize = c.size;
    b.charMargin = c.charMargin;
    b.lineMargin = c.lineMargin;
    b.under = c.under ? 1 : 0;
    b.strike = c.strike ? 1 : 0;
    b.bold = c.bold ? 1 : 0;
    b.edgePixel = c.edge;
    b.textColor = 0xFF3366CCu;
    b.edgeColor = 0xFFFFFFFFu;
    CImage32 ours, theirs;
    RenderTextBalloon32(b, ours, 600, c.antialias);
    testing_vector::reference::RenderTextBalloon32(b, theirs, 600, c.antialias);
    ASSERT_EQ(ours.GetWidth(), theirs.GetWidth());
    ASSERT_EQ(ours.GetHeight(), theirs.GetHeight());
    EXPECT_TRUE(std::ranges::equal(ours.Pixels(), theirs.Pixels()));
    // Guards against two blank results agreeing. A new seed that happens to draw only spaces and
    // empty lines would fail here, unless a bar gives it ink.
    EXPECT_TRUE(std::ranges::any_of(ours.Pixels(), [](std::uint32_t p) { return (p >> 24) != 0; })) << "ink drawn";
    // The one-bit renderer takes no anti-aliasing choice, so every row also runs through it with
    // the same balloon, including the rows meant for smooth glyphs.
    CImage1 ours1, theirs1;
    RenderTextBalloon1(b, ours1, 600);
    testing_vector::reference::RenderTextBalloon1(b, theirs1, 600);
    ASSERT_EQ(ours1.GetWidth(), theirs1.GetWidth());
    ASSERT_EQ(ours1.GetHeight(), theirs1.GetHeight());
    EXPECT_TRUE(std::ranges::equal(ours1.Bits(), theirs1.Bits()));
  }
}

}  // namespace
}  // namespace tesk
