// Tiled blits and fills: every op equals the plain-image blit of dense
// copies, tiles appear only for non-zero results, the tracked forms' dirty
// rectangle, self blits, FillAll and ApplyRowOp.
#include "image/CImageTile.h"

#include "image/CBltTable.h"
#include "image/kernels/CrossRowKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// Traits that let one test body run at the three depths: the dense image type to compare with, the
// ops to try, a random pixel and a blit info for an op.
template <class T>
struct Depth;
template <>
struct Depth<CImageTile32> {
  using Plain = CImage32;
  static std::vector<int> Ops() { return {0, 1, 2, 3, 4, 5, 6, 8, 12, 13, 14, 17, 21, 22, 23, 25}; }
  static std::uint32_t Random(std::mt19937& g) {
    // Alpha and colour come from two separate statements, which fixes the order of the draws.
    const std::uint32_t a = g() & 0xFFu;
    const std::uint32_t c = g() & 0xFFFFFFu;
    return (a << 24) | c;  // any colour, alpha 0 included
  }
  static TBltInfo32 Info(int op) {
    TBltInfo32 i;
    i.op = static_cast<std::int8_t>(op);
    // An opacity below 255 makes a blend that uses it leave a mix of source and destination, so a
    // dropped opacity changes pixels.
    i.opacity = 200;
    i.keyColor = 0xFF102030u;
    i.paintColor = 0xFF336699u;
    return i;
  }
};
template <>
struct Depth<CImageTile8> {
  using Plain = CImage8;
  static std::vector<int> Ops() { return {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 15, 25}; }
  static std::uint8_t Random(std::mt19937& g) { return static_cast<std::uint8_t>(g()); }
  static TBltInfo Info(int op) {
    TBltInfo i;
    i.op = static_cast<std::int8_t>(op);
    i.opacity = 200;
    // A random byte is 7 about once in 256 draws, so the 3000 writes to a whole inked tile include
    // about a dozen pixels with the key value.
    i.keyValue = 7;
    i.paintValue = 99;
    return i;
  }
};
template <>
struct Depth<CImageTile1> {
  using Plain = CImage1;
  static std::vector<int> Ops() { return {0, 1, 2, 3, 4, 7, 25}; }
  static bool Random(std::mt19937& g) { return (g() & 1u) != 0; }
  static TBltInfo Info(int op) {
    TBltInfo i;
    i.op = static_cast<std::int8_t>(op);
    return i;
  }
};

// A 700 x 500 image with a few tiles inked at random, one tile present but
// empty, and everything else absent.
template <class T>
void MakeSparse(T& img, std::mt19937& g) {
  // 700 x 500 gives 6 x 4 tiles. The last column holds 60 image pixels across (700 - 640) and the
  // last row 116 down (500 - 384), so partial tiles take part in each test that uses this image.
  ASSERT_TRUE(img.Resize(700, 500));
  std::bernoulli_distribution ink(0.05);
  int inked = 0;
  for (int ty = 0; ty < img.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < img.GetTilesAcross(); ++tx) {
      // The second condition inks diagonal tiles until two are done, so a run of unlucky draws
      // can't leave the image empty. Tile (0, 0) is therefore inked in each image.
      if (!ink(g) && !(inked < 2 && tx == ty)) continue;
      ++inked;
      // A tile has 16384 pixels, so 3000 writes leave most of them 0 and mix ink with gaps.
      // Positions past the image's end are ignored by SetPixel. The order in which the arguments
      // draw from g is unspecified in C++, so tests must not expect ink at particular places.
      for (int i = 0; i < 3000; ++i) {
        img.SetPixel(tx * 128 + static_cast<int>(g() % 128), ty * 128 + static_cast<int>(g() % 128),
                     Depth<T>::Random(g));
      }
    }
  }
  // This is the far corner tile, partial in both directions. It exists before a blit, so the
  // allocation check has to accept it even without ink.
  ASSERT_NE(img.GetOrCreateTile(5, 3), nullptr);
}

template <class T>
typename Depth<T>::Plain Dense(const T& img) {
  typename Depth<T>::Plain out;
  // EXPECT is used because the ASSERT macros need a function that returns void.
  EXPECT_TRUE(out.Resize(img.GetWidth(), img.GetHeight()));
  // The copy goes pixel by pixel through GetPixel and SetPixel, so the reference does not depend
  // on the row and blit code under test.
  for (int y = 0; y < img.GetHeight(); ++y) {
    for (int x = 0; x < img.GetWidth(); ++x) out.SetPixel(x, y, img.GetPixel(x, y));
  }
  return out;
}

template <class P>
bool SamePixels(const P& a, const P& b) {
  // The sizes must match first, because the loops take their limits from a and would otherwise
  // miss extra pixels in b.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

template <class T>
bool TileHasInk(const T& img, int tx, int ty) {
  // The limits stop at the image's end, so a partial tile is judged by its image pixels alone.
  for (int y = ty * 128; y < std::min(ty * 128 + 128, img.GetHeight()); ++y) {
    for (int x = tx * 128; x < std::min(tx * 128 + 128, img.GetWidth()); ++x) {
      // Any non-zero value counts as ink, at 32 bits also a colour with alpha 0. This is wider
      // than the test FreeEmptyTiles makes, which looks at alpha.
      if (img.GetPixel(x, y) != typename T::Pixel{}) return true;
    }
  }
  return false;
}

template <class T>
class TiledBltTest : public ::testing::Test {};
using TiledDepths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
// Each TYPED_TEST of this suite runs once per type in the list, with TypeParam set to that type.
TYPED_TEST_SUITE(TiledBltTest, TiledDepths);

TYPED_TEST(TiledBltTest, EveryOpMatchesThePlainBlitAndAllocatesOnlyForInk) {
  struct Rect {
    int dx, dy, sx, sy, w, h;
  };
  // Clipping has to move both rectangles together. For the third one, cutting 60 columns and 10
  // rows moves the source start from (100, 50) to (160, 60) and leaves 240 x 250 pixels.
  const std::vector<Rect> rects = {
      {0, 0, 0, 0, 700, 500},      // whole image
      {37, 140, 0, 0, 700, 500},   // shifted, cut at the far edges
      {-60, -10, 100, 50, 300, 260},  // cut at the near edges
      {128, 0, 0, 128, 128, 128},  // tile-aligned, ends on a tile edge
      {5, 3, 250, 129, 1, 300},    // one column
  };
  const std::vector<int> ops = Depth<TypeParam>::Ops();
  ASSERT_FALSE(ops.empty());
  // One generator runs through the whole test, so each op and rectangle gets new images while the
  // fixed seed keeps runs repeatable.
  std::mt19937 g(1234);
  for (int op : ops) {
    for (const Rect& r : rects) {
      SCOPED_TRACE(::testing::Message() << "op " << op << " rect at " << r.dx << "," << r.dy);
      TypeParam src, dst;
      MakeSparse(src, g);
      MakeSparse(dst, g);
      // Which tiles exist is recorded before the blit, because a tile that was there stays even
      // when the op turns its pixels to 0.
      std::vector<bool> before(static_cast<std::size_t>(dst.GetTileCount()));
      for (int ty = 0; ty < dst.GetTilesDown(); ++ty) {
        for (int tx = 0; tx < dst.GetTilesAcross(); ++tx) {
          before[static_cast<std::size_t>(ty * dst.GetTilesAcross() + tx)] = dst.GetTile(tx, ty) != nullptr;
        }
      }
      auto plainSrc = Dense(src);
      // The dense copy of dst must be taken before dst.Blt changes it. Both blits then start from
      // the same pixels.
      auto plainDst = Dense(dst);
      const auto info = Depth<TypeParam>::Info(op);
      const bool plainOk = plainDst.Blt(info, r.dx, r.dy, plainSrc, r.sx, r.sy, r.w, r.h);
      // The return values must agree too, so callers can swap a plain image for a tiled one
      // without changing how they test for failure.
      EXPECT_EQ(dst.Blt(info, r.dx, r.dy, src, r.sx, r.sy, r.w, r.h), plainOk);
      EXPECT_TRUE(SamePixels(Dense(dst), plainDst)) << "tiled result differs from the plain blit";
      for (int ty = 0; ty < dst.GetTilesDown(); ++ty) {
        for (int tx = 0; tx < dst.GetTilesAcross(); ++tx) {
          // A tile must be present exactly when it was there before or holds ink now. This catches
          // a tile made for a result of zeros as well as an old tile that was dropped.
          const bool want = before[static_cast<std::size_t>(ty * dst.GetTilesAcross() + tx)] ||
                            TileHasInk(dst, tx, ty);
          EXPECT_EQ(dst.GetTile(tx, ty) != nullptr, want) << "tile " << tx << "," << ty;
        }
      }
    }
  }
}

TYPED_TEST(TiledBltTest, BlitOntoItselfReadsTheOriginal) {
  std::mt19937 g(99);
  TypeParam img;
  MakeSparse(img, g);
  auto plain = Dense(img);
  // The reference blit reads from this separate copy, so its source can't change while plain is
  // being written.
  const auto original = plain;
  const auto info = Depth<TypeParam>::Info(2);  // OR: wrong when it reads rows it already wrote
  ASSERT_TRUE(plain.Blt(info, 40, 30, original, 0, 0, 700, 500));
  // The overlap is 30 rows down. If rows were written from the top and read back, row 30 would
  // already hold the ink of row 0 when it is copied to row 60, and ink would repeat down the
  // image.
  ASSERT_TRUE(img.Blt(info, 40, 30, img, 0, 0, 700, 500));
  EXPECT_TRUE(SamePixels(Dense(img), plain));
}

TYPED_TEST(TiledBltTest, EmptySourceCopyClearsAndSkippedOpAllocatesNothing) {
  TypeParam src, dst;
  ASSERT_TRUE(src.Resize(300, 300));
  ASSERT_TRUE(dst.Resize(300, 300));
  ASSERT_TRUE(dst.FillAll(1));
  // 300 pixels need three tiles per side, hence 3 x 3 = 9.
  ASSERT_EQ(dst.CountTiles(), 9);
  // Op 0 from an empty source clears the destination rectangle.
  EXPECT_TRUE(dst.Blt(Depth<TypeParam>::Info(0), 0, 0, src, 0, 0, 200, 200));
  // Pixels (199, 199) and (200, 200) lie in the same tile (1, 1), so the clear has to stop at the
  // rectangle's edge and can't simply drop the tile.
  EXPECT_EQ(dst.GetPixel(199, 199), typename TypeParam::Pixel{});
  EXPECT_NE(dst.GetPixel(200, 200), typename TypeParam::Pixel{});
  // OR from an empty source onto an empty image allocates nothing.
  TypeParam empty;
  ASSERT_TRUE(empty.Resize(300, 300));
  EXPECT_TRUE(empty.Blt(Depth<TypeParam>::Info(2), 0, 0, src, 0, 0, 300, 300));
  EXPECT_EQ(empty.CountTiles(), 0);
  // A rectangle that misses either image.
  EXPECT_FALSE(empty.Blt(Depth<TypeParam>::Info(0), 300, 0, src, 0, 0, 10, 10));
  // The source span covers x -10 to -1, so clipping leaves no column even though the destination
  // rectangle is inside.
  EXPECT_FALSE(empty.Blt(Depth<TypeParam>::Info(0), 0, 0, src, -10, 0, 10, 10));
}

TEST(TiledBltCrossDepthTest, CoverageOnto32MatchesThePlainBlitForEveryOp) {
  std::array<std::uint32_t, 256> palette{};
  // Entry 1 is 0xFF010203. The product for 255 is 0x010100FD, whose extra top bit disappears under
  // the OR-ed alpha, so the entries stay opaque and distinct.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203u);
  // Ops 18 and 24 are in this list but not in the one for 32-bit sources.
  const std::vector<int> ops = {0, 1, 4, 8, 12, 13, 14, 17, 18, 21, 22, 23, 24, 25};
  ASSERT_FALSE(ops.empty());
  std::mt19937 g(77);
  for (int op : ops) {
    for (int transparentTarget = 0; transparentTarget < 2; ++transparentTarget) {
      SCOPED_TRACE(::testing::Message() << "op " << op << " transparent target " << transparentTarget);
      CImageTile8 src;
      CImageTile32 dst;
      MakeSparse(src, g);
      MakeSparse(dst, g);
      TBltInfo32 info = Depth<CImageTile32>::Info(op);
      // The info holds only a pointer, so the palette has to outlive both blits. It is declared
      // outside the loops for that.
      info.palette = &palette;
      info.transparentTarget = static_cast<std::uint8_t>(transparentTarget);
      CImage8 plainSrc = Dense(src);
      CImage32 plainDst = Dense(dst);
      // Seven source rows fall above the target, so source row 7 lands on row 0. On the right, 20
      // + 690 passes 700, so 680 columns remain.
      ASSERT_TRUE(CImage32::BltRectFrom8(info, plainDst, 20, -7, plainSrc, 3, 0, 690, 500));
      ASSERT_TRUE(dst.BltFromTile8(info, 20, -7, src, 3, 0, 690, 500));
      EXPECT_TRUE(SamePixels(Dense(dst), plainDst));
      for (int ty = 0; ty < dst.GetTilesDown(); ++ty) {
        for (int tx = 0; tx < dst.GetTilesAcross(); ++tx) {
          if (!dst.GetTile(tx, ty)) {
            EXPECT_FALSE(TileHasInk(dst, tx, ty));
          }
        }
      }
    }
  }
}

TEST(TiledBltTrackedTest, DirtyRectSpansTwoColumnsPastEachRowWritten) {
  CImageTile8 src, dst;
  ASSERT_TRUE(src.Resize(400, 400));
  ASSERT_TRUE(dst.Resize(400, 400));
  // Source pixel (20, 20) lands on (120, 70), because the blit starts at (100, 50).
  src.SetPixel(20, 20, 9);
  TBltInfo copy;
  EXPECT_TRUE(dst.BltTracked(copy, 100, 50, src, 0, 0, 30, 40));
  // The tracked width is 30 + 2. The height stays 40, because a copy writes rows without ink as
  // well.
  EXPECT_EQ(GetBltDirtyRect(), NRECT(100, 50, 32, 40));
  EXPECT_EQ(dst.GetPixel(120, 70), 9);
  // A skipped op only tracks the rows with source tiles; a miss leaves it empty.
  TBltInfo orInfo;
  orInfo.op = kBltOpOr;
  CImageTile8 empty;
  ASSERT_TRUE(empty.Resize(400, 400));
  EXPECT_TRUE(dst.BltTracked(orInfo, 0, 0, empty));
  // The copy above left a non-empty rectangle, so finding it empty shows that a blit starts its
  // own tracking. The rectangle is state outside the images and must be read before the next
  // tracked blit.
  EXPECT_TRUE(GetBltDirtyRect().IsEmpty());
  EXPECT_FALSE(dst.BltTracked(copy, 500, 0, src));
  EXPECT_TRUE(GetBltDirtyRect().IsEmpty());
}

TEST(TiledBltTrackedTest, Tile8Onto32AndTile1OntoPlainPaintTheColour) {
  CImageTile8 cov;
  ASSERT_TRUE(cov.Resize(300, 200));
  // The ink lies in source tile column 1, which shifted by 3 covers target x 131 to 258. That
  // touches two target tiles, yet just the one that receives colour may be made.
  cov.SetPixel(150, 20, 255);
  CImageTile32 dst;
  ASSERT_TRUE(dst.Resize(300, 200));
  TBltInfo32 info;
  info.op = kBltOpPaint;
  info.paintColor = 0xFF204060u;
  CImage8 plainCov;
  ASSERT_TRUE(plainCov.Resize(300, 200));
  plainCov.SetPixel(150, 20, 255);
  CImage32 plain;
  ASSERT_TRUE(plain.Resize(300, 200));
  ASSERT_TRUE(CImage32::BltFrom8(info, plain, 3, 4, plainCov));
  ASSERT_TRUE(dst.BltFromTile8(info, 3, 4, cov));
  EXPECT_EQ(dst.GetPixel(153, 24), plain.GetPixel(153, 24));
  EXPECT_EQ(dst.CountTiles(), 1);
  // This reads the rectangle of the tiled blit above, whose left edge is the destination x of 3.
  EXPECT_EQ(GetBltDirtyRect().x, 3);

  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(300, 200));
  // Row 130 is in the second row of tiles, so the blit has to step down a tile to find it. With
  // the offset of 1, 1 the pixel lands on (8, 131).
  bits.SetPixel(7, 130, true);
  CImage32 target;
  ASSERT_TRUE(target.Resize(300, 200));
  // The same info is reused with another op, and its paintColor still applies to the reference row
  // below.
  info.op = kBltOpCopy;
  ASSERT_TRUE(CImage32::BltFromTile1Image(info, target, 1, 1, bits));
  // The kernel itself on the same row gives the reference pixel.
  std::vector<std::uint8_t> row(48, 0);
  // The lowest bit of a byte is its leftmost pixel, so the top bit is pixel 7.
  row[0] = 0x80;  // pixel 7
  std::vector<std::uint32_t> want(300, 0);
  // Source pixel 0 goes to target pixel 1 and 299 pixels fit, so the inked pixel 7 arrives at
  // want[8].
  BlendRow1To32(info, row.data(), 0, want.data(), 1, 299);
  EXPECT_EQ(target.GetPixel(8, 131), want[8]);
  EXPECT_NE(want[8], 0u);
  // This pixel comes from a clear bit, so it must match what the kernel makes of a clear bit, here
  // want[7].
  EXPECT_EQ(target.GetPixel(7, 130), want[7]);
  EXPECT_EQ(target.GetPixel(0, 0), 0u);  // left of the blit
  // The clipped width is 299 and tracking adds 2, so the rectangle ends at x 302, past the image
  // width of 300. Code that uses it on pixels must clip it first.
  EXPECT_EQ(GetBltDirtyRect(), NRECT(1, 1, 301, 199));
}

TEST(TiledFillTest, FillAllAndApplyRowOp) {
  CImageTile32 img32;
  ASSERT_TRUE(img32.Resize(300, 130));
  EXPECT_TRUE(img32.FillAll(0));
  // FillAll makes the tiles even for the value 0, unlike single pixel writes: 3 across by 2 down.
  EXPECT_EQ(img32.CountTiles(), 6);
  EXPECT_EQ(img32.GetPixel(299, 129), 0u);
  CImageTile32 unsized;
  EXPECT_FALSE(unsized.FillAll(1));

  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(130, 10));
  // At one bit the lowest bit of the value decides, so 3 sets the pixels and 2 clears them.
  EXPECT_TRUE(bits.FillAll(3));
  EXPECT_TRUE(bits.GetPixel(129, 9));
  EXPECT_TRUE(bits.FillAll(2));
  EXPECT_FALSE(bits.GetPixel(0, 0));

  CImageTile8 img;
  ASSERT_TRUE(img.Resize(300, 300));
  img.SetPixel(10, 10, 100);
  img.SetPixel(11, 10, 128);
  img.SetPixel(12, 10, 200);
  // Mode 7 at full opacity raises pixels to the value and leaves higher ones: 100 becomes 128, 128
  // stays and 200 stays.
  TRowOp8 raise;
  raise.mode = 7;
  raise.opacity = 255;
  raise.value = 128;
  EXPECT_TRUE(img.ApplyRowOp(raise, 0, 10, 20, 1));
  EXPECT_EQ(img.GetPixel(10, 10), 128);
  EXPECT_EQ(img.GetPixel(11, 10), 128);
  EXPECT_EQ(img.GetPixel(12, 10), 200);
  EXPECT_EQ(img.CountTiles(), 1);
  // Storing 0 over an empty area allocates nothing; a miss is false.
  TRowOp8 zero;
  // The area covers x and y 150 to 249, which lies in the absent tile (1, 1).
  EXPECT_TRUE(img.ApplyRowOp(zero, 150, 150, 100, 100));
  EXPECT_EQ(img.CountTiles(), 1);
  EXPECT_FALSE(img.ApplyRowOp(raise, 300, 0, 10, 10));
}

// Every op over the whole grid: each tile made, each pixel changed, the
// pixels past the image's end left 0 (NOT would otherwise set them).
TEST(TiledFillTest, BitOpAllCreatesEveryTileAndKeepsPastTheEndClear) {
  struct TRow {
    std::uint8_t op, value, from, expect;
  };
  // In the last row the pixel written is 0, which makes no tile, so its 255 comes from a tile that
  // BitOpAll made itself. Op 3 ignores the value.
  const TRow rows[] = {{0, 0x0F, 0x3C, 0x0C}, {1, 0x0F, 0x30, 0x3F}, {2, 0xFF, 0x3C, 0xC3}, {3, 0, 0x3C, 0xC3},
                       {3, 0, 0, 255}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.op));
    CImageTile8 img;
    ASSERT_TRUE(img.Resize(200, 130));
    img.SetPixel(5, 5, r.from);
    EXPECT_TRUE(img.BitOpAll(r.op, r.value));
    // 200 x 130 needs 2 x 2 tiles. At most one existed before the call, so the rest were made by
    // the op.
    EXPECT_EQ(img.CountTiles(), 4);
    EXPECT_EQ(img.GetPixel(5, 5), r.expect);
    // The tile is read directly, because an image read at (200, 130) returns 0 whatever the tile
    // holds.
    EXPECT_EQ(img.GetTile(1, 1)->GetPixel(72, 2), 0);  // (200, 130): past both ends
  }
  CImageTile8 unsized;
  EXPECT_FALSE(unsized.BitOpAll(3, 0));
}

// FillAll of v, then every pixel of every tile checked: v inside the image,
// 0 past its end; then the image cleared pixel by pixel frees every tile.
template <class TTiles>
void ExpectFillAllInside(int w, int h, typename TTiles::Pixel v) {
  TTiles image;
  ASSERT_TRUE(image.Resize(w, h));
  ASSERT_TRUE(image.FillAll(v));
  int pastTheEnd = 0;
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      // Going through the tile shows the pixels past the image's end, which image.GetPixel would
      // hide.
      const auto* tile = image.GetTile(tx, ty);
      ASSERT_NE(tile, nullptr);
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
          // Tile coordinates are turned back into image coordinates. At 300 x 200, tile (2, 1) has
          // just 44 x 72 pixels inside.
          const bool inside = 128 * tx + x < w && 128 * ty + y < h;
          pastTheEnd += inside ? 0 : 1;
          ASSERT_EQ(tile->GetPixel(x, y), inside ? v : typename TTiles::Pixel{}) << 128 * tx + x << "," << 128 * ty + y;
        }
      }
    }
  }
  // With sides that are multiples of 128 the check on outside pixels would have nothing to look
  // at. At 300 x 200 the grid covers 384 x 256, which leaves 38304 pixels outside.
  ASSERT_GT(pastTheEnd, 0) << "the image must end inside its last tiles";
  // Just the image's own pixels are cleared, as a caller could do. Ink left beyond the end would
  // then stop FreeEmptyTiles from freeing the edge tiles.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, {});
  image.FreeEmptyTiles();
  EXPECT_EQ(image.CountTiles(), 0) << "pixels past the end kept a cleared image's tiles";
}

TEST(TiledFillTest, FillAllStaysInsideTheImage) {
  // Selecting all fills the whole grid; before, the edge tiles were filled
  // past the image's end too, so a selection cleared afterwards kept its
  // tiles and outline readers saw pixels beyond the canvas.
  for (const auto& [w, h] : {std::pair{300, 200}, std::pair{1000, 777}}) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    {
      SCOPED_TRACE("8 bit");
      ExpectFillAllInside<CImageTile8>(w, h, std::uint8_t{255});
    }
    {
      SCOPED_TRACE("32 bit");
      // The colour needs a non-zero alpha. FreeEmptyTiles judges 32-bit tiles by alpha, so
      // leftover pixels without it would go unnoticed.
      ExpectFillAllInside<CImageTile32>(w, h, 0xFF102030u);
    }
    {
      SCOPED_TRACE("1 bit");
      ExpectFillAllInside<CImageTile1>(w, h, true);
    }
  }
}

// For every op: a sparse tiled source blended onto a plain image through the
// tiled entry gives the same pixels as the plain blit of a dense copy of it.
template <class TSrcTiles, class TDstTiles, class PlainBlit, class TiledBlit>
void ExpectOntoPlainMatchesDense(const std::vector<int>& ops, std::mt19937& g, PlainBlit plainBlit, TiledBlit tiledBlit) {
  ASSERT_FALSE(ops.empty());
  for (int op : ops) {
    SCOPED_TRACE(::testing::Message() << "op " << op);
    TSrcTiles src;
    MakeSparse(src, g);
    TDstTiles dstTiles;
    MakeSparse(dstTiles, g);
    auto dst = Dense(dstTiles);
    // Both targets must start with the same content, so this copy is made before either blit runs.
    auto want = dst;
    // The info follows the destination depth, so 8-bit coverage drawn onto 32 bits uses a
    // TBltInfo32.
    const auto info = Depth<TDstTiles>::Info(op);
    ASSERT_TRUE(plainBlit(info, want, Dense(src)));
    ASSERT_TRUE(tiledBlit(info, dst, src));
    EXPECT_TRUE(SamePixels(dst, want));
  }
}

TEST(TiledOntoPlainTest, EveryOpMatchesThePlainBlitOfADenseCopy) {
  std::mt19937 g(4321);
  {
    SCOPED_TRACE("32-bit tiles onto a 32-bit image");
    ExpectOntoPlainMatchesDense<CImageTile32, CImageTile32>(
        Depth<CImageTile32>::Ops(), g,
        [](const TBltInfo32& info, CImage32& dst, const CImage32& src) {
          // The top three rows are cut while the width fits, so source pixel (2, 3) lands on (11,
          // 0).
          return dst.Blt(info, 11, -3, src, 2, 0, 650, 500);
        },
        [](const TBltInfo32& info, CImage32& dst, const CImageTile32& src) {
          return BlendTilesToImageRect32(info, dst, 11, -3, src, 2, 0, 650, 500);
        });
  }
  {
    SCOPED_TRACE("8-bit coverage tiles onto a 32-bit image");
    ExpectOntoPlainMatchesDense<CImageTile8, CImageTile32>(
        {4, 12, 13, 17, 21, 25}, g,
        [](const TBltInfo32& info, CImage32& dst, const CImage8& src) {
          // Starting at y 5 pushes the last five source rows off the bottom, so 495 rows are
          // blended.
          return CImage32::BltRectFrom8(info, dst, 0, 5, src, 0, 0, 700, 500);
        },
        [](const TBltInfo32& info, CImage32& dst, const CImageTile8& src) {
          return CImage32::BltRectFromTile8(info, dst, 0, 5, src, 0, 0, 700, 500);
        });
  }
  {
    SCOPED_TRACE("8-bit tiles onto an 8-bit image");
    ExpectOntoPlainMatchesDense<CImageTile8, CImageTile8>(
        Depth<CImageTile8>::Ops(), g,
        [](const TBltInfo& info, CImage8& dst, const CImage8& src) {
          // The plain call takes a rectangle, so the source's full size is passed to match the
          // tiled form, which takes the whole source.
          return dst.Blt(info, 13, -6, src, 0, 0, src.GetWidth(), src.GetHeight());
        },
        [](const TBltInfo& info, CImage8& dst, const CImageTile8& src) {
          return BlendTilesToImage8(info, dst, 13, -6, src);
        });
  }
  {
    SCOPED_TRACE("1-bit tiles onto a 1-bit image");
    ExpectOntoPlainMatchesDense<CImageTile1, CImageTile1>(
        Depth<CImageTile1>::Ops(), g,
        [](const TBltInfo& info, CImage1& dst, const CImage1& src) { return dst.Blt(info, -9, 7, src, 0, 0, 700, 500); },
        [](const TBltInfo& info, CImage1& dst, const CImageTile1& src) {
          // Moving left by 9 is not a multiple of 8, so each target byte takes bits from two
          // source bytes: source pixel 9 becomes pixel 0.
          return CImage1::BltRectFromTile1(info, dst, -9, 7, src, 0, 0, 700, 500);
        });
  }
}

TEST(TiledOntoPlainTest, SkippedRowsAreNotTrackedAndCopiedRowsAre) {
  CImageTile32 src;
  ASSERT_TRUE(src.Resize(300, 300));
  CImage32 dst(300, 300);
  ASSERT_TRUE(dst.Fill(0xFF112233u));
  TBltInfo32 over;
  over.op = kBltOpSourceOver;
  // The source has no tiles, and source-over from empty pixels changes nothing, so the rows can be
  // skipped and stay out of the dirty rectangle.
  EXPECT_TRUE(BlendTilesToImageRect32(over, dst, 10, 10, src, 0, 0, 50, 50));
  EXPECT_TRUE(GetBltDirtyRect().IsEmpty());
  EXPECT_EQ(dst.GetPixel(20, 20), 0xFF112233u);
  // The default op is a copy, for which absent tiles count as zeros that must be written. These
  // rows are cleared and tracked, with a width of 50 + 2.
  EXPECT_TRUE(BlendTilesToImageRect32(TBltInfo32{}, dst, 10, 10, src, 0, 0, 50, 50));
  EXPECT_EQ(GetBltDirtyRect(), NRECT(10, 10, 52, 50));
  EXPECT_EQ(dst.GetPixel(20, 20), 0u);
  EXPECT_FALSE(BlendTilesToImage32(TBltInfo32{}, dst, 300, 0, src));
  EXPECT_TRUE(GetBltDirtyRect().IsEmpty());
}

TEST(TiledOpsTest, CopyImageToTilesKeepsOnlyInkedTiles) {
  CImage32 image(300, 200);
  CImageTile32 tiles;
  // The target has no size yet. The copy gives it the image's size, even when no tile is made.
  CopyImageToTiles32(tiles, image);
  EXPECT_EQ(tiles.GetWidth(), 300);
  EXPECT_EQ(tiles.CountTiles(), 0);
  // The alpha here is 0, yet the pixel makes a tile and counts in the content bounds, because the
  // whole value is compared with 0.
  image.SetPixel(130, 5, 0x00000001u);
  CopyImageToTiles32(tiles, image);
  ASSERT_EQ(tiles.CountTiles(), 1);
  EXPECT_NE(tiles.GetTile(1, 0), nullptr);
  EXPECT_EQ(tiles.GetPixel(130, 5), 1u);
  EXPECT_EQ(ContentBoundsTile32(tiles), NRECT(130, 5, 1, 1));
}

TEST(TiledOpsTest, ProtectedBlendsNeverMakeATileAndKeepAlpha) {
  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(300, 300));
  colour.BlendPixelProtected(5, 5, 0xFFFF0000u, 255);
  EXPECT_EQ(colour.CountTiles(), 0);
  colour.SetPixel(5, 5, 0x40000000u);
  colour.BlendPixelProtected(5, 5, 0xFFFF0000u, 255);
  // The colour is replaced at full opacity while the alpha of 0x40 stays.
  EXPECT_EQ(colour.GetPixel(5, 5), 0x40FF0000u);
  colour.BlendPixelProtected(6, 5, 0xFF00FF00u, 255);  // a transparent pixel of a present tile
  EXPECT_EQ(colour.GetPixel(6, 5), 0x0000FF00u);
  colour.BlendPixelProtected(-1, 5, 0xFFFF0000u, 255);
  // Pixel (130, 5) is inside the image but in the absent tile (1, 0), so nothing may be made for
  // it.
  colour.BlendPixelProtected(130, 5, 0xFFFF0000u, 255);
  EXPECT_EQ(colour.CountTiles(), 1);

  CImageTile8 ink;
  ASSERT_TRUE(ink.Resize(300, 300));
  ink.BlendPixelProtected(7, 7, 200, 255);
  EXPECT_EQ(ink.CountTiles(), 0);
  ink.SetPixel(7, 7, 100);
  ink.BlendPixelProtected(7, 7, 200, 128);
  CImageTile8 plain;
  ASSERT_TRUE(plain.Resize(300, 300));
  plain.SetPixel(7, 7, 100);
  // On a present tile the protected blend must match the ordinary one, so the ordinary blend of
  // 200 over 100 serves as the reference.
  plain.BlendPixel(7, 7, 200, 128);
  EXPECT_EQ(ink.GetPixel(7, 7), plain.GetPixel(7, 7));
}

TEST(TiledOpsTest, PixelBlendsFollowTheZeroRule) {
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(300, 300));
  bits.BlendPixel(5, 5, 0, 255);
  EXPECT_EQ(bits.CountTiles(), 0);
  // A non-zero value makes the tile before the opacity is weighed. A one-bit pixel changes from
  // opacity 128 up, so 127 leaves it clear.
  bits.BlendPixel(5, 5, 1, 127);
  EXPECT_EQ(bits.CountTiles(), 1);
  EXPECT_FALSE(bits.GetPixel(5, 5));
  bits.BlendPixel(5, 5, 1, 128);
  EXPECT_TRUE(bits.GetPixel(5, 5));
  bits.BlendPixel(5, 5, 0, 128);
  EXPECT_FALSE(bits.GetPixel(5, 5));
  bits.BlendPixel(-1, 5, 1, 255);
  EXPECT_EQ(bits.CountTiles(), 1);

  CImageTile8 img;
  ASSERT_TRUE(img.Resize(300, 300));
  img.BlendPixel(7, 7, 0, 255);
  EXPECT_EQ(img.CountTiles(), 0);
  img.SetPixel(7, 7, 100);
  img.BlendPixel(7, 7, 200, 128);
  // This is 38300 / 255, which truncates to 150.
  EXPECT_EQ(img.GetPixel(7, 7), (200 * 128 + 100 * 127) / 255);
  img.BlendPixel(8, 7, 200, 255);
  EXPECT_EQ(img.GetPixel(8, 7), 200);
  img.BlendPixel(200, 200, 9, 0);  // creates the tile, changes nothing
  EXPECT_EQ(img.CountTiles(), 2);
  EXPECT_EQ(img.GetPixel(200, 200), 0);

  CImageTile32 c;
  ASSERT_TRUE(c.Resize(300, 300));
  c.BlendPixel(3, 3, 0, 255);
  EXPECT_EQ(c.CountTiles(), 0);
  c.BlendPixel(3, 3, 0xFF0000FFu, 255);
  EXPECT_EQ(c.GetPixel(3, 3), 0xFF0000FFu);
}

TEST(TiledOpsTest, RectFillsAndContentBounds) {
  CImageTile32 img;
  ASSERT_TRUE(img.Resize(400, 300));
  TFillInfo clear;
  // The default fill has colour 0, so filling the whole empty image makes no tile.
  EXPECT_TRUE(img.FillRect(clear, 0, 0, 400, 300));
  EXPECT_EQ(img.CountTiles(), 0);
  EXPECT_FALSE(img.FillRect(clear, 400, 0, 5, 5));
  TFillInfo red;
  red.color = 0xFFFF0000u;
  // Rows 250 to 349 are cut at 300, which leaves the height of 50 seen in the bounds below.
  EXPECT_TRUE(img.FillRect(red, 120, 250, 20, 100));
  EXPECT_EQ(img.GetPixel(139, 299), 0xFFFF0000u);
  EXPECT_EQ(img.GetPixel(140, 299), 0u);
  EXPECT_EQ(img.CountTiles(), 4);  // columns 0 and 1, rows 1 and 2
  EXPECT_EQ(ContentBoundsTile32(img), NRECT(120, 250, 20, 50));

  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(300, 300));
  TRowOp1 set;
  set.value = 1;
  // Columns 126 to 129 cross the tile edge at 128, so this one run needs two tiles.
  EXPECT_TRUE(bits.ApplyRowOp(set, 126, 3, 4, 2));
  EXPECT_TRUE(bits.GetPixel(129, 4));
  EXPECT_FALSE(bits.GetPixel(130, 4));
  EXPECT_EQ(ContentBoundsTile1(bits), NRECT(126, 3, 4, 2));
  TRowOp1 andZero;
  andZero.mode = 4;
  // Rows 100 to 199 touch both the present tiles and absent ones. An AND with 0 yields zeros, so
  // the count stays at 2.
  EXPECT_TRUE(bits.ApplyRowOp(andZero, 0, 100, 300, 100));
  EXPECT_EQ(bits.CountTiles(), 2);

  CImageTile8 g;
  ASSERT_TRUE(g.Resize(300, 300));
  ASSERT_NE(g.GetOrCreateTile(1, 1), nullptr);
  // Content bounds come from pixels and not from tiles, so a present but empty tile adds nothing.
  EXPECT_TRUE(g.GetContentBounds().IsEmpty());
  g.SetPixel(130, 5, 1);
  EXPECT_EQ(g.GetContentBounds(), NRECT(130, 5, 1, 1));
  g.SetPixel(299, 299, 1);
  // Both ends are included: 299 - 130 + 1 = 170 across and 299 - 5 + 1 = 295 down.
  EXPECT_EQ(g.GetContentBounds(), NRECT(130, 5, 170, 295));
}

}  // namespace
}  // namespace tesk
