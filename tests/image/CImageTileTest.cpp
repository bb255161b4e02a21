// CImageTile: sizing limits, tiles made on demand and never for zero writes,
// row access by whole segments, tile bounds and freeing of empty tiles.
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesk {
namespace {

// A non-zero pixel for each depth. The 32-bit one is opaque, because FreeEmptyTiles would treat a
// colour without alpha as empty.
template <class T>
struct Ink;
template <>
struct Ink<CImageTile32> {
  static std::uint32_t Value() { return 0xFF000005u; }
};
template <>
struct Ink<CImageTile8> {
  static std::uint8_t Value() { return 5; }
};
template <>
struct Ink<CImageTile1> {
  static bool Value() { return true; }
};

template <class T>
class TiledImageTest : public ::testing::Test {};
using TiledDepths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TiledImageTest, TiledDepths);

TYPED_TEST(TiledImageTest, NewImageIsEmptyAndUnsized) {
  TypeParam img;
  EXPECT_EQ(img.GetWidth(), 0);
  EXPECT_FALSE(img.HasAnyTile());
  EXPECT_EQ(img.CountTiles(), 0);
  EXPECT_TRUE(img.GetTileBounds().IsEmpty());
  EXPECT_TRUE(img.GetRowBuffer().empty());
  // Without a size both calls must do nothing, since there is no grid to hold a tile.
  img.Clear();
  img.SetPixel(0, 0, Ink<TypeParam>::Value());
  EXPECT_EQ(img.CountTiles(), 0);
}

TYPED_TEST(TiledImageTest, ResizeRefusesSidesOutsideLimitsAndEmptiesAnyway) {
  struct Row {
    int w, h;
    bool ok;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {0, 10, false, "zero width accepted"},        {10, 0, false, "zero height accepted"},
      {-1, 10, false, "negative width accepted"},   {kMaxTiledSide + 1, 1, false, "width past the limit accepted"},
      {1, kMaxTiledSide + 1, false, "height past the limit accepted"},
      {1, 1, true, "smallest size refused"},        {kMaxTiledSide, kMaxTiledSide, true, "largest size refused"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fault);
    TypeParam img;
    // The image gets a size and a pixel first, so that a refused size has a grid to keep and
    // content to lose.
    ASSERT_TRUE(img.Resize(3, 3));
    img.SetPixel(1, 1, Ink<TypeParam>::Value());
    EXPECT_EQ(img.Resize(r.w, r.h), r.ok);
    if (r.ok) {
      EXPECT_EQ(img.GetWidth(), r.w);
      // Counts round up to whole tiles, so a side of 1 needs one tile. Even the largest grid
      // starts without allocated tiles.
      EXPECT_EQ(img.GetTileCount(), ((r.w + 127) / 128) * ((r.h + 127) / 128));
      EXPECT_EQ(img.CountTiles(), 0);
    } else {
      // A refused size keeps the grid but not the content: a caller that
      // goes on regardless finds an empty image, never the old pixels.
      EXPECT_EQ(img.GetWidth(), 3);
      EXPECT_EQ(img.CountTiles(), 0);
      EXPECT_EQ(img.GetPixel(1, 1), typename TypeParam::Pixel{});
    }
  }
}

TYPED_TEST(TiledImageTest, GridAndRowBufferOfA129By1Image) {
  TypeParam img;
  ASSERT_TRUE(img.Resize(129, 1));
  EXPECT_EQ(img.GetTilesAcross(), 2);
  EXPECT_EQ(img.GetTilesDown(), 1);
  // The row buffer is measured in whole tile rows. The single pixel in column 1 still needs a full
  // segment.
  EXPECT_EQ(img.GetRowBuffer().size(), static_cast<std::size_t>(2 * TypeParam::kSegmentBytes));
}

TYPED_TEST(TiledImageTest, ResizeToSameSizeEmptiesButKeepsBuffer) {
  TypeParam img;
  ASSERT_TRUE(img.Resize(300, 200));
  // The address is kept to show that resizing to the same size reuses the buffer, so a pointer
  // into it survives that call.
  const std::uint8_t* buffer = img.GetRowBuffer().data();
  img.SetPixel(10, 10, Ink<TypeParam>::Value());
  img.SetPixel(290, 190, Ink<TypeParam>::Value());
  ASSERT_EQ(img.CountTiles(), 2);
  ASSERT_TRUE(img.Resize(300, 200));
  EXPECT_EQ(img.CountTiles(), 0);
  EXPECT_EQ(img.GetRowBuffer().data(), buffer);
  img.SetPixel(10, 10, Ink<TypeParam>::Value());
  // A different size discards the tiles too. Unlike CImage8, where Resize to the same size keeps
  // the pixels, a tiled Resize empties the image in both cases.
  ASSERT_TRUE(img.Resize(100, 100));
  EXPECT_EQ(img.CountTiles(), 0);
  EXPECT_EQ(img.GetPixel(10, 10), typename TypeParam::Pixel{});
}

TYPED_TEST(TiledImageTest, ZeroWritesNeverAllocate) {
  TypeParam img;
  ASSERT_TRUE(img.Resize(300, 300));
  img.SetPixel(5, 5, typename TypeParam::Pixel{});
  EXPECT_EQ(img.CountTiles(), 0);
  // Writes outside the image are ignored, even at x 300, which the third tile column would have
  // room for.
  img.SetPixel(-1, 0, Ink<TypeParam>::Value());
  img.SetPixel(300, 0, Ink<TypeParam>::Value());
  img.SetPixel(0, -1, Ink<TypeParam>::Value());
  EXPECT_EQ(img.CountTiles(), 0);
  img.SetPixel(130, 5, Ink<TypeParam>::Value());
  ASSERT_EQ(img.CountTiles(), 1);
  EXPECT_NE(img.GetTile(1, 0), nullptr);
  EXPECT_EQ(img.GetPixel(130, 5), Ink<TypeParam>::Value());
  EXPECT_EQ(img.GetPixel(131, 5), typename TypeParam::Pixel{});
  // A zero onto a present tile is stored.
  img.SetPixel(130, 5, typename TypeParam::Pixel{});
  EXPECT_EQ(img.GetPixel(130, 5), typename TypeParam::Pixel{});
  EXPECT_EQ(img.CountTiles(), 1);
  // The result tells whether a tile was freed, so the second call returns false.
  EXPECT_TRUE(img.FreeEmptyTiles());
  EXPECT_EQ(img.CountTiles(), 0);
  EXPECT_FALSE(img.FreeEmptyTiles());
}

TYPED_TEST(TiledImageTest, TileAccessAndBounds) {
  TypeParam img;
  ASSERT_TRUE(img.Resize(256, 256));
  EXPECT_EQ(img.GetOrCreateTile(-1, 0), nullptr);
  // 256 pixels are exactly two columns, 0 and 1, so column 2 is already outside.
  EXPECT_EQ(img.GetOrCreateTile(2, 0), nullptr);
  EXPECT_FALSE(img.FreeTile(1, 0));
  EXPECT_FALSE(img.FreeTile(5, 5));
  ASSERT_NE(img.GetOrCreateTile(1, 0), nullptr);
  // The bounds are in pixels and one larger than the tile in each direction, 129 for a tile of
  // 128. Code that needs the exact area has to allow for this.
  EXPECT_EQ(img.GetTileBounds(), NRECT(128, 0, 129, 129));
  ASSERT_NE(img.GetOrCreateTile(0, 1), nullptr);
  // The union of two diagonal tiles covers the full 256 pixels plus the same extra one.
  EXPECT_EQ(img.AllocatedTilesBounds(), NRECT(0, 0, 257, 257));
  EXPECT_TRUE(img.FreeTile(1, 0));
  EXPECT_EQ(img.GetTileBounds(), NRECT(0, 128, 129, 129));
  EXPECT_TRUE(img.HasAnyTile());
}

TYPED_TEST(TiledImageTest, AssignCopiesOnlyPresentTiles) {
  TypeParam src;
  ASSERT_TRUE(src.Resize(400, 300));
  src.SetPixel(300, 200, Ink<TypeParam>::Value());
  // Assign copies tiles by presence and not by content, so this one is part of the count of 2
  // below.
  ASSERT_NE(src.GetOrCreateTile(0, 0), nullptr);  // present but empty
  TypeParam dst;
  ASSERT_TRUE(dst.Resize(50, 50));
  dst.SetPixel(1, 1, Ink<TypeParam>::Value());
  ASSERT_TRUE(dst.Assign(src));
  EXPECT_EQ(dst.GetWidth(), 400);
  EXPECT_EQ(dst.GetHeight(), 300);
  EXPECT_EQ(dst.CountTiles(), 2);
  EXPECT_EQ(dst.GetPixel(300, 200), Ink<TypeParam>::Value());
  EXPECT_EQ(dst.GetPixel(1, 1), typename TypeParam::Pixel{});
  // Assigning to itself must not empty the image first, or the tiles would be lost before they are
  // copied.
  EXPECT_TRUE(dst.Assign(dst));
  EXPECT_EQ(dst.CountTiles(), 2);
}

TYPED_TEST(TiledImageTest, RowsMoveAsWholeSegments) {
  constexpr int seg = TypeParam::kSegmentBytes;
  TypeParam img;
  ASSERT_TRUE(img.Resize(256, 200));
  std::span<std::uint8_t> buf = img.GetRowBuffer();
  ASSERT_EQ(buf.size(), static_cast<std::size_t>(2 * seg));

  // Absent tiles: false, zeros, and writing the zeros back allocates nothing.
  std::fill(buf.begin(), buf.end(), std::uint8_t{0xAB});
  EXPECT_FALSE(img.GetRow(buf, 0, 3, 256));
  for (std::uint8_t b : buf) ASSERT_EQ(b, 0);
  EXPECT_FALSE(img.SetRow(buf, 0, 3, 256));
  EXPECT_EQ(img.CountTiles(), 0);

  // One non-zero byte allocates the tile and writes the whole segment.
  buf[static_cast<std::size_t>(seg) + 1] = 1;
  EXPECT_TRUE(img.SetRow(buf, 0, 3, 256));
  EXPECT_EQ(img.CountTiles(), 1);
  EXPECT_NE(img.GetTile(1, 0), nullptr);
  EXPECT_EQ(img.GetTile(0, 0), nullptr);

  // A span ending on a tile edge reaches the next column.
  std::fill(buf.begin(), buf.end(), std::uint8_t{0});
  // The end x + w is counted as part of the span: 0 + 128 falls in column 1, which has a tile,
  // while 0 + 127 is still in column 0.
  EXPECT_TRUE(img.HasTileInSpan(0, 3, 128));
  EXPECT_FALSE(img.HasTileInSpan(0, 3, 127));
  EXPECT_TRUE(img.GetRow(buf, 0, 3, 128));
  EXPECT_EQ(buf[static_cast<std::size_t>(seg) + 1], 1);
  EXPECT_TRUE(img.SetRow(buf, 0, 3, 128));
  EXPECT_EQ(img.CountTiles(), 1);
  EXPECT_TRUE(img.GetRow(buf, 0, 3, 256));
  EXPECT_EQ(buf[static_cast<std::size_t>(seg) + 1], 1);

  // Rows and spans outside the image.
  struct Span {
    int x, y, w;
    const char* fault;
  };
  const std::vector<Span> outside = {
      {0, -1, 256, "row above the image read"},
      {0, 200, 256, "row below the image read"},
      {300, 3, 10, "span right of the image read from the last column"},
      {-50, 3, 40, "span left of the image read"},
  };
  ASSERT_FALSE(outside.empty());
  for (const Span& s : outside) {
    SCOPED_TRACE(s.fault);
    EXPECT_FALSE(img.GetRow(buf, s.x, s.y, s.w));
  }
  EXPECT_FALSE(img.SetRow(buf, 0, 200, 256));
  EXPECT_FALSE(img.HasTileInRow(-1));
  EXPECT_FALSE(img.HasTileInRow(200));
  // Rows 0 to 127 share the first row of tiles, so the tile made for row 3 answers for row 127.
  // Row 128 starts the next, empty one.
  EXPECT_TRUE(img.HasTileInRow(127));
  EXPECT_FALSE(img.HasTileInRow(128));

  // A buffer shorter than a row is refused rather than overrun.
  std::vector<std::uint8_t> small(static_cast<std::size_t>(seg));
  EXPECT_FALSE(img.GetRow(small, 0, 3, 100));
  EXPECT_FALSE(img.SetRow(small, 0, 3, 100));
}

TEST(TiledImage32Test, FreeEmptyTilesLooksAtAlphaOnly) {
  CImageTile32 img;
  ASSERT_TRUE(img.Resize(256, 128));
  // The write makes a tile because the value is not 0, but with alpha 0 the tile still counts as
  // empty when tiles are freed.
  img.SetPixel(3, 3, 0x00FFFFFFu);    // colour without alpha
  img.SetPixel(130, 3, 0x01000000u);  // alpha 1
  ASSERT_EQ(img.CountTiles(), 2);
  EXPECT_TRUE(img.FreeEmptyTiles());
  EXPECT_EQ(img.GetTile(0, 0), nullptr);
  EXPECT_NE(img.GetTile(1, 0), nullptr);
}

TEST(TiledImage32Test, TransparencyLooksAtEveryPixelOfTheImageOnly) {
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(130, 3));
  EXPECT_TRUE(HasTransparentPixel(image)) << "absent tiles are transparent";
  // FillAll leaves the pixels past the end at 0, so the opaque answer below shows that they are
  // not looked at.
  ASSERT_TRUE(image.FillAll(0xFF000000));
  EXPECT_FALSE(HasTransparentPixel(image));
  // Any alpha below 0xFF counts as transparent. Pixel (129, 2) is the last of the 2 x 3 image
  // pixels in the second tile.
  image.SetPixel(129, 2, 0xFE000000);
  EXPECT_TRUE(HasTransparentPixel(image)) << "the last pixel of the partial tile counts";
}

TEST(TiledImage8Test, FreeEmptyTilesKeepsASinglePixelOfOne) {
  CImageTile8 img;
  ASSERT_TRUE(img.Resize(128, 128));
  // This is the last pixel of the tile with the smallest ink value, so an emptiness test that
  // stops early or uses a threshold would free the tile.
  img.SetPixel(127, 127, 1);
  EXPECT_FALSE(img.FreeEmptyTiles());
  EXPECT_EQ(img.CountTiles(), 1);
}

TEST(TiledImage1Test, SetPixelClearsThenSetsAndSetByteWritesEightPixels) {
  CImageTile1 img;
  ASSERT_TRUE(img.Resize(200, 200));
  img.SetByte(133, 7, 0);
  EXPECT_EQ(img.CountTiles(), 0);
  // The x is rounded down to a multiple of 8, so 133 addresses the byte for pixels 128 to 135.
  img.SetByte(133, 7, 0x81);  // pixels 128 and 135
  ASSERT_EQ(img.CountTiles(), 1);
  EXPECT_TRUE(img.GetPixel(128, 7));
  EXPECT_TRUE(img.GetPixel(135, 7));
  EXPECT_FALSE(img.GetPixel(129, 7));
  // Clearing one bit must leave the others in the byte, so pixel 128 is checked again afterwards.
  img.SetPixel(135, 7, false);
  EXPECT_FALSE(img.GetPixel(135, 7));
  EXPECT_TRUE(img.GetPixel(128, 7));
  img.SetPixel(5, 150, false);
  EXPECT_EQ(img.CountTiles(), 1);
  img.SetPixel(5, 150, true);
  EXPECT_TRUE(img.GetPixel(5, 150));
  EXPECT_EQ(img.CountTiles(), 2);
  // Bytes outside the image are dropped. At x 200 the last tile column would have room, but the
  // image ends there.
  img.SetByte(-8, 0, 0xFF);
  img.SetByte(200, 0, 0xFF);
  EXPECT_EQ(img.CountTiles(), 2);
}

}  // namespace
}  // namespace tesk
