// View geometry: the zoom table and steps, the angle, origin snapping, the
// conversions of both view modes, clipped sizes and rotated scrolling.
#include "view/CMangaViewInfo.h"

#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace tesk {
namespace {

using testing_view::TView;

// A view of a w x h canvas in a client area of clientW x clientH.
struct TViewFixture : TView {
  // The client size goes in through the view, while Info() hands out the live geometry, so the
  // tests below can write its fields directly and skip the limits of the setters.
  TViewFixture(int w, int h, int clientW, int clientH) : TView(w, h, true) { view.SetClientSize(clientW, clientH); }
  CMangaViewInfo& Info() { return view.GetInfo(); }
};

// Exact comparison works here because dividing by a power of two changes only a double's exponent,
// so 1.33 / 2 is the same double as the literal 0.665.
TEST(CMangaViewInfo, ZoomTable) {
  TViewFixture f(100, 100, 50, 50);
  const std::vector<double> expect = {1.0 / 64,  1.33 / 64, 1.0 / 32, 1.33 / 32, 1.0 / 16, 1.33 / 16, 1.0 / 8,
                                      1.33 / 8, 0.25,      1.33 / 4, 0.5,       1.33 / 2, 1,         1.5,
                                      2,        3,         4,        6,         8,        12,        16,
                                      24,       32,        48,       64};
  ASSERT_EQ(f.Info().zoomTable.size(), 25u);
  for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(f.Info().zoomTable[i], expect[i]) << i;
  EXPECT_EQ(f.Info().zoomTable[11], 0.665);
  EXPECT_EQ(f.Info().zoomTable[1], 1.33 * (1.0 / 64.0)) << "1.33 times the exact power";
}

TEST(CMangaViewInfo, ZoomLimitsAndSteps) {
  TViewFixture f(100, 100, 50, 50);
  CMangaViewInfo& info = f.Info();
  EXPECT_EQ(info.zoom, 1.0);
  EXPECT_FALSE(info.IsRotatedOrFlipped());
  struct TCase {
    double set;
    double after;
  };
  // SetZoom holds values to the table's ends, 1/64 and 64, but does not snap: 0.7 lies between
  // 0.665 and 1 and stays.
  for (const TCase c : {TCase{0.001, 1.0 / 64}, TCase{100, 64}, TCase{0.7, 0.7}}) {
    info.SetZoom(c.set);
    EXPECT_EQ(info.zoom, c.after) << c.set;
  }
  struct TStep {
    double from;
    bool in;
    double to;
  };
  // A zoom between two entries goes to the next entry on the asked side, 0.7 to 1.0 or 0.665,
  // while one that is an entry moves a whole step. At either end the step changes nothing.
  const TStep steps[] = {{0.7, true, 1.0},  {0.7, false, 0.665}, {1.0, true, 1.5},           {1.0, false, 0.665},
                         {64, true, 64},    {1.0 / 64, false, 1.0 / 64}, {5.0, true, 6.0}, {5.0, false, 4.0}};
  for (const TStep& s : steps) {
    info.zoom = s.from;
    if (s.in) {
      info.ZoomIn();
    } else {
      info.ZoomOut();
    }
    EXPECT_EQ(info.zoom, s.to) << s.from << (s.in ? " in" : " out");
  }
  int index = -1;
  bool exact = true;
  info.FindZoomStep(0.001, &index, &exact);
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(exact);
  // An index outside 0 to 24 is held to the first or last entry.
  EXPECT_EQ(info.GetZoomStep(-3), 1.0 / 64);
  EXPECT_EQ(info.GetZoomStep(99), 64.0);
}

TEST(CMangaViewInfo, AngleOriginAndFlip) {
  TViewFixture f(100, 100, 50, 50);
  CMangaViewInfo& info = f.Info();
  const double pi = std::numbers::pi;
  struct TCase {
    double set, expect;
  };
  // Angles wrap into the range from 0 up to but not including 2 pi: -pi / 2 gains one turn, 5 pi
  // loses two, and NaN becomes 0.
  for (const TCase c : {TCase{-pi / 2, 3 * pi / 2}, TCase{2 * pi, 0.0}, TCase{5 * pi, pi}, TCase{-7 * pi, pi},
                        TCase{0.25, 0.25}, TCase{std::nan(""), 0.0}}) {
    info.SetAngle(c.set);
    EXPECT_NEAR(info.angle, c.expect, 1e-12) << c.set;
    EXPECT_GE(info.angle, 0.0);
    EXPECT_LT(info.angle, 2 * pi);
  }
  // At zoom 0.5 snapping drops the fraction towards zero, -3.7 to -3, where a floor would give -4.
  // At zoom 1 the same origin keeps its fraction.
  info.zoom = 0.5;
  info.SetOrigin(-3.7, 2.9);
  info.SnapOriginToPixels();
  EXPECT_EQ(info.originX, -3.0);
  EXPECT_EQ(info.originY, 2.0);
  info.zoom = 1.0;
  info.SetOrigin(-3.7, 2.9);
  info.SnapOriginToPixels();
  EXPECT_EQ(info.originX, -3.7);

  double x = 0, y = 0;
  info.zoom = 2.0;
  // The position is in zoomed pixels: 100 x 2 = 200 wide, less the 50 left of zero, gives 150. The
  // height stays 200 although the client area is only 50 high.
  info.ClippedZoomedSize(-50, 10, 100, 100, &x, &y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 200);

  // The NaN case left the angle at 0, so the flip alone must make both answers true.
  info.flip.x = -1.0;
  EXPECT_TRUE(info.IsMirrored());
  EXPECT_TRUE(info.IsRotatedOrFlipped());
  info.SetAngle(pi / 2);
  info.SetOrigin(0, 0);
  info.ScrollByRotated(10, 0);  // mirrored: (-10, 0), turned a quarter: (0, -10)
  EXPECT_NEAR(info.originX, 0.0, 1e-12);
  EXPECT_NEAR(info.originY, -10.0, 1e-12);
}

TEST(CMangaViewInfo, ConversionsInBothModes) {
  TViewFixture f(1000, 800, 400, 300);
  CMangaViewInfo& info = f.Info();
  double wx = 0, wy = 0;
  info.CanvasToWindow(500, 400, &wx, &wy);
  EXPECT_EQ(wx, 200.0) << "centred: the canvas centre at the window centre";
  EXPECT_EQ(wy, 150.0);
  // The flag acts on the live view: the next conversion already uses the other mode.
  f.system.view.newView = false;
  info.SetOrigin(7, -3);
  info.zoom = 0.5;
  info.CanvasToWindow(100, 40, &wx, &wy);
  EXPECT_EQ(wx, 57.0) << "un-centred: C x zoom + origin";
  EXPECT_EQ(wy, 17.0);
  double px = 0, py = 0;
  // The passed origin (1, 2) replaces the stored (7, -3): 100 x 0.5 + 1 = 51.
  info.CanvasToPlaneAt(1, 2, 100, 40, &px, &py);
  EXPECT_EQ(px, 51.0);
  EXPECT_EQ(py, 22.0);

  std::mt19937 rng(3);
  std::uniform_real_distribution<double> pos(-500, 1500), zoom(0.01, 64), origin(-2000, 2000);
  for (const bool centred : {true, false}) {
    f.system.view.newView = centred;
    for (int i = 0; i < 200; ++i) {
      // Written past SetZoom, so zooms below 1/64 can occur here as well.
      info.zoom = zoom(rng);
      info.SetOrigin(origin(rng), origin(rng));
      const double cx = pos(rng), cy = pos(rng);
      double bx = 0, by = 0;
      info.CanvasToWindow(cx, cy, &wx, &wy);
      info.WindowToCanvas(wx, wy, &bx, &by);
      ASSERT_NEAR(bx, cx, 1e-9);
      ASSERT_NEAR(by, cy, 1e-9);
      info.CanvasToPlane(cx, cy, &px, &py);
      // Centred, the half client width is 400 / 2 = 200; un-centred there is nothing to add.
      EXPECT_NEAR(px + (centred ? 200 : 0), wx, 1e-9) << "the plane lacks only the half client size";
    }
  }
}

}  // namespace
}  // namespace tesk
