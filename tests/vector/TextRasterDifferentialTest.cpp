// The text rasteriser held byte for byte to the reference (its coverage and
// colour passes before they went row by row) over balloons of both
// directions, with and without anti-aliasing, edges, alignments, italics,
// margins, colours and turns.
#include "image/CImage32.h"
#include "platform/TextConvert.h"
#include "tests/vector/TextRasterReference.h"
#include "vector/CTextBalloon.h"
#include "vector/TextRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace tesk {
namespace {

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
    b.AddLine(platform::Utf8ToSjis("縦書きのテキスト"));
    b.AddLine(platform::Utf8ToSjis("二行目 Ag"));
    CImage32 ours, theirs;
    RenderTextBalloon32(b, ours, 600, c.antialias);
    testing_vector::reference::RenderTextBalloon32(b, theirs, 600, c.antialias);
    ASSERT_EQ(ours.GetWidth(), theirs.GetWidth());
    ASSERT_EQ(ours.GetHeight(), theirs.GetHeight());
    ASSERT_GT(ours.GetWidth() * ours.GetHeight(), 100);
    EXPECT_TRUE(std::ranges::equal(ours.Pixels(), theirs.Pixels()));
    EXPECT_TRUE(std::ranges::any_of(ours.Pixels(), [](std::uint32_t p) { return (p >> 24) != 0; })) << "ink drawn";
  }
}

}  // namespace
}  // namespace tesk
