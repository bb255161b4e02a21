// The centred renderer: its scales, its agreement with the un-centred one,
// rectangle calls against whole ones, the margin render, the tiled path
// against a fresh composition after edits, and the layer pass at a level.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EditSteps.h"
#include "tests/view/RichDocument.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <set>
#include <vector>

namespace tesk {
namespace {

using namespace testing_view;

constexpr int kWindowW = 400;
constexpr int kWindowH = 300;

// A view of a w x h document with no layers in a 400 x 300 window, in the
// centred mode or not, without rulers.
struct TModeView : TView {
  TModeView(int w, int h, bool centred) : TView(w, h, centred) {
    while (engine.GetLayerCount() > 0) engine.DeleteLayer(0);
    system.view.rulerShow = false;
    view.SetClientSize(kWindowW, kWindowH);
  }
  // The canvas corner at window point (cx, cy) (whole numbers) in either mode.
  void Place(double zoom, int cx, int cy, double degrees = 0.0, bool mirrored = false) {
    CMangaViewInfo& info = view.GetInfo();
    info.zoom = zoom;
    info.SetAngle(degrees * std::numbers::pi / 180.0);
    info.flip.x = mirrored ? -1.0 : 1.0;
    if (system.view.newView) {
      info.SetOrigin(cx - kWindowW * 0.5 + engine.GetWidth() * zoom * 0.5,
                     cy - kWindowH * 0.5 + engine.GetHeight() * zoom * 0.5);
    } else {
      info.SetOrigin(cx, cy);
    }
  }
  void Show(double zoom, int cx, int cy, double degrees = 0.0, bool mirrored = false) {
    Place(zoom, cx, cy, degrees, mirrored);
    view.Invalidate(1, 0, -1);
    view.Draw(nullptr, 1, 0, 0);
  }
  // The quick present of the tiled path (what the rotation command shows).
  void ShowFromTiles() { view.DrawNewViewFull(nullptr, true, false, true); }
};

void AddOverlay(CMangaEngine& engine, int x, int y) {
  CImage32 image(40, 30);
  for (int v = 0; v < 30; ++v)
    for (int u = 0; u < 40; ++u) image.SetPixel(u, v, 0x80000000u | static_cast<std::uint32_t>(u * 6151 + v * 97));
  COverlayImage* overlay = engine.AddOverlayFromImage(image);
  ASSERT_NE(overlay, nullptr);
  overlay->SetPosition(x, y);
}

// Every layer changed inside the canvas rectangle, as a stroke would; the
// change reported only when report is set.
void EditLayers(CMangaEngine& engine, const NRECT& r, int seed, bool report) {
  for (int i = 0; i < engine.GetLayerCount(); ++i) {
    CMangaLayer& layer = *engine.GetLayer(i);
    for (int y = r.y; y < r.Bottom(); ++y) {
      for (int x = r.x; x < r.Right(); ++x) {
        const int lx = x - layer.prop.ofsx, ly = y - layer.prop.ofsy;
        const std::uint32_t colour = 0xFF000000u | (static_cast<std::uint32_t>(x * y + seed) * 40503u);
        if (layer.kind == kLayerKind32) layer.pixels32.SetPixel(lx, ly, colour);
        if (layer.kind == kLayerKind8) layer.pixels8.SetPixel(lx, ly, static_cast<std::uint8_t>(x ^ y ^ seed));
        if (layer.kind == kLayerKind1) layer.pixels1.SetPixel(lx, ly, (x + y + seed) & 1);
      }
    }
    const int lx = r.x - layer.prop.ofsx, ly = r.y - layer.prop.ofsy;
    if (report) {
      UpdateAfterLayerEdit(engine, layer, lx, ly, r.width, r.height);
    } else {
      layer.UpdateRect(lx, ly, r.width, r.height);
    }
  }
}

int CountDiffering(const std::vector<std::uint32_t>& a, const CImage32& b) {
  int differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b.Pixels()[i];
  return differing;
}

TEST(CentredRenderer, CanvasScaleAndResidual) {
  struct TCase {
    double zoom, scale, residual;
  };
  TModeView t(300, 200, true);
  for (const TCase c : {TCase{3, 4, 0.75}, TCase{4, 4, 1}, TCase{64, 64, 1}, TCase{65, 128, 65.0 / 128},
                        TCase{1, 1, 1}, TCase{0.3, 0.5, 0.6}, TCase{0.25, 0.25, 1}, TCase{0.75, 1, 0.75}}) {
    t.Show(c.zoom, 10, 10);
    EXPECT_EQ(t.view.canvasScale, c.scale) << c.zoom;
    EXPECT_NEAR(t.view.canvasResidual, c.residual, 1e-12) << c.zoom;
  }
  t.Show(1.0, 10, 10);
  EXPECT_EQ(t.view.canvasBuffer->GetWidth(), kWindowW + 4) << "zoom 1, angle 0: 4 pixels beyond the window";
  EXPECT_EQ(t.view.canvasBuffer->GetHeight(), kWindowH + 4);
}

// The same document, zoom and canvas position give the same window in both
// modes wherever the composition is 1:1 at the end (powers of two). Above
// zoom 1 the centred mode enlarges the composition where the other scales
// each source: its checker squares grow with the zoom, and the scaled
// source-over of the overlay images rounds otherwise, so both are left out
// there. The canvas is 320 x 192, whose sides stay even at these zooms (the
// un-centred mode drops an odd last column below zoom 1).
TEST(CentredRenderer, ShowsWhatTheUnCentredRendererShows) {
  struct TCase {
    double zoom;
    int cx, cy;
  };
  for (const TCase c : {TCase{1, 13, 17}, TCase{1, -37, -20}, TCase{0.5, 20, -6}, TCase{0.25, 3, 40},
                        TCase{0.125, 150, 100}, TCase{2, -37, 23}, TCase{4, -300, -250}}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " at " << c.cx << ", " << c.cy);
    TModeView centred(320, 192, true), plain(320, 192, false);
    for (TModeView* t : {&centred, &plain}) {
      BuildRichDocument(t->engine, t->system.view);
      if (c.zoom <= 1.0) AddOverlay(t->engine, 37, 21);
      t->system.view.checkerBG = c.zoom <= 1.0;
      t->Show(c.zoom, c.cx, c.cy);
    }
    EXPECT_EQ(CountDiffering(Pixels(*plain.view.backBuffer), *centred.view.backBuffer), 0);
    EXPECT_FALSE(centred.view.backBuffer->IsAll(kDeskGrey));
  }
}

TEST(CentredRenderer, RectanglesOutsideTheCanvasAndWholeViewsOffIt) {
  TModeView t(300, 200, true);
  BuildRichDocument(t.engine, t.system.view);
  t.Show(1.0, 10, 10);
  t.view.backBuffer->Fill(0xFF123456);
  for (const NRECT r : {NRECT(-500, -500, 100, 100), NRECT(300, 0, 50, 50), NRECT(0, 200, 10, 10),
                        NRECT(-10, 5, 10, 10), NRECT(20, 20, 0, 5)}) {
    t.view.DrawRect(nullptr, r.x, r.y, r.width, r.height);
    EXPECT_TRUE(t.view.backBuffer->IsAll(0xFF123456)) << r.x << ", " << r.y << " " << r.width << " x " << r.height;
  }
  t.Show(1.0, 2000, 10);
  EXPECT_TRUE(t.view.backBuffer->IsAll(kDeskGrey)) << "the canvas right of the window";
}

TEST(CentredRenderer, LargeRectanglesAreDrawnAsTheWholeView) {
  struct TCase {
    double zoom;
    int side;
    bool whole;
  };
  TModeView t(4200, 4200, true);
  for (const TCase c : {TCase{1, 3000, true}, TCase{1, 2047, false}, TCase{1, 2048, true}, TCase{0.5, 4000, false},
                        TCase{0.5, 4096, true}}) {
    t.Show(c.zoom, 0, 0);
    t.view.canvasBuffer->Resize(1, 1);  // a whole-view call sizes it again
    t.view.DrawRect(nullptr, 0, 0, c.side, c.side);
    EXPECT_EQ(t.view.canvasBuffer->GetWidth() != 1, c.whole) << c.zoom << " " << c.side;
  }
}

// A rectangle call composes only its (level-aligned) part, and the window
// then shows what a whole-view call shows, at every zoom, turned and mirrored.
TEST(CentredRenderer, ARectangleCallEqualsAWholeOne) {
  struct TCase {
    double zoom, degrees;
    bool mirrored;
    NRECT r;
  };
  for (const TCase c : {TCase{1, 0, false, {61, 47, 53, 39}}, TCase{0.25, 0, false, {5, 9, 50, 40}},
                        TCase{0.3, 0, false, {7, 5, 60, 41}}, TCase{0.3, 0, false, {5, 3, 61, 40}},
                        TCase{0.5, 0, false, {61, 47, 53, 39}}, TCase{2, 0, false, {61, 47, 53, 39}},
                        TCase{3, 0, false, {61, 47, 23, 19}}, TCase{1, 30, true, {61, 47, 53, 39}},
                        TCase{0.3, 200, false, {7, 5, 60, 41}}}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " angle " << c.degrees << " at " << c.r.x << ", "
                                    << c.r.y);
    TModeView t(300, 200, true);
    BuildRichDocument(t.engine, t.system.view);
    t.Show(c.zoom, 40, 30, c.degrees, c.mirrored);
    EditLayers(t.engine, c.r, 3, false);
    t.view.DrawRect(nullptr, c.r.x, c.r.y, c.r.width, c.r.height);
    const std::vector<std::uint32_t> partial = Pixels(*t.view.backBuffer);
    t.view.Draw(nullptr, 1, 0, 0);
    const CImage32& whole = *t.view.backBuffer;
    // Window pixels whose canvas point lies in the rectangle (one pixel in from its edge).
    int compared = 0, differing = 0;
    for (int wy = 0; wy < whole.GetHeight(); ++wy) {
      for (int wx = 0; wx < whole.GetWidth(); ++wx) {
        double cx = 0.0, cy = 0.0;
        t.view.WindowToCanvas(wx + 0.5, wy + 0.5, &cx, &cy);
        if (cx < c.r.x + 1 || cy < c.r.y + 1 || cx >= c.r.Right() - 1 || cy >= c.r.Bottom() - 1) continue;
        ++compared;
        differing += partial[static_cast<std::size_t>(wy) * whole.GetWidth() + wx] != whole.GetPixel(wx, wy);
      }
    }
    EXPECT_GT(compared, 50);
    EXPECT_EQ(differing, 0);
  }
}

TEST(CentredRenderer, TheMarginRenderIsShownAndReusedBelow256Pixels) {
  TModeView t(1000, 1000, true);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 1000, 1000);
  layer->mipmap32.BuildTiles();
  t.Show(1.0, 0, 0);
  t.view.Draw(nullptr, 1, 1, 1);  // the drag begins: a margin render
  const std::vector<std::uint32_t> started = Pixels(*t.view.backBuffer);
  t.ShowFromTiles();
  EXPECT_EQ(CountDiffering(started, *t.view.backBuffer), 0) << "a margin render shows the new picture at once";

  // Below 256 pixels of scroll the margin picture is only moved; at 256 it is composed again.
  const int drawn = t.view.drawnOriginX;
  t.view.GetInfo().Scroll(-100, 0);
  t.view.Draw(nullptr, 1, 1, 0);
  EXPECT_EQ(t.view.drawnOriginX, drawn);
  t.view.GetInfo().Scroll(-156, 0);
  t.view.Draw(nullptr, 1, 1, 0);
  EXPECT_EQ(t.view.drawnOriginX, drawn - 256);

  // A reported change is never shown stale, even by a small scroll.
  Paint32(*layer, 0, 0, 1000, 1000, 0xFFFF0000);
  UpdateAfterLayerEdit(t.engine, *layer, 0, 0, 1000, 1000);
  t.view.GetInfo().Scroll(-10, 0);
  t.view.Draw(nullptr, 1, 1, 0);
  EXPECT_EQ(t.view.backBuffer->GetPixel(200, 150), 0xFFFF0000u);
}

// A stroke after a hand-tool scroll that only shifted the margin picture:
// the window square the rectangle call resamples shows the canvas where it
// now lies, not the picture composed before the scroll.
TEST(CentredRenderer, ARectangleCallAfterAShiftedScrollShowsTheCanvasWhereItIs) {
  struct TCase {
    double zoom, degrees;
    bool mirrored;
    int dx, dy;
  };
  for (const TCase c : {TCase{1, 0, false, -100, -40}, TCase{1, 30, true, 70, -120}, TCase{2, 0, false, 37, 90},
                        TCase{0.5, 90, false, 150, 11}}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " angle " << c.degrees << " scroll " << c.dx << ", "
                                    << c.dy);
    TModeView t(300, 200, true);
    BuildRichDocument(t.engine, t.system.view);
    t.Show(c.zoom, 40, 30, c.degrees, c.mirrored);
    t.view.Draw(nullptr, 1, 1, 1);  // the drag begins: a margin render
    const int drawn = t.view.drawnOriginX;
    t.view.GetInfo().Scroll(c.dx, c.dy);
    t.view.Draw(nullptr, 1, 1, 0);
    ASSERT_EQ(t.view.drawnOriginX, drawn) << "the scroll only shifted the margin picture";

    const NRECT r(120, 80, 30, 20);
    EditLayers(t.engine, r, 5, true);
    t.view.DrawRect(nullptr, r.x, r.y, r.width, r.height);
    const std::vector<std::uint32_t> partial = Pixels(*t.view.backBuffer);
    int left = 0, top = 0, side = 0;
    t.view.CanvasRectToWindowSquare(r.x, r.y, r.width, r.height, t.view.GetInfo().angle, t.view.canvasScale, &left,
                                    &top, &side, &side);
    t.view.Draw(nullptr, 1, 0, 0);
    const CImage32& whole = *t.view.backBuffer;
    int compared = 0, differing = 0;
    for (int wy = std::max(top, 0); wy < std::min(top + side, whole.GetHeight()); ++wy) {
      for (int wx = std::max(left, 0); wx < std::min(left + side, whole.GetWidth()); ++wx) {
        ++compared;
        differing += partial[static_cast<std::size_t>(wy) * whole.GetWidth() + wx] != whole.GetPixel(wx, wy);
      }
    }
    EXPECT_GT(compared, 400);
    EXPECT_EQ(differing, 0);
  }
}

// The tiled path after edits whose changed rectangles the document reports,
// scrolls and zoom changes shows what it shows with the cache emptied.
TEST(CentredRenderer, TheTileCacheNeverShowsAStaleTile) {
  for (const double zoom : {0.25, 0.5, 1.0, 2.0}) {
    SCOPED_TRACE(zoom);
    TModeView t(1500, 1200, true);
    BuildRichDocument(t.engine, t.system.view);
    AddOverlay(t.engine, 500, 420);
    std::mt19937 rng(static_cast<unsigned>(zoom * 1000));
    t.Show(zoom, -100, -80);
    t.ShowFromTiles();
    int hits = 0;  // per cent, summed: the frames reused tiles
    for (int step = 0; step < 12; ++step) {
      if (step % 3 == 2) {
        t.view.GetInfo().Scroll(static_cast<int>(rng() % 301) - 150, static_cast<int>(rng() % 301) - 150);
      } else {
        const NRECT r(static_cast<int>(rng() % 300), static_cast<int>(rng() % 200), 1 + static_cast<int>(rng() % 90),
                      1 + static_cast<int>(rng() % 90));
        EditLayers(t.engine, r, step, true);
      }
      t.ShowFromTiles();
      const std::vector<std::uint32_t> cached = Pixels(*t.view.backBuffer);
      hits += t.view.tileCacheHitPercent;
      t.view.ClearTileCache();
      t.ShowFromTiles();
      EXPECT_EQ(CountDiffering(cached, *t.view.backBuffer), 0) << "step " << step;
    }
    // At zoom 2 the window shows one tile, which most edits make stale.
    EXPECT_GT(hits, 0);
  }
  // The key holds the level: a scroll at another zoom finds none of the old tiles.
  TModeView t(1000, 1000, true);
  BuildRichDocument(t.engine, t.system.view);
  t.Show(0.5, 0, 0);
  t.ShowFromTiles();
  t.view.GetInfo().zoom = 0.25;
  t.ShowFromTiles();
  const std::vector<std::uint32_t> cached = Pixels(*t.view.backBuffer);
  t.view.ClearTileCache();
  t.ShowFromTiles();
  EXPECT_EQ(CountDiffering(cached, *t.view.backBuffer), 0);
}

// A frame from cached tiles, the grid on, shows byte for byte what a fresh
// whole redraw shows, at the level zooms whose tiles reach the window 1:1 and
// at others; the hand tool's margin render too. A rectangle call after such
// a frame still draws as a whole one.
TEST(CentredRenderer, AFrameFromCachedTilesEqualsAFreshWholeRedrawWithTheGridOn) {
  struct TCase {
    double zoom;
    int cx, cy;
    bool pixelGrid;
  };
  for (const TCase c : {TCase{1, 13, 17, false}, TCase{1, -237, -120, true}, TCase{0.25, 3, 40, false},
                        TCase{0.5, -20, 6, true}, TCase{2, -37, 23, false}}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " at " << c.cx << ", " << c.cy);
    TModeView t(900, 700, true);
    BuildRichDocument(t.engine, t.system.view);
    AddOverlay(t.engine, 37, 21);
    t.system.grid.show = true;
    if (c.pixelGrid) {
      t.system.grid.SetPixel(10, 7);
    } else {
      t.system.grid.SetCm(1.0, 1.0);
    }
    t.engine.SetDpi(600);
    t.Show(c.zoom, c.cx, c.cy);
    const std::vector<std::uint32_t> fresh = Pixels(*t.view.backBuffer);
    t.ShowFromTiles();  // composes the tiles
    EXPECT_EQ(CountDiffering(fresh, *t.view.backBuffer), 0) << "first";
    t.ShowFromTiles();
    EXPECT_EQ(t.view.tileCacheHitPercent, 100);
    EXPECT_EQ(CountDiffering(fresh, *t.view.backBuffer), 0) << "warm";
    t.view.Draw(nullptr, 1, 1, 1);
    EXPECT_EQ(CountDiffering(fresh, *t.view.backBuffer), 0) << "margin render";

    const NRECT r(61, 47, 53, 39);
    t.ShowFromTiles();
    EditLayers(t.engine, r, 5, false);
    t.view.DrawRect(nullptr, r.x, r.y, r.width, r.height);
    const std::vector<std::uint32_t> partial = Pixels(*t.view.backBuffer);
    t.Show(c.zoom, c.cx, c.cy);
    EXPECT_EQ(CountDiffering(partial, *t.view.backBuffer), 0) << "rectangle call";
  }
}

TEST(CentredRenderer, QuickPresentsAreNeverFiltered) {
  TModeView t(300, 200, true);
  BuildRichDocument(t.engine, t.system.view);
  t.Show(0.3, 60, 40, 30.0);
  const auto sampledOnly = [&] {
    // Nearest sampling only copies pixels of the canvas buffer.
    const std::set<std::uint32_t> colours(t.view.canvasBuffer->Pixels().begin(), t.view.canvasBuffer->Pixels().end());
    for (const std::uint32_t p : t.view.backBuffer->Pixels())
      if (!colours.contains(p)) return false;
    return true;
  };
  EXPECT_FALSE(sampledOnly()) << "a turned view at residual 0.6 is filtered";
  t.ShowFromTiles();
  EXPECT_TRUE(sampledOnly());
}

TEST(CentredRenderer, EmphasisInTilesLeavesTheLayersAsTheyAre) {
  TModeView t(100, 100, true);
  CMangaLayer* clip = BuildEmphasisDocument(t.engine, t.system.view);
  t.Show(1.0, 0, 0);
  EXPECT_EQ(t.view.backBuffer->GetPixel(75, 50), 0xFFFFFFFFu) << "a whole draw shows no emphasis";
  t.ShowFromTiles();
  EXPECT_EQ(t.view.backBuffer->GetPixel(75, 50), 0xFF0000FFu) << "the hidden current layer shows, unclipped";
  EXPECT_NEAR(static_cast<int>(t.view.backBuffer->GetPixel(25, 50) & 0xFF), 255 - 21, 1);
  EXPECT_TRUE(clip->prop.clipping);
  EXPECT_FALSE(clip->prop.masking);
  EXPECT_EQ(clip->prop.maskingType, 1);
  EXPECT_FALSE(clip->prop.visible);
}

// Two neighbouring tiles composed alone give the pixels of one composition
// across both, at each level (checkerboard, layers, tint and overlay).
TEST(ComposeLevel, TilesMeetWithoutASeam) {
  TModeView t(2400, 1200, true);
  BuildRichDocument(t.engine, t.system.view);
  AddOverlay(t.engine, 250, 60);
  for (const int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const double scale = std::ldexp(1.0, -level);
    const int span = static_cast<int>(256 / scale);
    const int x0 = level == 0 ? 0 : span / 2;  // the pair straddles layers and the overlay
    CImage32 pair(512, 256), left(256, 256), right(256, 256);
    const NRECT wide(x0, 0, 2 * span, span), a(x0, 0, span, span), b(x0 + span, 0, span, span);
    t.view.ComposeLevel(&pair, x0, 0, true, &wide, level, scale, true, true);
    t.view.ComposeLevel(&left, x0, 0, true, &a, level, scale, true, true);
    t.view.ComposeLevel(&right, x0 + span, 0, true, &b, level, scale, true, true);
    int differing = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        differing += pair.GetPixel(x, y) != left.GetPixel(x, y);
        differing += pair.GetPixel(256 + x, y) != right.GetPixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(pair.IsAll(0xFFFFFFFFu));
  }
}

TEST(ComposeLevel, TheCheckerSquareAtTheCanvasOriginIsTheLightOne) {
  TModeView t(512, 512, true);
  t.system.view.checkerBG = true;
  CImage32 tile(256, 256);
  const NRECT rect(0, 0, 1024, 1024);
  t.view.ComposeLevel(&tile, 0, 0, true, &rect, 2, 0.25, true, true);
  EXPECT_EQ(tile.GetPixel(0, 0), 0xFFF8F8F8u);
  EXPECT_EQ(tile.GetPixel(8, 0), 0xFFE8E8E8u) << "squares of 8 level pixels";
}

}  // namespace
}  // namespace tesk
