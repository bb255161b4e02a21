// PickColorGrid against one PickColor per sample point, over seeded documents
// of every layer kind with offsets, opacities, blend modes and hidden layers.
#include "engine/CMangaEngine.h"

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "tests/engine/CompositeFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace tesk {
namespace {

using testing::AddBox;
using testing::AddTestLayer;

// Compares the grid form of colour picking with single picks at the same canvas points.
// BuildPickDocument fills an engine with twelve seeded layers, using ScatterPixels for the raster
// kinds and a box object for the rest. The main test then runs a set of rectangles and grid sizes
// over three such documents, taking PickColor as the truth. A separate test covers a document
// without layers and a target without pixels.
constexpr int kDocWidth = 300;  // three tile columns
// Four pixels more than two tile rows, so the third row is a thin strip.
constexpr int kDocHeight = 260;

// Sparse pixels and a few solid runs, so that some tiles stay missing.
template <class Paint>
void ScatterPixels(std::mt19937& random, int w, int h, Paint paint) {
  // Needs w and h of at least 1, as the ranges start at 0. Points may repeat, and paint may draw
  // from the same generator, so the order of the calls is part of what a seed produces.
  std::uniform_int_distribution<int> xs(0, w - 1), ys(0, h - 1);
  for (int i = 0; i < 400; ++i) paint(xs(random), ys(random));
  for (int run = 0; run < 6; ++run) {
    const int x = xs(random), y = ys(random);
    // Runs near the right or bottom edge are cut off there, so paint never gets a point outside
    // the layer.
    for (int dy = 0; dy < 20 && y + dy < h; ++dy) {
      for (int dx = 0; dx < 30 && x + dx < w; ++dx) paint(x + dx, y + dy);
    }
  }
}

void BuildPickDocument(CMangaEngine& engine, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255), offset(-60, 60), size(40, 280), kind(0, 3), mode(0, 3);
  engine.Reset(kDocWidth, kDocHeight);
  for (int i = 0; i < 12; ++i) {
    const std::int8_t k = static_cast<std::int8_t>(kind(random));
    const int w = size(random), h = size(random);
    CMangaLayer* layer = AddTestLayer(engine, k, w, h, offset(random), offset(random));
    ASSERT_NE(layer, nullptr);
    layer->prop.mode = static_cast<std::uint8_t>(mode(random));
    // Layers 4 and 9 are fully transparent, and the next line hides layers 3, 7 and 11, so picking
    // has to pass over both sorts.
    layer->prop.alpha = static_cast<std::uint8_t>(i % 5 == 4 ? 0 : byte(random));
    layer->prop.visible = i % 4 != 3;
    layer->prop.color = static_cast<std::uint32_t>(random()) | 0xFF000000u;
    switch (k) {
      case kLayerKind32:
        ScatterPixels(random, w, h, [&](int x, int y) { layer->pixels32.SetPixel(x, y, static_cast<std::uint32_t>(random())); });
        break;
      case kLayerKind8:
        ScatterPixels(random, w, h, [&](int x, int y) { layer->pixels8.SetPixel(x, y, static_cast<std::uint8_t>(byte(random))); });
        break;
      case kLayerKind1:
        ScatterPixels(random, w, h, [&](int x, int y) { layer->pixels1.SetPixel(x, y, true); });
        break;
      default: ASSERT_NE(AddBox(*layer, 10, 10, 200, 150, 0xFF102030), nullptr); break;
    }
  }
}

struct TGridCase {
  NRECT rect;
  int w, h;
};

TEST(PickColorGrid, EverySampleIsThePickedColour) {
  const TGridCase cases[] = {
      {{0, 0, kDocWidth, kDocHeight}, 64, 48},       // reduced
      {{13, 7, 180, 120}, 211, 157},  // enlarged: samples repeat
      {{-40, -25, 220, 330}, 90, 70}, // off the top left, past the bottom
      {{250, 200, 160, 90}, 75, 33},  // past the right edge
      {{0, 0, kDocWidth, kDocHeight}, 1, 1},
      {{299, 259, 1, 1}, 5, 4},       // the last canvas pixel
  };
  for (unsigned seed : {1u, 2u, 3u}) {
    testing::CCompositeTestSystem system;
    CMangaEngine engine(nullptr, &system);
    BuildPickDocument(engine, seed);
    for (const TGridCase& c : cases) {
      CImage32 grid(c.w, c.h);
      // A filler colour makes samples that PickColorGrid fails to write stand out.
      grid.Fill(0x12345678);
      engine.PickColorGrid(c.rect, grid);
      // Reporting stops at three mismatches for each rectangle, which keeps a broken build's
      // output readable.
      int mismatches = 0;
      for (int y = 0; y < c.h && mismatches < 3; ++y) {
        for (int x = 0; x < c.w && mismatches < 3; ++x) {
          // The product is divided before the offset is added, so the quotient is not negative
          // even for a rectangle starting at -40. In the enlarged case x = 0 and x = 1 both give
          // column 13, and x = 210 gives 13 + 37800 / 211 = 192, the last column of the rectangle.
          const int sx = c.rect.x + c.rect.width * x / c.w;
          const int sy = c.rect.y + c.rect.height * y / c.h;
          const std::uint32_t expected = engine.PickColor(sx, sy);
          if (grid.GetPixel(x, y) == expected) continue;
          ++mismatches;
          ADD_FAILURE() << "seed " << seed << " rect (" << c.rect.x << ", " << c.rect.y << ", " << c.rect.width
                        << ", " << c.rect.height << ") at " << x << ", " << y << ": " << std::hex
                        << grid.GetPixel(x, y) << " instead of " << expected;
        }
      }
    }
  }
}

TEST(PickColorGrid, EmptyTargetAndEmptyDocument) {
  testing::CCompositeTestSystem system;
  CMangaEngine engine(nullptr, &system);
  engine.Reset(kDocWidth, kDocHeight);
  CImage32 grid(4, 3);
  engine.PickColorGrid(NRECT(0, 0, kDocWidth, kDocHeight), grid);
  for (int y = 0; y < 3; ++y) {
    // With no layers each sample is opaque white.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(grid.GetPixel(x, y), 0xFFFFFFFFu);
  }
  // There is no value to check; the call only has to return.
  CImage32 none;
  engine.PickColorGrid(NRECT(0, 0, kDocWidth, kDocHeight), none);  // nothing to fill, nothing touched
}

}  // namespace
}  // namespace tesk
