// The current pattern: loading by kind, the tiled copies and their levels,
// the preview, and a file that gives no pattern leaving the current one whole.
#include "library/CCurrentPattern.h"

#include "library/CPatternLibrary.h"
#include "library/PatternTiles.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PatternFixtures.h"
#include "tests/library/PatternFixtures.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::TBytes;

// A 1-bit BMP w x h with only pixel (0, 0) black (palette white, black).
TBytes OneDotBmp(int w, int h) {
  // The negative height stores the rows top down, so the first pixel byte belongs to the top row.
  // With a positive height the dot would land at the bottom.
  testing::TBmpLayout layout{.width = w, .height = -h, .bits = 1, .palette = {0xFFFFFF, 0x000000}};
  // BMP rows are padded to four bytes: a width of 8 gives 39 / 32 * 4 = 4 bytes, a width of 40
  // gives 71 / 32 * 4 = 8.
  const std::size_t rowBytes = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  layout.pixels.assign(rowBytes * static_cast<std::size_t>(h), 0);
  // The highest bit is the leftmost pixel, and index 1 is the palette's black.
  layout.pixels[0] = 0x80;
  return MakeBmp(layout);
}

// Each test gets its own fixture object, so neither files nor a remembered path carry over from
// one test to the next.
class CCurrentPatternTest : public ::testing::Test {
protected:
  // Returns the full path because that is what SetCurrentPattern takes and what PatternPath and
  // FailedPath are compared with.
  std::string Put(const std::string& name, const TBytes& bytes) {
    const std::string path = folder_ / name;
    testing::WriteFile(path, bytes);
    return path;
  }
  testing::CTempFolder folder_;
  CCurrentPattern pattern_;
};

TEST_F(CCurrentPatternTest, InitialStateIsTheSmallColourDefault) {
  EXPECT_EQ(pattern_.PatternKind, 32);
  ASSERT_EQ(pattern_.Pattern32.GetWidth(), 32);
  // The three samples fit a checkerboard of 16-pixel squares: white along the diagonal, black one
  // square to the right.
  EXPECT_EQ(pattern_.Pattern32.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(pattern_.Pattern32.GetPixel(16, 16), 0xFFFFFFFFu);
  EXPECT_EQ(pattern_.Pattern32.GetPixel(16, 0), 0xFF000000u);
  EXPECT_EQ(pattern_.Pattern8.GetWidth(), 32);
  EXPECT_EQ(pattern_.Pattern1.GetWidth(), 32);
  EXPECT_TRUE(pattern_.PatternPath.empty());
  // The default has its image but no tiled copy; tiles appear only with a load.
  EXPECT_EQ(pattern_.PatternTile32.CountTiles(), 0);
}

TEST_F(CCurrentPatternTest, ScreentoneResolutionFollowsTheDocument) {
  std::vector<testing::TToneChunk> chunks;
  // Each resolution a different width, so the image shows which was taken.
  for (std::uint32_t dpi : {150u, 300u, 600u, 1200u}) {
    // Widths come out as 15, 30, 60 and 120. Each of the two rows takes whole bytes, so a width of
    // 15 needs 22 / 8 = 2 bytes a row, 4 in all.
    chunks.push_back({.dpi = dpi, .width = dpi / 10, .height = 2, .data = TBytes((dpi / 10 + 7) / 8 * 2, 0xFF)});
  }
  const std::string path = Put("t.tq2", testing::MakeTq2("t", chunks));
  // No chunk has 350 dpi; the 300 dpi one is taken, which the width of 30 below shows.
  ASSERT_EQ(pattern_.SetCurrentPattern(path, 350), TSetPatternResult::kLoaded);
  EXPECT_EQ(pattern_.PatternKind, 1);
  EXPECT_EQ(pattern_.Pattern1.GetWidth(), 30);
  // A fresh object holds no path yet, so this load cannot be answered with kAlreadyCurrent.
  CCurrentPattern noDocument;
  ASSERT_EQ(noDocument.SetCurrentPattern(path, 600), TSetPatternResult::kLoaded);
  EXPECT_EQ(noDocument.Pattern1.GetWidth(), 60);
}

TEST_F(CCurrentPatternTest, OnlyTheKindInUseHoldsImages) {
  // The colour load comes first so that there are 32-bit tiles for the 1-bit load to drop.
  ASSERT_EQ(pattern_.SetCurrentPattern(Put("c.bmp", testing::SolidBmp24(40, 40, 0xFF0000)), 600),
            TSetPatternResult::kLoaded);
  EXPECT_EQ(pattern_.PatternKind, 32);
  EXPECT_GT(pattern_.PatternTile32.CountTiles(), 0);
  ASSERT_EQ(pattern_.SetCurrentPattern(Put("d.bmp", OneDotBmp(40, 40)), 600), TSetPatternResult::kLoaded);
  EXPECT_EQ(pattern_.PatternKind, 1);
  // An unused kind shrinks to a 1 x 1 image, not to an empty one, and its tiled copy holds no
  // tiles.
  EXPECT_EQ(pattern_.Pattern32.GetWidth(), 1);
  EXPECT_EQ(pattern_.Pattern32.GetHeight(), 1);
  EXPECT_EQ(pattern_.PatternTile32.CountTiles(), 0);
  EXPECT_EQ(pattern_.Pattern8.GetWidth(), 1);
  // The mipmap refers to its source by address, so it has to point at this object's own
  // PatternTile1.
  EXPECT_EQ(pattern_.PatternMipmap1.GetSource(), &pattern_.PatternTile1);
  EXPECT_GT(pattern_.PatternTile1.CountTiles(), 0);
  ASSERT_NE(pattern_.PatternMipmap1.GetLevel(1), nullptr);
  EXPECT_GT(pattern_.PatternMipmap1.GetLevel(1)->CountTiles(), 0);
}

TEST(PatternTilesTest, TiledCopyRepeatsSmallPatterns) {
  // w and h are the pattern's size, tw and th that of the tiled copy. Both sides grow by the same
  // whole factor: 63 x 31 times 8 is 504 x 248, 1 x 1 grows 16 times, and 128 x 128 stays as it
  // is.
  struct TCase {
    int w, h, tw, th;
  };
  const TCase cases[] = {{100, 100, 400, 400}, {100, 20, 400, 80}, {20, 200, 80, 800}, {1, 1, 16, 16},
                         {50, 50, 400, 400},   {128, 128, 128, 128}, {63, 31, 504, 248}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.w * 1000 + c.h);
    CImage8 pattern(c.w, c.h);
    // The mark sits in the last corner, so the end of every copy can be recognised by it.
    pattern.SetPixel(c.w - 1, c.h - 1, 200);
    CImageTile8 tiles;
    ASSERT_TRUE(BuildPatternTiles8(pattern, tiles));
    EXPECT_EQ(tiles.GetWidth(), c.tw);
    EXPECT_EQ(tiles.GetHeight(), c.th);
    EXPECT_EQ(tiles.GetPixel(c.tw - 1, c.th - 1), 200);
    // One pattern width to the left is the same corner of the previous copy: for 100 in 400 that
    // is x = 299. With a single copy x is -1, outside the image, and reads as 0.
    EXPECT_EQ(tiles.GetPixel(c.tw - c.w - 1, c.th - 1), c.tw == c.w ? 0 : 200);
  }
  // The budget of the tiled copy is counted before anything is allocated.
  EXPECT_TRUE(IsPatternSizeAccepted(8192, 8192));
  EXPECT_FALSE(IsPatternSizeAccepted(8193, 8192));
  // Copied four times each way, as 20 x 200 is above, this makes 508 x 131040 = 66568320 pixels,
  // still below 8192 * 8192 = 67108864.
  EXPECT_TRUE(IsPatternSizeAccepted(127, 32760));
  EXPECT_FALSE(IsPatternSizeAccepted(0, 5));
}

TEST_F(CCurrentPatternTest, LargePatternPreviewShowsTheQuarterLevel) {
  // One black pixel: drawn at full size it stays black; in the quarter-size
  // level it is one sixteenth of a pixel, a light grey.
  ASSERT_EQ(pattern_.SetCurrentPattern(Put("big.bmp", OneDotBmp(1200, 1024)), 600), TSetPatternResult::kLoaded);
  ASSERT_EQ(pattern_.PatternPreview.GetWidth(), 300);
  const std::uint32_t reduced = pattern_.PatternPreview.GetPixel(0, 0);
  // One black pixel among sixteen gives about 255 * 15 / 16 = 239; the bounds leave room for
  // rounding but exclude both untouched white and black.
  EXPECT_GT(reduced & 0xFF, 0xC0u);
  EXPECT_LT(reduced & 0xFF, 0xFFu);
  CCurrentPattern smaller;
  // One column less than 1200 and the preview shows the pattern at full size, so the dot stays
  // pure black.
  ASSERT_EQ(smaller.SetCurrentPattern(Put("less.bmp", OneDotBmp(1199, 1024)), 600), TSetPatternResult::kLoaded);
  EXPECT_EQ(smaller.PatternPreview.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(smaller.PatternPreview.GetPixel(1, 0), 0xFFFFFFFFu);  // the checkerboard
}

TEST_F(CCurrentPatternTest, SamePathChangesNothing) {
  const std::string path = Put("d.bmp", OneDotBmp(8, 8));
  ASSERT_EQ(pattern_.SetCurrentPattern(path, 600), TSetPatternResult::kLoaded);
  EXPECT_EQ(pattern_.PatternPath, path);
  // Even a changed file is not read again under the same path.
  testing::WriteFile(path, testing::SolidBmp24(3, 3, 0));
  EXPECT_EQ(pattern_.SetCurrentPattern(path, 600), TSetPatternResult::kAlreadyCurrent);
  // The rewritten file is 24-bit and would give kind 32, so a 1 here proves it was not read.
  EXPECT_EQ(pattern_.PatternKind, 1);
  pattern_.ForgetPath();
  EXPECT_EQ(pattern_.SetCurrentPattern(path, 600), TSetPatternResult::kLoaded);
  EXPECT_EQ(pattern_.PatternKind, 32);
}

// A file that gives no pattern leaves the current one whole and is not read
// again on every request.
TEST_F(CCurrentPatternTest, UnreadableFileKeepsTheCurrentPatternAndItsPath) {
  const std::string good = Put("d.bmp", OneDotBmp(8, 8));
  ASSERT_EQ(pattern_.SetCurrentPattern(good, 600), TSetPatternResult::kLoaded);
  const std::uint32_t preview = pattern_.PatternPreview.GetPixel(0, 0);
  // Only the first element spells out its type; the others are converted to it. The cases are a
  // text under a picture's extension, a screentone without any chunk, and 40 zero bytes.
  for (const auto& [name, bytes] : {std::pair<const char*, TBytes>{"text.png", {'x'}},
                                    {"empty.tq2", testing::MakeTq2("e", {})},
                                    {"broken.tn1", TBytes(40, 0)}}) {
    SCOPED_TRACE(name);
    const std::string bad = Put(name, bytes);
    EXPECT_EQ(pattern_.SetCurrentPattern(bad, 600), TSetPatternResult::kFailed);
    EXPECT_EQ(pattern_.PatternPath, good);
    EXPECT_EQ(pattern_.PatternKind, 1);
    EXPECT_EQ(pattern_.Pattern1.GetWidth(), 8);
    EXPECT_GT(pattern_.PatternTile1.CountTiles(), 0);
    // The preview is compared with the value saved before the loop, so a failed load must not
    // redraw it either.
    EXPECT_EQ(pattern_.PatternPreview.GetPixel(0, 0), preview);
    EXPECT_EQ(pattern_.FailedPath, bad);
  }
  // The failed path is remembered: the same request does not read the file again.
  const std::string bad = folder_ / "broken.tn1";
  // The file is now valid, so the failure that follows can only come from the remembered path.
  // This has to be the loop's last case, because FailedPath holds a single path.
  testing::WriteFile(bad, testing::MakeTn1({{.number = 1, .width = 2, .height = 1, .rows = {{1, 2}}}}));
  EXPECT_EQ(pattern_.SetCurrentPattern(bad, 600), TSetPatternResult::kFailed);
  // ForgetPath drops the failed path as well as the current one, which lets the repaired file
  // load.
  pattern_.ForgetPath();
  EXPECT_EQ(pattern_.SetCurrentPattern(bad, 600), TSetPatternResult::kLoaded);
  EXPECT_EQ(pattern_.PatternKind, 8);
}

TEST_F(CCurrentPatternTest, SelectedLibraryEntry) {
  CPatternLibrary library(folder_.Path());
  // A library with nothing selected has its own result, distinct from a file that fails.
  EXPECT_EQ(pattern_.SetCurrentPattern(library, 600), TSetPatternResult::kNoSelection);
  library.Patterns.emplace_back().FilePath = Put("d.bmp", OneDotBmp(8, 8));
  // Selected is an index into Patterns, so the entry is added first.
  library.Selected = 0;
  EXPECT_EQ(pattern_.SetCurrentPattern(library, 600), TSetPatternResult::kLoaded);
  EXPECT_EQ(pattern_.PatternPath, folder_ / "d.bmp");
}

}  // namespace
}  // namespace tesk
