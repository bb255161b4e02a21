// The centred renderer's sampled quick frames against the two-step frames
// they replace: the sample maps against the copies they stand for, and
// whole drags (zoom steps, scrolls, margin renders, rectangle calls, a full
// redraw) over seeded documents, each frame and the canvas buffer it leaves
// compared byte for byte with a view that takes the two steps.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "tests/engine/FakeVector.h"
#include "tests/view/RichDocument.h"
#include "tests/view/SampleMapCheck.h"
#include "tests/view/ViewFixture.h"
#include "view/internal/SampleMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace tesk {
namespace {

using namespace testing_view;
using view_internal::MapNearestCopy;
using view_internal::TSampleCopy;
using view_internal::TSampleMap;

CImage32 Noise(int w, int h, std::mt19937& rng) {
  CImage32 image(w, h);
  for (std::uint32_t& p : image.Pixels()) p = static_cast<std::uint32_t>(rng());
  return image;
}

// Each map read through gives what its copy writes, the pixels it leaves
// included: every axis is stepped and clipped on its own.
TEST(SampleMap, ReadsAsTheCopyItMapsWrites) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> side(1, 90), place(-60, 60);
  int written = 0;
  for (int k = 0; k < 400; ++k) {
    const TSampleCopy copy = k % 3 == 0 ? TSampleCopy::kCopy : TSampleCopy::kStretch;
    const CImage32 src = Noise(side(rng), side(rng), rng);
    CImage32 dst = Noise(side(rng), side(rng), rng);
    const CImage32 before = dst;
    const int x = place(rng), y = place(rng), w = side(rng) * 2, h = side(rng) * 2;
    SCOPED_TRACE(::testing::Message() << k << ": " << src.GetWidth() << " x " << src.GetHeight() << " onto "
                                      << dst.GetWidth() << " x " << dst.GetHeight() << " at " << x << ", " << y
                                      << " size " << w << " x " << h);
    if (copy == TSampleCopy::kCopy) {
      dst.BltCopy(x, y, src);
    } else {
      dst.StretchFromRect(x, y, w, h, src);
    }
    TSampleMap map;
    MapNearestCopy(copy, src.GetSize(), dst.GetSize(), x, y, w, h, map);
    ASSERT_NO_FATAL_FAILURE(
        ExpectMapReadsAsWritten(dst, src, map, [&before](int u, int v) { return before.GetPixel(u, v); }, written));
  }
  EXPECT_GT(written, 100000);
}

// Two views of one seeded document (with a vector layer) in a window of the
// given size, one sampling its frames, one taking the two steps.
struct TFramePair {
  TView sampled, twoStep;
  TFramePair(int docW, int docH, int windowW, int windowH, std::uint32_t seed)
      : sampled(docW, docH, true), twoStep(docW, docH, true) {
    twoStep.view.sampledFrames = false;
    for (TView* t : {&sampled, &twoStep}) {
      while (t->engine.GetLayerCount() > 0) t->engine.DeleteLayer(0);
      BuildRichDocument(t->engine, t->system.view);
      std::mt19937 rng(seed);
      CMangaLayer* noise = testing::AddTestLayer(t->engine, kLayerKind32, docW - 9, docH - 5, 4, 2);
      for (int y = 0; y < docH - 5; ++y) {
        for (int x = 0; x < docW - 9; ++x) {
          const std::uint32_t v = static_cast<std::uint32_t>(rng());
          if (v % 3 == 0) noise->pixels32.SetPixel(x, y, v | 0x40000000u);
        }
      }
      noise->prop.alpha = 200;
      Rebuild(*noise);
      // A vector layer: its cache is sized from the canvas buffer.
      int index = 0;
      CMangaLayer* vector = t->engine.AddLayerVector(index);
      if (vector == nullptr) {
        ADD_FAILURE() << "no vector layer";
        continue;
      }
      auto object = std::make_unique<testing::CFakeVector>(2, true);
      object->paint = 0xFF3366CCu;
      object->paintRect = NRECT(docW / 3, docH / 4, docW / 2, docH / 3);
      EXPECT_NE(vector->AppendObject(std::move(object), index), nullptr);
      t->system.view.rulerShow = false;
      t->view.SetClientSize(windowW, windowH);
    }
  }
  // The canvas point (cx, cy) at the window centre, zoomed.
  void Place(double zoom, double cx, double cy) {
    for (TView* t : {&sampled, &twoStep}) {
      CMangaViewInfo& info = t->view.GetInfo();
      info.zoom = zoom;
      info.SetOrigin((t->engine.GetWidth() * 0.5 - cx) * zoom, (t->engine.GetHeight() * 0.5 - cy) * zoom);
    }
  }
  template <class F>
  void Both(F f) {
    f(sampled);
    f(twoStep);
  }
  static std::vector<std::uint32_t> Bytes(const CImage32& image) { return Pixels(image); }
  // The frames shown agree; with settle, so do the canvas buffers.
  void Expect(const char* step, bool settle) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Bytes(*sampled.view.backBuffer), Bytes(*twoStep.view.backBuffer)) << "back buffer";
    EXPECT_EQ(Bytes(*sampled.view.marginBuffer), Bytes(*twoStep.view.marginBuffer)) << "margin buffer";
    if (!settle) return;
    sampled.view.SettleCanvasBuffer();
    const CImage32& a = *sampled.view.canvasBuffer;
    const CImage32& b = *twoStep.view.canvasBuffer;
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_EQ(Bytes(a), Bytes(b)) << "canvas buffer";
  }
};

enum TGrid { kNoGrid, kPixelGrid, kCmGrid };

struct TDragCase {
  int docW, docH, windowW, windowH;
  double zoom;  // the step the drag goes to and back from
  double cx, cy;  // the canvas point at the window centre
  TGrid grid;
  const char* what;
};

// Quick zoom steps 1 -> zoom -> 1 -> zoom -> 2 zoom, a scroll by a few
// pixels, back to 1 and to zoom, a margin render, a rectangle call, then
// the whole view redrawn.
// settleEach brings the canvas buffer up to date after every frame, else
// the buffer lags through the whole drag.
void RunDrag(const TDragCase& c, bool settleEach, int* sampledFrames) {
  SCOPED_TRACE(::testing::Message() << c.what << (settleEach ? ", settled each frame" : ", settled at the end"));
  TFramePair p(c.docW, c.docH, c.windowW, c.windowH, static_cast<std::uint32_t>(c.docW * 31 + c.windowW));
  p.Both([&](TView& t) {
    t.system.grid.show = c.grid != kNoGrid;
    t.system.grid.zoomGrid = true;
    if (c.grid == kPixelGrid) t.system.grid.SetPixel(7, 5);
    if (c.grid == kCmGrid) {
      t.engine.SetDpi(72);
      t.system.grid.SetCm(1.0, 1.0);
    }
  });
  const auto quick = [&](double zoom, double dx, double dy) {
    p.Place(zoom, c.cx + dx, c.cy + dy);
    p.Both([](TView& t) { t.view.DrawNewViewFull(nullptr, true, false, true); });
  };
  p.Place(1.0, c.cx, c.cy);
  p.Both([](TView& t) {
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);
  });
  p.Expect("the first full frame", true);
  const double steps[] = {c.zoom, 1.0, c.zoom, 2.0 * c.zoom, 2.0 * c.zoom, c.zoom};
  for (int i = 0; i < 6; ++i) {
    quick(steps[i], i == 4 ? 3.0 : 0.0, i == 4 ? -2.0 : 0.0);
    // Above zoom 1 a frame is sampled unless the canvas is out of sight.
    if (p.sampled.view.lastFrameSampled) {
      ++*sampledFrames;
    } else if (steps[i] > 1.0) {
      EXPECT_TRUE(p.sampled.view.backBuffer->IsAll(kDeskGrey)) << "step " << i;
    }
    EXPECT_TRUE(steps[i] > 1.0 || !p.sampled.view.lastFrameSampled) << "step " << i;
    EXPECT_FALSE(p.twoStep.view.lastFrameSampled);
    p.Expect(i == 4 ? "a scroll" : "a zoom step", settleEach);
  }
  // A straight frame at zoom 1 does not write the buffer: it is left as
  // the resize to its size leaves it.
  quick(1.0, 0.0, 0.0);
  p.Expect("a straight frame after sampled ones", true);
  quick(c.zoom, 0.0, 0.0);
  p.Both([](TView& t) { t.view.Draw(nullptr, 1, 1, 1); });
  p.Expect("a margin render", settleEach);
  quick(c.zoom, 1.0, 1.0);
  p.Both([&](TView& t) { t.view.DrawRect(nullptr, static_cast<int>(c.cx) - 9, static_cast<int>(c.cy) - 5, 13, 7); });
  p.Expect("a rectangle call after a sampled frame", settleEach);
  // The vector caches placed after a sampled frame of another canvas buffer
  // size, shown by a rectangle call.
  quick(c.zoom * 1.5, -1.0, 2.0);
  p.Both([&](TView& t) {
    t.view.Invalidate(1, 0, -1);
    t.view.DrawRect(nullptr, c.docW / 3 - 3, c.docH / 4 - 2, c.docW / 2 + 6, c.docH / 3 + 4);
  });
  p.Expect("the vector caches refreshed after a sampled frame", settleEach);
  quick(1.0, 0.0, 0.0);
  p.Both([](TView& t) {
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);
  });
  p.Expect("the full frame after the drag", true);
}

TEST(SampledFrame, ShowsAndLeavesWhatTheTwoStepFrameDoes) {
  const TDragCase cases[] = {
      {320, 200, 400, 300, 1.33, 160, 100, kPixelGrid, "the zoom drag's first step, pixel grid"},
      {333, 211, 401, 299, 1.33, 160.5, 99.5, kCmGrid, "odd sides, centimetre grid"},
      {320, 200, 400, 300, 1.5, 10, 7, kNoGrid, "a corner of the canvas at the window centre"},
      {320, 200, 400, 300, 1.9, 318, 199, kPixelGrid, "the far corner"},
      {333, 211, 257, 181, 2.0, 170, 90, kPixelGrid, "zoom 2: the last step is a plain copy"},
      {320, 200, 400, 300, 2.66, -50, 100, kCmGrid, "the canvas left of the window centre"},
      {320, 200, 400, 300, 3.0, 160, 400, kNoGrid, "the canvas above the window"},
      {333, 211, 401, 299, 3.3, 77.25, 150.75, kPixelGrid, "pixel-level grid at the doubled zoom"},
      {320, 200, 131, 97, 7.0, 100, 50, kPixelGrid, "a small window, the pixel-level grid"},
      {320, 200, 400, 300, 40.0, 200, 60, kCmGrid, "far in"},
  };
  int sampledFrames = 0;
  for (const TDragCase& c : cases) {
    RunDrag(c, true, &sampledFrames);
    RunDrag(c, false, &sampledFrames);
  }
  EXPECT_GE(sampledFrames, 80);
}

// The grid drawn differs from the frame without it, so the comparisons
// above see the lines.
TEST(SampledFrame, TheGridShowsInTheSampledFrame) {
  TFramePair p(320, 200, 400, 300, 5);
  p.Place(1.33, 160, 100);
  p.sampled.view.DrawNewViewFull(nullptr, true, false, true);
  const std::vector<std::uint32_t> plain = Pixels(*p.sampled.view.backBuffer);
  p.sampled.system.grid.show = true;
  p.sampled.system.grid.SetPixel(7, 5);
  p.sampled.view.DrawNewViewFull(nullptr, true, false, true);
  EXPECT_NE(Pixels(*p.sampled.view.backBuffer), plain);
}

}  // namespace
}  // namespace tesk
