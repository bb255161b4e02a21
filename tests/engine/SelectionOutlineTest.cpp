// The selection outline: exact segment lists of small masks, the border
// repeats of full masks, random comparisons with a brute-force edge set, and
// pixels past the canvas end that the outline must ignore.
#include "engine/SelectionOutline.h"

#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tesk {
namespace {

using TEdge = std::tuple<int, int, int>;

std::vector<TEdge> Edges(const CMangaAnts& ants) {
  std::vector<TEdge> out;
  for (const TAntsData& s : ants.segments) out.emplace_back(s.x, s.y, s.vertical);
  return out;
}

// Every unit edge between an inside pixel and an outside one (or the canvas outside).
std::set<TEdge> BruteForce(const CImageTile8& mask) {
  const int W = mask.GetWidth(), H = mask.GetHeight();
  const auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && mask.GetPixel(x, y) != 0; };
  std::set<TEdge> edges;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!in(x, y)) continue;
      if (!in(x - 1, y)) edges.emplace(x, y, 1);
      if (!in(x + 1, y)) edges.emplace(x + 1, y, 1);
      if (!in(x, y - 1)) edges.emplace(x, y, 0);
      if (!in(x, y + 1)) edges.emplace(x, y + 1, 0);
    }
  }
  return edges;
}

// Fills tile (tx, ty) whole, past the canvas end too, as a whole-tile writer
// would leave it.
void FillTile(CImageTile8& mask, int tx, int ty, std::uint8_t v) { mask.GetOrCreateTile(tx, ty)->Fill(v); }

void FillEveryTile(CImageTile8& mask, std::uint8_t v) {
  for (int ty = 0; ty < mask.GetTilesDown(); ++ty)
    for (int tx = 0; tx < mask.GetTilesAcross(); ++tx) FillTile(mask, tx, ty, v);
}

// Calls f(x, y) for every pixel of the edge tiles that lies past the canvas end.
template <class F>
void ForEachPastTheEnd(const CImageTile8& mask, F f) {
  const int W = mask.GetWidth(), H = mask.GetHeight();
  for (int y = 0; y < 128 * mask.GetTilesDown(); ++y)
    for (int x = 0; x < 128 * mask.GetTilesAcross(); ++x)
      if (x >= W || y >= H) f(x, y);
}

TEST(SelectionOutline, SinglePixelsGiveTheExactLists) {
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(300, 200));
  CMangaAnts ants;
  ants.segments.push_back(TAntsData{1, 1, 1});
  BuildSelectionOutline(ants, mask);
  EXPECT_TRUE(ants.segments.empty()) << "an empty mask has no outline, and the old list goes";
  EXPECT_EQ(ants.maskWidth, 300);
  EXPECT_EQ(ants.maskHeight, 200);

  mask.SetPixel(5, 7, 1);  // coverage 1 counts as inside
  BuildSelectionOutline(ants, mask);
  EXPECT_EQ(Edges(ants), (std::vector<TEdge>{{5, 7, 1}, {5, 7, 0}, {6, 7, 1}, {5, 8, 0}}));

  mask.Clear();
  mask.SetPixel(0, 0, 255);
  BuildSelectionOutline(ants, mask);
  EXPECT_EQ(Edges(ants), (std::vector<TEdge>{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {0, 0, 0}, {0, 0, 1}}));
}

TEST(SelectionOutline, FullMasksRepeatTheBordersTheTileWalkFinds) {
  // A mask whose tiles are full, past the canvas end too. Without interior
  // edges the walk finds the borders that lie on tile edges; the border pass
  // adds every border edge once more. On a canvas that ends inside its last
  // tiles the walk finds the right and bottom borders only in the first tile
  // row and column (their upper or left neighbours are absent, so they are
  // walked; the other edge tiles are uniform inside the canvas and skipped).
  struct Row {
    int w, h;
    bool alignedEnd;
    const char* fault;
  };
  const Row rows[] = {
      {1000, 700, false, "right and bottom borders mostly from the border pass alone"},
      {1024, 768, true, "all four borders twice on a tile-aligned canvas"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(row.w, row.h));
    FillEveryTile(mask, 255);
    CMangaAnts ants;
    BuildSelectionOutline(ants, mask);
    std::map<TEdge, int> times;
    for (const TEdge& e : Edges(ants)) ++times[e];
    ASSERT_FALSE(times.empty());
    std::set<TEdge> unique;
    for (const auto& [edge, n] : times) {
      unique.insert(edge);
      const auto [x, y, vertical] = edge;
      const bool farSide = vertical ? x == row.w : y == row.h;
      const bool firstTile = (vertical ? y : x) < 128;
      const int expected = !farSide || row.alignedEnd || firstTile ? 2 : 1;
      EXPECT_EQ(n, expected) << x << "," << y << "," << vertical;
    }
    EXPECT_EQ(unique, BruteForce(mask)) << "no interior edge, every border edge";
  }
}

TEST(SelectionOutline, RandomMasksGiveTheBruteForceEdges) {
  std::mt19937 rng(7);
  constexpr int kMasks = 12;
  for (int m = 0; m < kMasks; ++m) {
    SCOPED_TRACE("mask " + std::to_string(m));
    CImageTile8 mask;
    const int W = 300 + static_cast<int>(rng() % 120), H = 270 + static_cast<int>(rng() % 120);
    ASSERT_TRUE(mask.Resize(W, H));
    // An allocated tile of zeros at (1, 1) under and beside full tiles: all
    // three are uniform, yet the edges along their shared sides must stay.
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (x < 128 || y < 128) mask.SetPixel(x, y, 255);
    mask.GetOrCreateTile(1, 1);
    // Random blobs in the last tile row and column, some at the canvas end.
    for (int i = 0; i < 40; ++i) {
      const int x0 = static_cast<int>(rng() % W), y0 = 256 + static_cast<int>(rng() % (H - 256));
      const int s = 1 + static_cast<int>(rng() % 20);
      for (int y = y0; y < y0 + s; ++y)
        for (int x = x0; x < x0 + s; ++x) mask.SetPixel(x, y, static_cast<std::uint8_t>(1 + rng() % 255));
    }
    // Holes below the uniform block only, so that its tiles stay uniform.
    for (int i = 0; i < 300; ++i) mask.SetPixel(static_cast<int>(rng() % W), 256 + static_cast<int>(rng() % (H - 256)), 0);
    CMangaAnts ants;
    BuildSelectionOutline(ants, mask);
    const std::vector<TEdge> edges = Edges(ants);
    ASSERT_FALSE(edges.empty());
    const std::set<TEdge> unique(edges.begin(), edges.end());
    EXPECT_EQ(unique, BruteForce(mask));
  }
}

TEST(SelectionOutline, PixelsPastTheCanvasEndAreOutside) {
  // Whatever the edge tiles hold past the canvas end, the outline is the
  // brute-force one over the canvas. Before, the interior pass read those
  // pixels: a selection cleared after selecting all kept hundreds of
  // segments along the right and bottom ends, and junk there drew ants
  // outside the canvas.
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{300, 200}, {1000, 777}};
  enum class EContent { kCleared, kFull, kBlobs };
  struct Row {
    EContent content;
    const char* fault;
  };
  const Row rows[] = {
      {EContent::kCleared, "select all, then every canvas pixel cleared: no ants where nothing is selected"},
      {EContent::kFull, "holes past the end only: the canvas is fully selected, four borders and nothing else"},
      {EContent::kBlobs, "holes inside reaching the canvas end, junk past it"},
  };
  std::mt19937 rng(11);
  for (const Size& size : sizes) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ": " + row.fault);
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(size.w, size.h));
      FillEveryTile(mask, 255);
      int pastTheEnd = 0;
      ForEachPastTheEnd(mask, [&](int x, int y) {
        ++pastTheEnd;
        // Stripes of holes, so the edge tiles are not uniform.
        if (row.content != EContent::kCleared && (x + y) % 7 == 0) {
          mask.GetTile(x / 128, y / 128)->SetPixel(x & 127, y & 127, 0);
        }
      });
      ASSERT_GT(pastTheEnd, 0) << "the canvas must end inside its last tiles";
      if (row.content == EContent::kCleared) {
        for (int y = 0; y < size.h; ++y)
          for (int x = 0; x < size.w; ++x) mask.SetPixel(x, y, 0);
      } else if (row.content == EContent::kBlobs) {
        for (int i = 0; i < 60; ++i) {
          const int x0 = static_cast<int>(rng() % size.w), y0 = static_cast<int>(rng() % size.h);
          const int s = 1 + static_cast<int>(rng() % 40);
          for (int y = y0; y < y0 + s; ++y)
            for (int x = x0; x < x0 + s; ++x) mask.SetPixel(x, y, 0);
        }
      }
      CMangaAnts ants;
      BuildSelectionOutline(ants, mask);
      const std::vector<TEdge> edges = Edges(ants);
      const std::set<TEdge> expected = BruteForce(mask);
      if (row.content == EContent::kCleared) {
        ASSERT_TRUE(expected.empty());
      } else if (row.content == EContent::kFull) {
        ASSERT_EQ(expected.size(), 2u * (size.w + size.h));
      }
      EXPECT_EQ(std::set<TEdge>(edges.begin(), edges.end()), expected) << edges.size() << " segments";
    }
  }
}

TEST(SelectionOutline, RectangleBorder) {
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(50, 40));
  CMangaAnts ants;
  BuildRectOutline(ants, mask, 3, 4, 2, 1);
  EXPECT_EQ(Edges(ants), (std::vector<TEdge>{{3, 4, 0}, {3, 5, 0}, {4, 4, 0}, {4, 5, 0}, {3, 4, 1}, {5, 4, 1}}));
  EXPECT_EQ(ants.maskWidth, 50);
  EXPECT_EQ(ants.maskHeight, 40);
  // The same edges as the outline of that rectangle's mask.
  for (int y = 4; y < 5; ++y)
    for (int x = 3; x < 5; ++x) mask.SetPixel(x, y, 255);
  const std::vector<TEdge> rect = Edges(ants);
  EXPECT_EQ(std::set<TEdge>(rect.begin(), rect.end()), BruteForce(mask));
  BuildRectOutline(ants, mask, 0, 0, 0, 5);
  EXPECT_TRUE(ants.segments.empty());
}

}  // namespace
}  // namespace tesk
