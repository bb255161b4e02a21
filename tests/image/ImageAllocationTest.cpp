// Image buffers: exact byte counts in size_t at the canvas limit, clean
// failure without a buffer, and the behaviour of an image without pixels.
#include "core/ByteAllocation.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace tesk {
namespace {

// Records every request and refuses the ones above the limit, so that the
// largest sizes are checked without taking the memory.
class ImageAllocation : public ::testing::Test {
protected:
  // Static because SetByteAllocationHook takes a plain function pointer: Hook has no fixture
  // object to write to, so it and the test bodies share these two members.
  static inline std::vector<std::size_t> requests;
  static inline std::size_t limit = 0;

  // Records before it decides, so refused sizes are counted as well; returning false makes the
  // allocation fail.
  static bool Hook(std::size_t bytes) {
    requests.push_back(bytes);
    return bytes <= limit;
  }
  void SetUp() override {
    requests.clear();
    // 1 MiB lets the small images through (4 x 4 at 32 bits needs 64 bytes) and refuses
    // canvas-sized ones. Both statics outlive a test, hence the reset here.
    limit = 1u << 20;
    previous_ = SetByteAllocationHook(&Hook);
  }
  void TearDown() override { SetByteAllocationHook(previous_); }

private:
  TByteAllocationHook previous_ = nullptr;
};

TEST_F(ImageAllocation, CanvasLimitAsksForTheExactByteCount) {
  struct Row {
    const char* what;
    std::size_t want;
  };
  CImage32 img32;
  CImage8 img8;
  CImage1 img1;
  // Drops whatever the three constructors asked for, so that the count below covers the Resize
  // calls alone.
  requests.clear();
  EXPECT_FALSE(img32.Resize(32760, 32760));
  EXPECT_FALSE(img8.Resize(32760, 32760));
  EXPECT_FALSE(img1.Resize(32760, 32760));
  // The 32-bit size lies above 2^31 - 1 and just below 2^32 = 4,294,967,296, so signed 32-bit
  // arithmetic would turn it negative. A 1-bit row takes 32760 / 8 = 4095 bytes.
  const std::vector<Row> rows = {{"32-bit: 32760 x 32760 x 4", 4'292'870'400u},
                                 {"8-bit: 32760 x 32760", 1'073'217'600u},
                                 {"1-bit: 4095 bytes x 32760 rows", 134'152'200u}};
  ASSERT_EQ(requests.size(), rows.size()) << "one request each, never a wrapped 32-bit size";
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(requests[i], rows[i].want) << rows[i].what;

  requests.clear();
  EXPECT_FALSE(img8.Resize(0x7FFFFFFF, 0x7FFFFFFF));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], std::size_t{0x7FFFFFFF} * 0x7FFFFFFF) << "the largest sides fit size_t";
  // 0x20000000 pixels of 4 bytes make 2^31 bytes, one more than a signed 32-bit row length holds.
  // The unchanged request count shows that the hook was not reached.
  EXPECT_FALSE(img32.Resize(0x20000000, 1));
  EXPECT_EQ(requests.size(), 1u) << "a 32-bit row of 2^31 bytes is refused before allocating";
  EXPECT_EQ(img32.GetWidth(), 0);
  EXPECT_FALSE(img32.Resize(0x7FFFFFFF, 2));
  EXPECT_EQ(requests.size(), 1u);
  // The limit equals one row of 0x1FFFFFFF x 4 bytes. The Resize below asks for two such rows, so
  // it gets as far as the hook but still takes no memory.
  limit = 0x7FFFFFFC;
  EXPECT_FALSE(img32.Resize(0x1FFFFFFF, 2)) << "the widest row that fits is asked for";
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1], std::size_t{0x1FFFFFFF} * 4 * 2);
}

TEST_F(ImageAllocation, AnImageWithoutPixelsReadsAsOutsideEverywhere) {
  CImage32 img32(4, 4);
  CImage8 img8(4, 4);
  CImage1 img1;
  ASSERT_FALSE(img32.Resize(40000, 40000));
  ASSERT_FALSE(img8.Resize(40000, 40000));
  ASSERT_FALSE(img1.Resize(40000, 40000 * 8));

  EXPECT_EQ(img32.GetWidth(), 0) << "a failed image has no size";
  EXPECT_EQ(img32.GetHeight(), 0);
  EXPECT_TRUE(img32.Pixels().empty());
  EXPECT_EQ(img32.GetPtr(0, 0), nullptr);
  EXPECT_EQ(img32.GetPixel(0, 0), 0u);
  EXPECT_EQ(img32.GetPixelWrap(-3, 7), 0u);
  EXPECT_EQ(img32.GetLuminanceAt(0, 0), 0);
  // SetPixel and Fill report nothing; the check is that they return without touching the absent
  // buffer.
  img32.SetPixel(0, 0, 1);
  img32.Fill(5);
  EXPECT_FALSE(img32.MaskPixels(1, 0xFF000000));
  EXPECT_FALSE(img32.FillChecker(1, 2, 8));

  EXPECT_EQ(img8.GetPtr(0, 0), nullptr);
  EXPECT_EQ(img8.GetPixelWrap(1, 1), 0);
  EXPECT_EQ(img8.Average2x2Checked(0, 0), 0);
  img8.SetPixel(0, 0, 1);
  img8.Fill(5);
  EXPECT_FALSE(img8.MaskPixels(1, 1));

  EXPECT_EQ(img1.GetRowPtr(0), nullptr);
  EXPECT_FALSE(img1.GetPixelWrap(5, 5));
  EXPECT_EQ(img1.Get2x2CoverageChecked(0, 0), 0);
  img1.SetPixel(0, 0, true);
  img1.SetByte(0, 0, 0xFF);
  img1.Fill(true);
  EXPECT_TRUE(img1.Bits().empty());

  // A copy of an image without pixels is a clear 1 x 1 image.
  CImage32 copy(img32);
  EXPECT_EQ(copy.GetWidth(), 1);
  EXPECT_EQ(copy.GetPixel(0, 0), 0u);

  // Memory comes back: the next Resize, even to 0 x 0, allocates again.
  ASSERT_TRUE(img32.Resize(0, 0));
  EXPECT_EQ(img32.GetWidth(), 1);
  ASSERT_TRUE(img8.Resize(3, 3));
  EXPECT_TRUE(img8.IsClear());
  ASSERT_TRUE(img1.Resize(3, 3));
  EXPECT_TRUE(img1.IsClear());
}

TEST_F(ImageAllocation, FreeLeavesTheSizeAndNoPixels) {
  CImage8 img(6, 5);
  // Ink of 9 makes the zeros read after Free tell missing pixels from clear ones.
  img.Fill(9);
  img.Free();
  EXPECT_EQ(img.GetWidth(), 6) << "Free keeps the size";
  EXPECT_EQ(img.GetPixel(1, 1), 0);
  EXPECT_EQ(img.GetPixelWrap(1, 1), 0);
  img.SetPixel(1, 1, 3);
  EXPECT_TRUE(img.Pixels().empty());
  requests.clear();
  ASSERT_TRUE(img.Resize(6, 5));
  EXPECT_EQ(requests.size(), 1u) << "the same size after Free allocates a buffer again";
  EXPECT_TRUE(img.IsClear());
}

}  // namespace
}  // namespace tesk
