// The marching ants: the dash pattern tick by tick, the ants on the engine's
// outline edges in zoomed, turned and mirrored views of both modes, the
// borders drawn inside, the rulers, the drag offset, when nothing is drawn,
// the image path of long outlines (also over a layer preview), the frame's
// buffers left untouched, and the timer's back-off.
#include "view/MarchingAnts.h"

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/SelectionOutline.h"
#include "image/CImage32.h"
#include "view/CMangaView.h"

#include "tests/platform_qt/SurfaceTestWindow.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tesk {
namespace {

using testing_view::TView;

constexpr std::uint32_t kFrameGrey = 0xFF808080;
using testing_view::kWhite;
using testing_view::kBlack;

bool IsAnt(QRgb p) { return p == kWhite || p == kBlack; }

std::vector<QPoint> AntPixels(const QImage& shown) {
  std::vector<QPoint> ants;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (IsAnt(shown.pixel(x, y))) ants.emplace_back(x, y);
    }
  }
  return ants;
}

// Phase p colours a pixel at dash coordinate t white when (t + p) mod 8 < 4.
QRgb DashColor(int t, int phase) { return ((t + phase) & 7) < 4 ? kWhite : kBlack; }

double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// A w x h document whose selection the test paints, shown in a window over a
// grey frame, without rulers.
struct TAntsView : TView {
  TAntsView(int w, int h, bool centred, int ww = 200, int wh = 160)
      : TView(w, h, centred), window(ww, wh), selection(*engine.GetSelection()), ww_(ww), wh_(wh) {
    system.view.rulerShow = false;
    view.SetClientSize(ww, wh);
  }
  // The canvas centre at the window centre (un-centred: at the turn centre).
  void Look(double zoom, double degrees, bool mirrored) {
    CMangaViewInfo& info = view.GetInfo();
    info.zoom = zoom;
    info.SetAngle(degrees * std::numbers::pi / 180.0);
    info.flip.x = mirrored ? -1.0 : 1.0;
    view.ResizeBuffers(ww_, wh_);
    view.CenterCanvas();
  }
  void Select(int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) selection.mask.SetPixel(x, y, 255);
    }
    BuildSelectionOutline(selection.ants, selection.mask);
  }
  // A plain grey frame shown as it is (no renderer, no rulers).
  void PresentGrey() {
    view.backBuffer->Fill(kFrameGrey);
    view.rotatedBuffer->Fill(kFrameGrey);
    view.BlitBackBuffer(window.Handle());
    ASSERT_TRUE(AntPixels(window.Grab()).empty()) << "the frame alone has no ant colours";
  }
  QImage Tick(int phase, int dx = 0, int dy = 0, bool force = false, bool keepOverlay = false) {
    view.DrawMarchingAnts(window.Handle(), phase, dx, dy, force, keepOverlay);
    return window.Grab();
  }

  testing_qt::CSurfaceWindow window;
  CMangaSelect& selection;

private:
  int ww_, wh_;
};


TEST(MarchingAnts, DashesOfFourMoveOnePixelTowardSmallerCoordinatesPerTick) {
  // At zoom 4 the selection's top edge is 24 window pixels long; its ants
  // dash along its direction on the screen.
  struct Row {
    double degrees;
    const char* fault;
  };
  const Row rows[] = {{0.0, "unrotated, a horizontal edge dashes by window x"},
                      {90.0, "turned a right angle, a horizontal canvas edge dashes by window y"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    TAntsView t(40, 30, false);
    t.Look(4.0, row.degrees, false);
    if (row.degrees == 0.0) t.view.GetInfo().SetOrigin(0, 0);
    t.Select(0, 2, 6, 3);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    t.view.CanvasToWindow(0.0, 2.0, &x0, &y0);
    t.view.CanvasToWindow(6.0, 2.0, &x1, &y1);
    const bool alongY = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    ASSERT_EQ(alongY, row.degrees != 0.0);
    t.PresentGrey();
    for (int phase = 0; phase <= 8; ++phase) {
      SCOPED_TRACE(::testing::Message() << "phase " << phase);
      const QImage shown = t.Tick(phase);
      int checked = 0;
      for (const QPoint& p : AntPixels(shown)) {
        // The pixels on the top edge, away from its corners.
        const double cx = p.x() + 0.5, cy = p.y() + 0.5;
        const double f = alongY ? (cy - y0) / (y1 - y0) : (cx - x0) / (x1 - x0);
        if (f < 0.1 || f > 0.9 || DistanceToSegment(cx, cy, x0, y0, x1, y1) > 1.5) continue;
        EXPECT_EQ(shown.pixel(p), DashColor(alongY ? p.y() : p.x(), phase)) << p.x() << "," << p.y();
        ++checked;
      }
      EXPECT_GE(checked, 18) << "the edge's run is drawn";
      if (row.degrees == 0.0) {
        // Phase 0 paints window x 0..3 white and 4..7 black on row 8.
        for (int x = 0; x < 8 && phase == 0; ++x) EXPECT_EQ(shown.pixel(x, 8), x < 4 ? kWhite : kBlack) << x;
        // The left edge down column 0 dashes by y.
        for (int y = 9; y < 20; ++y) EXPECT_EQ(shown.pixel(0, y), DashColor(y, phase)) << y;
      }
    }
  }
}

TEST(MarchingAnts, AntsLieOnTheOutlineEdgesInEveryView) {
  struct Row {
    bool centred;
    double zoom, degrees;
    bool mirrored;
    // Window pixels between an ant pixel's centre and its edge: the borders
    // are drawn a pixel inside, and the anchor and the zoomed point are
    // truncated apart (the turned run once more).
    double tolerance;
  };
  const Row rows[] = {
      {false, 1.0, 0.0, false, 1.5}, {false, 4.0, 0.0, false, 1.5},  {true, 2.5, 0.0, true, 2.0},
      {true, 0.5, 0.0, false, 2.0},  {false, 0.75, 0.0, true, 2.0},  {false, 3.0, 30.0, false, 3.0},
      {true, 2.0, 90.0, true, 3.0},  {false, 1.5, 200.0, true, 3.0}, {true, 4.0, 45.0, false, 3.0},
      {true, 1.0, 300.0, false, 3.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << (row.centred ? "centred" : "un-centred") << " zoom " << row.zoom << " at "
                                    << row.degrees << (row.mirrored ? " mirrored" : ""));
    TAntsView t(40, 30, row.centred);
    t.Look(row.zoom, row.degrees, row.mirrored);
    // An L, a lone pixel, and a block on the right and bottom borders.
    t.Select(3, 3, 12, 4);
    t.Select(3, 7, 4, 8);
    t.Select(20, 5, 1, 1);
    t.Select(30, 22, 10, 8);
    t.PresentGrey();
    const std::vector<TAntsData>& edges = t.selection.ants.segments;
    ASSERT_FALSE(edges.empty());
    struct TWindowEdge {
      double x0, y0, x1, y1;
    };
    std::vector<TWindowEdge> shownEdges;
    for (const TAntsData& e : edges) {
      TWindowEdge w{};
      t.view.CanvasToWindow(e.x, e.y, &w.x0, &w.y0);
      t.view.CanvasToWindow(e.x + (e.vertical ? 0 : 1), e.y + (e.vertical ? 1 : 0), &w.x1, &w.y1);
      shownEdges.push_back(w);
    }
    const QImage shown = t.Tick(0);
    const std::vector<QPoint> ants = AntPixels(shown);
    ASSERT_FALSE(ants.empty());
    for (const QPoint& p : ants) {
      double nearest = 1e9;
      for (const TWindowEdge& w : shownEdges) {
        nearest = std::min(nearest, DistanceToSegment(p.x() + 0.5, p.y() + 0.5, w.x0, w.y0, w.x1, w.y1));
      }
      ASSERT_LE(nearest, row.tolerance) << "an ant off the outline at " << p.x() << "," << p.y();
    }
    // Every edge is shown: along its whole length when it is a pixel or
    // longer on the screen, at its start when zoomed out.
    const std::vector<double> along = row.zoom >= 1.0 ? std::vector<double>{0.1, 0.5, 0.9} : std::vector<double>{0.0};
    for (std::size_t i = 0; i < edges.size(); ++i) {
      for (const double f : along) {
        const TWindowEdge& w = shownEdges[i];
        const double x = w.x0 + f * (w.x1 - w.x0), y = w.y0 + f * (w.y1 - w.y0);
        const bool near = std::any_of(ants.begin(), ants.end(), [&](const QPoint& p) {
          return std::hypot(p.x() + 0.5 - x, p.y() + 0.5 - y) <= row.tolerance + 0.5;
        });
        ASSERT_TRUE(near) << "edge " << edges[i].x << "," << edges[i].y << (edges[i].vertical ? " |" : " -")
                          << " has no ant near " << x << "," << y;
      }
    }
  }
}

TEST(MarchingAnts, RightAndBottomBordersAreDrawnOnePixelInside) {
  TAntsView t(20, 10, false);
  t.Look(1.0, 0.0, false);
  t.view.GetInfo().SetOrigin(10, 10);
  t.Select(0, 0, 20, 10);
  t.PresentGrey();
  const QImage shown = t.Tick(0);
  EXPECT_TRUE(IsAnt(shown.pixel(10, 15))) << "the left border on the canvas's first column";
  EXPECT_TRUE(IsAnt(shown.pixel(29, 15))) << "the right border on the last column";
  EXPECT_FALSE(IsAnt(shown.pixel(30, 15))) << "not on the desk beside it";
  EXPECT_TRUE(IsAnt(shown.pixel(15, 19)));
  EXPECT_FALSE(IsAnt(shown.pixel(15, 20)));
}

TEST(MarchingAnts, NoAntOnTheRulers) {
  TAntsView t(100, 80, false);
  t.system.view.rulerShow = true;
  t.Look(1.0, 0.0, false);
  t.view.GetInfo().SetOrigin(0, 0);
  t.Select(0, 0, 100, 80);
  t.PresentGrey();
  const std::vector<QPoint> ants = AntPixels(t.Tick(0));
  ASSERT_FALSE(ants.empty());
  for (const QPoint& p : ants) ASSERT_TRUE(p.x() >= 20 && p.y() >= 20) << p.x() << "," << p.y();
  // The canvas's right border at x 99, below the ruler strip.
  EXPECT_TRUE(std::any_of(ants.begin(), ants.end(), [](const QPoint& p) { return p.x() == 99 && p.y() == 40; }));
}

TEST(MarchingAnts, ADraggedSelectionIsOutlinedAtItsDraggedPlace) {
  // A drag of 10.5 canvas pixels reaches the view rounded, floor(10.5 + 0.5) = 11.
  TAntsView t(60, 40, false);
  t.Look(2.0, 0.0, false);
  t.view.GetInfo().SetOrigin(4, 4);
  t.Select(5, 5, 10, 10);
  t.PresentGrey();
  std::vector<QPoint> still = AntPixels(t.Tick(0));
  t.PresentGrey();
  std::vector<QPoint> dragged = AntPixels(t.Tick(0, 11, 0, true));
  ASSERT_FALSE(still.empty());
  for (QPoint& p : still) p.rx() += 22;
  EXPECT_EQ(dragged, still) << "11 canvas pixels at zoom 2";
}

TEST(MarchingAnts, NothingIsDrawnWhenTheAntsAreNotShown) {
  struct Row {
    const char* fault;
    std::uint8_t display;
    bool force;
    bool drawn;
    void (*change)(TAntsView&);
  };
  const Row rows[] = {
      {"display mode 1 (ants)", 1, false, true, nullptr},
      {"display mode 3 (ants and tint)", 3, false, true, nullptr},
      {"display mode 0: no ants", 0, false, false, nullptr},
      {"display mode 2: tint only", 2, false, false, nullptr},
      {"mode 0 while a drag runs", 0, true, true, nullptr},
      {"mode 2 while a drag runs", 2, true, true, nullptr},
      {"quick mask", 1, true, false, [](TAntsView& t) { t.system.view.quickMask = true; }},
      {"transform mode", 1, true, false, [](TAntsView& t) { t.view.transformActive = true; }},
      {"ants not allowed", 1, true, false, [](TAntsView& t) { t.system.view.antsAllowed = false; }},
      {"empty outline", 1, true, false, [](TAntsView& t) { t.selection.ants.segments.clear(); }},
      {"no document", 1, true, false, [](TAntsView& t) { t.view.AttachEngine(nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    TAntsView t(40, 30, false);
    t.Look(2.0, 0.0, false);
    t.Select(2, 2, 10, 10);
    t.system.view.selectDisplay = row.display;
    if (row.change) row.change(t);
    t.PresentGrey();
    EXPECT_EQ(!AntPixels(t.Tick(0, 0, 0, row.force)).empty(), row.drawn);
  }
}

// A checkerboard of single pixels: its outline has more than 20000 edges.
void SelectChecker(TAntsView& t, int side) {
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if ((x + y) % 2 == 0) t.selection.mask.SetPixel(x, y, 255);
    }
  }
  BuildSelectionOutline(t.selection.ants, t.selection.mask);
}

TEST(MarchingAnts, LongOutlinesGoThroughTheOverlayImageAndPaintTheSamePixels) {
  // The frame shown at a blit position of its own: the image path must show
  // the ants where the direct path sets them.
  for (const std::size_t count : {kAntsImageSegments - 1, kAntsImageSegments}) {
    SCOPED_TRACE(count);
    TAntsView t(110, 110, false, 160, 140);
    t.Look(1.0, 0.0, false);
    t.view.GetInfo().SetOrigin(3, 2);
    t.view.blitX = 7;
    t.view.blitY = 5;
    SelectChecker(t, 110);
    ASSERT_GE(t.selection.ants.segments.size(), kAntsImageSegments);
    t.selection.ants.segments.resize(count);
    t.PresentGrey();
    t.view.overlayBuffer->Fill(0xFF123456u);
    const QImage shown = t.Tick(3);
    const bool throughImage = count >= kAntsImageSegments;
    EXPECT_EQ(t.view.overlayBuffer->IsAll(0xFF123456u), !throughImage) << "only long outlines use the overlay";
    // The same ants set pixel by pixel on a window showing the same frame.
    testing_qt::CSurfaceWindow direct(160, 140);
    t.view.BlitBackBuffer(direct.Handle());
    {
      CWindowDC dc(direct.Handle());
      double ax = 0, ay = 0;
      t.view.CanvasToWindow(0, 0, &ax, &ay);
      DrawAntsToDC(t.selection.ants, dc, 3, 0xFFFFFF, 0, static_cast<int>(ax) + 7, static_cast<int>(ay) + 5);
    }
    const QImage expected = direct.Grab();
    ASSERT_FALSE(AntPixels(expected).empty());
    EXPECT_TRUE(shown == expected) << "the window shows the frame and the ants where the direct path puts them";
  }
}

TEST(MarchingAnts, LongOutlinesAreDrawnOverAShownLayerPreviewWhichStays) {
  TAntsView t(110, 110, false, 160, 140);
  t.Look(1.0, 0.0, false);
  t.view.GetInfo().SetOrigin(0, 0);
  SelectChecker(t, 110);
  t.PresentGrey();
  // The overlay buffer holds what the layer preview left there.
  constexpr std::uint32_t kPreview = 0xFF336699u;
  t.view.overlayBuffer->Fill(kPreview);
  const std::vector<std::uint32_t> preview(t.view.overlayBuffer->Pixels().begin(),
                                           t.view.overlayBuffer->Pixels().end());
  for (const int phase : {0, 1}) {
    SCOPED_TRACE(phase);
    const QImage shown = t.Tick(phase, 0, 0, false, true);
    const CImage32& overlay = *t.view.overlayBuffer;
    EXPECT_TRUE(std::equal(preview.begin(), preview.end(), overlay.Pixels().begin())) << "the preview stays";
    int ants = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb p = shown.pixel(x, y);
        if (IsAnt(p)) ++ants;
        else ASSERT_EQ(p, kPreview) << "the preview, not the frame, under the ants at " << x << "," << y;
      }
    }
    EXPECT_GT(ants, 1000);
    // This tick's ants over the preview.
    CImage32 expected;
    ASSERT_TRUE(expected.Copy(overlay));
    double ax = 0, ay = 0;
    t.view.CanvasToWindow(0, 0, &ax, &ay);
    DrawAntsToImage(t.selection.ants, expected, phase, kWhite, kBlack, static_cast<int>(ax), static_cast<int>(ay));
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(shown.pixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
    }
  }
}

TEST(MarchingAnts, TheFrameBuffersAreNeverWritten) {
  struct Row {
    double degrees;
    bool mirrored;
    int side;  // of the checkerboard selection; 0 a plain block
  };
  const Row rows[] = {{0.0, false, 0}, {30.0, true, 0}, {0.0, false, 110}, {90.0, false, 110}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.degrees << (row.mirrored ? " mirrored" : "")
                                    << (row.side ? " long outline" : " short outline"));
    TAntsView t(110, 110, false, 180, 150);
    CMangaLayer& layer = *t.engine.GetLayer(0);
    for (int y = 0; y < 110; ++y) {
      for (int x = 0; x < 110; ++x) layer.pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 9 | y));
    }
    t.Look(1.0, row.degrees, row.mirrored);
    if (row.side) SelectChecker(t, row.side);
    else t.Select(10, 10, 50, 40);
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(t.window.Handle(), 1, 0, 0);
    const auto bytes = [](const CImage32& image) {
      return std::vector<std::uint32_t>(image.Pixels().begin(), image.Pixels().end());
    };
    const auto back = bytes(*t.view.backBuffer), turned = bytes(*t.view.rotatedBuffer),
               visible = bytes(*t.view.visibleCanvasImage);
    ASSERT_FALSE(visible.empty());
    const QImage before = t.window.Grab();
    const QImage after = t.Tick(0);
    EXPECT_EQ(bytes(*t.view.backBuffer), back);
    EXPECT_EQ(bytes(*t.view.rotatedBuffer), turned);
    EXPECT_EQ(bytes(*t.view.visibleCanvasImage), visible);
    EXPECT_GT(AntPixels(after).size(), AntPixels(before).size() + 50) << "the window shows the ants";
    // A plain presentation takes them away again.
    t.view.BlitBackBuffer(t.window.Handle());
    EXPECT_TRUE(t.window.Grab() == before);
  }
}

TEST(AntsPainter, OnlyTheStartIsClippedAndTheTurnIsStoredReduced) {
  CImage32 target(20, 4);
  target.Fill(0);
  CMangaAnts ants;
  ants.maskWidth = ants.maskHeight = 100;
  ants.segments = {{0, 0, 0}, {1, 0, 0}};  // two horizontal unit edges
  ants.scale = 4.0;
  ants.clipWidth = 2;
  DrawAntsToImage(ants, target, 0, 0xFFFFFFFFu, 0xFF000000u, 0, 1);
  for (int x = 0; x < 4; ++x) EXPECT_NE(target.GetPixel(x, 1), 0u) << "the run passes the clip: " << x;
  EXPECT_EQ(target.GetPixel(4, 1), 0u) << "the second edge starts outside the clip";

  ants.rotation = -std::numbers::pi / 2;
  ants.clipWidth = 99999;
  DrawAntsToImage(ants, target, 0, 0xFFFFFFFFu, 0xFF000000u, 0, 1);
  EXPECT_DOUBLE_EQ(ants.rotation, 1.5 * std::numbers::pi);
}

TEST(AntsTimer, SlowTicksSlowTheAnts) {
  const struct {
    std::uint32_t elapsed;
    int interval;
  } rows[] = {{0, 200}, {100, 200}, {101, 500}, {200, 500}, {201, 1000}, {300, 1000}, {301, 1500}, {5000, 1500}};
  for (const auto& row : rows) EXPECT_EQ(NextAntsInterval(row.elapsed), row.interval) << row.elapsed;
}

}  // namespace
}  // namespace tesk
