// The un-centred renderer: paper and checkerboard, mip levels, groups and
// masks, emphasis, the margin render, partial redraws against full ones, and
// the document render into an image.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/platform_qt/SurfaceTestWindow.h"
#include "tests/view/RichDocument.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tesk {
namespace {

using testing_view::TView;
using namespace testing_view;


// An un-centred view of a w x h document with no layers in a 400 x 300 window.
struct TRenderView : TView {
  TRenderView(int w, int h) : TView(w, h, false) {
    while (engine.GetLayerCount() > 0) engine.DeleteLayer(0);
    view.SetClientSize(400, 300);
  }
  // The order matters: zoom and origin are set first, then Invalidate renews what depends on them,
  // the vector caches included, and then Draw composes in full detail. With a null window handle
  // the result is read from backBuffer.
  void Show(double zoom, double ox, double oy) {
    view.GetInfo().zoom = zoom;
    view.GetInfo().SetOrigin(ox, oy);
    view.Invalidate(1, 0, -1);
    view.Draw(nullptr, 1, 0, 0);
  }
  // The back buffer pixel showing canvas point (x, y).
  std::uint32_t At(double x, double y) const {
    const CMangaViewInfo& info = view.GetInfo();
    // floor rounds down for negative positions too, where a plain cast would pull the pixel before
    // the window's edge into column 0. Example: canvas x 10 at zoom 0.3 and origin 5 is 8.
    return view.backBuffer->GetPixel(static_cast<int>(std::floor(x * info.zoom + info.originX)),
                                     static_cast<int>(std::floor(y * info.zoom + info.originY)));
  }
};


TEST(CanvasRenderer, NothingWithoutADocumentAndTheLastFrameWhileRebuilding) {
  CMangaView view;
  // An arbitrary colour that no draw would leave, so that an untouched buffer can be recognised.
  // This view has no document attached.
  view.backBuffer->Fill(0xFF123456);
  view.Draw(nullptr, 1, 0, 0);
  EXPECT_TRUE(view.backBuffer->IsAll(0xFF123456));

  TRenderView t(100, 80);
  t.Show(1.0, 10, 10);
  EXPECT_EQ(t.At(0, 0), kWhite);
  t.view.backBuffer->Fill(0xFF123456);
  t.engine.transforming = 1;
  t.view.Draw(nullptr, 1, 0, 0);
  EXPECT_TRUE(t.view.backBuffer->IsAll(0xFF123456)) << "no layer is read while the document is rebuilt";
  // Reset before the next check, which needs the view to draw again: hiding the canvas must still
  // paint the desk.
  t.engine.transforming = 0;

  t.view.canvasVisible = false;
  t.view.Draw(nullptr, 1, 0, 0);
  EXPECT_TRUE(t.view.backBuffer->IsAll(kDeskGrey));
}

TEST(CanvasRenderer, PaperAndCheckerboardMoveWithTheCanvas) {
  TRenderView t(100, 80);
  t.Show(1.0, 10, 20);
  // The 100-pixel canvas at origin 10 fills window columns 10 to 109, so 9 and 110 are the nearest
  // desk pixels on either side.
  EXPECT_EQ(t.view.backBuffer->GetPixel(9, 20), kDeskGrey);
  EXPECT_EQ(t.At(0, 0), kWhite);
  EXPECT_EQ(t.At(99, 79), kWhite);
  EXPECT_EQ(t.view.backBuffer->GetPixel(110, 20), kDeskGrey);

  t.system.view.checkerBG = true;
  t.Show(1.0, 10, 20);
  EXPECT_EQ(t.At(0, 0), 0xFFF8F8F8u) << "the square at canvas (0, 0) is the light one";
  EXPECT_EQ(t.At(7, 7), 0xFFF8F8F8u);
  // The pattern belongs to the canvas: left of the window or scrolled by
  // any amount, a canvas point keeps its square.
  for (const double ox : {10.0, -13.0, 3.0, -29.0}) {
    // The squares are 8 canvas pixels wide, and a point is light when its column and row numbers
    // add up to an even number. (47, 15) lies in column 5, row 1: 6, light. (33, 9) lies in column
    // 4, row 1: 5, dark. At origin -29 canvas x 32 shows at window x 3.
    t.Show(1.0, ox, 20);
    EXPECT_EQ(t.At(32, 0), 0xFFF8F8F8u) << ox;
    EXPECT_EQ(t.At(40, 0), 0xFFE8E8E8u) << ox;
    EXPECT_EQ(t.At(47, 15), 0xFFF8F8F8u) << ox;
    EXPECT_EQ(t.At(33, 9), 0xFFE8E8E8u) << ox;
  }
}

TEST(CanvasRenderer, EachZoomDrawsTheLevelThatFitsIt) {
  TRenderView t(512, 512);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 512, 512);
  Paint32(*layer, 0, 0, 512, 512, 0xFF0000FF);
  Rebuild(*layer);
  // Mark each reduced level with its own colour, so the window tells which one is drawn.
  const std::uint32_t marks[] = {0, 0xFF00FF00, 0xFFFF0000, 0xFF00FFFF};
  // The marks go in after Rebuild, so that they are not replaced by the reduced pixels. Entry 0 is
  // unused, because the full-size level shows the layer's own blue.
  for (int level = 1; level <= 3; ++level) layer->mipmap32.GetLevel(level)->FillAll(marks[level]);
  struct TCase {
    double zoom;
    std::uint32_t shown;
  };
  // The view takes the smallest level that is still no smaller than the zoom and reduces it
  // further. Zoom 0.3 lies between 0.25 and 0.5 and so draws level 1, and 0.2 draws level 2 at
  // scale 0.25. Zooms above 1 enlarge the full-size level.
  for (const TCase c : {TCase{1.0, 0xFF0000FF}, TCase{2.0, 0xFF0000FF}, TCase{0.5, marks[1]}, TCase{0.3, marks[1]},
                        TCase{0.25, marks[2]}, TCase{0.2, marks[2]}, TCase{0.125, marks[3]}}) {
    t.Show(c.zoom, 5, 5);
    EXPECT_EQ(t.At(10, 10), c.shown) << c.zoom;
  }
}

TEST(CanvasRenderer, ClippingGroupsAndMasks) {
  TRenderView t(100, 100);
  // The stack from the bottom is a clipping layer with nothing to clip to, a blue base at 20 to
  // 59, a green clipping layer in rows 0 to 29, and a mask over columns 50 and up. The probes pick
  // points where just one of these rules decides the colour.
  CMangaLayer* orphan = AddTestLayer(t.engine, kLayerKind32, 100, 100);
  orphan->prop.clipping = true;
  Paint32(*orphan, 0, 0, 100, 100, 0xFFFF0000);
  CMangaLayer* base = AddTestLayer(t.engine, kLayerKind32, 100, 100);
  Paint32(*base, 20, 20, 40, 40, 0xFF0000FF);
  CMangaLayer* clip = AddTestLayer(t.engine, kLayerKind32, 100, 100);
  clip->prop.clipping = true;
  Paint32(*clip, 0, 0, 100, 30, 0xFF00FF00);
  CMangaLayer* mask = AddTestLayer(t.engine, kLayerKind32, 100, 100);
  mask->prop.masking = true;
  Paint32(*mask, 50, 0, 50, 100, 0xFF000000);
  for (int i = 0; i < t.engine.GetLayerCount(); ++i) Rebuild(*t.engine.GetLayer(i));
  t.Show(1.0, 0, 0);
  EXPECT_EQ(t.At(5, 5), kWhite) << "a clipping layer without a base below shows nothing";
  EXPECT_EQ(t.At(25, 40), 0xFF0000FFu);
  EXPECT_EQ(t.At(25, 25), 0xFF00FF00u) << "clipped to the base";
  EXPECT_EQ(t.At(25, 5), kWhite) << "nothing of the clipping layer outside the base";
  EXPECT_EQ(t.At(55, 40), kWhite) << "the mask at the top of the stack erases, and the group is blended";

  // Turning the type round swaps the two results: x 25 lies off the mask's ink and is now erased,
  // while x 55 lies under it and is kept.
  mask->prop.maskingType = 1;  // erases where the mask is empty
  t.Show(1.0, 0, 0);
  EXPECT_EQ(t.At(25, 40), kWhite);
  EXPECT_EQ(t.At(55, 40), 0xFF0000FFu);

  base->prop.visible = false;
  t.Show(1.0, 0, 0);
  EXPECT_EQ(t.At(25, 25), kWhite) << "a hidden base hides its group";
}

TEST(CanvasRenderer, EmphasisShowsTheCurrentLayerAloneAndKeepsEveryFlag) {
  TRenderView t(100, 100);
  CMangaLayer* clip = BuildEmphasisDocument(t.engine, t.system.view);

  t.Show(1.0, 0, 0);
  EXPECT_EQ(t.At(75, 50), kWhite) << "an ordinary redraw shows no emphasis";
  EXPECT_EQ(t.At(25, 50), 0xFF000000u);

  for (const int scrolling : {0, 1}) {
    // The three flags are all 0 in the first round and all 1 in the second. A leading 0 draws
    // quickly without full detail, and the last 1 starts a margin render, which goes to
    // marginBuffer rather than backBuffer.
    t.view.Draw(nullptr, scrolling, scrolling, scrolling);  // a quick draw, then a margin render
    const CImage32& frame = scrolling ? *t.view.marginBuffer : *t.view.backBuffer;
    // marginBuffer reaches 256 pixels past the window on each side, so window point (75, 50) is
    // found at (331, 306).
    const int m = scrolling ? 256 : 0;
    EXPECT_EQ(frame.GetPixel(75 + m, 50 + m), 0xFF0000FFu) << "the hidden current layer shows, unclipped";
    // The other layer at alpha 255 / 12 = 21: black at 21 over white.
    EXPECT_NEAR(static_cast<int>(frame.GetPixel(25 + m, 50 + m) & 0xFF), 255 - 21, 1) << scrolling;
    // The emphasis draws the current layer as if it were visible and unclipped. That must not be
    // left behind in the layer's properties, or the document itself would be changed by looking at
    // it.
    EXPECT_TRUE(clip->prop.clipping) << "the layers keep their flags";
    EXPECT_FALSE(clip->prop.visible);
    EXPECT_EQ(clip->prop.maskingType, 1);
    EXPECT_FALSE(t.engine.GetLayer(0)->prop.clipping);
  }
  t.view.Draw(nullptr, 1, 0, 0);
  EXPECT_EQ(t.At(25, 50), 0xFF000000u) << "the next ordinary redraw shows the document as it is";
}

TEST(CanvasRenderer, VectorLayersShowThroughTheirCacheInFullDetailOnly) {
  TRenderView t(100, 100);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKindVector, 100, 100);
  // (25, 15) is expected to stay paper, so the last two numbers are the box's far corner and not
  // its size.
  ASSERT_NE(testing::AddBox(*layer, 10, 10, 20, 20, 0xFFFF0000), nullptr);
  // With a positive origin the cache starts at canvas 0, and with -7 it starts at canvas column 7.
  // The box must land on the same canvas points both times.
  for (const double ox : {5.0, -7.0}) {
    t.Show(1.0, ox, 5);
    EXPECT_EQ(t.At(15, 15), 0xFFFF0000u) << ox;
    EXPECT_EQ(t.At(25, 15), kWhite) << ox;
  }
  t.view.Draw(nullptr, 0, 0, 0);
  EXPECT_EQ(t.At(15, 15), kWhite) << "quick draws leave the objects out";
}

TEST(CanvasRenderer, TheMarginRenderIsReusedBelow256Pixels) {
  TRenderView t(1000, 1000);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 1000, 1000);
  Rebuild(*layer);
  t.Show(1.0, 0, 0);
  // This render is made while the layer is still empty and its paper white. The green painted next
  // is not in it, so the colour of a later frame tells whether that frame was shifted from this
  // render or composed anew.
  t.view.Draw(nullptr, 1, 1, 1);  // the drag begins: a margin render
  Paint32(*layer, 0, 0, 1000, 1000, 0xFF00FF00);
  Rebuild(*layer);
  t.view.Invalidate(1, 0, -1);  // as an edit's command does; no margin render is kept past it
  t.view.GetInfo().Scroll(-255, 0);
  t.view.Draw(nullptr, 1, 1, 0);
  EXPECT_EQ(t.view.backBuffer->GetPixel(100, 100), kWhite) << "255 pixels only shift the margin render";
  // The distance is counted from where the margin render was made, not from the last draw: one
  // more pixel after 255 makes 256.
  t.view.GetInfo().Scroll(-1, 0);
  t.view.Draw(nullptr, 1, 1, 0);
  EXPECT_EQ(t.view.backBuffer->GetPixel(100, 100), 0xFF00FF00u) << "256 composes again";
}

// After a full draw, a changed rectangle redrawn alone shows what a fresh full
// draw shows there, at every zoom (fractional ones too) and scroll.
TEST(CanvasRenderer, APartialRedrawEqualsAFullOne) {
  struct TCase {
    double zoom, ox, oy;
  };
  for (const TCase c : {TCase{1.0, 13, 17}, TCase{2.0, -37, 23}, TCase{0.5, 20, -6}, TCase{0.25, 3, 40},
                        TCase{0.3, 7, 9}, TCase{0.3, -21, -3}, TCase{2.0, 0, 0}}) {
    TRenderView t(300, 200);
    BuildRichDocument(t.engine, t.system.view);
    t.Show(c.zoom, c.ox, c.oy);
    // Change every layer inside one canvas rectangle, as a stroke would.
    const NRECT r(61, 47, 53, 39);
    for (int i = 0; i < t.engine.GetLayerCount(); ++i) {
      CMangaLayer& layer = *t.engine.GetLayer(i);
      for (int y = r.y; y < r.Bottom(); ++y) {
        for (int x = r.x; x < r.Right(); ++x) {
          // Layers may be shifted against the canvas, so the canvas point is turned into layer
          // coordinates before it is written. UpdateRect below takes the same layer coordinates.
          const int lx = x - layer.prop.ofsx, ly = y - layer.prop.ofsy;
          // The largest product, 113 * 85 = 9605, stays far below the top byte, so the colour
          // remains opaque.
          const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(x * y);
          if (layer.kind == kLayerKind32) layer.pixels32.SetPixel(lx, ly, colour);
          if (layer.kind == kLayerKind8) layer.pixels8.SetPixel(lx, ly, static_cast<std::uint8_t>(x ^ y));
          if (layer.kind == kLayerKind1) layer.pixels1.SetPixel(lx, ly, (x + y) & 1);
        }
      }
      layer.UpdateRect(r.x - layer.prop.ofsx, r.y - layer.prop.ofsy, r.width, r.height);
    }
    t.view.DrawRect(nullptr, r.x, r.y, r.width, r.height);
    // The pixels must be copied, because the full draw below writes into the same backBuffer.
    const std::vector<std::uint32_t> partial = Pixels(*t.view.backBuffer);
    // Drops what the partial redraw left behind, so that the second frame is composed afresh and
    // can serve as the reference.
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);
    const CImage32& full = *t.view.backBuffer;
    // The window pixels whose canvas points lie in the rectangle.
    int compared = 0, differing = 0;
    for (int wy = 0; wy < full.GetHeight(); ++wy) {
      for (int wx = 0; wx < full.GetWidth(); ++wx) {
        // Takes the centre of a window pixel back to the canvas. Example at zoom 2 and origin -37:
        // column 85 gives (85.5 + 37) / 2 = 61.25, inside the rectangle, and column 84 gives
        // 60.75, just outside.
        const double cx = (wx + 0.5 - std::trunc(c.ox)) / c.zoom, cy = (wy + 0.5 - std::trunc(c.oy)) / c.zoom;
        if (cx < r.x || cy < r.y || cx >= r.Right() || cy >= r.Bottom()) continue;
        ++compared;
        if (partial[static_cast<std::size_t>(wy) * full.GetWidth() + wx] != full.GetPixel(wx, wy)) ++differing;
      }
    }
    // Guards against a comparison of nothing. The smallest case is zoom 0.25, where 13 x 9 = 117
    // window pixels lie inside.
    EXPECT_GT(compared, 100) << c.zoom;
    EXPECT_EQ(differing, 0) << "zoom " << c.zoom << " origin " << c.ox << ", " << c.oy;
  }
}

// Turned or mirrored, the square a partial redraw turns into the window
// covers its whole rectangle, also where the rectangle reaches past the
// canvas or the buffer and only part of it is composed.
TEST(CanvasRenderer, ATurnedPartialRedrawCoversItsWholeRectangle) {
  struct TCase {
    double zoom, degrees;
    bool mirrored;
    NRECT r;
  };
  for (const TCase c : {TCase{1.0, 30, false, {-40, 50, 80, 40}}, TCase{1.0, 90, false, {250, -30, 90, 70}},
                        TCase{1.0, 0, true, {-60, 120, 100, 30}}, TCase{2.0, 200, true, {-100, 60, 200, 30}},
                        TCase{3.0, 45, false, {100, 20, 130, 40}}, TCase{1.0, 30, false, {100, 60, 51, 37}},
                        TCase{8.0, 30, false, {150, 100, 7, 5}}, TCase{8.0, 135, true, {151, 99, 5, 9}}}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " angle " << c.degrees << " at " << c.r.x << ", "
                                    << c.r.y << " " << c.r.width << " x " << c.r.height);
    TRenderView t(300, 200);
    CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 300, 200);
    PaintPattern32(*layer, 1);
    Rebuild(*layer);
    CMangaViewInfo& info = t.view.GetInfo();
    info.zoom = c.zoom;
    info.SetAngle(c.degrees * std::numbers::pi / 180.0);
    info.flip.x = c.mirrored ? -1.0 : 1.0;
    // Zoom, angle and mirroring are set before this, so that the sizing and the centring both work
    // from the final view.
    t.view.SetClientSize(400, 300);
    t.view.CenterCanvas();
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);

    // The whole layer changes but only the rectangle is redrawn, so any pixel inside it that the
    // redraw missed still shows the first pattern.
    PaintPattern32(*layer, 2);
    Rebuild(*layer);
    t.view.DrawRect(nullptr, c.r.x, c.r.y, c.r.width, c.r.height);
    // PresentedFrame holds the picture after it has been turned and mirrored, the form in which
    // the window gets it. It is copied, since the next draw replaces it.
    const std::vector<std::uint32_t> partial = Pixels(t.view.PresentedFrame());
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);
    const CImage32& full = t.view.PresentedFrame();
    // Window pixels whose canvas point lies on the canvas and in the
    // rectangle, a pixel and a half of the window in (the filter reads a
    // neighbour, which lies outside the rectangle nearer its edge).
    NRECT on;
    // Rectangles that reach past the canvas are cut to it for the comparison: (-40, 50, 80, 40)
    // becomes (0, 50, 40, 40). DrawRect was still given the uncut one.
    on.Intersect(c.r, NRECT(0, 0, 300, 200));
    // The 1.5 window pixels in canvas units, 0.1875 at zoom 8. Leaving them as 1.5 canvas pixels
    // would cut away 3 of the 5 rows in the smallest rectangle.
    const double in = 1.5 / c.zoom;
    int compared = 0, differing = 0;
    for (int wy = 0; wy < full.GetHeight(); ++wy) {
      for (int wx = 0; wx < full.GetWidth(); ++wx) {
        double cx = 0.0, cy = 0.0;
        t.view.WindowToCanvas(wx + 0.5, wy + 0.5, &cx, &cy);
        if (cx < on.x + in || cy < on.y + in || cx >= on.Right() - in || cy >= on.Bottom() - in) continue;
        ++compared;
        differing += partial[static_cast<std::size_t>(wy) * full.GetWidth() + wx] != full.GetPixel(wx, wy);
      }
    }
    EXPECT_GT(compared, 200);
    EXPECT_EQ(differing, 0);
  }
}

// What the user sees: a stroke's rectangle redrawn alone reaches the window,
// in a plain and in a turned, mirrored view.
TEST(CanvasRenderer, APartialRedrawReachesTheWindow) {
  for (const double degrees : {0.0, 30.0}) {
    SCOPED_TRACE(degrees);
    TRenderView t(120, 80);
    testing_qt::CSurfaceWindow window(200, 150);
    CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 120, 80);
    Rebuild(*layer);
    CMangaViewInfo& info = t.view.GetInfo();
    info.SetAngle(degrees * std::numbers::pi / 180.0);
    info.flip.x = degrees != 0.0 ? -1.0 : 1.0;
    t.view.SetClientSize(200, 150);
    t.view.CenterCanvas();
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(window.Handle(), 1, 0, 0);
    double wx = 0, wy = 0;
    // (62, 42) is the middle of the 15 x 15 square painted below, so rounding or filtering at the
    // square's edge cannot reach the probe. It must be white at first, or the red found later
    // would prove nothing.
    t.view.CanvasToWindow(62, 42, &wx, &wy);
    EXPECT_EQ(window.Grab().pixel(static_cast<int>(wx), static_cast<int>(wy)), kWhite);

    Paint32(*layer, 55, 35, 15, 15, 0xFFFF0000);
    layer->UpdateRect(55, 35, 15, 15);
    t.view.DrawRect(window.Handle(), 55, 35, 15, 15);
    const QImage shown = window.Grab();
    EXPECT_EQ(shown.pixel(static_cast<int>(wx), static_cast<int>(wy)), 0xFFFF0000u);
    // A point well away from the square: the redraw must leave the rest of the window as it was.
    t.view.CanvasToWindow(20, 20, &wx, &wy);
    EXPECT_EQ(shown.pixel(static_cast<int>(wx), static_cast<int>(wy)), kWhite);
  }
}

TEST(DocumentRender, LayersAtTheScaleOnWhite) {
  TRenderView t(64, 64);
  // The 64 x 64 document at scale 0.5 fills a 32 x 32 image exactly.
  CImage32 out(32, 32);
  t.view.RenderToImage(&out, 0.5);
  EXPECT_TRUE(out.IsAll(kWhite)) << "no layers: white";

  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 20, 20, 3, 5);
  // The red block covers canvas (3, 5) to (4, 6). At 0.5 the layer's offset becomes (1.5, 2.5) and
  // is truncated to (1, 2), and the block itself shrinks to a single pixel.
  Paint32(*layer, 0, 0, 2, 2, 0xFFFF0000);
  layer->prop.halftoneType = 0;
  Rebuild(*layer);
  t.view.RenderToImage(&out, 0.5);
  EXPECT_EQ(out.GetPixel(1, 2), 0xFFFF0000u) << "offset (3, 5) at 0.5 lands at (1, 2)";
  EXPECT_EQ(out.GetPixel(0, 2), kWhite);
  EXPECT_EQ(out.GetPixel(1, 1), kWhite);

  CMangaLayer* base = AddTestLayer(t.engine, kLayerKind32, 64, 64);
  Paint32(*base, 0, 0, 64, 64, 0xFF0000FF);
  CMangaLayer* clip = AddTestLayer(t.engine, kLayerKind32, 64, 64);
  clip->prop.clipping = true;
  Paint32(*clip, 0, 32, 64, 32, 0xFF00FF00);
  Rebuild(*base);
  Rebuild(*clip);
  t.view.RenderToImage(&out, 0.5);
  EXPECT_EQ(out.GetPixel(5, 5), 0xFF0000FFu);
  // Image point (5, 20) is canvas (10, 40), inside the clipping layer's green lower half, while
  // (5, 5) is canvas (10, 10) above it, where the blue base shows.
  EXPECT_EQ(out.GetPixel(5, 20), 0xFF00FF00u) << "a group ending at the top is blended";
  base->prop.visible = false;
  t.view.RenderToImage(&out, 0.5);
  EXPECT_EQ(out.GetPixel(5, 20), kWhite) << "a hidden base hides its group";
  // The small red layer lies at the bottom and was covered by the base, so it shows again once the
  // base is hidden.
  EXPECT_EQ(out.GetPixel(1, 2), 0xFFFF0000u);
}

TEST(DocumentRender, HalftoneLayersShowTheirGreyAndScalesPickLevels) {
  TRenderView t(128, 128);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind8, 128, 128);
  layer->SetHalftone(1, 60, true);
  layer->pixels8.FillAll(128);
  Rebuild(*layer);
  CImage32 out(32, 32);
  t.view.RenderToImage(&out, 0.25);
  const std::uint32_t grey = out.GetPixel(10, 10);
  // Two neighbouring points of an evenly filled layer must match. Halftone dots would make the
  // colour depend on the position.
  EXPECT_EQ(out.GetPixel(11, 13), grey) << "grey, not dots";
  EXPECT_NE(grey, kWhite);
  // Level 2 is the quarter-size picture and matches scale 0.25 pixel for pixel. It is overwritten
  // without another Rebuild, so black in the output proves that this level was the source. A value
  // of 255 is full ink, hence black and not white.
  layer->mipmap8.GetLevel(2)->FillAll(255);
  t.view.RenderToImage(&out, 0.25);
  EXPECT_EQ(out.GetPixel(10, 10), 0xFF000000u) << "scale 0.25 draws level 2 as it is";
}

}  // namespace
}  // namespace tesk
