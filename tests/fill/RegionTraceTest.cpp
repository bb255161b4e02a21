// Region tracing: the vertex tests, the traced outlines of small regions
// drawn as text, a region whose join leaves a diagonal contact behind at a
// vertex already passed (the walk used to circle for ever), and a seeded run
// over many regions whose outline, filled, must cover each one.
#include "fill/RegionTrace.h"

#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace regiontrace_test {

using TPoints = std::vector<CVector2<double>>;

// Rows of '#' (set) and '.' (clear).
void MaskOf(const std::vector<std::string>& rows, CImageTile1& mask) {
  EXPECT_TRUE(mask.Resize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] == '#') mask.SetPixel(static_cast<int>(x), static_cast<int>(y), true);
    }
  }
}

std::string Text(const TPoints& points) {
  std::string s;
  for (const CVector2<double>& p : points) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g)", p.x, p.y);
    s += buf;
  }
  return s;
}

// The four pixels around vertex (1, 1) as "ab/cd" and what the tests say.
TEST(RegionTraceTest, VertexTests) {
  struct Row {
    const char* block;
    int edges;
    int saddle;
  };
  const Row rows[] = {
      {"../..", 0, 0},
      {"##/##", 0, 0},
      {"#./..", kEdgeUp | kEdgeLeft, 0},
      {".#/..", kEdgeUp | kEdgeRight, 0},
      {"../#.", kEdgeDown | kEdgeLeft, 0},
      {"../.#", kEdgeRight | kEdgeDown, 0},
      {"##/..", kEdgeRight | kEdgeLeft, 0},
      {"#./#.", kEdgeUp | kEdgeDown, 0},
      {"#./.#", kEdgeUp | kEdgeRight | kEdgeDown | kEdgeLeft, 1},
      {".#/#.", kEdgeUp | kEdgeRight | kEdgeDown | kEdgeLeft, 2},
      {"##/#.", kEdgeRight | kEdgeDown, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.block);
    const std::string b = row.block;
    CImageTile1 mask;
    MaskOf({b.substr(0, 2), b.substr(3, 2)}, mask);
    EXPECT_EQ(GetBoundaryEdges(mask, 1, 1, true), row.edges);
    EXPECT_EQ(ClassifySaddleVertex(mask, 1, 1, true), row.saddle);
  }
  CImageTile1 one;
  MaskOf({"#"}, one);
  EXPECT_EQ(GetBoundaryEdges(one, 1, 1, true), kEdgeUp | kEdgeLeft) << "pixels outside the mask read 0";
}

// The start is the top-left corner of the region's topmost pixel and is part
// of the outline, wherever the press was.
TEST(RegionTraceTest, OutlinesOfSmallRegions) {
  struct Row {
    const char* what;
    std::vector<std::string> rows;
    int x, y;
    const char* points;
  };
  const Row rows[] = {
      {"one pixel: its square, one jog collapsed", {"...", ".#.", "..."}, 1, 1, "(1.5,1)(2,2)(1,2)"},
      {"rectangle pressed mid-side", {"....", ".###", ".###", "...."}, 2, 2, "(1,1)(4,1)(4,3)(1,3)"},
      {"rectangle pressed in its top-left pixel", {"....", ".###", ".###", "...."}, 1, 1, "(1,1)(4,1)(4,3)(1,3)"},
      {"region on the right and bottom edges", {"...", ".##", ".##"}, 2, 2, "(1,1)(3,1)(3,3)(1,3)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CImageTile1 mask;
    MaskOf(row.rows, mask);
    TPoints points;
    ASSERT_TRUE(TraceRegionOutline(mask, row.x, row.y, points, true));
    EXPECT_EQ(Text(points), row.points);
  }
  {
    SCOPED_TRACE("the staircase of a right triangle becomes its hypotenuse; the corner stays");
    CImageTile1 tri;
    ASSERT_TRUE(tri.Resize(10, 10));
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x <= y; ++x) tri.SetPixel(x, y, true);
    }
    TPoints points;
    ASSERT_TRUE(TraceRegionOutline(tri, 0, 5, points, false));
    EXPECT_EQ(Text(points), "(0.5,0)(8.5,8)(9.5,9)(10,10)(0,10)");
  }
  {
    SCOPED_TRACE("a press on a clear pixel: false, nothing appended, the mask unchanged");
    CImageTile1 mask;
    MaskOf({"#.", ".#"}, mask);
    TPoints points{{7.0, 7.0}};
    EXPECT_FALSE(TraceRegionOutline(mask, 1, 0, points, true));
    EXPECT_EQ(points.size(), 1u);
    EXPECT_FALSE(mask.GetPixel(1, 0));
    EXPECT_FALSE(TraceRegionOutline(mask, 5, 5, points, true)) << "outside the mask";
  }
  {
    SCOPED_TRACE("points are appended to what the list held");
    CImageTile1 mask;
    MaskOf({"##", "##"}, mask);
    TPoints points{{7.0, 7.0}};
    ASSERT_TRUE(TraceRegionOutline(mask, 0, 0, points, false));
    EXPECT_EQ(Text(points), "(7,7)(0,0)(2,0)(2,2)(0,2)");
  }
}

// Pixel centres inside the closed polygon under the non-zero rule, over a
// box of w x h pixels: one scanline per row, crossings with their direction.
std::vector<std::uint8_t> FillPolygon(const TPoints& poly, int w, int h) {
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(w) * h, 0);
  const std::size_t n = poly.size();
  for (int y = 0; y < h; ++y) {
    const double yc = y + 0.5;
    std::vector<std::pair<double, int>> crossings;
    for (std::size_t i = 0; i < n; ++i) {
      const CVector2<double>& a = poly[i];
      const CVector2<double>& b = poly[(i + 1) % n];
      if ((a.y <= yc) == (b.y <= yc)) continue;
      crossings.emplace_back(a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x), b.y > a.y ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    std::size_t k = 0;
    int winding = 0;
    for (int x = 0; x < w; ++x) {
      while (k < crossings.size() && crossings[k].first < x + 0.5) winding += crossings[k++].second;
      inside[static_cast<std::size_t>(y) * w + x] = winding != 0;
    }
  }
  return inside;
}

// A region in a w x h field, as the fill would leave it: one 4-connected part.
struct TRegion {
  int w = 0, h = 0;
  std::vector<std::uint8_t> in;
  int x = 0, y = 0;  // a pixel of it
  bool At(int px, int py) const {
    return px >= 0 && py >= 0 && px < w && py < h && in[static_cast<std::size_t>(py) * w + px] != 0;
  }
};

// Keeps only the 4-connected part of (x, y).
void KeepComponent(TRegion& r) {
  std::vector<std::uint8_t> keep(r.in.size(), 0);
  std::vector<std::pair<int, int>> stack{{r.x, r.y}};
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    if (!r.At(px, py) || keep[static_cast<std::size_t>(py) * r.w + px]) continue;
    keep[static_cast<std::size_t>(py) * r.w + px] = 1;
    stack.insert(stack.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
  }
  r.in.swap(keep);
}

// Blobs, rings, noise full of saddles and one-pixel paths that touch
// themselves at corners.
TRegion MakeRegion(std::mt19937& rng, int kind) {
  TRegion r;
  r.w = 2 + static_cast<int>(rng() % 15);
  r.h = 2 + static_cast<int>(rng() % 15);
  r.in.assign(static_cast<std::size_t>(r.w) * r.h, 0);
  const auto set = [&](int px, int py) {
    if (px >= 0 && py >= 0 && px < r.w && py < r.h) r.in[static_cast<std::size_t>(py) * r.w + px] = 1;
  };
  r.x = static_cast<int>(rng() % r.w);
  r.y = static_cast<int>(rng() % r.h);
  switch (kind) {
    case 0: {  // blob grown from the start
      set(r.x, r.y);
      const int n = static_cast<int>(rng() % (r.w * r.h));
      for (int i = 0; i < n; ++i) {
        const int px = static_cast<int>(rng() % r.w), py = static_cast<int>(rng() % r.h);
        if (r.At(px - 1, py) || r.At(px + 1, py) || r.At(px, py - 1) || r.At(px, py + 1)) set(px, py);
      }
      break;
    }
    case 1: {  // ring with ragged edges, pressed anywhere on it
      const int t = 1 + static_cast<int>(rng() % 3);
      for (int py = 0; py < r.h; ++py) {
        for (int px = 0; px < r.w; ++px) {
          const bool band = px < t || py < t || px >= r.w - t || py >= r.h - t;
          if (band != (rng() % 9 == 0)) set(px, py);
        }
      }
      r.x = static_cast<int>(rng() % r.w);
      r.y = rng() % 2 ? 0 : r.h - 1;
      set(r.x, r.y);
      break;
    }
    case 2: {  // noise: many diagonal contacts
      for (auto& v : r.in) v = rng() % 100 < 60;
      set(r.x, r.y);
      break;
    }
    default: {  // a one-pixel path
      int px = r.x, py = r.y;
      set(px, py);
      const int n = static_cast<int>(rng() % (3 * r.w * r.h));
      for (int i = 0; i < n; ++i) {
        const int d = static_cast<int>(rng() % 4);
        const int nx = px + (d == 0) - (d == 1), ny = py + (d == 2) - (d == 3);
        if (nx < 0 || ny < 0 || nx >= r.w || ny >= r.h) continue;
        px = nx;
        py = ny;
        set(px, py);
      }
      break;
    }
  }
  KeepComponent(r);
  return r;
}

// The region with its holes: every pixel that no path of 4-steps through
// pixels outside the region joins to the field's border.
std::vector<std::uint8_t> WithHoles(const TRegion& r) {
  std::vector<std::uint8_t> outside(r.in.size(), 0);
  std::vector<std::pair<int, int>> stack;
  for (int px = 0; px < r.w; ++px) stack.insert(stack.end(), {{px, 0}, {px, r.h - 1}});
  for (int py = 0; py < r.h; ++py) stack.insert(stack.end(), {{0, py}, {r.w - 1, py}});
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    if (px < 0 || py < 0 || px >= r.w || py >= r.h) continue;
    const std::size_t k = static_cast<std::size_t>(py) * r.w + px;
    if (r.in[k] || outside[k]) continue;
    outside[k] = 1;
    stack.insert(stack.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
  }
  for (auto& v : outside) v = !v;
  return outside;
}

// The traced outline, filled, covers every pixel that lies inside the region
// with its holes (all eight neighbours in it); unsmoothed, it covers nothing
// farther than a pixel from it (smoothing may pull the inner corner of a
// one-pixel arm further in). The mask keeps the region.
void ExpectOutlineCovers(const TRegion& r, bool smooth) {
  CImageTile1 mask;
  ASSERT_TRUE(mask.Resize(r.w, r.h));
  for (int py = 0; py < r.h; ++py) {
    for (int px = 0; px < r.w; ++px) {
      if (r.At(px, py)) mask.SetPixel(px, py, true);
    }
  }
  const std::vector<std::uint8_t> filled = WithHoles(r);
  const auto inFilled = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < r.w && py < r.h && filled[static_cast<std::size_t>(py) * r.w + px] != 0;
  };
  TPoints points;
  ASSERT_TRUE(TraceRegionOutline(mask, r.x, r.y, points, smooth));
  ASSERT_GE(points.size(), 3u);
  const std::vector<std::uint8_t> covered = FillPolygon(points, r.w, r.h);
  for (int py = 0; py < r.h; ++py) {
    for (int px = 0; px < r.w; ++px) {
      bool inner = true, near = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          inner = inner && inFilled(px + dx, py + dy);
          near = near || inFilled(px + dx, py + dy);
        }
      }
      const bool c = covered[static_cast<std::size_t>(py) * r.w + px] != 0;
      // Plain tests first: the assertions' messages cost more than the trace.
      if (inner && !c) FAIL() << "inner pixel " << px << "," << py << " left out: " << Text(points);
      if (!smooth && !near && c) FAIL() << "pixel " << px << "," << py << " far from the region covered: " << Text(points);
      if (r.At(px, py) && !mask.GetPixel(px, py)) FAIL() << "region pixel " << px << "," << py << " cleared";
    }
  }
}

// The join of the corner contact at vertex (2, 3) fills pixel (2, 2), which
// makes a new contact at vertex (3, 2), between the pixels (3, 1) and (2, 2),
// in a row a single pass has already left. Left there, it gave a vertex of
// four edges from which the walk ran round a small loop without its start.
TEST(RegionTraceTest, AContactLeftBehindByAJoinIsJoinedToo) {
  CImageTile1 mask;
  MaskOf({"####",
          ".#.#",
          "##..",
          "#.##",
          "####"},
         mask);
  TRegion r;
  r.w = 4;
  r.h = 5;
  r.x = 3;
  r.y = 4;
  for (int py = 0; py < 5; ++py) {
    for (int px = 0; px < 4; ++px) r.in.push_back(mask.GetPixel(px, py) ? 1 : 0);
  }
  ExpectOutlineCovers(r, true);
  ExpectOutlineCovers(r, false);
}

// A ring is traced round its outside, so the object covers what was pressed
// (its hole filled with it), also when the press lies just above the hole.
TEST(RegionTraceTest, ARingIsTracedRoundItsOutside) {
  CImageTile1 mask;
  MaskOf({"#########",
          "#########",
          "#########",
          "###...###",
          "###...###",
          "###...###",
          "#########",
          "#########",
          "#########"},
         mask);
  TPoints points;
  ASSERT_TRUE(TraceRegionOutline(mask, 4, 2, points, true));
  EXPECT_EQ(Text(points), "(0,0)(9,0)(9,9)(0,9)");
}

TEST(RegionTraceTest, SeededRegionsTraceInBoundedTimeAndAreCovered) {
  std::mt19937 rng(10111);
  int traced = 0;
  for (int i = 0; i < 10000; ++i) {
    const int kind = i % 4;
    const TRegion r = MakeRegion(rng, kind);
    ExpectOutlineCovers(r, i % 8 < 4);
    if (::testing::Test::HasFatalFailure()) {
      std::string art;
      for (int py = 0; py < r.h; ++py) {
        for (int px = 0; px < r.w; ++px) art += r.At(px, py) ? '#' : '.';
        art += '\n';
      }
      ADD_FAILURE() << "region " << i << " kind " << kind << " pressed " << r.x << "," << r.y << "\n" << art;
      return;
    }
    ++traced;
  }
  EXPECT_EQ(traced, 10000);
}

}  // namespace regiontrace_test
}  // namespace tesk
