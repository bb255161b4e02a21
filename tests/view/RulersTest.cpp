// The rulers: ticks and numbers at several resolutions and zooms, thinning,
// long canvases, the mirrored top ruler, the pointer's mark, far scrolls, the
// extent of a turned view, following scroll, zoom and rotation in both modes,
// and the rulers laid over the frame by every presentation. Ticks are checked
// pixel by pixel; numbers by where their ink lies, since glyphs depend on the
// fonts.
#include "view/CMangaView.h"

#include "image/CTextRender.h"

#include "tests/platform_qt/SurfaceTestWindow.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing_view::TView;

using testing_view::kWhite;
using testing_view::kBlack;
using testing_view::kRed;
using testing_view::kBlue;

// A pixel of the ruler at a position along it and a depth from its outer edge.
std::uint32_t At(const CImage32& ruler, bool horizontal, int along, int depth) {
  // The top ruler runs along x and the left one along y. Swapping the coordinates here lets the
  // same tick reading serve both.
  return horizontal ? ruler.GetPixel(along, depth) : ruler.GetPixel(depth, along);
}
int Length(const CImage32& ruler, bool horizontal) { return horizontal ? ruler.GetWidth() : ruler.GetHeight(); }

// Position along the ruler -> tick length: every place where a line in the
// ink colour crosses the depth just inside the two edge lines (17), measured
// from the base line 19 to its outermost pixel, up to the longest tick (15):
// a number's glyph may touch a long tick from outside.
std::map<int, int> Ticks(const CImage32& ruler, bool horizontal, std::uint32_t ink) {
  std::map<int, int> ticks;
  for (int a = 0; a < Length(ruler, horizontal); ++a) {
    if (At(ruler, horizontal, a, 17) != ink) continue;
    // Depths 18 and 19 are ink all along the ruler, so the walk starts at 17 and moves outward. A
    // millimetre tick inks 17 down to 14, the walk stops at 13, and the length is 18 - 13 = 5. The
    // lower bound of 4 caps the result at 15.
    int depth = 17;
    while (depth >= 19 - 15 && At(ruler, horizontal, a, depth) == ink) --depth;
    ticks[a] = 18 - depth;
  }
  return ticks;
}

// The length of the tick at a position, 0 where there is none.
int LengthAt(const std::map<int, int>& ticks, int at) {
  const auto it = ticks.find(at);
  return it == ticks.end() ? 0 : it->second;
}

// A number as the ruler draws it: its tick's position and its text.
struct TLabel {
  // This may be negative: a tick just off the left end is not visible, yet its number starts 4
  // pixels further right and can still reach onto the ruler.
  int at;
  std::string text;
};

// The cell of a number drawn at the top ruler's place for its tick.
NRECT LabelCell(const TLabel& label) {
  // The height, weight and offsets must match what the ruler uses, since the cell decides which
  // ink counts as this number's. The image can be 1 x 1 because nothing reads its pixels.
  CTextRender text;
  text.SetHeight(12);
  // The origin's "0" is drawn bold, and a bold glyph may have another width, so its cell is
  // measured bold as well.
  text.SetBold(label.text == "0");
  CImage32 scratch(1, 1);
  NRECT cell;
  text.DrawText(scratch, label.text.c_str(), label.at + 4, 1, &cell, false);
  return cell;
}

// The top ruler's numbers are exactly the given ones: each inks inside its
// cell, and no number ink lies outside every cell. Number ink is ink above
// the mm ticks (rows 0 .. 13) off the columns of ticks.
void ExpectLabels(const CImage32& top, std::uint32_t ink, const std::vector<TLabel>& labels) {
  // Ticks and numbers share one colour. Columns holding a tick are therefore left out below: ticks
  // of length 10 and 15 reach rows 9 and 4, well into the rows of the numbers.
  const std::map<int, int> ticks = Ticks(top, true, ink);
  std::vector<NRECT> cells;
  for (const TLabel& label : labels) cells.push_back(LabelCell(label));
  std::vector<int> inked(labels.size(), 0);
  for (int y = 0; y <= 13; ++y) {
    for (int x = 0; x < top.GetWidth(); ++x) {
      if (top.GetPixel(x, y) != ink || ticks.contains(x)) continue;
      bool inside = false;
      // The search does not stop at the first match, so ink where two cells overlap counts for
      // both numbers.
      for (std::size_t k = 0; k < cells.size(); ++k) {
        if (cells[k].Contains(x, y)) {
          inside = true;
          ++inked[k];
        }
      }
      EXPECT_TRUE(inside) << "number ink at " << x << "," << y << " belongs to no expected number";
    }
  }
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // A cell wholly past either end of the ruler cannot hold visible ink, so nothing is required
    // of it.
    if (cells[k].x >= top.GetWidth() || cells[k].Right() <= 0) continue;
    EXPECT_GT(inked[k], 0) << "number \"" << labels[k].text << "\" at " << labels[k].at;
  }
}

// What a pixel becomes when a colour is blended over it at an opacity.
using testing_view::Blended;

// A view of a w x h canvas at a resolution, rulers on, window area cw x ch.
void ShowRulers(TView& t, int dpi, int cw, int ch) {
  // This turns the rulers on, so a test that wants them off clears rulerShow after the call.
  t.system.view.rulerShow = true;
  t.engine.SetDpi(dpi);
  t.view.ResizeBuffers(cw, ch);
}

// Expected positions are floor(30 + n x dpi / 25.4 x zoom) for millimetre n. At 600 dpi and zoom
// 1, n = 10 gives 30 + 236.2, hence 266. Lengths are 15 for a centimetre, 10 for 5 mm and 5 for
// the other millimetres. Positions left of the ruler round down too: at 350 dpi and zoom 0.25, one
// centimetre before the origin is -4.4, listed as -5.
TEST(Rulers, TicksAndNumbersAtResolutionsAndZooms) {
  const struct {
    int canvasWidth, dpi;
    double zoom;
    std::map<int, int> ticks;
    std::vector<TLabel> labels;
    const char* what;
  } cases[] = {
      {1200, 600, 1.0,
       {{6, 5}, {30, 15}, {31, 15}, {53, 5}, {77, 5}, {100, 5}, {124, 5}, {148, 10}, {171, 5}, {195, 5}, {218, 5},
        {242, 5}, {266, 15}, {289, 5}, {313, 5}, {337, 5}, {360, 5}, {384, 10}},
       {{30, "0"}, {266, "1"}},
       "600 dpi at zoom 1: every millimetre (23.6 pixels) a tick, the origin's two pixels wide"},
      {1200, 350, 1.0,
       {{2, 5},    {16, 5},   {30, 15},  {31, 15},  {43, 5},   {57, 5},   {71, 5},   {85, 5},   {98, 10},  {112, 5},
        {126, 5},  {140, 5},  {154, 5},  {167, 15}, {181, 5},  {195, 5},  {209, 5},  {222, 5},  {236, 10}, {250, 5},
        {264, 5},  {278, 5},  {291, 5},  {305, 15}, {319, 5},  {333, 5},  {346, 5},  {360, 5},  {374, 10}, {388, 5}},
       {{30, "0"}, {167, "1"}, {305, "2"}},
       "350 dpi at zoom 1: 13.8 pixels per millimetre"},
      {600, 72, 1.0,
       {{1, 15},   {30, 15},  {31, 15},  {58, 15},  {86, 15},  {115, 15}, {143, 15}, {171, 15}, {200, 15},
        {228, 15}, {256, 15}, {285, 15}, {313, 15}, {314, 15}, {341, 15}, {370, 15}, {398, 15}},
       {{1, "1"},    {30, "0"},   {58, "1"},   {86, "2"},   {115, "3"},  {143, "4"},  {171, "5"},  {200, "6"},
        {228, "7"},  {256, "8"},  {285, "9"},  {313, "10"}, {341, "11"}, {370, "12"}, {398, "13"}},
       "72 dpi: 28 pixels per centimetre, centimetre ticks only; unsigned left of the origin"},
      {600, 72, 0.5,
       {{1, 15},   {15, 15},  {30, 15},  {31, 15},  {44, 15},  {58, 15},  {72, 15},  {86, 15},  {100, 15},
        {115, 15}, {129, 15}, {143, 15}, {157, 15}, {171, 15}, {172, 15}, {185, 15}, {200, 15}, {214, 15},
        {228, 15}, {242, 15}, {256, 15}, {270, 15}, {285, 15}, {299, 15}, {313, 15}, {314, 15}, {327, 15}},
       {{1, "2"},    {30, "0"},    {58, "2"},    {86, "4"},    {115, "6"},  {143, "8"},
        {171, "10"}, {200, "12"}, {228, "14"}, {256, "16"}, {285, "18"}, {313, "20"}},
       "72 dpi at zoom 0.5: a number only every 2 cm, 14 pixels being too close"},
      {1200, 350, 0.25,
       {{30, 15}, {31, 15}, {64, 15}, {98, 15}, {133, 15}, {167, 15}, {202, 15}, {236, 15}, {271, 15}, {305, 15}},
       {{-5, "1"}, {30, "0"}, {64, "1"}, {98, "2"}, {133, "3"}, {167, "4"}, {202, "5"}, {236, "6"}, {271, "7"},
        {305, "8"}},
       "350 dpi at zoom 0.25: 34 pixels per centimetre, below 50 only centimetres; the canvas ends at 87 mm"},
      {1200, 600, 0.125,
       {{0, 15}, {30, 15}, {31, 15}, {59, 15}, {89, 15}, {118, 15}, {148, 15}, {177, 15}},
       {{0, "1"}, {30, "0"}, {59, "1"}, {89, "2"}, {118, "3"}, {148, "4"}, {177, "5"}},
       "600 dpi at zoom 1/8: 29.5 pixels per centimetre; the 50 mm canvas ends at 5 cm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TView t(c.canvasWidth, 300, false);
    ShowRulers(t, c.dpi, 400, 300);
    t.view.GetInfo().zoom = c.zoom;
    // In this un-centred view the origin is the window position of the canvas's corner, so the top
    // ruler's zero falls at 30 and the left one's at 40.
    t.view.GetInfo().SetOrigin(30, 40);
    t.view.DrawRulers();
    const CImage32& top = *t.view.topRulerImage;
    EXPECT_EQ(Ticks(top, true, kBlack), c.ticks);
    ExpectLabels(top, kBlack, c.labels);
    // Row 2 lies above the longest tick, whose outermost pixel is in row 4, so paper shows there.
    EXPECT_EQ(top.GetPixel(200, 2), kWhite) << "white paper";
    for (const int edge : {18, 19}) EXPECT_EQ(top.GetPixel(200, edge), kBlack) << "edge line " << edge;
  }
}

TEST(Rulers, TheLeftRulerMeasuresDownward) {
  TView t(300, 1200, false);
  ShowRulers(t, 600, 400, 300);
  t.view.GetInfo().SetOrigin(30, 40);
  t.view.DrawRulers();
  const CImage32& left = *t.view.leftRulerImage;
  // The zero is at row 40 and millimetres are 23.6 rows apart: the centimetre is at 40 + 236.2,
  // hence 276, and the tick before the origin at 40 - 23.6, hence 16.
  const std::map<int, int> expected{{16, 5},  {40, 15},  {41, 15}, {63, 5},  {87, 5},   {110, 5}, {134, 5},
                                    {158, 10}, {181, 5}, {205, 5}, {228, 5}, {252, 5}, {276, 15}, {299, 5}};
  EXPECT_EQ(Ticks(left, false, kBlack), expected);
  for (const int edge : {18, 19}) EXPECT_EQ(left.GetPixel(edge, 200), kBlack) << "edge line " << edge;
  // The numbers start 4 rows below their tick, one column in from the edge.
  const auto inkIn = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      // Rows with a tick are skipped because a centimetre tick reaches in to column 4, which would
      // count as number ink.
      for (int x = 0; x < 12; ++x) n += left.GetPixel(x, y) == kBlack && !expected.contains(y) ? 1 : 0;
    }
    return n;
  };
  EXPECT_GT(inkIn(44, 58), 0) << "\"0\"";
  EXPECT_GT(inkIn(280, 294), 0) << "\"1\"";
  // The tick at row 16 has no number, and none may appear between the "0" and the "1" either.
  EXPECT_EQ(inkIn(0, 40), 0);
  EXPECT_EQ(inkIn(60, 276), 0);
}

TEST(Rulers, LongCanvasesNumberEveryTenCentimetres) {
  // The two widths lie on either side of one metre: at 72 dpi, 2835 pixels are 1000.1 mm and 2831
  // are 998.7 mm. That small change switches both the spacing of the numbers and that of the
  // doubled ticks.
  const struct {
    int canvasWidth;
    std::vector<int> doubled;  // columns right of a two-pixel tick
    std::vector<TLabel> labels;
    const char* what;
  } cases[] = {
      {2835,
       {31, 739},
       {{30, "0"}, {100, "10"}, {171, "20"}, {242, "30"}, {313, "40"}, {384, "50"}, {455, "60"}, {526, "70"},
        {596, "80"}, {667, "90"}, {738, "100"}},
       "1000 mm: numbers every 10 cm, two-pixel ticks every 100 cm"},
      {2831,
       {31, 101, 172, 243, 314, 385, 456, 527, 597, 668},
       {{-13, "6"}, {8, "3"},    {30, "0"},   {51, "3"},   {72, "6"},   {93, "9"},   {115, "12"}, {136, "15"},
        {157, "18"}, {178, "21"}, {200, "24"}, {221, "27"}, {242, "30"}, {263, "33"}, {285, "36"}, {306, "39"},
        {327, "42"}, {348, "45"}, {370, "48"}, {391, "51"}, {412, "54"}, {433, "57"}, {455, "60"}, {476, "63"},
        {497, "66"}, {518, "69"}, {540, "72"}, {561, "75"}, {582, "78"}, {604, "81"}, {625, "84"}, {646, "87"},
        {667, "90"}, {689, "93"}, {710, "96"}, {731, "99"}},
       "998 mm: every centimetre may carry a number (here every third fits), two-pixel ticks every 10 cm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TView t(c.canvasWidth, 300, false);
    ShowRulers(t, 72, 800, 300);
    // A centimetre is 72 / 2.54 x 0.25 = 7.09 pixels. Ten of them are 70.9, which puts the "10" at
    // 100, and three are 21.3, which puts the "3" at 51.
    t.view.GetInfo().zoom = 0.25;  // 7 pixels per centimetre
    t.view.GetInfo().SetOrigin(30, 40);
    t.view.DrawRulers();
    const CImage32& top = *t.view.topRulerImage;
    const std::map<int, int> ticks = Ticks(top, true, kBlack);
    std::vector<int> doubled;
    for (const auto& [x, length] : ticks) {
      // At this scale there are no 5 mm or millimetre ticks, so a shorter length means that one
      // was drawn.
      EXPECT_EQ(length, 15) << x;
      // Ticks are about 7 pixels apart, so two in neighbouring columns are one tick drawn two
      // pixels wide.
      if (ticks.contains(x - 1)) doubled.push_back(x);
    }
    EXPECT_EQ(doubled, c.doubled);
    ExpectLabels(top, kBlack, c.labels);
  }
}

TEST(Rulers, MirroredTheTopRulerIsWhiteOnBlackAndCountsLeftward) {
  TView t(1200, 1200, false);
  t.view.GetInfo().flip.x = -1.0;
  ShowRulers(t, 600, 400, 300);
  // The canvas origin at window (300, 40) of the mirrored view.
  t.view.GetInfo().SetOrigin(t.view.backBuffer->GetWidth() / 2 - 100, t.view.backBuffer->GetHeight() / 2 - 110);
  double ox = 0, oy = 0;
  t.view.CanvasToWindow(0, 0, &ox, &oy);
  // The tick tables below hold for exactly this origin, so the test stops here if the mapping
  // gives another.
  ASSERT_EQ(ox, 300.0);
  ASSERT_EQ(oy, 40.0);
  t.view.cursorX = 120;
  t.view.cursorY = 200;
  t.view.DrawRulers();

  const CImage32& top = *t.view.topRulerImage;
  // Positions run left from 300: millimetre 10 is at 300 - 236.2 = 63.8, hence 63. The doubled
  // origin still takes the column to its right, 301.
  const std::map<int, int> ticks{{16, 5},  {40, 5},   {63, 15},  {87, 5},   {111, 5},  {134, 5},
                                 {158, 5}, {181, 10}, {205, 5},  {229, 5},  {252, 5},  {276, 5},
                                 {300, 15}, {301, 15}, {323, 5}, {347, 5},  {370, 5},  {394, 5}};
  EXPECT_EQ(Ticks(top, true, kWhite), ticks);
  // The centimetre to the right of the origin would be at 536, past the 400 pixel ruler, so two
  // numbers remain.
  ExpectLabels(top, kWhite, {{63, "1"}, {300, "0"}});
  EXPECT_EQ(top.GetPixel(200, 2), kBlack) << "black paper";
  EXPECT_EQ(top.GetPixel(120, 2), Blended(kBlack, kWhite, 128)) << "a white pointer mark";

  const CImage32& left = *t.view.leftRulerImage;
  EXPECT_EQ(left.GetPixel(2, 100), kWhite) << "the left ruler is not mirrored";
  EXPECT_EQ(LengthAt(Ticks(left, false, kBlack), 40), 15);
  EXPECT_EQ(LengthAt(Ticks(left, false, kBlack), 63), 5) << "it counts downward";
  // The left ruler keeps the red mark, as its paper stays white while the top one is inverted.
  EXPECT_EQ(left.GetPixel(2, 200), Blended(kWhite, kRed, 128));
}

TEST(Rulers, ThePointerIsMarkedAcrossBothRulers) {
  TView t(600, 600, false);
  ShowRulers(t, 600, 400, 300);
  t.view.GetInfo().SetOrigin(30, 40);
  // Both places are free of ticks and numbers: the nearest ticks are at 195 and 218 on top, and at
  // 134 and 158 on the left. What lies under the mark is therefore plain paper or an edge line.
  t.view.cursorX = 210;
  t.view.cursorY = 150;
  t.view.DrawRulers();
  const CImage32& top = *t.view.topRulerImage;
  const CImage32& left = *t.view.leftRulerImage;
  for (int depth = 0; depth < 20; ++depth) {
    SCOPED_TRACE(depth);
    // The mark is blended at half opacity rather than painted solid, so the two edge lines must
    // show through it at depths 18 and 19.
    const std::uint32_t under = depth >= 18 ? kBlack : kWhite;  // the edge lines
    EXPECT_EQ(top.GetPixel(210, depth), Blended(under, kRed, 128));
    EXPECT_EQ(left.GetPixel(depth, 150), Blended(under, kRed, 128));
  }
  // The next column and row are plain paper, so the mark does not spread past the pointer's own
  // position.
  EXPECT_EQ(top.GetPixel(211, 2), kWhite);
  EXPECT_EQ(left.GetPixel(2, 151), kWhite);
}

TEST(Rulers, TheOriginIsABoldZeroAndNumbersAreUnsigned) {
  TView t(600, 600, false);
  ShowRulers(t, 72, 400, 300);
  t.view.GetInfo().SetOrigin(100, 40);
  t.view.DrawRulers();
  // The ink of a number at the ruler against the same text drawn alone.
  const auto inkOf = [](const CImage32& image, const NRECT& r) {
    int n = 0;
    for (int y = r.y; y < r.Bottom(); ++y) {
      for (int x = r.x; x < r.Right(); ++x) n += image.GetPixel(x, y) == kBlack ? 1 : 0;
    }
    return n;
  };
  // The text is drawn at 104, the ruler's offset of 4 from a tick at 100, so a cell found here can
  // be used on the ruler without moving it.
  const auto alone = [&](const char* s, bool bold, NRECT* cell) {
    CImage32 image(400, 20);
    image.Fill(kWhite);
    CTextRender text;
    text.SetHeight(12);
    text.SetBold(bold);
    text.DrawText(image, s, 104, 1, cell, true);
    return inkOf(image, *cell);
  };
  NRECT cell;
  const int bold = alone("0", true, &cell);
  const int plain = alone("0", false, &cell);
  // The weights are told apart by their count of ink pixels. If a font gave both the same count,
  // the next check would prove nothing, so the test stops.
  ASSERT_NE(bold, plain);
  EXPECT_EQ(inkOf(*t.view.topRulerImage, cell), bold) << "the origin's \"0\" is bold";
  // 1 cm left of the origin (at 71) the number is "1", not "-1".
  NRECT one;
  const int oneInk = alone("1", false, &one);
  // At 72 dpi a centimetre is 28.3 pixels, so the tick is at 100 - 28.3 = 71.7, hence 71. The cell
  // is the one measured at 104, moved to start at 75.
  const NRECT atLeft(71 + 4, one.y, one.width, one.height);
  EXPECT_EQ(inkOf(*t.view.topRulerImage, atLeft), oneInk);
  // The ticks nearby are at 43 and 71, so columns 60 to 70 hold none and ink found there could not
  // be taken for one.
  EXPECT_EQ(inkOf(*t.view.topRulerImage, NRECT(60, 1, 11, 12)), 0) << "nothing before it";
}

TEST(Rulers, AFarScrollLeavesOnlyTheEdges) {
  for (const double far : {1e15, -1e15}) {
    SCOPED_TRACE(far);
    TView t(600, 600, false);
    ShowRulers(t, 600, 400, 300);
    // 1e15 exceeds a 32-bit int, and C++ leaves the conversion of such a double undefined. The
    // axes get opposite signs, so over the two rounds each ruler is scrolled far both ways.
    t.view.GetInfo().SetOrigin(far, -far);  // positions far past any integer type
    t.view.DrawRulers();
    // No tick may remain, not even one clamped to an end of the ruler, while the edge line and the
    // paper are still drawn.
    EXPECT_TRUE(Ticks(*t.view.topRulerImage, true, kBlack).empty());
    EXPECT_TRUE(Ticks(*t.view.leftRulerImage, false, kBlack).empty());
    EXPECT_EQ(t.view.topRulerImage->GetPixel(200, 19), kBlack);
    EXPECT_EQ(t.view.topRulerImage->GetPixel(200, 10), kWhite);
  }
}

// The window position of the canvas origin along each ruler.
struct TOrigin {
  double x, y;
};
// The view's own transform gives the position, so the expected ticks need no separate arithmetic
// for the centred mode, the zoom or the angle.
TOrigin OriginOf(const CMangaView& view) {
  TOrigin o{};
  view.CanvasToWindow(0, 0, &o.x, &o.y);
  return o;
}

TEST(Rulers, TheyFollowScrollZoomAndRotationInBothModes) {
  const struct {
    double zoom, degrees;
    int wx, wy;  // where the canvas origin is scrolled to
  } cases[] = {
      {1.0, 0.0, 60, 50}, {1.5, 0.0, 100, 30}, {0.5, 0.0, 250, 120}, {1.0, 30.0, 150, 90}, {1.5, 90.0, 40, 30},
  };
  for (const bool centred : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << (centred ? "centred" : "un-centred") << " zoom " << c.zoom << " at "
                                      << c.degrees << " degrees");
      TView t(600, 600, centred);
      CMangaViewInfo& info = t.view.GetInfo();
      info.zoom = c.zoom;
      info.SetAngle(c.degrees * std::numbers::pi / 180.0);
      ShowRulers(t, 600, 500, 400);
      // Zoom, angle and buffer size have to be set before this call. The canvas point's place in
      // the window depends on them, so a later change would move it away again.
      t.view.ScrollCanvasPointToWindowPoint(0, 0, c.wx, c.wy);
      const TOrigin o = OriginOf(t.view);
      ASSERT_NEAR(o.x, c.wx, 1e-6);
      ASSERT_NEAR(o.y, c.wy, 1e-6);
      t.view.DrawRulers();
      // The angle has no part in this: the rulers stay upright and keep their spacing when the
      // view turns. At zoom 1.5 a centimetre is 354.3 pixels, so from an origin at 100 it ends at
      // 454, still inside the 500 pixel window.
      const double cm = 600 / 2.54 * c.zoom;
      const std::map<int, int> top = Ticks(*t.view.topRulerImage, true, kBlack);
      const std::map<int, int> left = Ticks(*t.view.leftRulerImage, false, kBlack);
      for (const auto& [ticks, at] : {std::pair{&top, o.x}, std::pair{&left, o.y}}) {
        // The floor is taken of the mapped position, not of the whole number asked for. The scroll
        // may land a hair below it, and 59.9999999 belongs to pixel 59.
        const int x = static_cast<int>(std::floor(at));
        EXPECT_EQ(LengthAt(*ticks, x), 15) << "the origin";
        EXPECT_EQ(LengthAt(*ticks, x + 1), 15) << "two pixels wide";
        EXPECT_EQ(LengthAt(*ticks, static_cast<int>(std::floor(at + cm))), 15) << "1 cm on";
        EXPECT_EQ(LengthAt(*ticks, static_cast<int>(std::floor(at + cm / 2))), 10) << "5 mm on";
      }
    }
  }
}

TEST(Rulers, ATurnedViewReachesHalfAsFarAgainOnEachSide) {
  for (const double degrees : {0.0, 90.0}) {
    SCOPED_TRACE(degrees);
    TView t(150, 150, true);  // 10.9 mm at 350 dpi
    t.view.GetInfo().SetAngle(degrees * std::numbers::pi / 180.0);
    ShowRulers(t, 350, 500, 500);
    // The origin goes to the middle so that both ends of the ticks are visible: 15 mm are 206.7
    // pixels, which reach from 43 to 456 of 500.
    t.view.ScrollCanvasPointToWindowPoint(0, 0, 250, 250);
    const TOrigin o = OriginOf(t.view);
    t.view.DrawRulers();
    const double mm = 350 / 25.4;
    const double reach = degrees == 0.0 ? 10 : 15;  // whole millimetres, times 1.5 when turned
    for (const auto& [ticks, at] : {std::pair{Ticks(*t.view.topRulerImage, true, kBlack), o.x},
                                    std::pair{Ticks(*t.view.leftRulerImage, false, kBlack), o.y}}) {
      ASSERT_FALSE(ticks.empty());
      EXPECT_EQ(ticks.begin()->first, static_cast<int>(std::floor(at - reach * mm)));
      EXPECT_EQ(ticks.rbegin()->first, static_cast<int>(std::floor(at + reach * mm)));
      // With a reach of 10 there are 10 ticks on each side and two columns for the origin, 22 in
      // all. With 15 there are 32.
      EXPECT_EQ(ticks.size(), static_cast<std::size_t>(2 * reach + 2)) << "every millimetre, the origin doubled";
    }
  }
}

// --- Presentation ---------------------------------------------------------

// Whether the window shows the image's pixels over a rectangle of both.
bool Shows(const QImage& shown, const CImage32& image, const NRECT& r) {
  // The rectangle must lie inside both images. QImage::pixel returns 0xAARRGGBB and whole values
  // are compared, so a difference in alpha alone counts as well. An empty rectangle gives true.
  for (int y = r.y; y < r.Bottom(); ++y) {
    for (int x = r.x; x < r.Right(); ++x) {
      if (shown.pixel(x, y) != image.GetPixel(x, y)) return false;
    }
  }
  return true;
}

TEST(Rulers, EveryFullPresentationLaysThemOverTheFrame) {
  enum class TWay { kFrame, kScrolled, kCentred };
  const struct {
    TWay way;
    bool centred;
    double degrees;
    const char* what;
  } cases[] = {
      {TWay::kFrame, false, 0.0, "a frame"},
      {TWay::kFrame, false, 30.0, "a turned frame, the rulers upright over it"},
      {TWay::kScrolled, false, 0.0, "a scrolled frame"},
      {TWay::kScrolled, false, 30.0, "a turned scrolled frame"},
      {TWay::kCentred, true, 0.0, "the centred presentation"},
      {TWay::kCentred, true, 30.0, "the centred presentation turned"},
  };
  // The corner square's border is black blended over white at 127, a grey that differs from both
  // the paper and the ink.
  const std::uint32_t outline = Blended(kWhite, kBlack, 127);
  for (const auto& c : cases) {
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.what << (shown ? "" : ", rulers off"));
      TView t(600, 400, c.centred);
      t.view.GetInfo().SetAngle(c.degrees * std::numbers::pi / 180.0);
      ShowRulers(t, 600, 300, 200);
      // ShowRulers has just switched the rulers on, so the value under test is set after it.
      t.system.view.rulerShow = shown;
      t.view.GetInfo().SetOrigin(40, 30);
      testing_qt::CSurfaceWindow window(300, 200);
      // Blue is neither paper nor ink. A blue pixel in the window therefore comes from the frame,
      // and one in the top ruler would mean that the ruler was not redrawn.
      t.view.backBuffer->Fill(kBlue);
      t.view.marginBuffer->Fill(kBlue);
      t.view.topRulerImage->Fill(kBlue);  // what an earlier view left there
      // The margin buffer starts 256 pixels before the back buffer on each axis. With the view's
      // origin at (40, 30), its render origin is (-216, -226).
      t.view.drawnOriginX = 40 - 256;  // the margin render lies where the back buffer is
      t.view.drawnOriginY = 30 - 256;
      switch (c.way) {
        case TWay::kFrame: t.view.PresentFrame(window.Handle(), true); break;
        case TWay::kScrolled: t.view.PresentScrolledFrame(window.Handle()); break;
        case TWay::kCentred: t.view.PresentWithRulers(window.Handle()); break;
      }
      const QImage image = window.Grab();
      EXPECT_EQ(image.pixel(150, 100), kBlue) << "the frame beside the rulers";
      if (!shown) {
        EXPECT_EQ(image.pixel(10, 10), kBlue) << "no corner square";
        EXPECT_EQ(image.pixel(150, 5), kBlue);
        EXPECT_EQ(image.pixel(5, 100), kBlue);
        continue;
      }
      // The top ruler is compared from column 20 on, because the first 20 x 20 pixels belong to
      // the corner, which the left ruler's image holds.
      EXPECT_TRUE(Shows(image, *t.view.topRulerImage, NRECT(20, 0, 280, 20))) << "the top ruler";
      EXPECT_TRUE(Shows(image, *t.view.leftRulerImage, NRECT(0, 0, 20, 200))) << "the left ruler and the corner";
      EXPECT_EQ(image.pixel(10, 10), kWhite) << "the corner square";
      // Column 18 is an edge line further down the left ruler. White here shows that the corner
      // square covers that line, its own border being at columns 0 and 17.
      EXPECT_EQ(image.pixel(18, 10), kWhite);
      EXPECT_EQ(image.pixel(0, 10), outline);
      EXPECT_EQ(image.pixel(17, 10), outline);
      // Row 2 is above the ticks, and the numbers are near 40 and 276, so paper is expected. The
      // blue put into the ruler image must be gone.
      EXPECT_EQ(image.pixel(150, 2), kWhite) << "drawn anew for this view";
      if (c.way == TWay::kCentred) {
        EXPECT_EQ(t.view.backBuffer->GetPixel(10, 10), kWhite) << "the rulers become part of the back buffer";
      }
    }
  }
}

// The centred renderer's whole-view draw presents with the rulers drawn anew.
TEST(Rulers, TheCentredRendererShowsThem) {
  // The third argument selects the centred mode, and no frame is prepared by hand: the draw itself
  // has to fill the rulers and lay them over the view.
  TView t(600, 400, true);
  ShowRulers(t, 600, 300, 200);
  t.view.SetClientSize(300, 200);
  testing_qt::CSurfaceWindow window(300, 200);
  t.view.Draw(window.Handle(), 1, 0, 0);
  const QImage image = window.Grab();
  EXPECT_TRUE(Shows(image, *t.view.topRulerImage, NRECT(20, 0, 280, 20)));
  EXPECT_TRUE(Shows(image, *t.view.leftRulerImage, NRECT(0, 0, 20, 200)));
  EXPECT_EQ(image.pixel(10, 10), kWhite) << "the corner square";
}

TEST(Rulers, APartialRedrawLaysTheRulersAsTheyAre) {
  TView t(600, 400, false);
  ShowRulers(t, 600, 300, 200);
  t.view.SetClientSize(300, 200);
  t.view.GetInfo().SetOrigin(40, 30);
  testing_qt::CSurfaceWindow window(300, 200);
  // A complete frame comes first, so that the rulers and their corner already lie in the back
  // buffer when the partial redraw starts.
  t.view.Invalidate(1, 0, -1);
  t.view.Draw(window.Handle(), 1, 0, 0);
  ASSERT_EQ(t.view.backBuffer->GetPixel(10, 10), kWhite) << "the corner of the full frame";
  // Marks of our own: a redraw of the rulers or their corner would remove them.
  constexpr std::uint32_t kGreen = 0xFF00FF00u;
  t.view.topRulerImage->SetPixel(150, 2, kGreen);
  t.view.leftRulerImage->SetPixel(5, 5, kGreen);
  // The back buffer gets blue where the ruler has its green mark. Green found there afterwards
  // must have been copied from the ruler image during the redraw.
  t.view.backBuffer->SetPixel(150, 2, kBlue);
  // The redrawn square spans 100 to 119 on both axes and does not touch the rulers, yet they are
  // laid over the back buffer again.
  t.view.DrawRect(window.Handle(), 100, 100, 20, 20);
  EXPECT_EQ(t.view.backBuffer->GetPixel(150, 2), kGreen);
  // This mark lies in the corner square. Its survival shows that the left ruler was copied without
  // drawing the corner anew.
  EXPECT_EQ(t.view.backBuffer->GetPixel(5, 5), kGreen);
}

TEST(Rulers, APointerMoveRedrawsOnlyTheRulersBesideTheCorner) {
  TView t(600, 400, false);
  ShowRulers(t, 600, 300, 200);
  // The rulers are off for the first frame, so the window is blue throughout. Whatever differs
  // from blue later was put there by PresentRulers.
  t.system.view.rulerShow = false;
  t.view.GetInfo().SetOrigin(40, 30);
  testing_qt::CSurfaceWindow window(300, 200);
  t.view.backBuffer->Fill(kBlue);
  t.view.PresentFrame(window.Handle(), true);
  t.view.cursorX = 120;
  t.view.cursorY = 90;
  t.view.PresentRulers(window.Handle());
  EXPECT_EQ(window.Grab().pixel(120, 5), kBlue) << "rulers off: nothing";

  t.system.view.rulerShow = true;
  // The pointer has not moved since the call above. Only the setting changed, so the difference in
  // the window comes from it alone.
  t.view.PresentRulers(window.Handle());
  const QImage image = window.Grab();
  EXPECT_EQ(image.pixel(120, 5), Blended(kWhite, kRed, 128)) << "the pointer's mark";
  EXPECT_EQ(image.pixel(5, 90), Blended(kWhite, kRed, 128));
  EXPECT_TRUE(Shows(image, *t.view.topRulerImage, NRECT(20, 0, 280, 20)));
  // The left ruler is shown from row 20 on, below the corner, whereas a full presentation shows it
  // from row 0.
  EXPECT_TRUE(Shows(image, *t.view.leftRulerImage, NRECT(0, 20, 20, 180)));
  EXPECT_EQ(image.pixel(10, 10), kBlue) << "the corner stays as the last frame showed it";
  EXPECT_EQ(image.pixel(150, 100), kBlue);
  // PresentRulers goes straight to the window, so the back buffer keeps the frame's blue under the
  // rulers.
  EXPECT_EQ(t.view.backBuffer->GetPixel(120, 5), kBlue) << "the frame itself is not changed";
}

}  // namespace
}  // namespace tesk
