// The brush's area fills through the selection and protect-alpha at each
// depth, the work image they borrow, the area they report, and the pixel
// reads of the bound target.
#include "brush/CMangaBrush.h"

#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tesk {
namespace {

// The corners span exactly x0 .. x1 by y0 .. y1, so an expected area can be read off the
// arguments. Quad(4.3, 5.6, 50.2, 40.1) gives (4.3, 5.6), (50.2, 8.6), (48.2, 40.1) and (5.3,
// 40.1).
CShape Quad(double x0, double y0, double x1, double y1) {
  CShape s;
  s.points = {{x0, y0}, {x1, y0 + 3}, {x1 - 2, y1}, {x0 + 1, y1}};
  return s;
}

// A selection of the canvas columns 0 .. 29, full inside.
void SelectLeft(CImageTile8& mask) {
  // A failed ASSERT returns from this helper alone; the calling test would go on with the mask as
  // it then is.
  ASSERT_TRUE(mask.Resize(64, 48));
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 30; ++x) mask.SetPixel(x, y, 255);
  }
}

template <class TTile>
int CountDifferences(const TTile& a, const TTile& b) {
  int n = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  }
  return n;
}

TEST(CMangaBrushFill, ThroughTheSelectionAtEveryDepth) {
  const CShape quad = Quad(4.3, 5.6, 50.2, 40.1);
  CImageTile8 mask;
  SelectLeft(mask);
  // Canvas position is layer position plus offset, so the last selected column 29 is layer column
  // 23. Layer rows 0 and 1 fall above the mask, but the quad starts at row 5 and does not reach
  // them.
  const int ox = 6, oy = -2;  // layer position on the canvas
  for (const int depth : {32, 8, 1}) {
    SCOPED_TRACE(depth);
    CImageTile32 l32, free32;
    CImageTile8 l8, free8;
    CImageTile1 l1, free1;
    for (auto* t : {&l32, &free32}) ASSERT_TRUE(t->Resize(60, 46));
    for (auto* t : {&l8, &free8}) ASSERT_TRUE(t->Resize(60, 46));
    for (auto* t : {&l1, &free1}) ASSERT_TRUE(t->Resize(60, 46));
    for (int y = 0; y < 46; ++y) {
      for (int x = 0; x < 60; ++x) {
        // Both layers of a pair start alike, so a later difference between them comes from the
        // selection. On the checkerboard a fill that sets bits changes about half of the pixels it
        // covers.
        for (auto* t : {&l32, &free32}) t->SetPixel(x, y, 0xFFFFFFFFu);
        for (auto* t : {&l8, &free8}) t->SetPixel(x, y, 20);
        for (auto* t : {&l1, &free1}) t->SetPixel(x, y, (x + y) % 2 == 0);
      }
    }
    CMangaBrush masked, plain;
    masked.SetOffset(ox, oy);
    plain.SetOffset(ox, oy);
    if (depth == 32) {
      // The mask is the seventh argument here but the sixth at 8 and 1 bits, whose binding has no
      // colour buffer.
      masked.SetTarget32(nullptr, &l32, nullptr, nullptr, nullptr, nullptr, &mask, nullptr);
      plain.SetTarget32(nullptr, &free32, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else if (depth == 8) {
      masked.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, &mask, nullptr);
      plain.SetTarget8(nullptr, &free8, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else {
      masked.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, &mask);
      plain.SetTarget1(nullptr, &free1, nullptr, nullptr, nullptr, nullptr);
    }
    masked.FillPolygon(quad, 0xFFFF0000u, 128);
    plain.FillPolygon(quad, 0xFFFF0000u, 128);
    // Inside the selection (canvas column < 30: layer column < 24) the fill is
    // the unmasked fill, composited through the work image (so within one
    // step of rounding per channel); outside it the layer is as it was.
    int inside = 0;
    for (int y = 0; y < 46; ++y) {
      for (int x = 0; x < 60; ++x) {
        const bool selected = x + ox < 30;
        // Widened to 32 bits, the three depths share the comparisons below. At 8 and 1 bits the
        // value sits in the lowest byte and the other three shifts compare 0 with 0.
        std::uint32_t got = 0, free = 0, before = 0;
        if (depth == 32) got = l32.GetPixel(x, y), free = free32.GetPixel(x, y), before = 0xFFFFFFFFu;
        if (depth == 8) got = l8.GetPixel(x, y), free = free8.GetPixel(x, y), before = 20;
        if (depth == 1) got = l1.GetPixel(x, y), free = free1.GetPixel(x, y), before = (x + y) % 2 == 0;
        if (!selected) {
          ASSERT_EQ(got, before) << x << "," << y;
        } else {
          for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((got >> shift) & 0xFFu), b = static_cast<int>((free >> shift) & 0xFFu);
            ASSERT_LE(std::abs(a - b), depth == 1 ? 0 : 1) << x << "," << y;
          }
          // The tolerance alone would accept a pixel that one fill left alone and the other moved
          // by one step; here both must have changed the same pixels.
          ASSERT_EQ(got == before, free == before) << x << "," << y;
        }
        inside += selected && got != before;
      }
    }
    // Without this, two fills that did nothing would pass. The selected part of the quad is about
    // 19 columns by 34 rows, and half of that still changes on the checkerboard.
    EXPECT_GT(inside, 100);
    // The borrowed work image is left without tiles.
    const int workTiles = depth == 32  ? (masked.scriptWork32 ? masked.scriptWork32->CountTiles() : -1)
                          : depth == 8 ? (masked.scriptWork8 ? masked.scriptWork8->CountTiles() : -1)
                                       : (masked.scriptWork1 ? masked.scriptWork1->CountTiles() : -1);
    EXPECT_EQ(workTiles, 0) << "made on demand, left empty";
    // Columns 4 .. 50 are 47 wide, and 2 more on both sides make 51; the area is (2, 3, 51, 40).
    // It is not cut to the selection, which ends at layer column 23.
    EXPECT_EQ(masked.scriptRect, NRECT(4 - 2, 5 - 2, 50 - 4 + 5, 40 - 5 + 5)) << "the points' pixels widened by 2";
  }
}

TEST(CMangaBrushFill, ProtectAlphaAndColoursOnBits) {
  CImageTile32 layer;
  ASSERT_TRUE(layer.Resize(40, 40));
  // Row 20 is half-transparent black and the rest has alpha 0, so the fill meets both cases under
  // protect-alpha.
  for (int x = 0; x < 40; ++x) layer.SetPixel(x, 20, 0x80000000u);
  CMangaBrush brush;
  brush.SetProtectAlpha(true);
  brush.SetTarget32(nullptr, &layer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  brush.FillPolygon(Quad(2, 2, 38, 38), 0xFF00FF00u, 255);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(layer.GetPixel(x, y) >> 24, y == 20 ? 0x80u : 0u) << x << "," << y;
  }
  EXPECT_EQ(layer.GetPixel(20, 20), 0x8000FF00u) << "recoloured, its alpha kept";
  // No selection is bound here, so protect-alpha by itself is enough to send the fill through the
  // work image.
  ASSERT_TRUE(brush.scriptWork32);
  EXPECT_EQ(brush.scriptWork32->CountTiles(), 0);

  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(40, 40));
  CMangaBrush onBits;
  onBits.SetTarget1(nullptr, &bits, nullptr, nullptr, nullptr, nullptr);
  // Opacity 10 of 255 still sets the bit: a bit cannot be partly filled, and the colour decides
  // its value.
  onBits.FillRect(5, 5, 20, 20, 0xFF202020u, 10);
  EXPECT_TRUE(bits.GetPixel(10, 10)) << "a dark colour sets";
  // Grey 0x80 has ink 255 - 128 = 127, just under half. The quad lies within the filled rectangle,
  // so (12, 14) is cleared while (6, 6), outside the quad, stays set.
  onBits.FillPolygon(Quad(8, 8, 20, 20), 0xFF808080u, 255);
  EXPECT_FALSE(bits.GetPixel(12, 14)) << "a light colour clears";
  EXPECT_TRUE(bits.GetPixel(6, 6));
}

TEST(CMangaBrushFill, MaskZeroChangesNothingAndEmptyRectangles) {
  CImageTile8 mask, layer;
  // A bound mask of zeros selects nothing, unlike a null mask, which leaves the fill unlimited.
  ASSERT_TRUE(mask.Resize(40, 40));
  ASSERT_TRUE(layer.Resize(40, 40));
  layer.SetPixel(10, 10, 33);
  CMangaBrush brush;
  brush.SetTarget8(nullptr, &layer, nullptr, nullptr, nullptr, &mask, nullptr);
  brush.FillPolygon(Quad(2, 2, 38, 38), 0xFF000000u, 255);
  brush.FillRect(0, 0, 40, 40, 0xFF000000u, 255);
  EXPECT_EQ(layer.GetPixel(10, 10), 33);
  EXPECT_EQ(layer.GetPixel(20, 20), 0);

  CImageTile8 open;
  ASSERT_TRUE(open.Resize(40, 40));
  CMangaBrush plain;
  plain.SetTarget8(nullptr, &open, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Zero width and zero height are tried apart; neither may create a tile, though both still enter
  // the script rectangle.
  plain.FillRect(3, 4, 0, 10, 0xFF000000u, 255);
  plain.FillRect(3, 4, 10, 0, 0xFF000000u, 255);
  EXPECT_EQ(open.CountTiles(), 0);
  // This covers columns -5 .. 14 and rows 30 .. 59 of a 40 by 40 layer, so (0, 39) is a corner of
  // the part that can be drawn.
  plain.FillRect(-5, 30, 20, 30, 0xFF000000u, 200);
  EXPECT_EQ(open.GetPixel(0, 39), 200) << "the ink value moved by the opacity";
  // The top 4 comes from the empty rectangles and the bottom 60 from the last one: 60 - 4 = 56.
  // Rectangles are not widened by 2 as polygons are.
  EXPECT_EQ(plain.scriptRect, NRECT(-5, 4, 20, 56)) << "rectangles enter unclipped";
}

TEST(CMangaBrushFill, PixelReads) {
  CImageTile32 l32;
  CImageTile8 l8;
  CImageTile1 l1;
  ASSERT_TRUE(l32.Resize(8, 8));
  ASSERT_TRUE(l8.Resize(8, 8));
  ASSERT_TRUE(l1.Resize(8, 8));
  l32.SetPixel(1, 1, 0x7F123456u);
  l8.SetPixel(2, 2, 64);
  l1.SetPixel(3, 3, true);
  CMangaBrush brush;
  EXPECT_EQ(brush.GetPixelAlpha(1, 1), 0) << "nothing bound";
  brush.SetTarget32(nullptr, &l32, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(brush.GetPixelColor(1, 1), 0x7F123456u);
  EXPECT_EQ(brush.GetPixelAlpha(1, 1), 0x7F);
  // Outside a 32-bit layer the read is transparent 0, whereas the 8- and 1-bit layers below read
  // as opaque white paper.
  EXPECT_EQ(brush.GetPixelColor(-1, 1), 0u);
  EXPECT_EQ(brush.GetPixelAlpha(-1, 0), 0);
  brush.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Ink turns into an opaque grey: 255 - 64 = 191 = 0xBF. The alpha read gives the ink itself, 64.
  EXPECT_EQ(brush.GetPixelColor(2, 2), 0xFFBFBFBFu);
  EXPECT_EQ(brush.GetPixelAlpha(2, 2), 64);
  EXPECT_EQ(brush.GetPixelColor(20, 2), 0xFFFFFFFFu);
  brush.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(brush.GetPixelColor(3, 3), 0xFF000000u);
  EXPECT_EQ(brush.GetPixelColor(30, 3), 0xFFFFFFFFu) << "outside reads white";
  EXPECT_EQ(brush.GetPixelAlpha(3, 3), 255);
  EXPECT_EQ(brush.GetPixelAlpha(4, 3), 0);
}

TEST(CMangaBrushFill, OutlineSetsAndTheirArea) {
  CImageTile32 layer;
  ASSERT_TRUE(layer.Resize(64, 64));
  CMangaBrush brush;
  brush.antialias = false;
  brush.SetTarget32(nullptr, &layer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  CShape2 frame;
  frame.outlines.push_back({{10, 10}, {50, 10}, {50, 50}, {10, 50}});
  // Both squares run the same way round, so the hole comes from even-odd counting: (30, 30) lies
  // inside two outlines. Counting by direction would fill it.
  frame.outlines.push_back({{20, 20}, {40, 20}, {40, 40}, {20, 40}});
  frame.outlines.push_back({{60, 60}});  // too short to fill, still in the area
  brush.FillPolygons(frame, 0xFF0000FFu, 255);
  EXPECT_EQ(layer.GetPixel(15, 30), 0xFF0000FFu);
  EXPECT_EQ(layer.GetPixel(30, 30), 0u) << "the hole";
  // The single point at 60 stretches the area: 60 - 10 + 5 = 55, where the squares alone would
  // give 45.
  EXPECT_EQ(brush.scriptRect, NRECT(8, 8, 55, 55));
  CMangaBrush empty;
  // No target is bound and there are no points, so the call must return without an area.
  empty.FillPolygon(CShape{}, 0xFF000000u, 255);
  EXPECT_TRUE(empty.scriptRect.IsEmpty());
}

}  // namespace
}  // namespace tesk
