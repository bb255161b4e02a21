// Plain images into tiled images: landing, clipping, the dirty rectangle and
// tiles left absent for all-zero segments.
#include "image/BlitImageToTile.h"

#include "image/CBltTable.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tesk {
namespace {

TEST(BlitImageToTile, EightBitsLandAndTrackTheDirtyRect) {
  CImage8 src(10, 3);
  // Values run from 1 to 30 in row order, so no source pixel is 0 and each position can be told
  // apart.
  for (int i = 0; i < 30; ++i) src.SetPixel(i % 10, i / 10, static_cast<std::uint8_t>(i + 1));
  CImageTile8 dst;
  ASSERT_TRUE(dst.Resize(300, 300));
  EXPECT_TRUE(BlitImageToTile8(TBltInfo{}, dst, 5, 7, src));
  // Copied at once, since the rectangle is shared state that a later blit overwrites.
  const NRECT dirty = GetBltDirtyRect();
  EXPECT_EQ(dirty.x, 5);
  EXPECT_EQ(dirty.y, 7);
  EXPECT_EQ(dirty.width, 12) << "two columns past the last";
  EXPECT_EQ(dirty.height, 3);
  EXPECT_EQ(dst.GetPixel(5, 7), 1);
  // The last source pixel (9, 2) lands at (5 + 9, 7 + 2).
  EXPECT_EQ(dst.GetPixel(14, 9), 30);
  EXPECT_EQ(dst.CountTiles(), 1);
}

TEST(BlitImageToTile, NegativePositionCopiesTheMatchingPart) {
  CImage32 src(6, 4);
  for (int i = 0; i < 24; ++i) src.SetPixel(i % 6, i / 6, 0xFF000000u + static_cast<std::uint32_t>(i));
  CImageTile32 dst;
  ASSERT_TRUE(dst.Resize(200, 200));
  // Two columns and one row are cut off, so target (0, 0) takes source (2, 1) and only 4 x 3
  // pixels remain.
  EXPECT_TRUE(BlitImageToTile32(TBltInfo32{}, dst, -2, -1, src));
  EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(2, 1));
  EXPECT_EQ(dst.GetPixel(3, 2), src.GetPixel(5, 3));
  EXPECT_EQ(dst.GetPixel(4, 0), 0u);
  // Column 200 is one past the last. The failing call must also drop the rectangle left by the
  // successful blit before it.
  EXPECT_FALSE(BlitImageToTile32(TBltInfo32{}, dst, 200, 0, src)) << "nothing left";
  EXPECT_TRUE(GetBltDirtyRect().IsEmpty()) << "cleared and left empty";
}

TEST(BlitImageToTile, ZeroSegmentsAllocateNothingAndBitsLand) {
  CImage1 src;
  ASSERT_TRUE(src.Resize(300, 2));
  // The only set bit; with the offset (3, 126) it lands at (253, 127).
  src.SetPixel(250, 1, true);
  CImageTile1 dst;
  ASSERT_TRUE(dst.Resize(400, 200));
  TBltInfo info;
  // With OR, a zero source bit cannot change the target, so skipping empty segments gives the same
  // picture.
  info.op = kBltOpOr;
  EXPECT_TRUE(BlitImageToTile1(info, dst, 3, 126, src));
  EXPECT_TRUE(dst.GetPixel(253, 127));
  EXPECT_EQ(dst.CountTiles(), 1) << "only the segment holding the bit";
}

}  // namespace
}  // namespace tesk
