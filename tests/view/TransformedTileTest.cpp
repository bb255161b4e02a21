// The transform preview: tiled sources of each depth turned and scaled onto
// plain 32-bit images, the layers' clip flags around an emphasised pass, and
// the un-centred renderer showing the transform tool's floating pixels.
#include "view/TransformedTile.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "geometry/CShape.h"
#include "geometry/TTextureQuad.h"
#include "geometry/TextureQuadScan.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/view/ViewFixture.h"
#include "view/CMangaView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using testing::AddTestLayer;
using testing_view::TView;

constexpr double kPi = std::numbers::pi;
constexpr std::uint32_t kBackground = 0xFF406080;
constexpr std::uint32_t kInk = 0xFF2030C0;
using testing_view::kWhite;

std::uint32_t Pattern32(int i, int j) {
  return 0xFF000000u | ((static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u) &
                        0x00FFFFFFu);
}
// Never 0, so every pixel of the 8-bit source shows.
std::uint8_t Pattern8(int i, int j) { return static_cast<std::uint8_t>(1 + (i * 7 + j * 13) % 255); }
bool Pattern1(int i, int j) { return (i * 3 + j * 5) % 7 < 3; }

// One source of each depth, w x h, with a value that changes from pixel to
// pixel so that a shifted sample shows. Content only below (limitX, limitY)
// leaves the tiles beyond it absent.
struct TSources {
  CImageTile32 s32;
  CImageTile8 s8;
  CImageTile1 s1;
  TSources(int w, int h, int limitX = INT_MAX, int limitY = INT_MAX) {
    s32.Resize(w, h);
    s8.Resize(w, h);
    s1.Resize(w, h);
    for (int j = 0; j < h && j < limitY; ++j) {
      for (int i = 0; i < w && i < limitX; ++i) {
        s32.SetPixel(i, j, Pattern32(i, j));
        s8.SetPixel(i, j, Pattern8(i, j));
        s1.SetPixel(i, j, Pattern1(i, j));
      }
    }
  }
};

// CImage32::BlendPixel of color at opacity onto one background pixel.
std::uint32_t Over(std::uint32_t background, std::uint32_t color, std::uint8_t opacity) {
  CImage32 pixel(1, 1);
  pixel.Fill(background);
  pixel.BlendPixel(0, 0, TPaintColor{color, opacity});
  return pixel.GetPixel(0, 0);
}

// One source depth: its draws, and the colour its source pixel (i, j) paints
// with the paint colour ink.
struct TDepth {
  const char* name;
  void (*draw)(CImage32&, int, int, double, double, double, const TSources&, const TTransformPaint&);
  void (*drawRect)(CImage32&, int, int, const TSources&, int, int, int, int, const TTransformPaint&);
  bool (*rasterize)(CImage32&, const TSources&, const TTextureQuad&, const TTransformPaint&);
  std::uint32_t (*texel)(const TSources&, int, int, std::uint32_t);
};

// The depth's three draws over the source of its depth in TSources.
template <class TTile, TTile TSources::*Source,
          void (*Draw)(CImage32&, int, int, double, double, double, const TTile&, const TTransformPaint&),
          void (*DrawRect)(CImage32&, int, int, double, double, double, const TTile&, int, int, int, int,
                           const TTransformPaint&),
          bool (*Rasterize)(CImage32&, const TTile&, const TTextureQuad&, const TTransformPaint&)>
TDepth MakeDepth(const char* name, std::uint32_t (*texel)(const TSources&, int, int, std::uint32_t)) {
  return {name,
          [](CImage32& t, int cx, int cy, double a, double kx, double ky, const TSources& s,
             const TTransformPaint& p) { Draw(t, cx, cy, a, kx, ky, s.*Source, p); },
          [](CImage32& t, int cx, int cy, const TSources& s, int x, int y, int w, int h, const TTransformPaint& p) {
            DrawRect(t, cx, cy, 0.0, 1.0, 1.0, s.*Source, x, y, w, h, p);
          },
          [](CImage32& t, const TSources& s, const TTextureQuad& q, const TTransformPaint& p) {
            return Rasterize(t, s.*Source, q, p);
          },
          texel};
}

const TDepth kDepths[] = {
    MakeDepth<CImageTile32, &TSources::s32, DrawTransformedTile32, DrawTransformedTile32Rect, RasterizeQuadTile32>(
        "32-bit", [](const TSources& s, int i, int j, std::uint32_t) { return s.s32.GetPixel(i, j); }),
    MakeDepth<CImageTile8, &TSources::s8, DrawTransformedTile8, DrawTransformedTile8Rect, RasterizeQuadTile8>(
        "8-bit",
        [](const TSources& s, int i, int j, std::uint32_t ink) {
          return (ink & 0x00FFFFFFu) | static_cast<std::uint32_t>(s.s8.GetPixel(i, j)) << 24;
        }),
    MakeDepth<CImageTile1, &TSources::s1, DrawTransformedTile1, DrawTransformedTile1Rect, RasterizeQuadTile1>(
        "1-bit",
        [](const TSources& s, int i, int j, std::uint32_t ink) {
          return (ink & 0x00FFFFFFu) | (s.s1.GetPixel(i, j) ? 0xFF000000u : 0u);
        }),
};

// A w x h source turned by angle and scaled by (kx, ky) about (cx, cy).
struct TPlacement {
  int cx, cy;
  double angle, kx, ky;
  int w, h;
};

// The source pixel under the centre of target pixel (x, y), found by turning
// back; false when that point lies outside the source.
bool SourcePixelOf(const TPlacement& p, int x, int y, int& i, int& j) {
  const double dx = x + 0.5 - p.cx, dy = y + 0.5 - p.cy;
  const double c = std::cos(p.angle), s = std::sin(p.angle);
  const double u = (dx * c + dy * s) / p.kx + p.w * 0.5;
  const double v = (-dx * s + dy * c) / p.ky + p.h * 0.5;
  i = static_cast<int>(std::floor(u));
  j = static_cast<int>(std::floor(v));
  return u >= 0.0 && v >= 0.0 && u < p.w && v < p.h;
}

// Every target pixel against the source pixel the placement puts there (the
// background where none does); the count of wrong pixels, the first reported.
int CountMisplaced(const CImage32& target, const TPlacement& p, const TDepth& depth, const TSources& s,
                   const TTransformPaint& paint) {
  int wrong = 0;
  for (int y = 0; y < target.GetHeight(); ++y) {
    for (int x = 0; x < target.GetWidth(); ++x) {
      int i = 0, j = 0;
      const std::uint32_t expected =
          SourcePixelOf(p, x, y, i, j) ? Over(kBackground, depth.texel(s, i, j, paint.color), paint.opacity)
                                       : kBackground;
      if (target.GetPixel(x, y) != expected && wrong++ == 0) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << target.GetPixel(x, y) << ", expected "
                      << expected << std::dec << " from source (" << i << ", " << j << ")";
      }
    }
  }
  return wrong;
}

TEST(TransformedTile, FewerThanThreeVerticesDrawNothing) {
  const TSources s(8, 8);
  for (const TDepth& depth : kDepths) {
    for (int n = 0; n <= 4; ++n) {
      SCOPED_TRACE(std::string(depth.name) + ", vertices " + std::to_string(n));
      TTextureQuad quad;
      const double corners[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
      for (int k = 0; k < n; ++k) quad.AddVertex(corners[k][0], corners[k][1], corners[k][0], corners[k][1]);
      CImage32 target(8, 8);
      target.Fill(kBackground);
      EXPECT_EQ(depth.rasterize(target, s, quad, TTransformPaint{kInk, 255, 0}), n >= 3);
      if (n < 3) {
        EXPECT_TRUE(target.IsAll(kBackground));
      } else if (n == 4) {
        EXPECT_FALSE(target.IsAll(kBackground));
      }
    }
  }
}

// Nearest sampling maps every pixel where the turn and the scale put it:
// exactly 1:1 at angle 0 and scale 1 (even sides), turned a quarter or a half,
// scaled 2x and mirrored by scale, and clipped at the target's top and left
// edges without shifting what stays visible. The source crosses tile edges.
TEST(TransformedTile, NearestSamplingPutsEverySourcePixelWhereTheTransformSays) {
  const TSources s(136, 130);
  const TPlacement placements[] = {
      {160, 150, 0.0, 1.0, 1.0, 136, 130},            // a copy, (i, j) at (92 + i, 85 + j)
      {63, 62, 0.0, 1.0, 1.0, 136, 130},              // 5 columns and 3 rows above and left of the target
      {160, 150, kPi / 2, 1.0, 1.0, 136, 130},        // a quarter turn clockwise
      {160, 150, kPi, 1.0, 1.0, 136, 130},            // a half turn
      {160, 150, 0.0, 2.0, 2.0, 136, 130},            // twice the size
      {160, 150, kPi / 2, 2.0, 1.0, 136, 130},        // turned and stretched along the source's x
      {160, 150, 3 * kPi / 2, 1.0, 2.0, 136, 130},    // turned back and stretched along y
      {160, 150, 0.0, -1.0, 1.0, 136, 130},           // mirrored by a negative scale
  };
  for (const TDepth& depth : kDepths) {
    for (const TPlacement& p : placements) {
      SCOPED_TRACE(std::string(depth.name) + ", angle " + std::to_string(p.angle) + ", scale " +
                   std::to_string(p.kx) + " x " + std::to_string(p.ky) + ", centre " + std::to_string(p.cx));
      const TTransformPaint paint{kInk, 255, 0};
      CImage32 target(320, 300);
      target.Fill(kBackground);
      depth.draw(target, p.cx, p.cy, p.angle, p.kx, p.ky, s, paint);
      EXPECT_EQ(CountMisplaced(target, p, depth, s, paint), 0);
    }
  }
  // The exact copy, read straight: source (i, j) at (cx - w / 2 + i, cy - h / 2 + j).
  CImage32 target(320, 300);
  target.Fill(kBackground);
  DrawTransformedTile32(target, 160, 150, 0.0, 1.0, 1.0, s.s32, TTransformPaint{kInk, 255, 0});
  for (const auto& [i, j] : {std::pair{0, 0}, std::pair{135, 0}, std::pair{0, 129}, std::pair{135, 129},
                            std::pair{128, 128}, std::pair{127, 64}}) {
    EXPECT_EQ(target.GetPixel(92 + i, 85 + j), s.s32.GetPixel(i, j)) << i << ", " << j;
  }
  EXPECT_EQ(target.GetPixel(91, 85), kBackground) << "the left end is at cx - w / 2";
  EXPECT_EQ(target.GetPixel(92 + 136, 85), kBackground) << "the right end cx + w / 2 is excluded";
}

// The paint's opacity applies to every depth, and the 8-bit and 1-bit sources
// take the paint colour.
TEST(TransformedTile, ThePaintColourAndOpacityApply) {
  const TSources s(20, 12);
  const TPlacement p{15, 10, 0.0, 1.0, 1.0, 20, 12};
  for (const TDepth& depth : kDepths) {
    for (const TTransformPaint paint : {TTransformPaint{0xFF10E020, 128, 0}, TTransformPaint{0x80C01040, 255, 0}}) {
      SCOPED_TRACE(std::string(depth.name) + ", opacity " + std::to_string(paint.opacity));
      CImage32 target(30, 20);
      target.Fill(kBackground);
      depth.draw(target, p.cx, p.cy, 0.0, 1.0, 1.0, s, paint);
      EXPECT_EQ(CountMisplaced(target, p, depth, s, paint), 0);
    }
  }
}

// A row's left end left of the target, or between pixels: the first pixel
// drawn is the one holding the end, sampled at its own centre (left of the
// end, past the source's edge, when the end lies right of that centre).
TEST(TransformedTile, AClippedOrFractionalLeftEndKeepsTheTexturePosition) {
  const TSources s(16, 2);
  struct TCase {
    double left;  // x of the quad's left side; the quad is 10 pixels wide, u from 0 to 10
    int first;    // first pixel drawn
    int end;      // pixel after the last one drawn: trunc of the right end
  };
  for (const TDepth& depth : kDepths) {
    for (const TCase c : {TCase{-3.25, 0, 6}, TCase{2.25, 2, 12}, TCase{2.75, 2, 12}, TCase{-8.0, 0, 2}}) {
      SCOPED_TRACE(std::string(depth.name) + ", left " + std::to_string(c.left));
      TTextureQuad quad;
      quad.AddVertex(c.left, 0, 0, 0);
      quad.AddVertex(c.left + 10, 0, 10, 0);
      quad.AddVertex(c.left + 10, 2, 10, 2);
      quad.AddVertex(c.left, 2, 0, 2);
      CImage32 target(14, 2);
      target.Fill(kBackground);
      const TTransformPaint paint{kInk, 255, 0};
      EXPECT_TRUE(depth.rasterize(target, s, quad, paint));
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 14; ++x) {
          const int i = static_cast<int>(std::floor(x + 0.5 - c.left));
          const std::uint32_t expected =
              x >= c.first && x < c.end ? Over(kBackground, depth.texel(s, i, y, kInk), 255) : kBackground;
          EXPECT_EQ(target.GetPixel(x, y), expected) << x << ", " << y;
        }
      }
    }
  }
}

// Only target pixels are handed to the writer, each once, however far the
// quad reaches past the target.
TEST(TransformedTile, RowsAndColumnsOutsideTheTargetAreNeverVisited) {
  TTextureQuad quad;
  quad.AddVertex(-1.0e6, -2.0e6, 0, 0);
  quad.AddVertex(1.0e6, -2.0e6, 10, 0);
  quad.AddVertex(1.0e6, 3.0e6, 10, 10);
  quad.AddVertex(-1.0e6, 3.0e6, 0, 10);
  std::vector<int> visits(16 * 8, 0);
  int outside = 0;
  EXPECT_TRUE(ScanTextureQuad(
      16, 8, quad, false, [](std::int32_t, std::int32_t) { return 1; },
      [&](int x, int y, int) {
        if (x < 0 || x >= 16 || y < 0 || y >= 8) {
          ++outside;
        } else {
          ++visits[static_cast<std::size_t>(y * 16 + x)];
        }
      }));
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(visits, std::vector<int>(16 * 8, 1));
}

// Pixels outside the source and in its absent tiles are transparent: an
// opaque target keeps its colour there, with either sampling.
TEST(TransformedTile, AbsentTilesAndPixelsOutsideTheSourceLeaveTheTarget) {
  const TSources s(300, 200, 128, 128);  // only tile (0, 0) holds pixels
  ASSERT_EQ(s.s32.CountTiles(), 1);
  for (const TDepth& depth : kDepths) {
    for (const std::uint8_t smooth : {0, 1}) {
      SCOPED_TRACE(std::string(depth.name) + (smooth ? ", bilinear" : ", nearest"));
      // The rectangle reaches 8 pixels past the source on every side: the
      // source's (0, 0) lands on (10, 10) of the target.
      CImage32 target(340, 240);
      target.Fill(kBackground);
      depth.drawRect(target, 160, 110, s, -8, -8, 316, 216, TTransformPaint{kInk, 255, smooth});
      int changed = 0, expectedChanged = 0;
      for (int y = 0; y < target.GetHeight(); ++y) {
        for (int x = 0; x < target.GetWidth(); ++x) {
          const int i = x - 10, j = y - 10;
          // Bilinear samples mix in the neighbour one pixel further.
          const bool content = i >= -1 && j >= -1 && i <= 128 && j <= 128;
          if (!content && target.GetPixel(x, y) != kBackground && changed++ == 0) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed";
          }
          if (i >= 0 && j >= 0 && i < 128 && j < 128 && depth.texel(s, i, j, kInk) >> 24 != 0) ++expectedChanged;
        }
      }
      EXPECT_EQ(changed, 0);
      if (!smooth) {
        const TPlacement p{160, 110, 0.0, 1.0, 1.0, 300, 200};
        EXPECT_EQ(CountMisplaced(target, p, depth, s, TTransformPaint{kInk, 255, 0}), 0);
      }
      EXPECT_GT(expectedChanged, 0);
    }
  }
}

// With smooth, a 1-bit source stays the nearest bit but half a source pixel
// earlier: at scale 2, one target pixel right and down.
TEST(TransformedTile, SmoothOneBitDrawsAreShiftedByHalfASourcePixel) {
  const TSources s(24, 16);
  CImage32 plain(60, 40), smooth(60, 40);
  plain.Fill(kBackground);
  smooth.Fill(kBackground);
  DrawTransformedTile1(plain, 30, 20, 0.0, 2.0, 2.0, s.s1, TTransformPaint{kInk, 255, 0});
  DrawTransformedTile1(smooth, 30, 20, 0.0, 2.0, 2.0, s.s1, TTransformPaint{kInk, 255, 1});
  EXPECT_NE(plain.GetPixel(7, 4), plain.GetPixel(8, 4)) << "the pattern must change between source pixels";
  int compared = 0;
  for (int y = 5; y < 36; ++y) {
    for (int x = 7; x < 54; ++x, ++compared) {
      ASSERT_EQ(smooth.GetPixel(x, y), plain.GetPixel(x - 1, y - 1)) << x << ", " << y;
    }
  }
  EXPECT_GT(compared, 0);
  // The first target column samples half a pixel left of the source: nothing there.
  for (int y = 0; y < 40; ++y) EXPECT_EQ(smooth.GetPixel(6, y), kBackground) << y;
}

// The corners of the drawn quad are those of the transform tool's frame:
// what the renderer outlines is where the pixels go.
TEST(TransformedTile, TheQuadCornersAreTheFrameCorners) {
  struct TCase {
    double angle, kx, ky;
  };
  for (const TCase c : {TCase{kPi / 2, 1.0, 1.0}, TCase{0.0, 2.0, 2.0}, TCase{kPi / 2, 2.0, 0.5},
                        TCase{0.4, 1.5, 0.75}, TCase{5.9, -1.0, 1.0}}) {
    SCOPED_TRACE("angle " + std::to_string(c.angle) + ", scale " + std::to_string(c.kx) + " x " +
                 std::to_string(c.ky));
    const TTextureQuad quad = TransformedRectQuad(50, 40, c.angle, c.kx, c.ky, 0, 0, 24, 16);
    CShape frame;
    ASSERT_TRUE(frame.MakeRectWithMidpoints(50, 40, 24 * c.kx, 16 * c.ky, c.angle));
    ASSERT_EQ(quad.count, 4);
    ASSERT_EQ(frame.points.size(), 8u);
    const double tex[4][2] = {{0, 0}, {24, 0}, {24, 16}, {0, 16}};
    for (int k = 0; k < 4; ++k) {
      const auto& v = quad.vertices[static_cast<std::size_t>(k)];
      EXPECT_NEAR(v.x, frame.points[static_cast<std::size_t>(2 * k)].x, 1e-9) << k;
      EXPECT_NEAR(v.y, frame.points[static_cast<std::size_t>(2 * k)].y, 1e-9) << k;
      EXPECT_EQ(v.u, tex[k][0]) << k;
      EXPECT_EQ(v.v, tex[k][1]) << k;
    }
  }
  // A quarter turn and twice the size take the source's top-left corner
  // pixel to the target pixels inside the turned frame's first corner.
  const TSources s(24, 16);
  CImage32 target(100, 80);
  target.Fill(kBackground);
  DrawTransformedTile32(target, 50, 40, kPi / 2, 2.0, 2.0, s.s32, TTransformPaint{kInk, 255, 0});
  CShape frame;
  ASSERT_TRUE(frame.MakeRectWithMidpoints(50, 40, 48, 32, kPi / 2));
  const double fx = frame.points[0].x, fy = frame.points[0].y;  // (66, 16): the top-right corner on screen
  EXPECT_EQ(target.GetPixel(static_cast<int>(fx) - 1, static_cast<int>(fy)), s.s32.GetPixel(0, 0));
  EXPECT_EQ(target.GetPixel(static_cast<int>(fx) - 2, static_cast<int>(fy) + 1), s.s32.GetPixel(0, 0));
  EXPECT_EQ(target.GetPixel(static_cast<int>(fx), static_cast<int>(fy)), kBackground);
}

// Positions far outside every image draw nothing and convert nothing out of
// range: texture positions past the 16.16 range read as outside the source,
// and vertices that are not finite are refused.
TEST(TransformedTile, FarPositionsAndNonFiniteValuesAreSafe) {
  const TSources s(16, 16);
  for (const TDepth& depth : kDepths) {
    SCOPED_TRACE(depth.name);
    CImage32 target(32, 32);
    target.Fill(kBackground);
    depth.drawRect(target, 16, 16, s, INT_MAX - 40, INT_MIN + 8, 32, 32, TTransformPaint{kInk, 255, 0});
    depth.drawRect(target, 16, 16, s, INT_MAX - 40, 0, 32, 32, TTransformPaint{kInk, 255, 1});
    EXPECT_TRUE(target.IsAll(kBackground)) << "texture positions beyond the fixed-point range";
    depth.draw(target, 16, 16, std::nan(""), 1.0, 1.0, s, TTransformPaint{kInk, 255, 0});
    depth.draw(target, 16, 16, 0.0, HUGE_VAL, 1.0, s, TTransformPaint{kInk, 255, 0});
    EXPECT_TRUE(target.IsAll(kBackground)) << "a turn or a scale that is not finite";
    depth.draw(target, INT_MAX, INT_MIN, 0.3, 1.0e300, 1.0e-300, s, TTransformPaint{kInk, 255, 1});
    depth.draw(target, 16, 16, 0.3, 0.0, 1.0, s, TTransformPaint{kInk, 255, 1});
    EXPECT_TRUE(target.IsAll(kBackground)) << "a far centre, a scale of 0";
  }
}

// --- Layer clip flags ---

struct TFlagCase {
  bool clipping, masking;
  int maskingType;
  std::int32_t word;
};
// Every combination the save can meet, with the word it gives.
constexpr TFlagCase kFlagCases[] = {
    {false, false, 0, 0}, {true, false, 0, 1}, {false, true, 0, 2}, {false, true, 1, 4},
    {true, true, 1, 5},   {true, true, 0, 3},  {false, false, 1, 0},  // type 1 without masking is kept as it is
};

struct TFlagView : TView {
  TFlagView() : TView(40, 30, false) {
    while (engine.GetLayerCount() > 0) engine.DeleteLayer(0);
    for (const TFlagCase& c : kFlagCases) {
      CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, 40, 30);
      layer->prop.clipping = c.clipping;
      layer->prop.masking = c.masking;
      layer->prop.maskingType = c.maskingType;
    }
  }
  void ExpectFlagsAsBuilt() {
    ASSERT_EQ(engine.GetLayerCount(), static_cast<int>(std::size(kFlagCases)));
    for (int i = 0; i < engine.GetLayerCount(); ++i) {
      const TMangaLayerProp& prop = engine.GetLayer(i)->prop;
      const TFlagCase& c = kFlagCases[i];
      EXPECT_EQ(prop.clipping, c.clipping) << i;
      EXPECT_EQ(prop.masking, c.masking) << i;
      EXPECT_EQ(prop.maskingType, c.maskingType) << i;
    }
  }
};

TEST(ClipFlags, SaveClearRestoreGivesEveryLayerItsFlagsBack) {
  TFlagView t;
  std::vector<std::int32_t> words = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};  // emptied before the save
  t.view.SaveClipFlags(words);
  ASSERT_EQ(words.size(), std::size(kFlagCases));
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], kFlagCases[i].word) << i;

  t.view.ClearClipFlags();
  for (int i = 0; i < t.engine.GetLayerCount(); ++i) {
    const TMangaLayerProp& prop = t.engine.GetLayer(i)->prop;
    EXPECT_FALSE(prop.clipping) << i;
    EXPECT_FALSE(prop.masking) << i;
    EXPECT_EQ(prop.maskingType, kFlagCases[i].maskingType) << i << ": the clear keeps the masking type";
  }

  t.view.RestoreClipFlags(words);
  t.ExpectFlagsAsBuilt();
}

TEST(ClipFlags, AWordCountThatIsNotTheLayerCountChangesNothing) {
  TFlagView t;
  std::vector<std::int32_t> words;
  t.view.SaveClipFlags(words);
  std::vector<std::int32_t> allSet(words.size(), 5);
  for (std::vector<std::int32_t> wrong : {std::vector<std::int32_t>{}, std::vector<std::int32_t>(words.size() - 1, 5),
                                          std::vector<std::int32_t>(words.size() + 1, 5)}) {
    SCOPED_TRACE(wrong.size());
    t.view.RestoreClipFlags(wrong);
    t.ExpectFlagsAsBuilt();
  }
  // Words saved before a layer was added belong to other layers.
  AddTestLayer(t.engine, kLayerKind32, 40, 30);
  t.view.RestoreClipFlags(allSet);
  EXPECT_FALSE(t.engine.GetLayer(0)->prop.clipping);
  EXPECT_FALSE(t.engine.GetLayer(0)->prop.masking);
}

// --- The renderer ---

// Each display depth draws the floating image of its depth at the level asked
// for, in the layer's colour and opacity, nearest: the 1-bit path its bits at
// level 0 and their 8-bit coverage below.
TEST(TransformPreview, EachDisplayDepthDrawsItsOwnLevelImage) {
  CMangaView view;
  const TSources s(80, 60);
  view.floatingImage32.Copy(s.s32);
  view.floatingImage8.Copy(s.s8);
  view.floatingImage1.Copy(s.s1);
  view.floatingMip32.SetSource(&view.floatingImage32);
  view.floatingMip8.SetSource(&view.floatingImage8);
  view.floatingMip1.SetSource(&view.floatingImage1);
  ASSERT_TRUE(view.floatingMip32.BuildTiles());
  ASSERT_TRUE(view.floatingMip8.BuildTiles());
  ASSERT_TRUE(view.floatingMip1.BuildTiles());
  view.transformAngle = 0.5;
  const TTransformPaint paint{0xFF3070A0, 200, 0};

  using TExpect = void (*)(CImage32&, const CMangaView&, int level, const TTransformPaint&);
  struct TCase {
    std::int8_t kind;
    int level;
    TExpect expect;
  };
  const TExpect tiled32 = [](CImage32& t, const CMangaView& v, int level, const TTransformPaint& p) {
    WithLevel32(v.floatingImage32, v.floatingMip32, level,
                [&](const auto& image) { DrawTransformedTile32(t, 50, 40, 0.5, 1.5, 0.75, image, p); });
  };
  const TExpect tiled8 = [](CImage32& t, const CMangaView& v, int level, const TTransformPaint& p) {
    const CImageTile8& image = level == 0 ? v.floatingImage8 : *v.floatingMip8.GetLevel(level);
    DrawTransformedTile8(t, 50, 40, 0.5, 1.5, 0.75, image, p);
  };
  const TExpect bits = [](CImage32& t, const CMangaView& v, int, const TTransformPaint& p) {
    DrawTransformedTile1(t, 50, 40, 0.5, 1.5, 0.75, v.floatingImage1, p);
  };
  const TExpect coverage = [](CImage32& t, const CMangaView& v, int level, const TTransformPaint& p) {
    DrawTransformedTile8(t, 50, 40, 0.5, 1.5, 0.75, *v.floatingMip1.GetLevel(level), p);
  };
  for (const TCase c : {TCase{kLayerKind32, 0, tiled32}, TCase{kLayerKind32, 2, tiled32}, TCase{kLayerKind8, 0, tiled8},
                        TCase{kLayerKind8, 1, tiled8}, TCase{kLayerKind1, 0, bits}, TCase{kLayerKind1, 1, coverage},
                        TCase{kLayerKind1, 3, coverage}}) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", level " + std::to_string(c.level));
    CImage32 shown(100, 80), expected(100, 80);
    shown.Fill(kBackground);
    expected.Fill(kBackground);
    view.DrawTransformedFloating(shown, c.kind, c.level, 50, 40, 1.5, 0.75, paint.color, paint.opacity);
    c.expect(expected, view, c.level, paint);
    EXPECT_FALSE(shown.IsAll(kBackground));
    EXPECT_TRUE(shown.Pixels().size() == expected.Pixels().size() &&
                std::equal(shown.Pixels().begin(), shown.Pixels().end(), expected.Pixels().begin()));
  }

  // No level, a vector layer, or floating images not bound: nothing.
  CMangaView unbound;
  for (const auto& [v, kind, level] : {std::tuple{&view, kLayerKind32, -1}, std::tuple{&view, kLayerKindVector, 0},
                                       std::tuple{&unbound, kLayerKind32, 0}, std::tuple{&unbound, kLayerKind8, 0},
                                       std::tuple{&unbound, kLayerKind1, 0}, std::tuple{&unbound, kLayerKind1, 1}}) {
    CImage32 shown(100, 80);
    shown.Fill(kBackground);
    v->DrawTransformedFloating(shown, kind, level, 50, 40, 1.0, 1.0, paint.color, paint.opacity);
    EXPECT_TRUE(shown.IsAll(kBackground)) << int{kind} << ", level " << level;
  }
}

// The un-centred renderer draws the transform tool's floating pixels turned
// about the captured rectangle's centre, from the level of the zoom.
TEST(TransformPreview, TheRendererShowsTheFloatingPixelsTurnedAboutTheCapturedCentre) {
  TView t(160, 120, false);
  while (t.engine.GetLayerCount() > 0) t.engine.DeleteLayer(0);
  t.view.SetClientSize(400, 300);
  CMangaLayer* layer = AddTestLayer(t.engine, kLayerKind32, 160, 120);  // the pixels were cut out of it
  ASSERT_NE(layer, nullptr);
  layer->mipmap32.BuildTiles();
  t.engine.SetActiveLayer(0);

  constexpr int kW = 64, kH = 40;
  t.view.floatingImage32.Resize(kW, kH);
  for (int j = 0; j < kH; ++j)
    for (int i = 0; i < kW; ++i) t.view.floatingImage32.SetPixel(i, j, Pattern32(i, j));
  t.view.floatingMip32.SetSource(&t.view.floatingImage32);
  ASSERT_TRUE(t.view.floatingMip32.BuildTiles());
  t.view.capturedRect = NRECT(30, 20, kW, kH);
  t.view.transformActive = true;
  t.view.transformAngle = kPi / 2;
  const double centreX = 30 + kW / 2, centreY = 20 + kH / 2;  // (62, 40)

  struct TCase {
    double zoom;
    int level;
    double originX, originY;
  };
  for (const TCase c : {TCase{1.0, 0, 10, 20}, TCase{1.0, 0, -25, -6}, TCase{0.5, 1, 30, 12}}) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", origin " + std::to_string(c.originX));
    t.view.GetInfo().zoom = c.zoom;
    t.view.GetInfo().SetOrigin(c.originX, c.originY);
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);
    const TImageSize size = LevelSize32(t.view.floatingImage32, t.view.floatingMip32, c.level);
    const int w = size.width, h = size.height;
    const auto levelPixel = [&](int i, int j) {
      std::uint32_t v = 0;
      WithLevel32(t.view.floatingImage32, t.view.floatingMip32, c.level,
                  [&](const auto& image) { v = image.GetPixel(i, j); });
      return v;
    };
    // The centre in window pixels, and the level image turned about it.
    const TPlacement p{static_cast<int>(centreX * c.zoom + c.originX), static_cast<int>(centreY * c.zoom + c.originY),
                       kPi / 2, 1.0, 1.0, w, h};
    int checked = 0, wrong = 0;
    // The turned image spans h across and w down; its frame and handles
    // lie on its edges, so only pixels 4 or more inside are compared.
    for (int y = p.cy - w / 2 + 4; y < p.cy + w / 2 - 4; ++y) {
      for (int x = p.cx - h / 2 + 4; x < p.cx + h / 2 - 4; ++x, ++checked) {
        int i = 0, j = 0;
        ASSERT_TRUE(SourcePixelOf(p, x, y, i, j));
        if (t.view.backBuffer->GetPixel(x, y) != levelPixel(i, j) && wrong++ == 0) {
          ADD_FAILURE() << "window (" << x << ", " << y << ") should show level pixel (" << i << ", " << j << ")";
        }
      }
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(wrong, 0);
    // Inside the unturned rectangle but outside the turned one: the paper.
    EXPECT_EQ(t.view.backBuffer->GetPixel(p.cx + h / 2 + 4, p.cy), kWhite);
    EXPECT_EQ(t.view.backBuffer->GetPixel(p.cx, p.cy + w / 2 + 4), kWhite) << "below the turned image";
  }
}

}  // namespace
}  // namespace tesk
