// The brush cursor, the brush-size ring and the layer preview: the cursor
// picture for each diameter, the ring's radii, cursor moves that restore and
// transfer only the old and new rectangles, the half-opaque second ring,
// nothing while the pointer is outside, and the preview's reduction,
// rectangle, frames and pixels for every layer kind. None of them touches
// the frame's buffers.
#include "view/CMangaView.h"

#include "engine/CMangaLayer.h"
#include "platform_qt/CWindowSurface.h"
#include "tests/engine/FakeVector.h"
#include "tests/platform_qt/SurfaceTestWindow.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using testing_view::TView;

constexpr std::uint32_t kKey = 0xFF0000FF;
using testing_view::kWhite;
using testing_view::kBlack;
constexpr std::uint32_t kFrameGrey = 0xFF808080;
constexpr QRgb kSentinel = 0xFF13579Bu;

std::vector<std::uint32_t> Bytes(const CImage32& image) {
  return std::vector<std::uint32_t>(image.Pixels().begin(), image.Pixels().end());
}

// The bounding box of the pixels of shown that are not `other`, and whether
// every pixel inside it differs from `other`.
struct TChanged {
  QRect box;
  bool solid = true;
};
TChanged ChangedArea(const QImage& shown, QRgb other) {
  TChanged changed;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) != other) changed.box |= QRect(x, y, 1, 1);
    }
  }
  for (int y = changed.box.top(); y <= changed.box.bottom(); ++y) {
    for (int x = changed.box.left(); x <= changed.box.right(); ++x) changed.solid &= shown.pixel(x, y) != other;
  }
  return changed;
}

// The square of pixel (x, y) holds a point at distance r from (cx, cy): a
// ring point truncated to whole pixels.
bool SquareMeetsCircle(int x, int y, int cx, int cy, double r) {
  const double nx = std::clamp<double>(cx, x, x + 1) - cx, ny = std::clamp<double>(cy, y, y + 1) - cy;
  const double fx = std::max(std::fabs(x - cx), std::fabs(x + 1.0 - cx));
  const double fy = std::max(std::fabs(y - cy), std::fabs(y + 1.0 - cy));
  return std::hypot(nx, ny) <= r && r <= std::hypot(fx, fy);
}

// A view of a w x h document in a ww x wh window showing a grey frame that
// was never rendered (a render would paint the canvas over it).
struct TCursorView : TView {
  TCursorView(int w, int h, int ww, int wh, std::int8_t kind = kLayerKind32)
      : TView(w, h, false), window(ww, wh) {
    if (kind != kLayerKind32) {
      EXPECT_TRUE(engine.Create(w, h, kind));
    }
    view.SetClientSize(ww, wh);
    view.backBuffer->Fill(kFrameGrey);
    view.PresentFrame(window.Handle(), false);
  }
  // Fills the window's backing image, so that a grab shows what was transferred since.
  void MarkWindow() { platform_qt::CWindowSurface::Of(&window)->Image().fill(kSentinel); }

  testing_qt::CSurfaceWindow window;
};

TEST(BrushCursor, DiametersFromTwoTo511AreShown) {
  const struct {
    int d;
    bool shown;
  } rows[] = {{-5, false}, {0, false}, {1, false}, {2, true}, {20, true}, {511, true}, {512, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.d);
    CMangaView view;
    EXPECT_EQ(view.SetBrushCursorSize(row.d), row.shown);
    EXPECT_EQ(view.cursorShown, row.shown);
    const int side = row.shown ? row.d : 1;
    EXPECT_EQ(view.cursorImage.GetWidth(), side);
    EXPECT_EQ(view.cursorImage.GetHeight(), side);
    if (!row.shown) {
      EXPECT_TRUE(view.cursorImage.IsAll(kKey));
    }
  }
}

TEST(BrushCursor, TwentyPixelsGiveAWhiteRingOfEightInsideABlackRingOfNine) {
  CMangaView view;
  ASSERT_TRUE(view.SetBrushCursorSize(20));
  const CImage32& image = view.cursorImage;
  int white = 0, black = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const std::uint32_t p = image.GetPixel(x, y);
      if (p == kWhite) {
        ++white;
        EXPECT_TRUE(SquareMeetsCircle(x, y, 10, 10, 8.0)) << x << "," << y;
      } else if (p == kBlack) {
        ++black;
        EXPECT_TRUE(SquareMeetsCircle(x, y, 10, 10, 9.0)) << x << "," << y;
      } else {
        EXPECT_EQ(p, kKey) << x << "," << y;
      }
    }
  }
  // 95 points a ring land on fewer pixels; closed rings all the way round.
  EXPECT_TRUE(white > 30 && white <= 95) << white;
  EXPECT_TRUE(black > 30 && black <= 95) << black;
  for (int degrees = 0; degrees < 360; ++degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    for (const auto& [radius, color] : {std::pair{8.0, kWhite}, std::pair{9.0, kBlack}}) {
      const int x = static_cast<int>(10 + std::cos(a) * radius), y = static_cast<int>(10 + std::sin(a) * radius);
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) near |= image.GetPixel(x + dx, y + dy) == color;
      }
      EXPECT_TRUE(near) << "a gap at " << degrees << " degrees of radius " << radius;
    }
  }
}

TEST(BrushCursor, TheSameDiameterKeepsThePictureAndTheRectangle) {
  CMangaView view;
  ASSERT_TRUE(view.SetBrushCursorSize(20));
  const std::uint32_t* pixels = view.cursorImage.Pixels().data();
  view.cursorRect = NRECT(5, 6, 20, 20);
  EXPECT_TRUE(view.SetBrushCursorSize(20));
  EXPECT_EQ(view.cursorImage.Pixels().data(), pixels);
  EXPECT_EQ(view.cursorRect, NRECT(5, 6, 20, 20));
  EXPECT_TRUE(view.SetBrushCursorSize(21));
  EXPECT_TRUE(view.cursorRect.IsEmpty()) << "a new size restores only the new rectangle next";
}

TEST(BrushCursor, ARingBelowOnePointDrawsNothing) {
  for (const double r : {0.0, 0.1, 1.0 / (3.0 * std::numbers::pi) - 1e-9, -3.0}) {
    SCOPED_TRACE(r);
    CImage32 image(10, 10);
    image.Fill(kKey);
    CMangaView::DrawCursorRing(&image, 5, 5, r);
    EXPECT_TRUE(image.IsAll(kKey));
  }
}

TEST(BrushSizeRing, TheRingHasTheBrushRadiusAtTheZoom) {
  const struct {
    double size, zoom;
    double radius;  // 0: none drawn
  } rows[] = {{20, 1.0, 10}, {10, 2.0, 10}, {100, 0.25, 12.5}, {6, 8.0, 24}, {4, 1.0, 2}, {3, 1.0, 0}, {1, 3.0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.size << " at zoom " << row.zoom);
    TCursorView t(100, 80, 120, 90);
    t.view.GetInfo().zoom = row.zoom;
    t.MarkWindow();
    t.view.ShowBrushSizeRing(t.window.Handle(), row.size);
    const CImage32& overlay = *t.view.overlayBuffer;
    int white = 0, black = 0;
    for (int y = 0; y < overlay.GetHeight(); ++y) {
      for (int x = 0; x < overlay.GetWidth(); ++x) {
        const std::uint32_t p = overlay.GetPixel(x, y);
        if (p == kWhite) {
          ++white;
          ASSERT_TRUE(SquareMeetsCircle(x, y, 60, 45, row.radius - 2)) << x << "," << y;
        } else if (p == kBlack) {
          ++black;
          ASSERT_TRUE(SquareMeetsCircle(x, y, 60, 45, row.radius - 1)) << x << "," << y;
        } else {
          ASSERT_EQ(p, kFrameGrey);
        }
      }
    }
    // At radius 2 the black points of radius 1 cover the white centre.
    EXPECT_EQ(white > 0, row.radius > 2);
    EXPECT_EQ(black > 0, row.radius > 0);
    EXPECT_TRUE(t.view.backBuffer->IsAll(kFrameGrey));
    // The whole overlay reaches the window, also the bare frame.
    const QImage shown = t.window.Grab();
    for (int y = 0; y < 90; ++y) {
      for (int x = 0; x < 120; ++x) ASSERT_EQ(shown.pixel(x, y), overlay.GetPixel(x, y)) << x << "," << y;
    }
  }
}

TEST(BrushCursor, APartialMoveRestoresAndShowsOnlyTheOldAndNewRectangles) {
  const struct {
    int dx, dy;
    QRect transferred;
  } rows[] = {{10, 0, QRect(40, 40, 50, 40)}, {0, 10, QRect(40, 40, 40, 50)}, {-3, -4, QRect(37, 36, 43, 44)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.dx << "," << row.dy);
    TCursorView t(100, 80, 200, 150);
    ASSERT_TRUE(t.view.SetBrushCursorSize(40));
    t.view.SetBrushCursorPos(60, 60);  // the cursor's corner at (40, 40)
    t.view.DrawBrushCursor(t.window.Handle(), true, false, 0, 0);
    EXPECT_EQ(t.view.cursorRect, NRECT(40, 40, 40, 40));
    t.MarkWindow();
    t.view.SetBrushCursorPos(60 + row.dx, 60 + row.dy);
    t.view.DrawBrushCursor(t.window.Handle(), true, false, 0, 0);
    const QImage shown = t.window.Grab();
    const TChanged changed = ChangedArea(shown, kSentinel);
    EXPECT_EQ(changed.box, row.transferred);
    EXPECT_TRUE(changed.solid);
    EXPECT_EQ(t.view.cursorRect, NRECT(40 + row.dx, 40 + row.dy, 40, 40));
    // Where only the old cursor was, the frame again, in the buffer and on the window.
    const CImage32& overlay = *t.view.overlayBuffer;
    const int oldRingX = row.dx > 0 ? 41 : 78, oldRingY = 60;
    EXPECT_EQ(overlay.GetPixel(oldRingX, oldRingY), kFrameGrey);
    EXPECT_EQ(shown.pixel(oldRingX, oldRingY), kFrameGrey);
    // The new ring over the frame: key pixels skipped, ring pixels replacing it.
    const int cx = 40 + row.dx, cy = 40 + row.dy;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const std::uint32_t ring = t.view.cursorImage.GetPixel(x, y);
        ASSERT_EQ(shown.pixel(cx + x, cy + y), ring == kKey ? kFrameGrey : ring) << x << "," << y;
      }
    }
    EXPECT_TRUE(t.view.backBuffer->IsAll(kFrameGrey)) << "the frame is never drawn into or rendered";
  }
}

TEST(BrushCursor, APartialDrawAfterANewFrameStaysConsistentWithIt) {
  TCursorView t(100, 80, 200, 150);
  ASSERT_TRUE(t.view.SetBrushCursorSize(30));
  t.view.SetBrushCursorPos(50, 50);
  t.view.DrawBrushCursor(t.window.Handle(), false, false, 0, 0);
  // A new frame: while the cursor is shown the overlay follows it.
  t.view.backBuffer->Fill(0xFF445566u);
  t.view.PresentFrame(t.window.Handle(), false);
  EXPECT_EQ(Bytes(*t.view.overlayBuffer), Bytes(*t.view.backBuffer));
  t.view.SetBrushCursorPos(52, 50);
  t.view.DrawBrushCursor(t.window.Handle(), true, false, 0, 0);
  EXPECT_EQ(t.view.overlayBuffer->GetPixel(150, 100), 0xFF445566u);
  EXPECT_EQ(t.window.Grab().pixel(150, 100), 0xFF445566u);
}

TEST(BrushCursor, ASecondRingAtHalfOpacityAndTheWholeBufferShown) {
  TCursorView t(100, 80, 200, 150);
  t.view.GetInfo().zoom = 2.0;
  ASSERT_TRUE(t.view.SetBrushCursorSize(40));
  t.view.SetBrushCursorPos(60, 60);
  t.MarkWindow();
  t.view.DrawBrushCursor(t.window.Handle(), true, true, 5, 3);  // partial is ignored
  const QImage shown = t.window.Grab();
  EXPECT_EQ(ChangedArea(shown, kSentinel).box, QRect(0, 0, 200, 150)) << "everything transferred";
  // The copy lies 10, 6 window pixels away; its ring's right end passes the first cursor.
  const CImage32& ring = t.view.cursorImage;
  int checked = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 30; x < 40; ++x) {
      const std::uint32_t p = ring.GetPixel(x, y);
      if (p == kKey || 50 + x < 80) continue;
      const QRgb half = shown.pixel(50 + x, 46 + y);
      // Half way between the frame's grey and the ring's colour.
      const int expected = p == kWhite ? 0xBF : 0x40;
      EXPECT_NEAR(qRed(half), expected, 2) << x << "," << y;
      EXPECT_EQ(qRed(half), qBlue(half));
      ++checked;
    }
  }
  EXPECT_GT(checked, 10);
  EXPECT_EQ(t.view.cursorRect, NRECT(40, 40, 40, 40)) << "the rectangle is the first cursor's";
}

TEST(BrushCursor, NothingIsDrawnWhileThePointerIsOutsideOrNoCursorIsShown) {
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "no cursor" : "pointer outside");
    TCursorView t(100, 80, 200, 150);
    if (inside) t.view.SetBrushCursorSize(1);
    else ASSERT_TRUE(t.view.SetBrushCursorSize(20));
    t.view.cursorInside = inside;
    t.view.overlayBuffer->Fill(0xFF010203u);
    t.MarkWindow();
    t.view.SetBrushCursorPos(60, 60);
    t.view.DrawBrushCursor(t.window.Handle(), false, true, 1, 1);
    EXPECT_TRUE(t.view.overlayBuffer->IsAll(0xFF010203u));
    EXPECT_TRUE(ChangedArea(t.window.Grab(), kSentinel).box.isEmpty());
    EXPECT_TRUE(t.view.cursorRect.IsEmpty());
  }
}

// Paints the top-left quarter of a layer of any kind with full ink (red on
// 32 bits) and rebuilds its reductions.
void InkTopLeftQuarter(CMangaEngine& engine, CMangaLayer& layer) {
  const int w = engine.GetWidth() / 4, h = engine.GetHeight() / 4;
  switch (layer.kind) {
    case kLayerKind32:
      layer.pixels32.FillRect(TFillInfo{kFillOpStore, 255, 0xFFFF0000u}, 0, 0, w, h);
      layer.mipmap32.BuildTiles();
      break;
    case kLayerKind8:
      layer.pixels8.ApplyRowOp(TRowOp8{0, 255, 255}, 0, 0, w, h);
      layer.mipmap8.BuildTiles();
      break;
    case kLayerKind1:
      layer.pixels1.ApplyRowOp(TRowOp1{0, 255, 1}, 0, 0, w, h);
      layer.mipmap1.BuildTiles();
      break;
    default: {
      auto object = std::make_unique<testing::CFakeVector>(2, true);
      object->paint = 0xFFFF0000u;
      object->paintRect = NRECT(0, 0, w, h);
      int index = 0;
      layer.AppendObject(std::move(object), index);
      break;
    }
  }
}

TEST(LayerPreview, TheFirstReductionSmallerThanTheWindowOnAPanel) {
  struct Row {
    std::int8_t kind;
    int w, h, ww, wh;
    int iw, ih;  // 0: nothing fits; a reduction's odd sides are rounded up to even
    const char* fault;
  };
  const Row rows[] = {
      {kLayerKind32, 4000, 3000, 800, 600, 500, 376, "the third reduction; 2000 x 1500 and 1000 x 750 are too large"},
      {kLayerKind32, 300, 200, 400, 300, 300, 200, "the layer itself when it fits"},
      {kLayerKind32, 400, 200, 400, 300, 200, 100, "as wide as the window does not fit"},
      {kLayerKind8, 1000, 700, 400, 300, 250, 176, "8-bit reductions, ink painted black"},
      {kLayerKind1, 300, 200, 400, 300, 300, 200, "the 1-bit pixels themselves"},
      {kLayerKind1, 1000, 700, 400, 300, 250, 176, "then their 8-bit coverage reductions"},
      {kLayerKindVector, 1000, 2000, 800, 600, 210, 420, "vectors drawn to 70 percent of the window"},
      {kLayerKind32, 32760, 20000, 400, 300, 0, 0, "no reduction fits: the bare frame"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    TCursorView t(row.w, row.h, row.ww, row.wh, row.kind);
    CMangaLayer& layer = *t.engine.GetLayer(0);
    if (row.iw) InkTopLeftQuarter(t.engine, layer);
    t.MarkWindow();
    t.view.DrawLayerPreview(t.window.Handle(), 0);
    const CImage32& overlay = *t.view.overlayBuffer;
    const QImage shown = t.window.Grab();
    for (int y = 0; y < row.wh; ++y) {
      for (int x = 0; x < row.ww; ++x) ASSERT_EQ(shown.pixel(x, y), overlay.GetPixel(x, y)) << "all shown";
    }
    EXPECT_TRUE(t.view.backBuffer->IsAll(kFrameGrey));
    const TChanged changed = ChangedArea(shown, kFrameGrey);
    if (!row.iw) {
      EXPECT_TRUE(changed.box.isEmpty());
      continue;
    }
    const int px = row.ww / 2 - row.iw / 2, py = row.wh / 2 - row.ih / 2;
    EXPECT_EQ(changed.box, QRect(px, py, row.iw, row.ih));
    // The ink, and the light panel where the layer is empty.
    const QRgb ink = shown.pixel(px + row.iw / 8, py + row.ih / 8);
    EXPECT_EQ(ink, row.kind == kLayerKind32 || row.kind == kLayerKindVector ? 0xFFFF0000u : 0xFF000000u);
    const QRgb panel = shown.pixel(px + row.iw * 3 / 4, py + row.ih * 3 / 4);
    EXPECT_EQ(panel, shown.pixel(px + row.iw / 2, py + row.ih - 10));
    EXPECT_GT(qRed(panel), 0xF0);
    // The black frame at 192 over the panel, and the current layer's red inner frames.
    const QRgb frame = shown.pixel(px + row.iw / 2, py + row.ih - 1);
    EXPECT_LT(qRed(frame), 0x50);
    const QRgb inner = shown.pixel(px + row.iw / 2, py + row.ih - 2);
    EXPECT_GT(qRed(inner), qGreen(inner) + 50) << "layer 0 is the current one";
    EXPECT_EQ(shown.pixel(px + row.iw / 2, py + row.ih - 4), panel) << "two inner frames only";
  }
}

TEST(LayerPreview, AnotherLayerHasOnlyTheBlackFrame) {
  TCursorView t(300, 200, 400, 300);
  int index = 0;
  ASSERT_NE(t.engine.AddLayer32(index), nullptr);
  t.engine.SelectLayerIndex(1);
  ASSERT_EQ(t.engine.GetCurrentLayerIndex(), 1);
  t.view.DrawLayerPreview(t.window.Handle(), 0);
  const QImage shown = t.window.Grab();
  // The panel's frame at (50, 50, 300, 200).
  EXPECT_LT(qRed(shown.pixel(200, 249)), 0x50);
  EXPECT_EQ(shown.pixel(200, 248), shown.pixel(200, 150)) << "no red frame inside";
}

TEST(LayerPreview, NoLayerLeavesTheWindowAlone) {
  for (const int index : {-1, 1, 7}) {
    SCOPED_TRACE(index);
    TCursorView t(300, 200, 400, 300);
    t.MarkWindow();
    t.view.DrawLayerPreview(t.window.Handle(), index);
    EXPECT_TRUE(ChangedArea(t.window.Grab(), kSentinel).box.isEmpty());
  }
}

}  // namespace
}  // namespace tesk
