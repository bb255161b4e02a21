// The snap guides over the canvas and the curve guide in window pixels: the
// two-tone line, each brush-snap mode, the vanishing-point construction,
// the base point, the curve's handles, frame and buttons with what it
// publishes to the snap state, and the partial redraw's desk grey.
#include "view/CMangaView.h"

#include "engine/CMangaAlign.h"
#include "engine/CMangaLayer.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/view/ViewFixture.h"
#include "view/GuideLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <vector>

namespace tesk {
namespace {

using testing_view::TView;
using TPoint = CVector2<double>;

using testing_view::kMidGrey;  // white companions show on it
using testing_view::kRed;
using testing_view::kWhite;
constexpr std::uint16_t kControl = 0x11;

// base with a guide line's pixel, or a blended square's, of colour over it.
std::uint32_t Line(std::uint32_t base, std::uint32_t colour, std::uint8_t opacity) {
  return testing_view::Painted(base, [&](CImage32& px) { px.BlendPixel(0, 0, TPaintColor{colour, opacity}); });
}
std::uint32_t Fill(std::uint32_t base, std::uint32_t colour, std::uint8_t opacity) {
  return testing_view::Painted(base, [&](CImage32& px) { px.FillRectBlend(0, 0, 1, 1, colour, opacity); });
}
// A handle: white square, then red, both strong.
std::uint32_t Handle() { return Fill(Fill(kMidGrey, kWhite, 0xC4), kRed, 0xC4); }

CImage32 GreyImage(int w, int h) {
  CImage32 image(w, h);
  image.Fill(kMidGrey);
  return image;
}

// Rows (at column x) or columns (at row y) whose probe pixel was drawn.
std::vector<int> ChangedRows(const CImage32& image, int x) {
  std::vector<int> rows;
  for (int y = 0; y < image.GetHeight(); ++y)
    if (image.GetPixel(x, y) != kMidGrey) rows.push_back(y);
  return rows;
}
std::vector<int> ChangedColumns(const CImage32& image, int y) {
  std::vector<int> columns;
  for (int x = 0; x < image.GetWidth(); ++x)
    if (image.GetPixel(x, y) != kMidGrey) columns.push_back(x);
  return columns;
}

// An un-centred view at zoom 1 and origin (0, 0) in a window of the document's size.
struct TGuideView : TView {
  TGuideView(int w, int h, bool centred = false) : TView(w, h, centred) {
    view.SetClientSize(w, h);
    view.Invalidate(1, 0, -1);
  }
  static NRECT Whole(const CImage32& image) { return NRECT(0, 0, image.GetWidth(), image.GetHeight()); }
  void Guides(CImage32& image) { view.DrawSnapGuides(image, Whole(image), false); }
  void Curve(CImage32& image) { view.DrawCurveSnapGuide(image, Whole(image), false); }
};

TEST(GuideLine, TheCompanionLiesBelowAMostlyHorizontalLineAndRightOfTheOthers) {
  struct TCase {
    double x0, y0, x1, y1;
    int companionDx, companionDy;
  };
  const TCase cases[] = {
      {0, 0, 10, 10, 1, 0},  // |dx| = |dy|: to the right
      {0, 5, 10, 7, 0, 1},
      {5, 0, 6, 10, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.x1);
    CImage32 image = GreyImage(20, 20);
    DrawGuideLine(image, c.x0, c.y0, c.x1, c.y1, kRed, kWhite, 0x80);
    EXPECT_EQ(image.GetPixel(static_cast<int>(c.x0), static_cast<int>(c.y0)), Line(kMidGrey, kRed, 0x80));
    EXPECT_EQ(image.GetPixel(static_cast<int>(c.x0) + c.companionDx, static_cast<int>(c.y0) + c.companionDy),
              Line(kMidGrey, kWhite, 0x80));
  }
}

TEST(SnapGuides, AHandToolDragDrawsNothingNotEvenTheBasePoint) {
  TGuideView t(250, 120);
  t.snap.SetBrushSnap(kBrushSnapVerticalHorizontal);
  t.snap.basePoint = {50, 50};
  t.view.basePointShown = true;
  CImage32 image = GreyImage(250, 120);
  t.view.DrawSnapGuides(image, NRECT(0, 0, 250, 120), true);
  EXPECT_TRUE(image.IsAll(kMidGrey));
}

TEST(SnapGuides, TheBasePointCrossShowsWithTheSnapOff) {
  TGuideView t(100, 80);
  t.view.basePointShown = true;
  t.snap.basePoint = {50, 40};
  CImage32 image = GreyImage(100, 80);
  t.Guides(image);
  EXPECT_EQ(image.GetPixel(70, 40), Line(kMidGrey, kRed, 0x80));
  EXPECT_EQ(image.GetPixel(70, 41), Line(kMidGrey, kWhite, 0x80));
  EXPECT_EQ(image.GetPixel(50, 15), Line(kMidGrey, kRed, 0x80));
  EXPECT_EQ(image.GetPixel(51, 15), Line(kMidGrey, kWhite, 0x80));
  EXPECT_EQ(image.GetPixel(47, 37), Fill(kMidGrey, kWhite, 0x80)) << "7 x 7 white square";
  EXPECT_EQ(image.GetPixel(48, 38), Fill(Fill(kMidGrey, kWhite, 0x80), kRed, 0x80)) << "5 x 5 red square on it";
  EXPECT_EQ(image.GetPixel(46, 36), kMidGrey);

  // No base point yet: the cross sits at canvas point (-1, -1).
  t.snap.basePoint = {-1, -1};
  CImage32 corner = GreyImage(100, 80);
  t.Guides(corner);
  EXPECT_NE(corner.GetPixel(2, 2), kMidGrey);
  EXPECT_EQ(corner.GetPixel(3, 3), kMidGrey);
  EXPECT_EQ(corner.GetPixel(0, 20), Line(kMidGrey, kWhite, 0x80)) << "the companion of the vertical arm";
  EXPECT_EQ(corner.GetPixel(20, 0), Line(kMidGrey, kWhite, 0x80));

  t.view.basePointShown = false;
  CImage32 none = GreyImage(100, 80);
  t.Guides(none);
  EXPECT_TRUE(none.IsAll(kMidGrey));
}

TEST(SnapGuides, VerticalHorizontalGridIsFixedToTheImage) {
  struct TCase {
    const char* what;
    int cropX, cropY;
    NRECT clip;
    std::vector<int> rows, columns;
  };
  const TCase cases[] = {
      // 250 x 120: lines i = -1 .. 2 and -1 .. 3; those outside the image are skipped.
      {"whole image", 0, 0, NRECT(0, 0, 250, 120), {0, 1, 100, 101}, {0, 1, 100, 101, 200, 201}},
      // The last column (i = 3) reaches into the image once the crop shifts the grid.
      {"cropped", 60, 30, NRECT(0, 0, 250, 120), {70, 71}, {40, 41, 140, 141, 240, 241}},
      {"clipped", 0, 0, NRECT(0, 0, 120, 60), {0, 1}, {0, 1, 100, 101}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TGuideView t(1000, 1000);
    t.snap.SetBrushSnap(kBrushSnapVerticalHorizontal);
    t.view.canvasCropX = c.cropX;
    t.view.canvasCropY = c.cropY;
    CImage32 image = GreyImage(250, 120);
    t.view.DrawSnapGuides(image, c.clip, false);
    EXPECT_EQ(ChangedRows(image, 55), c.rows);
    EXPECT_EQ(ChangedColumns(image, 55), c.columns);
    EXPECT_EQ(image.GetPixel(55, c.rows[0]), Line(kMidGrey, kRed, 0x40));
    EXPECT_EQ(image.GetPixel(55, c.rows[1]), Line(kMidGrey, kWhite, 0x40));
    // Clipped lines reach the clip's far edge, their companions one pixel past it.
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 250; ++x) {
        if (image.GetPixel(x, y) == kMidGrey) continue;
        ASSERT_TRUE(x <= c.clip.Right() + 1 && y <= c.clip.Bottom() + 1) << x << ", " << y;
      }
    }
  }
}

TEST(SnapGuides, ParallelLinesRunThroughTheWindowCentre) {
  struct TCase {
    double angle;
    bool editing;
    std::vector<int> rows, columns;  // at column 13 and row 13
  };
  const TCase cases[] = {
      // ny = 300 / 50: 12 lines at 150 + 50 k, six of them inside.
      {0.0, false, {0, 1, 50, 51, 100, 101, 150, 151, 200, 201, 250, 251}, {}},
      {std::numbers::pi / 2, true, {}, {0, 1, 50, 51, 100, 101, 150, 151, 200, 201, 250, 251, 300, 301, 350, 351}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.angle);
    TGuideView t(400, 300);
    t.snap.SetBrushSnap(kBrushSnapParallel);
    t.snap.parallelAngle = c.angle;
    t.snap.settingGuide = c.editing;
    t.snap.parallelPivotX = 30;
    t.snap.parallelPivotY = 20;
    CImage32 image = GreyImage(400, 300);
    t.Guides(image);
    std::vector<int> rows = ChangedRows(image, 13), columns = ChangedColumns(image, 13);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(columns, c.columns);
    const std::uint8_t opacity = c.editing ? 0xC4 : 0x40;
    EXPECT_EQ(image.GetPixel(c.editing ? 50 : 13, c.editing ? 13 : 50), Line(kMidGrey, kRed, opacity));
    // The pivot's square only while the snap is edited.
    EXPECT_EQ(image.GetPixel(28, 18) == Fill(kMidGrey, kRed, opacity), c.editing);
  }
}

TEST(SnapGuides, RadialRaysAndTheConstructionWhileItIsPlaced) {
  platform::testing::CRecordingUiServices ui;
  TGuideView t(300, 300);
  t.snap.SetBrushSnap(kBrushSnapRadial);
  t.snap.centerX = 100;
  t.snap.centerY = 100;
  CImage32 rays = GreyImage(300, 300);
  t.Guides(rays);
  EXPECT_EQ(rays.GetPixel(130, 100), Line(kMidGrey, kRed, 0x60)) << "ray 0 starts 25 pixels out";
  EXPECT_EQ(rays.GetPixel(120, 100), kMidGrey);
  EXPECT_EQ(rays.GetPixel(103, 100), Line(kMidGrey, kRed, 0x60)) << "the small cross";

  // Edited with Ctrl held: the construction replaces the rays.
  t.snap.settingGuide = 1;
  t.snap.pointer = {200, 200};
  ui.SetKeyDown(kControl, true);
  CImage32 first = GreyImage(300, 300);
  t.Guides(first);
  EXPECT_EQ(first.GetPixel(220, 200), Line(kMidGrey, kRed, 0xC4)) << "a cross at the pointer";
  EXPECT_EQ(first.GetPixel(130, 100), kMidGrey);

  t.snap.vanishPoints[0] = {10, 10};
  t.snap.vanishPointCount = 1;
  CImage32 placing = GreyImage(300, 300);
  t.Guides(placing);
  EXPECT_EQ(placing.GetPixel(100, 100), Line(kMidGrey, kRed, 0xC4)) << "the line being placed";
  EXPECT_EQ(placing.GetPixel(220, 200), kMidGrey) << "no cross with one point placed";
}

TEST(SnapGuides, TheVanishingPointBecomesTheCentreAndTheFanFollowsBothLines) {
  TGuideView t(200, 200);
  t.snap.SetBrushSnap(kBrushSnapRadial);
  t.snap.radialKind = 1;
  t.snap.vanishPoints = {TPoint{0, 0}, {10, 10}, {0, 100}, {10, 90}};
  t.snap.vanishPointCount = 4;
  CImage32 image = GreyImage(200, 200);
  t.Guides(image);
  EXPECT_EQ(t.snap.centerX, 50);
  EXPECT_EQ(t.snap.centerY, 50);
  EXPECT_EQ(t.snap.vanishPointCount, 4);
  EXPECT_EQ(image.GetPixel(30, 30), Line(kMidGrey, kRed, 0x80)) << "ray 6 along the first line";
  EXPECT_EQ(image.GetPixel(30, 70), Line(kMidGrey, kRed, 0x80)) << "ray 2 along the second line";
  EXPECT_EQ(image.GetPixel(20, 50), Line(kMidGrey, kRed, 0x40)) << "ray 4 between them";
  // Here the midpoints' angles straddle the -pi/pi seam; every ray of the
  // fan still points toward the lines, none back past the vanishing point.
  int drawn = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (image.GetPixel(x, y) == kMidGrey) continue;
      ++drawn;
      ASSERT_LE(x, 51) << y;
    }
  }
  EXPECT_GT(drawn, 0);

  // Two horizontal lines never meet: the construction is abandoned.
  t.snap.vanishPoints = {TPoint{0, 10}, {20, 10}, {0, 40}, {30, 40}};
  CImage32 parallel = GreyImage(200, 200);
  t.Guides(parallel);
  EXPECT_EQ(t.snap.vanishPointCount, 0);
  EXPECT_EQ(t.snap.radialKind, 0);
  EXPECT_TRUE(parallel.IsAll(kMidGrey));
}

TEST(SnapGuides, ConcentricRingsOfDashes) {
  struct TCase {
    const char* what;
    int w, h;
    double zoom;
    int centre;  // canvas x and y
    std::vector<std::pair<int, int>> drawn, untouched;
  };
  const TCase cases[] = {
      // W + H = 800: step 30. Ring 1 (r 30, 188.5 around) has 18 dashes of
      // half-length 4: dash 0 spans rows 196 .. 204, dash 1 starts below
      // row 205; 48 dashes or a half-length of 7 would reach row 205.
      {"ring 1", 400, 400, 1.0, 200, {{230, 196}, {230, 204}, {228, 210}, {200, 204}, {196, 200}},
       {{226, 205}, {228, 205}, {229, 205}, {230, 205}, {231, 205}, {232, 205}, {200, 206}}},
      // 1600 / 30 = 53 rings: ring 52 at 156 pixels, none at 159.
      {"last ring", 400, 400, 0.1, 2000, {{356, 200}, {357, 200}}, {{359, 200}, {360, 200}}},
      // W + H = 1000: step 100.
      {"step 100", 600, 400, 1.0, 200, {{300, 200}}, {{230, 200}, {260, 200}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TGuideView t(c.w, c.h);
    t.view.GetInfo().zoom = c.zoom;
    t.snap.SetBrushSnap(kBrushSnapConcentric);
    t.snap.centerX = c.centre;
    t.snap.centerY = c.centre;
    CImage32 image = GreyImage(400, 400);
    t.Guides(image);
    for (const auto& [x, y] : c.drawn) EXPECT_NE(image.GetPixel(x, y), kMidGrey) << x << ", " << y;
    for (const auto& [x, y] : c.untouched) EXPECT_EQ(image.GetPixel(x, y), kMidGrey) << x << ", " << y;
  }
}

TEST(SnapGuides, TheUnCentredRendererDrawsThemOverTheCanvas) {
  TView t(250, 120, false);
  t.view.SetClientSize(400, 300);
  t.view.GetInfo().SetOrigin(20, 30);
  t.snap.SetBrushSnap(kBrushSnapVerticalHorizontal);
  t.view.Invalidate(1, 0, -1);
  t.view.Draw(nullptr, 1, 0, 0);
  const CImage32& frame = *t.view.backBuffer;
  EXPECT_EQ(frame.GetPixel(70, 30), Line(0xFFFFFFFF, kRed, 0x40)) << "row 0 of the canvas";
  EXPECT_EQ(frame.GetPixel(70, 130), Line(0xFFFFFFFF, kRed, 0x40));
  EXPECT_EQ(frame.GetPixel(70, 80), 0xFFFFFFFF);
}

// A curve guide over a grey back buffer of an un-centred 400 x 300 view.
struct TCurveView : TGuideView {
  TCurveView() : TGuideView(400, 300) { snap.SetBrushSnap(kBrushSnapCurve); }
};

TEST(CurveGuide, NothingWhileScrollingOrInAnotherMode) {
  TCurveView t;
  t.snap.curvePoints = {{10, 10}, {50, 60}};
  t.snap.curvePath = {{1, 1}};
  CImage32 image = GreyImage(400, 300);
  t.view.DrawCurveSnapGuide(image, NRECT(0, 0, 400, 300), true);
  t.snap.SetBrushSnap(kBrushSnapConcentric);
  t.Curve(image);
  EXPECT_TRUE(image.IsAll(kMidGrey));
  EXPECT_EQ(t.snap.curvePath, (std::vector<TPoint>{{1, 1}}));

  // Mode 6 without control points: nothing drawn, the polyline emptied.
  t.snap.SetBrushSnap(kBrushSnapCurve);
  t.snap.curvePoints.clear();
  t.Curve(image);
  EXPECT_TRUE(image.IsAll(kMidGrey));
  EXPECT_TRUE(t.snap.curvePath.empty());
}

TEST(CurveGuide, TheFrameIsAtLeastAboutAHundredAndFiftyWideWithFourButtonsOnItsBar) {
  struct TCase {
    double right;  // the box runs from x 145
    NRECT bar;
    int buttons[4];
  };
  const TCase cases[] = {
      // 60 wide, 90 inflated, widened by 30 on each side.
      {204, NRECT(100, 61, 150, 24), {228, 124, 146, 102}},
      // 61 wide, 91 inflated, widened by 29: one pixel short.
      {205, NRECT(101, 61, 149, 24), {228, 125, 147, 103}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.right);
    TCurveView t;
    t.snap.curvePoints = {{145, 100}, {c.right, 130}};
    const std::uint32_t faces[4] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    for (int i = 0; i < 4; ++i) t.snap.panelButtons[i].icon.Fill(faces[i]);
    CImage32 image = GreyImage(400, 300);
    t.Curve(image);
    EXPECT_EQ(t.snap.curvePanelRect, c.bar);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t.snap.panelButtons[i].rect, NRECT(c.buttons[i], c.bar.y + 2, 20, 20)) << i;
      EXPECT_EQ(image.GetPixel(c.buttons[i], c.bar.y + 2), faces[i]) << "copied, not blended";
      EXPECT_EQ(image.GetPixel(c.buttons[i] + 19, c.bar.y + 21), faces[i]);
    }
    EXPECT_EQ(image.GetPixel(175, c.bar.y + 12), Fill(kMidGrey, kRed, 0xC4)) << "the title bar between the buttons";
    const int frameBottom = c.bar.y + 24 + 61 - 1;  // 31 high, inflated by 15 each way
    EXPECT_EQ(image.GetPixel(175, frameBottom), Line(kMidGrey, kRed, 0xC4));
    EXPECT_EQ(image.GetPixel(175, frameBottom - 1), Line(kMidGrey, kWhite, 0xC4));
    // The published curve: a straight segment between the two handles.
    ASSERT_GE(t.snap.curvePath.size(), 2u);
    EXPECT_EQ(t.snap.curvePath.front(), (TPoint{145, 100}));
    EXPECT_EQ(t.snap.curvePath.back(), (TPoint{c.right, 130}));
    EXPECT_EQ(image.GetPixel(143, 98), Handle());
  }
}

TEST(CurveGuide, ThePolylineIsInWindowPixelsOfEachMode) {
  struct TCase {
    bool centred;
    double zoom, ox, oy, angle;
  };
  const TCase cases[] = {
      {false, 2.0, -30, 40, 0.0},
      {false, 0.5, 10, 10, 0.5},  // the un-centred back buffer is turned only when shown
      {true, 1.5, 20, -10, 0.0},
      {true, 1.0, 0, 0, 1.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.angle + c.zoom);
    TGuideView t(400, 300, c.centred);
    t.snap.SetBrushSnap(kBrushSnapCurve);
    CMangaViewInfo& info = t.view.GetInfo();
    info.zoom = c.zoom;
    info.SetOrigin(c.ox, c.oy);
    info.SetAngle(c.angle);
    t.snap.curvePoints = {{40, 50}, {120, 90}, {200, 60}};
    CImage32 image = GreyImage(400, 300);
    t.Curve(image);
    TPoint first, last;
    if (c.centred) {
      t.view.CanvasToWindow(40, 50, &first.x, &first.y);
      t.view.CanvasToWindow(200, 60, &last.x, &last.y);
    } else {
      first = {40 * c.zoom + c.ox, 50 * c.zoom + c.oy};
      last = {200 * c.zoom + c.ox, 60 * c.zoom + c.oy};
    }
    ASSERT_GE(t.snap.curvePath.size(), 3u);
    EXPECT_NEAR(t.snap.curvePath.front().x, first.x, 1e-9);
    EXPECT_NEAR(t.snap.curvePath.front().y, first.y, 1e-9);
    EXPECT_NEAR(t.snap.curvePath.back().x, last.x, 1e-9);
    EXPECT_NEAR(t.snap.curvePath.back().y, last.y, 1e-9);
  }
}

TEST(CurveGuide, WhileEditingThePendingPointJoinsTheCurveUnlessCtrlIsHeld) {
  platform::testing::CRecordingUiServices ui;
  TCurveView t;
  t.snap.settingGuide = 1;
  t.snap.pointer = {300, 200};
  t.snap.curvePoints = {{50, 50}};
  CImage32 one = GreyImage(400, 300);
  t.Curve(one);
  EXPECT_TRUE(t.snap.curvePath.empty()) << "one control point makes no curve";
  EXPECT_EQ(one.GetPixel(48, 48), Handle());
  EXPECT_EQ(one.GetPixel(298, 198), Handle());
  EXPECT_EQ(one.GetPixel(320, 200), Line(kMidGrey, kRed, 0xC4)) << "the cross at the pointer";

  t.snap.curvePoints = {{50, 50}, {100, 150}, {200, 100}};
  CImage32 three = GreyImage(400, 300);
  t.Curve(three);
  ASSERT_FALSE(t.snap.curvePath.empty());
  EXPECT_EQ(t.snap.curvePath.back(), (TPoint{300, 200}));
  EXPECT_EQ(three.GetPixel(298, 198), Handle());
  EXPECT_EQ(three.GetPixel(320, 200), kMidGrey) << "the cross only for at most one control point";
  EXPECT_EQ(t.snap.curvePanelRect, NRECT()) << "no frame while editing";

  ui.SetKeyDown(kControl, true);
  CImage32 held = GreyImage(400, 300);
  t.Curve(held);
  ASSERT_FALSE(t.snap.curvePath.empty());
  EXPECT_EQ(t.snap.curvePath.back(), (TPoint{200, 100}));
  EXPECT_EQ(held.GetPixel(298, 198), kMidGrey);
}

TEST(CurveGuide, ControlPointsOnOneWindowPositionMakeOnePointAndNoCurve) {
  TCurveView t;
  t.snap.curvePoints = {{80, 80}, {80, 80}};
  CImage32 image = GreyImage(400, 300);
  t.Curve(image);
  EXPECT_EQ(image.GetPixel(78, 78), Handle()) << "one handle, blended once";
  EXPECT_TRUE(t.snap.curvePath.empty()) << "no smooth curve from a single point";
  // The frame and its buttons still show, so the guide can be closed.
  EXPECT_EQ(t.snap.curvePanelRect.width, 149);
  EXPECT_EQ(t.snap.panelButtons[0].rect.x, t.snap.curvePanelRect.x + 149 - 22);
}

TEST(CurveGuide, TheRotationCentreShowsWhileTheCurveTurns) {
  struct TCase {
    bool rotating, dragging, centreSet;
    std::pair<int, int> cross;  // a pixel of the cross's arm, or (0, 0) for none
  };
  const TCase cases[] = {
      {true, false, false, {170, 100}},  // the base points' average (150, 100)
      {false, true, true, {320, 50}},    // the user's centre (300, 50)
      {true, false, true, {320, 50}},
      {false, true, false, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.cross.first);
    TCurveView t;
    t.snap.curvePoints = {{50, 220}, {110, 220}};
    t.snap.curveBase = {{100, 100}, {200, 100}};
    t.snap.rotateCenter = {300, 50};
    t.snap.rotateCurve = c.rotating;
    t.snap.dragCurve = c.dragging;
    t.snap.useRotateCenter = c.centreSet;
    CImage32 image = GreyImage(400, 300);
    t.Curve(image);
    EXPECT_EQ(image.GetPixel(170, 100) == Line(kMidGrey, kRed, 0xC4), c.cross.first == 170);
    EXPECT_EQ(image.GetPixel(320, 50) == Line(kMidGrey, kRed, 0xC4), c.cross.first == 320);
  }
}

TEST(CurveGuide, APartialRedrawRepaintsItsRectangleOutsideTheCanvasDeskGrey) {
  for (const bool curve : {true, false}) {
    SCOPED_TRACE(curve);
    TView t(100, 100, false);
    t.view.SetClientSize(400, 300);
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);
    if (curve) t.snap.SetBrushSnap(kBrushSnapCurve);
    t.view.backBuffer->SetPixel(150, 50, 0xFF00FF00);  // what an earlier guide left there
    t.view.DrawRect(nullptr, 90, 40, 80, 20);
    EXPECT_EQ(t.view.backBuffer->GetPixel(150, 50), curve ? 0xFF707070 : 0xFF00FF00);
    EXPECT_EQ(t.view.backBuffer->GetPixel(95, 50), 0xFFFFFFFF) << "the canvas part shows the paper";
  }
}

}  // namespace
}  // namespace tesk
