// The document grid: pixel steps at several zooms in both view modes,
// rotated or not, the redrawn rectangle, the pixel-level grid, centimetre
// steps with millimetre lines, hiding it while a brush snaps, and the
// margin render.
#include "view/CMangaView.h"

#include "engine/CMangaAlign.h"
#include "tests/view/RichDocument.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using testing_view::TView;

using testing_view::kWhite;
using testing_view::kMidGrey;
using testing_view::kBlue;
using testing_view::kBlack;

// base with one grid line of colour blended over it.
std::uint32_t LineBlended(std::uint32_t base, std::uint32_t colour, std::uint8_t opacity) {
  return testing_view::Painted(base, [&](CImage32& px) { px.BlendVLine(0, 0, 0, TPaintColor{colour, opacity}); });
}

using TLines = std::vector<std::pair<int, int>>;  // position, opacity (-1: not a single blue line)

// The lines crossing row y (vertical = true) or column x of the image.
TLines LinesAcross(const CImage32& image, bool vertical, int at, std::uint32_t base) {
  TLines lines;
  const int n = vertical ? image.GetWidth() : image.GetHeight();
  for (int p = 0; p < n; ++p) {
    const std::uint32_t v = vertical ? image.GetPixel(p, at) : image.GetPixel(at, p);
    if (v == base) continue;
    int opacity = -1;
    for (const int a : {0x20, 0x30, 0x40})
      if (v == LineBlended(base, kBlue, static_cast<std::uint8_t>(a))) opacity = a;
    lines.emplace_back(p, opacity);
  }
  return lines;
}

// Lines at first + step * i for i = 1 .. count, with the opacity of a pixel
// grid: 0x40 every tenth, 0x20 otherwise.
TLines Steps(int first, int step, int count) {
  TLines lines;
  for (int i = 1; i <= count; ++i) lines.emplace_back(first + step * i, i % 10 == 0 ? 0x40 : 0x20);
  return lines;
}

struct TGridView : TView {
  TGridView(int w, int h, bool centred) : TView(w, h, centred) {
    system.grid.show = true;
    system.grid.zoomGrid = true;
  }
  CImage32 Grid(int w, int h, std::uint32_t base) {
    CImage32 image(w, h);
    image.Fill(base);
    view.DrawGrid(image, NRECT(0, 0, w, h), false);
    return image;
  }
};

TEST(Grid, PixelStepsAtEachZoomInBothModesRotatedOrNot) {
  struct TCase {
    const char* what;
    bool centred;
    double zoom, angle;
    double x, y;      // un-centred: the origin; centred: the canvas buffer position of (0, 0)
    double scale;     // centred: the canvas buffer's scale
    int probeRow, probeColumn;
    TLines columns, rows;
  };
  const TCase cases[] = {
      // 500 x 100 canvas, 20-pixel steps. A line after every step, none at
      // the canvas edge, every tenth stronger; the image's far edge is not redrawn.
      {"un-centred 0.5", false, 0.5, 0.0, 0, 0, 0, 5, 5, Steps(0, 10, 24), Steps(0, 10, 4)},
      {"un-centred 1, scrolled", false, 1.0, 0.0, -15, 7, 0, 3, 2, Steps(-15, 20, 20), Steps(0, 20, 4)},
      // Rotated, the back buffer is the square over the window diagonal: more of the canvas is visible.
      {"un-centred 1, rotated", false, 1.0, 0.5235987755982988, -15, 7, 0, 3, 2, Steps(-15, 20, 24),
       Steps(0, 20, 4)},
      {"un-centred 3", false, 3.0, 0.0, 0, 0, 0, 5, 5, Steps(0, 60, 6), Steps(0, 60, 4)},
      // Centred: at the canvas buffer's scale, from its origin.
      {"centred 0.5", true, 0.5, 0.0, -5.5, 3.25, 0.5, 8, 1, Steps(-6, 10, 25),
       {{13, 0x20}, {23, 0x20}, {33, 0x20}, {43, 0x20}, {53, 0x20}}},
      {"centred 3, rotated", true, 3.0, 1.0, 10, 20, 4.0, 30, 15, Steps(10, 80, 3), Steps(20, 80, 2)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TGridView t(500, 100, c.centred);
    t.system.grid.SetPixel(20, 20);
    t.view.GetInfo().SetAngle(c.angle);
    t.view.SetClientSize(400, 300);
    t.view.GetInfo().zoom = c.zoom;
    const CImage32* image = nullptr;
    CImage32 buffer(300, 200);
    if (c.centred) {
      t.view.canvasScale = c.scale;
      t.view.canvasBufferOriginX = c.x;
      t.view.canvasBufferOriginY = c.y;
      buffer.Fill(kWhite);
      t.view.DrawGrid(buffer, NRECT(0, 0, 300, 200), false);
      image = &buffer;
    } else {
      t.view.GetInfo().SetOrigin(c.x, c.y);
      t.view.Invalidate(1, 0, -1);
      t.view.Draw(nullptr, 1, 0, 0);
      image = t.view.visibleCanvasImage.get();
    }
    EXPECT_EQ(LinesAcross(*image, true, c.probeRow, kWhite), c.columns);
    EXPECT_EQ(LinesAcross(*image, false, c.probeColumn, kWhite), c.rows);
  }
}

// Through the renderers: the grid lines reach the window at the canvas
// positions of the steps in both modes, turned or not.
TEST(Grid, BothRenderersShowTheLinesAtTheirCanvasPositions) {
  for (const bool centred : {false, true}) {
    for (const double angle : {0.0, 0.3}) {
      SCOPED_TRACE(::testing::Message() << (centred ? "centred" : "un-centred") << " angle " << angle);
      TGridView t(200, 160, centred);
      t.system.grid.SetPixel(20, 20);
      t.view.GetInfo().SetAngle(angle);
      t.view.SetClientSize(300, 240);
      t.view.CenterCanvas();
      t.view.Invalidate(1, 0, -1);
      t.view.Draw(nullptr, 1, 0, 0);
      const CImage32& shown = t.view.PresentedFrame();
      const auto at = [&](double cx, double cy) {
        double wx = 0, wy = 0;
        t.view.CanvasToWindow(cx, cy, &wx, &wy);
        return shown.GetPixel(static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)));
      };
      EXPECT_NE(at(20.5, 50.5), kWhite) << "the line after the first step";
      EXPECT_NE(at(100.5, 90.5), kWhite);
      EXPECT_EQ(at(30.5, 50.5), kWhite) << "paper between the lines";
      EXPECT_EQ(at(110.5, 90.5), kWhite);
    }
  }
}

TEST(Grid, OnlyLinesInsideTheRedrawnRectangleAndTheImage) {
  struct TCase {
    NRECT clip;
    TLines columns, rows;
  };
  const TCase cases[] = {
      // Lines are computed at 100 .. 1000 and 100 .. 500; those on the far edges fail the test.
      {NRECT(0, 0, 1000, 500), Steps(0, 100, 9), Steps(0, 100, 4)},
      {NRECT(150, 250, 300, 250), {{200, 0x20}, {300, 0x20}, {400, 0x20}}, {{300, 0x20}, {400, 0x20}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.clip.x);
    TGridView t(1000, 500, false);
    t.system.grid.SetPixel(100, 100);
    t.view.SetClientSize(1000, 500);
    CImage32 image(1000, 500);
    image.Fill(kWhite);
    t.view.DrawGrid(image, c.clip, false);
    EXPECT_EQ(LinesAcross(image, true, 50, kWhite), c.columns);
    EXPECT_EQ(LinesAcross(image, false, 50, kWhite), c.rows);
  }
}

TEST(Grid, ThePixelLevelGridFromZoomSix) {
  TGridView t(80, 20, false);
  t.system.grid.show = false;
  t.system.grid.zoomEmphasis = 8;
  t.view.GetInfo().zoom = 8.0;
  const CImage32 image = t.Grid(640, 160, kMidGrey);
  // Black after every canvas pixel with a white line beside; every 8th and every 64th stronger.
  const std::pair<int, std::uint8_t> lines[] = {{1, 0x20}, {5, 0x20}, {8, 0x40}, {16, 0x40}, {63, 0x20}, {64, 0x70}};
  for (const auto& [i, opacity] : lines) {
    SCOPED_TRACE(i);
    EXPECT_EQ(image.GetPixel(8 * i, 3), LineBlended(kMidGrey, kBlack, opacity));
    EXPECT_EQ(image.GetPixel(8 * i + 1, 3), LineBlended(kMidGrey, kWhite, opacity));
    EXPECT_EQ(image.GetPixel(8 * i + 2, 3), kMidGrey);
  }
  EXPECT_EQ(image.GetPixel(3, 8), LineBlended(kMidGrey, kBlack, 0x20));
  EXPECT_EQ(image.GetPixel(3, 9), LineBlended(kMidGrey, kWhite, 0x20));
  EXPECT_EQ(image.GetPixel(0, 3), kMidGrey) << "no line at the canvas edge";

  // Centimetre steps give way to the pixel-level grid; no blue line is drawn.
  t.system.grid.show = true;
  t.system.grid.unit = TGridSetting::kUnitCm;
  t.view.GetInfo().zoom = 6.0;
  const CImage32 six = t.Grid(480, 120, kMidGrey);
  EXPECT_EQ(six.GetPixel(6, 3), LineBlended(kMidGrey, kBlack, 0x20));
  for (const std::uint32_t v : six.Pixels()) ASSERT_FALSE((v & 0xFF) > ((v >> 16) & 0xFF)) << std::hex << v;

  t.system.grid.show = false;
  t.view.GetInfo().zoom = 4.0;
  EXPECT_TRUE(t.Grid(320, 80, kMidGrey).IsAll(kMidGrey)) << "neither the grid nor the pixel level";
  t.view.GetInfo().zoom = 8.0;
  t.system.grid.zoomGrid = false;
  EXPECT_TRUE(t.Grid(640, 160, kMidGrey).IsAll(kMidGrey));
}

TEST(Grid, CentimetreStepsWithMillimetresOnceACentimetreIsWideEnough) {
  TGridView t(1000, 300, false);
  t.engine.SetDpi(600);
  t.system.grid.SetCm(1.0, 1.0);
  // 236.2 canvas pixels a centimetre: 118.1 window pixels at zoom 0.5.
  t.view.GetInfo().zoom = 0.5;
  const CImage32 half = t.Grid(700, 150, kWhite);
  EXPECT_EQ(half.GetPixel(11, 2), LineBlended(kWhite, kBlue, 0x20)) << "millimetre 1";
  EXPECT_EQ(half.GetPixel(59, 2), LineBlended(kWhite, kBlue, 0x30)) << "millimetre 5";
  EXPECT_EQ(half.GetPixel(118, 2), LineBlended(LineBlended(kWhite, kBlue, 0x20), kBlue, 0x40))
      << "centimetre 1 over millimetre 10";
  EXPECT_EQ(half.GetPixel(2, 11), LineBlended(kWhite, kBlue, 0x20)) << "rows as well";
  // Four whole centimetres; the millimetre lines run one more, to 590 (the
  // centimetre lines fall on every tenth of them).
  const TLines columns = LinesAcross(half, true, 2, kWhite);
  EXPECT_EQ(columns.size(), 50u);
  EXPECT_EQ(columns.back(), (std::pair<int, int>{590, 0x20}));

  // 94.5 window pixels a centimetre: no millimetres.
  t.view.GetInfo().zoom = 0.4;
  const CImage32 narrow = t.Grid(400, 120, kWhite);
  EXPECT_EQ(LinesAcross(narrow, true, 2, kWhite), (TLines{{94, 0x40}, {188, 0x40}, {283, 0x40}, {377, 0x40}}));

  // Two-centimetre steps never get millimetres.
  t.system.grid.SetCm(2.0, 2.0);
  t.view.GetInfo().zoom = 1.0;
  const CImage32 two = t.Grid(1000, 300, kWhite);
  EXPECT_EQ(LinesAcross(two, true, 2, kWhite), (TLines{{472, 0x40}, {944, 0x40}}));

  // An inch unit draws no unit grid.
  t.system.grid.SetInch(1.0, 1.0);
  EXPECT_TRUE(t.Grid(1000, 300, kWhite).IsAll(kWhite));
}

TEST(Grid, SkipGridHidesItWhileABrushSnaps) {
  TGridView t(500, 100, false);
  t.system.grid.SetPixel(20, 20);
  t.system.view.skipGrid = true;
  t.snap.SetBrushSnap(kBrushSnapParallel);
  EXPECT_TRUE(t.Grid(500, 100, kWhite).IsAll(kWhite));
  t.view.GetInfo().zoom = 8.0;
  EXPECT_TRUE(t.Grid(500, 100, kWhite).IsAll(kWhite)) << "at the pixel level too";
  t.snap.SetBrushSnap(kBrushSnapOff);
  EXPECT_FALSE(t.Grid(500, 100, kWhite).IsAll(kWhite));
  t.system.view.skipGrid = false;
  t.snap.SetBrushSnap(kBrushSnapParallel);
  EXPECT_FALSE(t.Grid(500, 100, kWhite).IsAll(kWhite));
}

TEST(Grid, AMarginRenderShiftsTheGridWithTheLayers) {
  TGridView t(1000, 200, false);
  t.system.grid.SetPixel(100, 100);
  t.view.SetClientSize(400, 300);
  t.view.GetInfo().SetOrigin(-300, 0);
  t.view.Draw(nullptr, 1, 1, 1);
  // The margin buffer starts 256 pixels left of the window: canvas x 100 is at 56 of the visible image.
  const TLines columns = LinesAcross(*t.view.visibleCanvasImage, true, 5, kWhite);
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.front(), (std::pair<int, int>{56, 0x20}));
  EXPECT_EQ(columns[1], (std::pair<int, int>{156, 0x20}));
}

// A seeded picture with transparent and opaque pixels: runs of one colour,
// as paper is, between busy stretches.
CImage32 SeededPicture(std::mt19937& rng, int w, int h) {
  CImage32 picture(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = rng();
      const std::uint32_t alpha = v % 5 == 0 ? (v >> 8) & 0xFF : 0xFF;
      picture.SetPixel(x, y, (x / 7 + y / 5) % 3 == 0 ? kWhite : alpha << 24 | (v & 0xFFFFFF));
    }
  }
  return picture;
}

// Seeded lines for a w x h image that cross, repeat a place, run backwards
// or leave the image.
std::vector<TGridLine> SeededLines(std::mt19937& rng, int w, int h) {
  std::vector<TGridLine> lines;
  const int count = 5 + static_cast<int>(rng() % 60);
  for (int k = 0; k < count; ++k) {
    TGridLine l;
    l.vertical = rng() % 2 == 0;
    const int size = l.vertical ? w : h, across = l.vertical ? h : w;
    l.pos = static_cast<int>(rng() % static_cast<unsigned>(size + 6)) - 3;
    l.from = static_cast<int>(rng() % static_cast<unsigned>(across + 10)) - 5;
    l.to = static_cast<int>(rng() % static_cast<unsigned>(across + 10)) - 5;
    l.colour = rng() % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u | (rng() & 0xFFFFFF);
    l.opacity = static_cast<std::uint8_t>(rng());
    lines.push_back(l);
    if (rng() % 4 == 0) lines.push_back(l);  // the same line twice
  }
  return lines;
}

// The row pass against the line painters called in list order, over seeded
// pictures and lines; also placed into a target that shows another part of
// the source.
TEST(Grid, TheRowPassPaintsAsTheLinePaintersInTheirOrder) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const int w = 40 + static_cast<int>(rng() % 90), h = 30 + static_cast<int>(rng() % 70);
    const CImage32 source = SeededPicture(rng, w, h);
    const std::vector<TGridLine> lines = SeededLines(rng, w, h);
    CImage32 expected(w, h);
    expected.Copy(source);
    for (const TGridLine& l : lines) {
      const TPaintColor paint{l.colour, l.opacity};
      if (l.vertical) {
        expected.BlendVLine(l.pos, l.from, l.to, paint);
      } else {
        expected.BlendHLine(l.from, l.to, l.pos, paint);
      }
    }
    CImage32 inPlace(w, h);
    inPlace.Copy(source);
    ApplyGridLines(inPlace, lines, w, h, 0, 0);
    EXPECT_EQ(testing_view::Pixels(inPlace), testing_view::Pixels(expected));

    // A target showing the source from (3, 2) on: pixel (x, y) of the source at (x - 3, y - 2).
    CImage32 shifted(w - 5, h - 4);
    shifted.BltCopy(-3, -2, source);
    ApplyGridLines(shifted, lines, w, h, -3, -2);
    CImage32 crop(w - 5, h - 4);
    crop.BltCopy(-3, -2, expected);
    EXPECT_EQ(testing_view::Pixels(shifted), testing_view::Pixels(crop));
  }
}


// Whether two prepared painters paint alike, against what they paint over
// seeded pictures: each row says which fault it catches.
TEST(Grid, PaintersTellWhetherTheyPaintAlike) {
  constexpr std::uint32_t kLine = 0xFF0000FFu;
  constexpr int kW = 40, kH = 30;
  const std::vector<TGridLine> base = {{true, 5, 0, 29, kLine, 0x20},
                                       {false, 7, 0, 39, kLine, 0x40},
                                       {true, 20, 3, 25, kWhite, 0x30},
                                       {false, 12, 39, 0, kLine, 0x20}};
  // The base laid out for an image 3 pixels wider whose pixel x is the base's x - 3.
  std::vector<TGridLine> wider = base;
  for (TGridLine& l : wider) {
    if (l.vertical) {
      l.pos += 3;
    } else {
      l.from += 3;
      l.to += 3;
    }
  }
  std::vector<TGridLine> moved = base, faded = base, reordered = base, more = base;
  moved[2].pos = 21;
  faded[1].opacity = 0x41;
  std::swap(reordered[0], reordered[1]);  // the row now painted before the column it crosses
  more.push_back(TGridLine{true, kW + 2, 0, 29, kLine, 0x80});  // outside the image
  struct TCase {
    const char* what;
    const std::vector<TGridLine>& lines;
    int sourceWidth, offsetX;
    bool alike;
  };
  const TCase cases[] = {
      {"the same lines", base, kW, 0, true},
      {"the same lines placed for another image", wider, kW + 3, -3, true},
      {"a column a pixel over", moved, kW, 0, false},
      {"another opacity", faded, kW, 0, false},
      {"a crossing painted in the other order", reordered, kW, 0, false},
      {"a line more outside the image", more, kW, 0, true},
  };
  std::mt19937 rng(5);
  const CImage32 picture = SeededPicture(rng, kW, kH);
  CGridPainter reference;
  reference.Prepare(base, kW, kH, 0, 0, kW, kH);
  CImage32 expected(picture);
  reference.Paint(expected, 0, kH);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CGridPainter painter;
    painter.Prepare(c.lines, c.sourceWidth, kH, c.offsetX, 0, kW, kH);
    EXPECT_EQ(painter.PaintsAlike(reference), c.alike);
    EXPECT_EQ(reference.PaintsAlike(painter), c.alike);
    CImage32 painted(picture);
    painter.Paint(painted, 0, kH);
    EXPECT_EQ(testing_view::Pixels(painted) == testing_view::Pixels(expected), c.alike);
  }
}

}  // namespace
}  // namespace tesk
