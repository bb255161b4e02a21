// The un-centred view's zoom-drag frames from composed pages against the
// frames the same zoom steps draw whole: seeded documents of every depth,
// blend mode and opacity, hidden layers, the paper or the checkerboard,
// zooms above and below 1, scroll positions and window sizes, each frame
// compared byte for byte; and documents the pages cannot show, which must
// draw whole and still agree.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/COverlayImage.h"
#include "tests/view/RichDocument.h"
#include "tests/view/SampleMapCheck.h"
#include "tests/view/ViewFixture.h"
#include "image/ScaledTileBlt.h"
#include "view/internal/SampleMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

using namespace testing_view;

// The map read through gives what the scaled draw writes, at sizes, places
// and scales above and below 1, the pixels it leaves included.
TEST(SampleMap, ReadsAsTheScaledDrawItMapsWrites) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> side(1, 300), place(-200, 200);
  std::uniform_real_distribution<double> scale(0.2, 5.0);
  int written = 0;
  for (int k = 0; k < 200; ++k) {
    CImageTile32 src;
    ASSERT_TRUE(src.Resize(side(rng), side(rng)));
    for (int y = 0; y < src.GetHeight(); ++y) {
      for (int x = 0; x < src.GetWidth(); ++x) src.SetPixel(x, y, static_cast<std::uint32_t>(rng()) | 1u);
    }
    CImage32 dst(side(rng), side(rng));
    dst.Fill(0);
    const double dx = place(rng), dy = place(rng), dw = src.GetWidth() * scale(rng), dh = src.GetHeight() * scale(rng);
    const std::uint8_t bias = static_cast<std::uint8_t>(k % 2);
    SCOPED_TRACE(::testing::Message() << k << ": " << src.GetWidth() << " x " << src.GetHeight() << " onto " << dx
                                      << ", " << dy << " size " << dw << " x " << dh);
    TBltInfo32 copy;
    copy.sampleBias = bias;
    DrawImageScaled32(copy, dst, dx, dy, dw, dh, src, 0.0, 0.0, src.GetWidth(), src.GetHeight());
    view_internal::TSampleMap map;
    view_internal::MapScaledDraw(src.GetSize(), dst.GetSize(), dx, dy, dw, dh, bias, map);
    ASSERT_NO_FATAL_FAILURE(ExpectMapReadsAsWritten(dst, src, map, [](int, int) { return 0u; }, written));
  }
  EXPECT_GT(written, 100000);
}

// Seeded rectangles of noise, so whole tiles stay empty and others are full.
void PaintNoise(CMangaLayer& layer, std::mt19937& rng) {
  const int w = layer.kind == kLayerKind32 ? layer.pixels32.GetWidth()
                : layer.kind == kLayerKind8 ? layer.pixels8.GetWidth()
                                            : layer.pixels1.GetWidth();
  const int h = layer.kind == kLayerKind32 ? layer.pixels32.GetHeight()
                : layer.kind == kLayerKind8 ? layer.pixels8.GetHeight()
                                            : layer.pixels1.GetHeight();
  for (int k = 0; k < 3; ++k) {
    std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1);
    const int x0 = px(rng), y0 = py(rng), x1 = std::min(w, x0 + 1 + px(rng) / 2), y1 = std::min(h, y0 + 1 + py(rng) / 2);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t v = static_cast<std::uint32_t>(rng());
        switch (layer.kind) {
          case kLayerKind32:
            if (v % 5 != 0) layer.pixels32.SetPixel(x, y, v % 3 == 0 ? v | 0xFF000000u : v);
            break;
          case kLayerKind8: layer.pixels8.SetPixel(x, y, static_cast<std::uint8_t>(v)); break;
          default: layer.pixels1.SetPixel(x, y, v & 1); break;
        }
      }
    }
  }
}

enum TDocument {
  kPageable,  // raster layers of the document's size at (0, 0): every frame from a page
  kOffsets,   // some layers offset: 1:1 frames only
  kSizes,     // some layers of their own sizes: 1:1 frames only
  kGroups,    // clipping groups and masks: no page
  kTint,      // a selection tint over pageable layers: no page
  kOverlay,   // an overlay image over pageable layers: no page, no margin render moved
  kVector,    // a visible vector layer over pageable layers: the same
};

struct TPageCase {
  int docW, docH, windowW, windowH;
  TDocument document;
  bool checker;
  double cx, cy;  // the canvas point at the window centre before the drag
  int pressX, pressY;
  const char* what;
};

void BuildDocument(TView& t, const TPageCase& c, std::uint32_t seed) {
  t.system.view.checkerBG = c.checker;
  while (t.engine.GetLayerCount() > 0) t.engine.DeleteLayer(0);
  if (c.document == kGroups) {
    BuildRichDocument(t.engine, t.system.view);
    t.system.view.checkerBG = c.checker;
    t.engine.GetSelection()->mask.Clear();
    return;
  }
  std::mt19937 rng(seed);
  const std::int8_t kinds[] = {kLayerKind32, kLayerKind8, kLayerKind1, kLayerKind8, kLayerKind32, kLayerKind32};
  const std::uint8_t modes[] = {kLayerModeNormal, kLayerModeMultiply, kLayerModeAdd, kLayerModeInverse};
  for (int i = 0; i < 9; ++i) {
    const std::int8_t kind = kinds[i % 6];
    const bool offset = c.document == kOffsets && i % 2 == 1, sized = c.document == kSizes && i % 2 == 1;
    CMangaLayer* layer = testing::AddTestLayer(t.engine, kind, sized ? c.docW - 7 * i : c.docW,
                                               sized ? c.docH - 3 * i : c.docH, offset ? i * 3 - 8 : 0,
                                               offset ? 5 - i : 0);
    ASSERT_NE(layer, nullptr);
    PaintNoise(*layer, rng);
    layer->prop.mode = modes[static_cast<std::size_t>(i) % 4];
    layer->prop.alpha = static_cast<std::uint8_t>(i % 3 == 0 ? 255 : 90 + i * 17);
    layer->prop.color = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
    layer->prop.visible = i != 4;
    if (i == 3) layer->SetHalftone(1, 60, true);
    Rebuild(*layer);
  }
  if (c.document == kOverlay) {
    CImage32 image(40, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) image.SetPixel(x, y, 0x80000000u | static_cast<std::uint32_t>(rng()));
    COverlayImage* overlay = t.engine.AddOverlayFromImage(image);
    ASSERT_NE(overlay, nullptr);
    overlay->SetPosition(static_cast<int>(c.cx) + 37, static_cast<int>(c.cy) - 21);
  }
  if (c.document == kVector) {
    ASSERT_NE(testing::AddTestLayer(t.engine, kLayerKindVector, c.docW, c.docH), nullptr);
  }
  if (c.document != kTint) return;
  CMangaSelect* selection = t.engine.GetSelection();
  ASSERT_NE(selection, nullptr);
  for (int y = c.docH / 4; y < c.docH / 2; ++y) {
    for (int x = c.docW / 3; x < c.docW / 2; ++x) selection->mask.SetPixel(x, y, static_cast<std::uint8_t>(x + y));
  }
  selection->RebuildPreviews();
  t.system.view.selectDisplay = 3;
}

// The case's document in the case's window at zoom 1, drawn.
void PrepareView(TView& t, const TPageCase& c) {
  BuildDocument(t, c, static_cast<std::uint32_t>(c.docW * 131 + c.windowH));
  t.view.SetClientSize(c.windowW, c.windowH);
  t.view.GetInfo().SetZoom(1.0);
  t.view.ScrollToCanvasPoint(c.cx, c.cy);
  t.view.Invalidate(1, 0, -1);
  t.view.Draw(nullptr, 1, 0, 0);
}

// Two views of one document, one stepping as a zoom drag does, one drawing
// the same steps whole.
struct TPagePair {
  TView drag, whole;
  explicit TPagePair(const TPageCase& c) : drag(c.docW, c.docH, false), whole(c.docW, c.docH, false) {
    for (TView* t : {&drag, &whole}) PrepareView(*t, c);
  }
  void Step(const TPageCase& c, bool in) {
    drag.view.ZoomDragStep(nullptr, c.pressX, c.pressY, in);
    if (in) {
      whole.view.ZoomInAt(nullptr, c.pressX, c.pressY);
    } else {
      whole.view.ZoomOutAt(nullptr, c.pressX, c.pressY);
    }
    EXPECT_FALSE(whole.view.lastFramePaged);
  }
  void Expect(const char* step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(drag.view.GetInfo().zoom, whole.view.GetInfo().zoom);
    EXPECT_EQ(Pixels(*drag.view.backBuffer), Pixels(*whole.view.backBuffer));
  }
};

// Each row says which fault it catches: a sample map off by a pixel or a
// row shows on the pageable documents at every zoom; the checkerboard's
// dark squares need their own page; offsets and sizes of their own must not
// be sampled through one map; groups and the tint must not come from a page.
// The layer shown half way catches a page kept past an invalidation.
constexpr TPageCase kCases[] = {
    {331, 247, 203, 149, kPageable, false, 160.0, 120.0, 101, 74, "paper, canvas larger than the window"},
    {331, 247, 203, 149, kPageable, true, 97.0, 211.0, 58, 90, "checkerboard, scrolled near a corner"},
    {157, 113, 321, 239, kPageable, true, 80.0, 50.0, 160, 119, "checkerboard, canvas inside the window"},
    {401, 389, 257, 191, kOffsets, true, 200.0, 190.0, 128, 95, "offset layers"},
    {401, 389, 257, 191, kSizes, false, 30.0, 350.0, 140, 60, "layers of their own sizes, near the edge"},
    {300, 200, 211, 157, kGroups, true, 150.0, 100.0, 105, 78, "groups and masks"},
    {331, 247, 203, 149, kTint, false, 160.0, 120.0, 101, 74, "the selection tint"},
};

// Steps in and out about the press point, below 1 and above, with an edit
// (and the invalidation every edit makes) half way.
TEST(ZoomDragPage, FramesMatchTheWholeDraw) {
  const bool steps[] = {true, false, true, false, false, false, true, true, true, true, true, false, true, false};
  int paged = 0, pagedScaled = 0, pagedBelowOne = 0;
  for (const TPageCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TPagePair p(c);
    p.Expect("the first frame");
    int k = 0;
    for (const bool in : steps) {
      SCOPED_TRACE(::testing::Message() << "step " << k << (in ? " in" : " out"));
      p.Step(c, in);
      p.Expect("a zoom step");
      const double zoom = p.drag.view.GetInfo().zoom;
      if (p.drag.view.lastFramePaged) {
        ++paged;
        pagedScaled += c.document == kPageable && zoom != 1.0;
        pagedBelowOne += zoom < 1.0;
      }
      EXPECT_TRUE((c.document != kGroups && c.document != kTint) || !p.drag.view.lastFramePaged);
      // A layer shown (as its command redraws: with an invalidation).
      if (k == 5) {
        for (TView* t : {&p.drag, &p.whole}) {
          t->engine.GetLayer(4)->prop.visible = true;
          t->view.Invalidate(1, 0, -1);
        }
      }
      if (k == 8) {
        for (TView* t : {&p.drag, &p.whole}) {
          CMangaLayer* layer = t->engine.GetLayer(0);
          ASSERT_NE(layer, nullptr);
          Paint32(*layer, 5, 7, 40, 30, 0xFF10C040);
          Rebuild(*layer);
          t->engine.InvalidateRect(0, 0, c.docW, c.docH);
          t->view.Invalidate(1, 0, -1);
        }
      }
      ++k;
    }
  }
  EXPECT_GT(paged, 40);
  EXPECT_GT(pagedScaled, 15);
  EXPECT_GT(pagedBelowOne, 5);
}

// Views of one document for hand scrolls past the margin: one whose margin
// renders move the frame kept from the last one, a probe doing the same
// whose buffer is poisoned but where the first one's render moved pixels
// from (so a pixel the render should write and leaves shows), and one
// composing every frame whole.
struct TMarginTrio {
  TView drag, probe, whole;
  explicit TMarginTrio(const TPageCase& c)
      : drag(c.docW, c.docH, false), probe(c.docW, c.docH, false), whole(c.docW, c.docH, false) {
    for (TView* t : {&drag, &probe, &whole}) PrepareView(*t, c);
  }
  std::vector<TView*> All() { return {&drag, &probe, &whole}; }
  // One margin render each, compared; true when the frame was moved.
  bool Render() {
    const int x0 = drag.view.drawnOriginX, y0 = drag.view.drawnOriginY;
    drag.view.Draw(nullptr, 1, 1, 0);
    const NRECT kept = drag.view.lastFrameKeptRect;
    // What the kept part was moved from: the render reads nothing else.
    const NRECT from(kept.x - (drag.view.drawnOriginX - x0), kept.y - (drag.view.drawnOriginY - y0), kept.width,
                     kept.height);
    CImage32& buffer = *probe.view.marginBuffer;
    for (int y = 0; y < buffer.GetHeight(); ++y) {
      std::uint32_t* row = buffer.GetPtr(0, y);
      for (int x = 0; x < buffer.GetWidth(); ++x) {
        if (!from.Contains(x, y)) row[x] = 0xFF123456;
      }
    }
    probe.view.Draw(nullptr, 1, 1, 0);
    whole.view.Draw(nullptr, 1, 1, 1);
    EXPECT_TRUE(whole.view.lastFrameKeptRect.IsEmpty());
    EXPECT_TRUE(probe.view.lastFrameKeptRect == kept);
    const std::vector<std::uint32_t> expected = Pixels(*whole.view.marginBuffer);
    EXPECT_EQ(Pixels(*drag.view.marginBuffer), expected);
    EXPECT_EQ(Pixels(*probe.view.marginBuffer), expected);
    EXPECT_EQ(Pixels(*drag.view.backBuffer), Pixels(*whole.view.backBuffer));
    return !kept.IsEmpty();
  }
};

// Hand scrolls past the margin: the margin render that moves the frame kept
// from the last one against the one composed whole, at zooms whose blits are
// 1:1 (1, 1/2) and one that is scaled, with and without the grid.
TEST(KeptMargin, ScrollsMatchTheWholeRender) {
  struct TScroll {
    double dx, dy;
  };
  // Back and forth about the start, as a hand drag sways, and one jump past the buffer.
  const TScroll scrolls[] = {{300, 0},   {-300, 0}, {-20, 270}, {20, -270}, {280, 290},
                             {-280, -290}, {-300, 5}, {300, -5},  {900, 0},   {-900, 0}};
  const double zooms[] = {1.0, 0.5, 2.0};
  // Canvases larger than the margin buffer, and one that lies inside it.
  const TPageCase cases[] = {
      {1500, 1100, 203, 149, kPageable, true, 700.0, 500.0, 0, 0, "checkerboard"},
      {1401, 1203, 190, 141, kOffsets, false, 800.0, 650.0, 0, 0, "offset layers"},
      {1401, 1203, 190, 141, kSizes, true, 600.0, 550.0, 0, 0, "layers of their own sizes"},
      {1300, 1000, 211, 157, kGroups, true, 150.0, 100.0, 0, 0, "groups and masks"},
      {1300, 1000, 211, 157, kTint, false, 650.0, 500.0, 0, 0, "the selection tint"},
      {1300, 1000, 211, 157, kOverlay, false, 650.0, 500.0, 0, 0, "an overlay image"},
      {1300, 1000, 211, 157, kVector, true, 650.0, 500.0, 0, 0, "a vector layer"},
      kCases[2],  // the canvas inside the buffer
  };
  int kept = 0, keptUnderGrid = 0, keptGroups = 0, keptTint = 0;
  for (const TPageCase& c : cases) {
    for (const double zoom : zooms) {
      for (const bool grid : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.what << ", zoom " << zoom << (grid ? ", grid" : ""));
        TMarginTrio p(c);
        for (TView* t : p.All()) {
          t->system.grid.show = grid;
          t->system.grid.zoomGrid = grid;
          if (grid) t->system.grid.SetPixel(7, 5);
          t->view.GetInfo().SetZoom(zoom);
          t->view.ScrollToCanvasPoint(c.cx, c.cy);
          t->view.Draw(nullptr, 1, 1, 1);
        }
        int k = 0;
        for (const TScroll& s : scrolls) {
          SCOPED_TRACE(::testing::Message() << "scroll " << k);
          for (TView* t : p.All()) t->view.GetInfo().ScrollByRotated(s.dx, s.dy);
          const bool moved = p.Render();
          (grid ? keptUnderGrid : kept) += moved;
          EXPECT_TRUE(zoom != 2.0 || !moved);
          EXPECT_TRUE((c.document != kOverlay && c.document != kVector) || !moved);
          keptGroups += moved && c.document == kGroups;
          keptTint += moved && c.document == kTint;
          // A layer hidden, as its command redraws it: the next render composes whole.
          if (k == 3) {
            for (TView* t : p.All()) {
              t->engine.GetLayer(0)->prop.visible = false;
              t->view.Invalidate(1, 0, -1);
              t->view.Draw(nullptr, 1, 0, 0);
            }
          }
          ++k;
        }
      }
    }
  }
  EXPECT_GT(kept, 25);
  EXPECT_GT(keptUnderGrid, 25);  // the grid painted over the newly shown pieces
  EXPECT_GT(keptGroups, 10);
  EXPECT_GT(keptTint, 10);
}

// The grid laid out anew while the layers stay (the margin setting turned
// off between two renders, with nothing invalidated): the kept pixels hold
// lines where the grid no longer has them, so the render composes whole.
TEST(KeptMargin, AGridLaidOutAnewIsNotMoved) {
  const TPageCase c{1401, 1203, 190, 141, kPageable, false, 700.0, 600.0, 0, 0, "paper"};
  TMarginTrio p(c);
  for (TView* t : p.All()) {
    t->system.grid.show = true;
    t->system.grid.SetPixel(7, 5);
    t->view.Draw(nullptr, 1, 1, 1);
    t->view.GetInfo().ScrollByRotated(300, 20);
  }
  ASSERT_TRUE(p.Render()) << "a plain scroll moves the frame";
  for (TView* t : p.All()) {
    t->system.view.scrollMargin = false;
    t->view.GetInfo().ScrollByRotated(-300, -20);
  }
  EXPECT_FALSE(p.Render());
  for (TView* t : p.All()) t->view.GetInfo().ScrollByRotated(300, 20);
  EXPECT_TRUE(p.Render()) << "the grid laid out alike again";
}

}  // namespace
}  // namespace tesk
