// Scaled drawing of tiled images onto 32-bit images: every depth against the
// 16.16 walk written out per pixel, scale 1 against the unscaled blits,
// clipping at every edge, refused rectangles, absent tiles, the dirty
// rectangle, the sampling offset and sources wider than 32,767 pixels.
#include "image/ScaledTileBlt.h"

#include "image/CBltTable.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/RowKernels.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::TLevelGuard;

// Destination and source rectangles in the argument order of the draws.
struct TArgs {
  double dx, dy, dw, dh;
  double sx, sy, sw, sh;
};

template <class T>
struct Depth;
template <>
struct Depth<CImageTile32> {
  static bool Draw(const TBltInfo32& info, CImage32& dst, const TArgs& a, const CImageTile32& src) {
    return DrawImageScaled32(info, dst, a.dx, a.dy, a.dw, a.dh, src, a.sx, a.sy, a.sw, a.sh);
  }
  static bool DrawPart(const TBltInfo32& info, CImage32& dst, const TTargetInFrame& place, const TArgs& a,
                       const CImageTile32& src) {
    return DrawImageScaled32(info, dst, place, a.dx, a.dy, a.dw, a.dh, src, a.sx, a.sy, a.sw, a.sh);
  }
  static bool Unscaled(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src, int sx, int sy,
                       int w, int h) {
    return CImage32::BltRectFromTile32(info, dst, dx, dy, src, sx, sy, w, h);
  }
  // One sampled pixel through the stretched kernel.
  static void BlendOne(const TBltInfo32& info, std::uint32_t& d, std::uint32_t s) {
    StretchRow32(info, &s, &d, 0, 1, 0, 1, 1 << 16);
  }
  static std::uint32_t Random(std::mt19937& g) { return g() % 4 == 0 ? 0u : g(); }
  static std::uint32_t Ink() { return 0xFF204080u; }
  // Ops besides 12 and 25; 0 and 22 change the target where the source is 0.
  static std::vector<int> MoreOps() { return {0, 4, 13, 22}; }
  // Ops that StretchRow32 and BlendRow32 compute alike (the stretched
  // source-over has its own rounding and transparent-target rule).
  static std::vector<int> UnscaledOps() { return {0, 12, 13, 14, 21, 22, 23}; }
};
template <>
struct Depth<CImageTile8> {
  static bool Draw(const TBltInfo32& info, CImage32& dst, const TArgs& a, const CImageTile8& src) {
    return DrawImageScaled8(info, dst, a.dx, a.dy, a.dw, a.dh, src, a.sx, a.sy, a.sw, a.sh);
  }
  static bool DrawPart(const TBltInfo32& info, CImage32& dst, const TTargetInFrame& place, const TArgs& a,
                       const CImageTile8& src) {
    return DrawImageScaled8(info, dst, place, a.dx, a.dy, a.dw, a.dh, src, a.sx, a.sy, a.sw, a.sh);
  }
  static bool Unscaled(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile8& src, int sx, int sy,
                       int w, int h) {
    return CImage32::BltRectFromTile8(info, dst, dx, dy, src, sx, sy, w, h);
  }
  static void BlendOne(const TBltInfo32& info, std::uint32_t& d, std::uint8_t s) {
    StretchRow8To32(info, &s, &d, 0, 1, 0, 1, 1 << 16);
  }
  static std::uint8_t Random(std::mt19937& g) { return g() % 4 == 0 ? 0 : static_cast<std::uint8_t>(g()); }
  static std::uint8_t Ink() { return 200; }
  // 18 paints where the source is 0.
  static std::vector<int> MoreOps() { return {4, 14, 18}; }
  // The unscaled kernel paints a colour of 0 as opaque black: the records
  // here carry a colour.
  static std::vector<int> UnscaledOps() { return {4, 12, 14, 18, 21, 22, 25}; }
};
template <>
struct Depth<CImageTile1> {
  static bool Draw(const TBltInfo32& info, CImage32& dst, const TArgs& a, const CImageTile1& src) {
    return DrawImageScaled1(info, dst, a.dx, a.dy, a.dw, a.dh, src, a.sx, a.sy, a.sw, a.sh);
  }
  static bool DrawPart(const TBltInfo32& info, CImage32& dst, const TTargetInFrame& place, const TArgs& a,
                       const CImageTile1& src) {
    return DrawImageScaled1(info, dst, place, a.dx, a.dy, a.dw, a.dh, src, a.sx, a.sy, a.sw, a.sh);
  }
  static bool Unscaled(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile1& src, int sx, int sy,
                       int w, int h) {
    return CImage32::BltFromTile1(info, dst, dx, dy, src, sx, sy, w, h);
  }
  static void BlendOne(const TBltInfo32& info, std::uint32_t& d, bool s) {
    const std::uint8_t bit = s ? 1 : 0;
    StretchRow1To32(info, &bit, &d, 0, 1, 0, 1, 1 << 16);
  }
  static bool Random(std::mt19937& g) { return g() % 3 == 0; }
  static bool Ink() { return true; }
  // 0 paints white where the bit is clear, 22 erases alpha there.
  static std::vector<int> MoreOps() { return {0, 3, 22}; }
  static std::vector<int> UnscaledOps() { return {0, 3, 12, 13, 14, 21, 22, 23, 25}; }
};

TBltInfo32 Info(int op, int opacity = 255, bool bias = false) {
  TBltInfo32 info;
  info.op = static_cast<std::int8_t>(op);
  info.opacity = static_cast<std::uint8_t>(opacity);
  info.paintColor = 0xC0336699u;
  info.sampleBias = bias ? 1 : 0;
  return info;
}

// 300 x 260 (three by three tiles): five tiles inked at random (a quarter or
// more of their pixels 0), tile (2, 1) present but empty, the rest absent.
template <class T>
void MakeSparse(T& img, std::uint32_t seed) {
  ASSERT_TRUE(img.Resize(300, 260));
  std::mt19937 g(seed);
  const int inked[][2] = {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}};
  for (const auto& t : inked) {
    for (int y = t[1] * 128; y < std::min(t[1] * 128 + 128, img.GetHeight()); ++y) {
      for (int x = t[0] * 128; x < std::min(t[0] * 128 + 128, img.GetWidth()); ++x) {
        img.SetPixel(x, y, Depth<T>::Random(g));
      }
    }
  }
  ASSERT_NE(img.GetOrCreateTile(2, 1), nullptr);
  ASSERT_EQ(img.GetTile(1, 0), nullptr);
}

// 160 x 120 of any words: opaque, transparent and partly transparent.
CImage32 MakeTarget(std::uint32_t seed, int w = 160, int h = 120) {
  CImage32 img(w, h);
  std::mt19937 g(seed);
  for (auto& p : img.Pixels()) {
    const std::uint32_t a = g() % 3 == 0 ? 255u : g() % 2 == 0 ? 0u : g() & 255u;
    p = (a << 24) | (g() & 0xFFFFFFu);
  }
  return img;
}

// "" when equal, else the first pixel that differs. With transparentAlike,
// two pixels of alpha 0 count as equal whatever their colour bytes.
std::string Difference(const CImage32& got, const CImage32& want, bool transparentAlike = false) {
  if (got.GetWidth() != want.GetWidth() || got.GetHeight() != want.GetHeight()) return "sizes differ";
  for (int y = 0; y < got.GetHeight(); ++y) {
    for (int x = 0; x < got.GetWidth(); ++x) {
      const std::uint32_t g = got.GetPixel(x, y), w = want.GetPixel(x, y);
      if (g != w && !(transparentAlike && (g >> 24) == 0 && (w >> 24) == 0)) {
        std::ostringstream s;
        s << "pixel " << x << "," << y << ": " << std::hex << got.GetPixel(x, y) << " want " << want.GetPixel(x, y);
        return s.str();
      }
    }
  }
  return "";
}

// The walk written out per pixel: destination pixel (x0 + i, y0 + j) of the
// clipped rectangles blends the source pixel at column (posX + i x stepX) >>
// 16 and row (posY + j x stepY) >> 16, held inside the source rectangle
// (at least one pixel from its start), where posX = trunc(65536 sx) + bias and stepX = trunc(65536 sw / dw). An
// absent tile reads as 0 and is blended like any other pixel.
template <class T>
CImage32 Reference(const TBltInfo32& info, const CImage32& target, const TArgs& a, const T& src) {
  CImage32 out(target);
  TScaledCopyRect r{a.sx, a.sy, a.sw, a.sh, a.dx, a.dy, a.dw, a.dh};
  if (!ClipScaledCopyRect(src.GetSize(), target.GetSize(), r)) return out;
  const auto fixed = [](double v) { return static_cast<std::int64_t>(v * 65536.0); };
  const std::int64_t bias = info.sampleBias != 0 ? 512 : 0;
  const auto end = [](double start, double extent, int side) {
    return std::min(side, static_cast<int>(std::max(std::ceil(start + extent), std::floor(start) + 1)));
  };
  const int colEnd = end(r.sx, r.sw, src.GetWidth());
  const int rowEnd = end(r.sy, r.sh, src.GetHeight());
  for (int j = 0; j < static_cast<int>(r.dh); ++j) {
    const auto row = std::min<std::int64_t>((fixed(r.sy) + bias + j * fixed(r.scaleY)) >> 16, rowEnd - 1);
    for (int i = 0; i < static_cast<int>(r.dw); ++i) {
      const auto col = std::min<std::int64_t>((fixed(r.sx) + bias + i * fixed(r.scaleX)) >> 16, colEnd - 1);
      std::uint32_t* d = out.GetPtr(static_cast<int>(r.dx) + i, static_cast<int>(r.dy) + j);
      if (d) Depth<T>::BlendOne(info, *d, src.GetPixel(static_cast<int>(col), static_cast<int>(row)));
    }
  }
  return out;
}

// Every pixel that differs between the images lies in the rectangle.
bool ChangesInside(const CImage32& after, const CImage32& before, const NRECT& r) {
  for (int y = 0; y < after.GetHeight(); ++y) {
    for (int x = 0; x < after.GetWidth(); ++x) {
      if (after.GetPixel(x, y) != before.GetPixel(x, y) && !r.Contains(x, y)) return false;
    }
  }
  return true;
}

template <class T>
class ScaledTileBltTest : public ::testing::Test {};
using SourceDepths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(ScaledTileBltTest, SourceDepths);

TYPED_TEST(ScaledTileBltTest, MatchesThePerPixelWalk) {
  struct Case {
    TArgs a;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{5, 4, 150, 120, 10, 20, 250, 200}, "scale 0.6, cut at the bottom"},
      {{20, 10, 120, 100, 100, 90, 120, 100}, "scale 1 across absent and empty tiles"},
      {{20, 10, 100, 100, 130, 10, 100, 100}, "scale 1 over an absent tile only"},
      {{5, 5, 60, 100, 0, 128, 120, 128}, "scales 0.5 and 0.78 over an absent tile only"},
      {{10, 8, 140, 100, 120, 100, 70, 50}, "scale 2: each source row serves two target rows"},
      {{30, 20, 75, 65, 0, 0, 300, 260}, "scale 0.25, the whole source"},
      {{7.6, 3.3, 101.7, 88.4, 33.3, 17.75, 140.5, 90.2}, "fractional rectangles, scales 0.72 and 0.98"},
      {{0.5, 1.25, 150.3, 110.8, 127.6, 125.3, 20.5, 15.25}, "fractional, scale 7.3 across a tile corner"},
      {{0, 0, 100, 75, -40, -30, 200, 150}, "source rectangle over the near source edges"},
      {{10, 10, 140, 105, 200, 180, 200, 150}, "source rectangle over the far source edges"},
      {{-35.5, -20.25, 200, 160, 50, 40, 250, 200}, "destination over every target edge"},
  };
  std::vector<int> ops = {12, 25};
  for (int op : Depth<TypeParam>::MoreOps()) ops.push_back(op);
  TypeParam src;
  MakeSparse(src, 7);
  const CImage32 target = MakeTarget(8);
  CImage32 denseSrc(src.GetWidth(), src.GetHeight());
  if constexpr (TypeParam::kIs32) {
    for (int y = 0; y < src.GetHeight(); ++y) {
      for (int x = 0; x < src.GetWidth(); ++x) denseSrc.SetPixel(x, y, src.GetPixel(x, y));
    }
  }
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    for (int op : ops) {
      for (const int opacity : {255, 200}) {
        for (const bool bias : {false, true}) {
          SCOPED_TRACE(::testing::Message() << c.what << ", op " << op << ", opacity " << opacity << ", bias " << bias);
          const TBltInfo32 info = Info(op, opacity, bias);
          CImage32 got(target);
          GetBltDirtyRect().Set(0, 0, 1, 1);
          ASSERT_TRUE(Depth<TypeParam>::Draw(info, got, c.a, src));
          // Skipping a row of absent tiles leaves the colour bytes of
          // transparent pixels that the 32-bit source-over would clear.
          const bool alike = TypeParam::kIs32 && op == 25;
          EXPECT_EQ(Difference(got, Reference(info, target, c.a, src), alike), "");
          EXPECT_TRUE(ChangesInside(got, target, GetBltDirtyRect())) << "a changed pixel outside the dirty rectangle";
          if constexpr (TypeParam::kIs32) {
            // The plain image's stretch blit walks the same way.
            CImage32 plain(target);
            ASSERT_TRUE(plain.StretchBltRect(info, c.a.dx, c.a.dy, c.a.dw, c.a.dh, denseSrc, c.a.sx, c.a.sy, c.a.sw,
                                             c.a.sh));
            EXPECT_EQ(Difference(got, plain, alike), "") << "differs from CImage32::StretchBltRect";
          }
        }
      }
    }
  }
}

TYPED_TEST(ScaledTileBltTest, ScaleOneAtWholePositionsEqualsTheUnscaledBlit) {
  struct Case {
    int dx, dy, sx, sy, w, h;
    const char* what;
  };
  const std::vector<Case> cases = {
      {12, 9, 100, 90, 130, 100, "inside both, across absent and empty tiles"},
      {-30, -20, 0, 0, 120, 90, "over the target's near edges"},
      {90, 70, 150, 150, 120, 90, "over the target's far edges"},
      {5, 5, -20, -15, 100, 80, "over the source's near edges"},
      {0, 0, 250, 220, 100, 80, "over the source's far edges"},
  };
  TypeParam src;
  MakeSparse(src, 21);
  const CImage32 target = MakeTarget(22);
  ASSERT_FALSE(Depth<TypeParam>::UnscaledOps().empty());
  for (const std::uint32_t level : testing::kLevels) {
    TLevelGuard guard(level);
    for (int op : Depth<TypeParam>::UnscaledOps()) {
      for (const Case& c : cases) {
        for (const bool bias : {false, true}) {
          SCOPED_TRACE(::testing::Message() << c.what << ", level " << level << ", op " << op << ", bias " << bias);
          const TBltInfo32 info = Info(op, 200, bias);
          CImage32 unscaled(target);
          ASSERT_TRUE(Depth<TypeParam>::Unscaled(info, unscaled, c.dx, c.dy, src, c.sx, c.sy, c.w, c.h));
          const NRECT unscaledDirty = GetBltDirtyRect();
          CImage32 scaled(target);
          const TArgs a{double(c.dx), double(c.dy), double(c.w), double(c.h),
                        double(c.sx), double(c.sy), double(c.w), double(c.h)};
          ASSERT_TRUE(Depth<TypeParam>::Draw(info, scaled, a, src));
          EXPECT_EQ(Difference(scaled, unscaled), "");
          EXPECT_EQ(GetBltDirtyRect(), unscaledDirty) << "rows skipped or reported differently";
        }
      }
    }
  }
}

// With scales that are powers of two and whole positions every 16.16 value
// is exact, so a draw cut at an edge must give what the same draw onto a
// larger target gives inside the smaller one.
TYPED_TEST(ScaledTileBltTest, ClipsAtEveryEdgeLikeALargerTarget) {
  struct Case {
    double dx, dy;
    const char* what;
  };
  const std::vector<Case> cases = {
      {-37, 5, "left"}, {5, -29, "top"}, {20, 5, "right"}, {5, 20, "bottom"}, {-15, -15, "every"},
  };
  constexpr int kMargin = 128;
  TypeParam src;
  MakeSparse(src, 31);
  const CImage32 target = MakeTarget(32, 40, 30);
  CImage32 large(target.GetWidth() + 2 * kMargin, target.GetHeight() + 2 * kMargin);
  for (int y = 0; y < target.GetHeight(); ++y) {
    for (int x = 0; x < target.GetWidth(); ++x) large.SetPixel(x + kMargin, y + kMargin, target.GetPixel(x, y));
  }
  ASSERT_FALSE(cases.empty());
  for (const double scale : {0.25, 0.5, 1.0, 2.0}) {
    // From (16, 8): 70 x 60 target pixels at 0.25, 120 x 100 at the others.
    const double sw = std::min(280.0, 120 / scale);
    const double sh = std::min(240.0, 100 / scale);
    for (const Case& c : cases) {
      for (int op : {12, 25}) {
        SCOPED_TRACE(::testing::Message() << "over the " << c.what << " edge, scale " << scale << ", op " << op);
        const TArgs cut{c.dx, c.dy, sw * scale, sh * scale, 16, 8, sw, sh};
        TArgs moved = cut;
        moved.dx += kMargin;
        moved.dy += kMargin;
        const TBltInfo32 info = Info(op, 200, true);
        CImage32 got(target);
        ASSERT_TRUE(Depth<TypeParam>::Draw(info, got, cut, src));
        CImage32 want(large);
        ASSERT_TRUE(Depth<TypeParam>::Draw(info, want, moved, src));
        CImage32 inside(target.GetWidth(), target.GetHeight());
        for (int y = 0; y < target.GetHeight(); ++y) {
          for (int x = 0; x < target.GetWidth(); ++x) inside.SetPixel(x, y, want.GetPixel(x + kMargin, y + kMargin));
        }
        EXPECT_EQ(Difference(got, inside), "");
        EXPECT_NE(Difference(got, target), "") << "the case draws nothing";
      }
    }
  }
}

// A part of a picture drawn alone gets the pixels the whole picture has
// there, wherever the part lies: the walk starts where the whole one does,
// not where the part's clipping would put it.
TYPED_TEST(ScaledTileBltTest, APartOfTheFrameGetsTheWholeFramesPixels) {
  TypeParam src;
  MakeSparse(src, 11);
  const TBltInfo32 info = Info(12, 255, true);
  const TArgs draws[] = {{-13.4, 7.25, 180.0, 156.0, 0, 0, 300, 260},   // 0.6
                         {20.5, -31.75, 599.0, 519.0, 3, 1, 297, 258},  // about 2
                         {5.0, 9.0, 90.0, 78.0, 0, 0, 300, 260}};       // 0.3
  const NRECT parts[] = {{0, 0, 37, 23}, {61, 47, 29, 31}, {117, 3, 43, 90}, {150, 110, 10, 10}};
  for (const TArgs& a : draws) {
    CImage32 whole = MakeTarget(3);
    const CImage32 before(whole);
    Depth<TypeParam>::Draw(info, whole, a, src);
    for (const NRECT& r : parts) {
      CImage32 part(r.width, r.height);
      part.BltCopyRect(0, 0, before, r.x, r.y, r.width, r.height);
      Depth<TypeParam>::DrawPart(info, part, TTargetInFrame{r.x, r.y, whole.GetSize()}, a, src);
      CImage32 want(r.width, r.height);
      want.BltCopyRect(0, 0, whole, r.x, r.y, r.width, r.height);
      EXPECT_EQ(Difference(part, want), "") << "draw at " << a.dx << ", part at " << r.x << ", " << r.y;
    }
  }
}

TYPED_TEST(ScaledTileBltTest, RefusesEmptyNonFiniteAndOutsideRectangles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    TArgs a;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 50, 0, 0, 100, 100}, "destination width 0"},
      {{0, 0, 50, 0, 0, 0, 100, 100}, "destination height 0"},
      {{60, 40, -50, 50, 0, 0, 100, 100}, "negative destination width"},
      {{0, 0, 50, 50, 0, 0, 0, 100}, "source width 0"},
      {{0, 0, 50, 50, 0, 0, 100, -1}, "negative source height"},
      {{nan, 0, 50, 50, 0, 0, 100, 100}, "NaN destination x"},
      {{0, 0, 50, nan, 0, 0, 100, 100}, "NaN destination height"},
      {{0, 0, 50, 50, 0, nan, 100, 100}, "NaN source y"},
      {{0, 0, inf, 50, 0, 0, 100, 100}, "infinite destination width"},
      {{0, 0, 50, 50, -inf, 0, 100, 100}, "infinite source x"},
      {{160, 0, 50, 50, 0, 0, 100, 100}, "right of the target"},
      {{0, -50, 50, 50, 0, 0, 100, 100}, "above the target"},
      {{-80.5, 0, 80.5, 50, 0, 0, 100, 100}, "ends on the target's left edge"},
      {{0, 0, 50, 50, 300, 0, 100, 100}, "right of the source"},
      {{0, 0, 50, 50, 0, -100, 100, 100}, "above the source"},
  };
  TypeParam src;
  MakeSparse(src, 41);
  const CImage32 target = MakeTarget(42);
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    for (int op : {0, 25}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", op " << op);
      CImage32 got(target);
      GetBltDirtyRect().Set(1, 2, 3, 4);
      EXPECT_FALSE(Depth<TypeParam>::Draw(Info(op), got, c.a, src));
      EXPECT_EQ(Difference(got, target), "");
      EXPECT_TRUE(GetBltDirtyRect().IsEmpty()) << "the dirty rectangle of an earlier blit is left";
    }
  }
  // Images without pixels.
  TypeParam unsized;
  CImage32 got(target);
  EXPECT_FALSE(Depth<TypeParam>::Draw(Info(0), got, TArgs{0, 0, 50, 50, 0, 0, 1, 1}, unsized));
  EXPECT_EQ(Difference(got, target), "");
}

TYPED_TEST(ScaledTileBltTest, AbsentTilesReadAsZero) {
  const CImage32 target = MakeTarget(51);
  TypeParam empty;
  ASSERT_TRUE(empty.Resize(300, 260));
  const TArgs a{10.5, 4, 130, 90.5, 20, 10, 250, 200};

  // Source-over of nothing: every row is skipped.
  CImage32 got(target);
  EXPECT_TRUE(Depth<TypeParam>::Draw(Info(25), got, a, empty));
  EXPECT_EQ(Difference(got, target), "");
  EXPECT_TRUE(GetBltDirtyRect().IsEmpty());

  // An op that changes the target where the source is 0 draws every row.
  const int op = TypeParam::kIs8 ? 18 : 0;
  EXPECT_TRUE(Depth<TypeParam>::Draw(Info(op), got, a, empty));
  EXPECT_EQ(Difference(got, Reference(Info(op), target, a, empty)), "");
  EXPECT_NE(Difference(got, target), "");
  EXPECT_EQ(GetBltDirtyRect(), NRECT(10, 4, 130 + 2, 91)) << "rows of absent tiles not reported";
}

// The last samples of a span can cross into the next tile: the sampled
// columns decide which segments are fetched and tested, not trunc(sx) and
// trunc(sw) (here 127 and 0, which would fetch nothing and skip the row).
TYPED_TEST(ScaledTileBltTest, FetchesTheTileThatOnlyTheLastSampleReaches) {
  TypeParam src;
  ASSERT_TRUE(src.Resize(300, 20));
  src.SetPixel(128, 5, Depth<TypeParam>::Ink());
  ASSERT_EQ(src.GetTile(0, 0), nullptr);
  const TArgs a{0, 0, 9, 1, 127.3, 5, 0.9, 1};  // samples 127.3 .. 128.1 in steps of 0.1
  const CImage32 target = MakeTarget(61, 9, 1);
  for (int op : {12, 25}) {
    SCOPED_TRACE(::testing::Message() << "op " << op);
    CImage32 got(target);
    ASSERT_TRUE(Depth<TypeParam>::Draw(Info(op), got, a, src));
    const CImage32 want = Reference(Info(op), target, a, src);
    EXPECT_EQ(Difference(got, want), "");
    EXPECT_NE(want.GetPixel(8, 0), target.GetPixel(8, 0)) << "the case does not reach column 128";
  }
}

TYPED_TEST(ScaledTileBltTest, DirtyRectangleHoldsTheRowsDrawn) {
  // 100 x 100 onto (0, 0, 50, 50): steps of 131072, pixel (i, j) from (2i, 2j).
  TypeParam full;
  ASSERT_TRUE(full.Resize(100, 100));
  std::mt19937 g(71);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) full.SetPixel(x, y, Depth<TypeParam>::Random(g));
  }
  const CImage32 target = MakeTarget(72);
  CImage32 got(target);
  ASSERT_TRUE(Depth<TypeParam>::Draw(Info(25), got, TArgs{0, 0, 50, 50, 0, 0, 100, 100}, full));
  EXPECT_EQ(GetBltDirtyRect(), NRECT(0, 0, 52, 50)) << "rows 0 .. 49, columns 0 .. 51 as the tracked blits give";
  for (int j = 0; j < 50; ++j) {
    for (int i = 0; i < 50; ++i) {
      std::uint32_t d = target.GetPixel(i, j);
      Depth<TypeParam>::BlendOne(Info(25), d, full.GetPixel(2 * i, 2 * j));
      ASSERT_EQ(got.GetPixel(i, j), d) << i << "," << j;
    }
  }
  EXPECT_EQ(got.GetPixel(50, 0), target.GetPixel(50, 0));
  EXPECT_EQ(got.GetPixel(0, 50), target.GetPixel(0, 50));

  // Tiles only in the second band (rows 128 .. 255): at a vertical scale of
  // 0.25 the target rows 5 + 32 .. 5 + 63 sample it, the others are skipped.
  TypeParam band;
  ASSERT_TRUE(band.Resize(300, 400));
  for (int x = 0; x < 300; x += 7) band.SetPixel(x, 128 + x % 128, Depth<TypeParam>::Ink());
  got = target;
  ASSERT_TRUE(Depth<TypeParam>::Draw(Info(25), got, TArgs{10, 5, 150, 100, 0, 0, 300, 400}, band));
  EXPECT_EQ(GetBltDirtyRect(), NRECT(10, 37, 152, 32));
  EXPECT_TRUE(ChangesInside(got, target, GetBltDirtyRect()));
  EXPECT_NE(Difference(got, target), "");
}

TYPED_TEST(ScaledTileBltTest, SamplingOffsetMovesEverySampleBy512) {
  // Ink where x + y is odd: odd columns along row 0, odd rows along column 0.
  TypeParam src;
  ASSERT_TRUE(src.Resize(40, 40));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      if ((x + y) % 2 == 1) src.SetPixel(x, y, Depth<TypeParam>::Ink());
    }
  }
  const CImage32 target = MakeTarget(82, 12, 12);
  constexpr double kBelowEdge = 65100 / 65536.0;  // 436 below a pixel edge in 16.16
  constexpr double kTiny = 1 / 512.0;
  struct Case {
    double start, extent;  // along the axis, from target pixel 0
    bool vertical, bias;
    int first;  // source pixel of target pixel 0; each further one a pixel on
    int last;   // source pixel of target pixel 9
    const char* what;
  };
  const std::vector<Case> cases = {
      {4 + kBelowEdge, 10, false, false, 4, 13, "columns without the offset"},
      {4 + kBelowEdge, 10, false, true, 5, 14, "the offset crosses a column edge"},
      {4 + kBelowEdge, 10, true, true, 5, 14, "the offset crosses a row edge"},
      {1 - kTiny, 9 + kTiny, false, false, 0, 9, "last column inside the rectangle"},
      {1 - kTiny, 9 + kTiny, false, true, 1, 9, "last sample 1/128 past the rectangle: its last column"},
      {1 - kTiny, 9 + kTiny, true, true, 1, 9, "last sample 1/128 past the rectangle: its last row"},
      {31 - kTiny, 9 + kTiny, true, true, 31, 39, "last sample past the image: its last row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Scale 1: the fractional extents still cover 10 target pixels.
    const TArgs a = c.vertical ? TArgs{0, 0, 1, c.extent, 0, c.start, 1, c.extent}
                               : TArgs{0, 0, c.extent, 1, c.start, 0, c.extent, 1};
    CImage32 got(target);
    ASSERT_TRUE(Depth<TypeParam>::Draw(Info(25, 255, c.bias), got, a, src));
    for (int i = 0; i < 10; ++i) {
      const int at = i == 9 ? c.last : c.first + i;
      const int x = c.vertical ? 0 : i, y = c.vertical ? i : 0;
      std::uint32_t d = target.GetPixel(x, y);
      Depth<TypeParam>::BlendOne(Info(25), d, c.vertical ? src.GetPixel(0, at) : src.GetPixel(at, 0));
      EXPECT_EQ(got.GetPixel(x, y), d) << "target pixel " << i << " should show source pixel " << at;
    }
  }
}

// Tiled images reach 79,104 pixels a side: 16.16 positions past 32,767
// columns need 64 bits, and a rectangle of any size must not overflow the
// steps.
TYPED_TEST(ScaledTileBltTest, StepsStayInRangeForAnySourceRectangle) {
  TypeParam wide;
  ASSERT_TRUE(wide.Resize(40000, 2));
  const auto ink = Depth<TypeParam>::Ink();
  for (const int x : {0, 20000, 39990, 39999}) wide.SetPixel(x, 0, ink);
  const CImage32 target = MakeTarget(91, 1000, 2);
  const auto blended = [&](int x, bool set, int y = 0) {
    std::uint32_t d = target.GetPixel(x, y);
    Depth<TypeParam>::BlendOne(Info(25), d, set ? ink : typename TypeParam::Pixel{});
    return d;
  };

  CImage32 got(target);
  ASSERT_TRUE(Depth<TypeParam>::Draw(Info(25), got, TArgs{0, 0, 1000, 1, 39000, 0, 1000, 1}, wide));
  EXPECT_EQ(got.GetPixel(990, 0), blended(990, true)) << "column 39,990 at 1:1";
  EXPECT_EQ(got.GetPixel(989, 0), blended(989, false));
  EXPECT_EQ(got.GetPixel(999, 0), blended(999, true));

  got = target;
  ASSERT_TRUE(Depth<TypeParam>::Draw(Info(25), got, TArgs{0, 0, 4, 1, 0, 0, 40000, 1}, wide));
  EXPECT_EQ(got.GetPixel(0, 0), blended(0, true));
  EXPECT_EQ(got.GetPixel(1, 0), blended(1, false)) << "column 10,000";
  EXPECT_EQ(got.GetPixel(2, 0), blended(2, true)) << "column 20,000";
  EXPECT_EQ(got.GetPixel(3, 0), blended(3, false)) << "column 30,000";

  // Source sides far beyond the image: one target pixel is left after
  // clipping, from the first column, with steps of 5e5 and 5e14 columns (past
  // 64-bit 16.16) held in range; at 1e300 nothing is left.
  for (const double side : {1e6, 1e15}) {
    SCOPED_TRACE(side);
    got = target;
    ASSERT_TRUE(Depth<TypeParam>::Draw(Info(25), got, TArgs{0, 0, 2, 2, 20000, 0, side, side}, wide));
    EXPECT_EQ(got.GetPixel(0, 0), blended(0, true));
    EXPECT_EQ(got.GetPixel(1, 0), target.GetPixel(1, 0));
    EXPECT_EQ(got.GetPixel(0, 1), target.GetPixel(0, 1));
  }
  got = target;
  EXPECT_FALSE(Depth<TypeParam>::Draw(Info(25), got, TArgs{0, 0, 2, 2, 20000, 0, 1e300, 1e300}, wide));
  EXPECT_EQ(Difference(got, target), "");
  // A vanishing source side repeats one column.
  got = target;
  ASSERT_TRUE(Depth<TypeParam>::Draw(Info(25), got, TArgs{0, 0, 1000, 2, 39990, 0, 1e-300, 1e-300}, wide));
  for (int x = 0; x < 1000; x += 111) {
    EXPECT_EQ(got.GetPixel(x, 0), blended(x, true)) << x;
    EXPECT_EQ(got.GetPixel(x, 1), blended(x, true, 1)) << x;
  }
}

}  // namespace
}  // namespace tesk
