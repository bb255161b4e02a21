// The mosaic: cells on the image's grid, means over the pixels inside the
// image, the two mask modes, sums past 32 bits, and a seeded table against
// the rules computed cell by cell.
#include "image/Mosaic.h"

#include "image/CImageTile.h"
#include "tests/image/FilterTestImages.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace tesk {
namespace {

template <class TTiles>
void RunMosaic(const TFilterArea& area, TTiles& image, int cw, int ch, int mode) {
  // The filter reads from a copy and writes into the image, so a cell's mean is taken from pixels
  // that no earlier cell has changed. A failed ASSERT here leaves only this helper; the calling
  // test goes on to its own checks.
  TTiles source;
  ASSERT_TRUE(source.Assign(image));
  if constexpr (TTiles::kIs32) {
    ASSERT_TRUE(Mosaic32(area, source, image, cw, ch, mode));
  } else {
    ASSERT_TRUE(Mosaic8(area, source, image, cw, ch, mode));
  }
}

TEST(Mosaic, CellsLieOnTheImageGridWhateverTheArea) {
  // A selection's tiles start at x 128; cells 10 wide start at 120, 130 ...
  CImageTile8 image, mask;
  ASSERT_TRUE(image.Resize(300, 20) && mask.Resize(300, 20));
  // Each column holds its own x as a byte, so a mean shows which columns went into it. The byte
  // wraps at 256: column 256 holds 0 and column 259 holds 3.
  for (int x = 0; x < 300; ++x) {
    for (int y = 0; y < 20; ++y) image.SetPixel(x, y, static_cast<std::uint8_t>(x));
  }
  for (int x = 128; x < 256; ++x) {
    for (int y = 0; y < 20; ++y) mask.SetPixel(x, y, 255);
  }
  RunMosaic(testing::AreaOf(128, 0, 128, 20, &mask), image, 10, 10, 0);
  EXPECT_EQ(image.GetPixel(128, 5), (120 + 129) / 2) << "the cell 120 .. 129, read also left of the area";
  EXPECT_EQ(image.GetPixel(127, 5), 127) << "left of the area: unchanged";
  EXPECT_EQ(image.GetPixel(130, 5), (130 + 139) / 2);
  // Columns 250 .. 255 add up to 1515 and the wrapped columns 256 .. 259 to 6, so the mean is 1521
  // / 10 = 152. Reading only as far as the area's edge at 255 would give 252.
  int last = 0;  // the values of 250 .. 259 as bytes
  for (int x = 250; x < 260; ++x) last += x % 256;
  EXPECT_EQ(image.GetPixel(255, 5), last / 10) << "the last cell, read also right of the area";
  EXPECT_EQ(image.GetPixel(256, 5), 0) << "right of the area: unchanged";
}

TEST(Mosaic, MeansCountOnlyPixelsInsideTheImageAndWeighColourByAlpha) {
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(25, 12));
  // Cell (20 .. 29, 10 .. 19) holds 5 x 2 pixels of the image: one opaque
  // red pixel, one half-transparent blue one, the rest transparent.
  image.SetPixel(20, 10, 0xFFFF0000u);
  image.SetPixel(24, 11, 0x800000FFu);
  // Cell (0 .. 9, 0 .. 9): transparent pixels with colour bytes only.
  image.SetPixel(3, 3, 0x00FFFFFFu);
  RunMosaic(testing::AreaOf(0, 0, 25, 12), image, 10, 10, 0);
  // The alpha sum 383 is divided by the 10 pixels inside the image, not by the cell's 100
  // positions: 383 / 10 = 38. The colours are divided by the alpha sum instead: red 65025 / 383 =
  // 169, blue 32640 / 383 = 85. Together they make 0x26A90055.
  const std::uint32_t sa = 255 + 128;
  const std::uint32_t mean = (sa / 10) << 24 | (255 * 255 / sa) << 16 | (128 * 255 / sa);
  EXPECT_EQ(image.GetPixel(21, 11), mean);
  EXPECT_EQ(image.GetPixel(24, 10), mean);
  // With an alpha sum of 0 there is nothing to divide the colours by, so the cell's value is 0 and
  // the white colour bytes at (3, 3) are lost.
  EXPECT_EQ(image.GetPixel(3, 3), 0u) << "an all-transparent cell becomes 0";
  EXPECT_EQ(image.GetPixel(9, 9), 0u);
}

TEST(Mosaic, TheLargestCellOfOpaqueWhiteStaysWhite) {
  // 255 x 255 pixels: alpha x red sums to 255^4, past 2^31.
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(300, 300));
  ASSERT_TRUE(image.FillAll(0xFFFFFFFFu));
  RunMosaic(testing::AreaOf(0, 0, 300, 300), image, 255, 255, 0);
  EXPECT_EQ(image.GetPixel(100, 100), 0xFFFFFFFFu);
  // This pixel lies in the cut-off cell 255 .. 299, which has 45 x 45 pixels, while (100, 100)
  // lies in a full one. The full cell's sum 255^4 = 4228250625 still fits in 32 unsigned bits but
  // not in 32 signed ones.
  EXPECT_EQ(image.GetPixel(299, 299), 0xFFFFFFFFu);
}

TEST(Mosaic, ModeOneFillsWholeCellsTheSelectionTouchesModeZeroCutsThemAlongIt) {
  // A disc of radius 20 about (50, 50); cells 8 x 8.
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(100, 100));
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (std::hypot(x + 0.5 - 50, y + 0.5 - 50) < 20) mask.SetPixel(x, y, 255);
    }
  }
  // Alternating columns of 100 and 200 give every cell of even width the mean 150, a value no
  // untouched pixel has. A pixel's parity tells its old value: 200 at odd x, 100 at even x.
  const auto stripes = [](CImageTile8& image) {
    ASSERT_TRUE(image.Resize(100, 100));
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) image.SetPixel(x, y, x % 2 ? 200 : 100);
    }
  };
  CImageTile8 whole, cut;
  stripes(whole);
  stripes(cut);
  RunMosaic(testing::AreaOf(0, 0, 100, 100, &mask), whole, 8, 8, 1);
  RunMosaic(testing::AreaOf(0, 0, 100, 100, &mask), cut, 8, 8, 0);
  // The cell (64 .. 71, 48 .. 55) reaches into the disc at x 64 .. 69 only.
  EXPECT_EQ(mask.GetPixel(71, 50), 0);
  EXPECT_EQ(whole.GetPixel(71, 50), 150) << "whole cell: filled past the selection's edge";
  EXPECT_EQ(cut.GetPixel(71, 50), 200) << "cut: unchanged outside the selection";
  EXPECT_EQ(cut.GetPixel(64, 50), 150);
  EXPECT_EQ(whole.GetPixel(90, 90), 100) << "a cell outside the disc stays";
  // A cell whose mean mask value is below 1 stays too.
  CImageTile8 sparse, dot;
  stripes(sparse);
  ASSERT_TRUE(dot.Resize(100, 100));
  dot.SetPixel(3, 3, 63);  // 63 / 64 positions: 0
  // Mode 1 decides per cell: the mask sum over its 64 positions is divided by 64, and any result
  // but 0 fills the whole cell at full strength. Here 64 / 64 = 1, so one weakly selected pixel
  // turns all of x 8 .. 15 into 150.
  dot.SetPixel(11, 3, 64);
  RunMosaic(testing::AreaOf(0, 0, 100, 100, &dot), sparse, 8, 8, 1);
  EXPECT_EQ(sparse.GetPixel(1, 1), 200);
  EXPECT_EQ(sparse.GetPixel(9, 1), 150);
}

TEST(Mosaic, PartialMaskValuesBlendEveryByte) {
  CImageTile32 image;
  CImageTile8 mask;
  ASSERT_TRUE(image.Resize(4, 1) && mask.Resize(4, 1));
  image.SetPixel(0, 0, 0xFF000000u);
  image.SetPixel(1, 0, 0xFFFFFFFFu);
  // The mask value 100 weighs the cell's value by 100 and the old pixel by 155, and the division
  // by 255 truncates. Alpha goes through the same blend; it stays 0xFF since both sides have 255.
  for (int x = 0; x < 4; ++x) mask.SetPixel(x, 0, 100);
  RunMosaic(testing::AreaOf(0, 0, 4, 1, &mask), image, 2, 1, 0);
  // Cell value 0xFF7F7F7F: (127 x 100 + 255 x 155) / 255 = 204 and 127 x 100 / 255 = 49.
  EXPECT_EQ(image.GetPixel(1, 0), 0xFFCCCCCCu);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF313131u);
  EXPECT_EQ(image.GetPixel(2, 0), 0u) << "an empty cell blended stays empty";
}

// --- The rules cell by cell --------------------------------------------------

template <class TTiles>
void ReferenceMosaic(const TFilterArea& area, const TTiles& src, TTiles& dst, int cw, int ch, int mode) {
  const NRECT& a = area.area;
  // Cells start at multiples of the cell size counted from the image's origin, not from the area.
  // For a negative start the division truncates toward zero: -30 with cells 9 wide gives -27. The
  // columns skipped lie left of the image and would not be written anyway. The ends overshoot by
  // one cell, and inArea discards the excess.
  const int xs = a.x / cw * cw, ys = a.y / ch * ch, xe = a.x + a.width + cw, ye = a.y + a.height + ch;
  const auto inArea = [&](int x, int y) {
    return x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height && x >= 0 && y >= 0 &&
           x < src.GetWidth() && y < src.GetHeight();
  };
  const auto maskAt = [&](int x, int y) { return int{area.mask->GetPixel(x + area.offsetX, y + area.offsetY)}; };
  for (int cy = ys; cy < ye; cy += ch) {
    for (int cx = xs; cx < xe; cx += cw) {
      std::uint64_t n = 0, sa = 0, sr = 0, sg = 0, sb = 0, coverage = 0;
      for (int y = cy; y < cy + ch; ++y) {
        for (int x = cx; x < cx + cw; ++x) {
          // Coverage is summed before the bounds check, so positions outside the image count for
          // the mask although they do not count for the mean. The two therefore have different
          // divisors below: cw x ch for coverage, n for the mean.
          if (area.mask != nullptr) coverage += maskAt(x, y);
          if (x < 0 || y < 0 || x >= src.GetWidth() || y >= src.GetHeight()) continue;
          ++n;
          const auto p = src.GetPixel(x, y);
          if constexpr (TTiles::kIs32) {
            const std::uint64_t alpha = p >> 24;
            sa += alpha;
            sr += alpha * ((p >> 16) & 0xFF);
            sg += alpha * ((p >> 8) & 0xFF);
            sb += alpha * (p & 0xFF);
          } else {
            sa += p;
          }
        }
      }
      // A cell wholly outside the image has no pixels; leaving here also keeps the divisions by n
      // defined.
      if (n == 0) continue;
      typename TTiles::Pixel value = 0;
      if constexpr (TTiles::kIs32) {
        if (sa != 0) value = std::uint32_t(sa / n) << 24 | std::uint32_t(sr / sa) << 16 | std::uint32_t(sg / sa) << 8 | std::uint32_t(sb / sa);
      } else {
        value = static_cast<std::uint8_t>(sa / n);
      }
      // The cell is either filled fully or left alone. With cells of 11 x 7 the mask values must
      // add up to at least 77.
      const int cellM = coverage / (std::uint64_t(cw) * ch) != 0 ? 255 : 0;
      for (int y = cy; y < cy + ch; ++y) {
        for (int x = cx; x < cx + cw; ++x) {
          // The mean uses the whole cell inside the image, but writing stops at the area, so a
          // cell cut by the area's edge is changed only in part.
          if (!inArea(x, y)) continue;
          const int m = area.mask == nullptr ? 255 : mode == 1 ? cellM : maskAt(x, y);
          const auto s = src.GetPixel(x, y);
          typename TTiles::Pixel out = 0;
          for (int shift = 0; shift < (TTiles::kIs32 ? 32 : 8); shift += 8) {
            const std::uint32_t v = (value >> shift) & 0xFF, o = (s >> shift) & 0xFF;
            // At m = 255 this yields v exactly and at m = 0 it yields o exactly, so unmasked and
            // unselected pixels suffer no rounding loss.
            out |= static_cast<typename TTiles::Pixel>((v * m + o * (255 - m)) / 255 << shift);
          }
          dst.SetPixel(x, y, out);
        }
      }
    }
  }
}

struct TMosaicRow {
  const char* fault;
  NRECT area;
  int mask;  // 0 none, 1 at the image's place, 2 shifted by (37, -5)
  int cw, ch, mode;
};

// The sizes are picked to cross borders: cells 37 wide put one at 111 .. 147, over the tile edge
// at 128, and 300 is no multiple of 37, so the last column of cells is cut by the image.
const TMosaicRow kMosaicRows[] = {
    {"the smallest cells over sparse tiles", NRECT(0, 0, 300, 200), 0, 2, 2, 0},
    {"cells across tile edges and past the image", NRECT(0, 0, 300, 200), 0, 37, 23, 0},
    {"an area inside the image and one beyond it", NRECT(-30, 25, 400, 100), 0, 9, 14, 0},
    {"the largest cells, past the lanes' sums", NRECT(0, 0, 300, 200), 0, 255, 255, 0},
    {"nearly the largest cells the lanes resolve", NRECT(0, 0, 300, 200), 0, 128, 255, 0},
    {"a selection cutting cells", NRECT(0, 0, 300, 200), 1, 11, 7, 0},
    {"a shifted selection cutting cells", NRECT(10, 0, 250, 190), 2, 6, 13, 0},
    {"a selection of whole cells", NRECT(0, 0, 300, 200), 1, 11, 7, 1},
    {"a shifted selection of whole cells in part of the image", NRECT(100, 60, 150, 100), 2, 17, 19, 1},
};

template <class TTiles>
void CheckMosaicRows(std::uint32_t seed) {
  for (const TMosaicRow& row : kMosaicRows) {
    SCOPED_TRACE(row.fault);
    // Seeding anew for every row makes its image independent of the rows before it, so rows can be
    // added or moved without changing the others' pixels.
    std::mt19937 random(seed);
    TTiles source, expected, image;
    CImageTile8 mask;
    const TFilterArea area = testing::SparseCase(source, 300, 200, row.area, row.mask, mask, random);
    // The reference writes only pixels inside the area, so the expected image has to start as a
    // copy for the rest to compare as unchanged.
    ASSERT_TRUE(expected.Assign(source));
    ReferenceMosaic(area, source, expected, row.cw, row.ch, row.mode);
    for (const std::uint32_t level : testing::kLevels) {
      SCOPED_TRACE(level);
      const testing::TLevelGuard guard(level);
      // The previous level's run has overwritten the image, so it is restored before each run. The
      // expected pixels are computed once, and every level has to reproduce them byte for byte.
      ASSERT_TRUE(image.Assign(source));
      if constexpr (TTiles::kIs32) {
        ASSERT_TRUE(Mosaic32(area, source, image, row.cw, row.ch, row.mode));
      } else {
        ASSERT_TRUE(Mosaic8(area, source, image, row.cw, row.ch, row.mode));
      }
      testing::ExpectSamePixels(image, expected);
    }
  }
}

TEST(Mosaic, Colour32MeetsTheRules) { CheckMosaicRows<CImageTile32>(21u); }

TEST(Mosaic, Grey8MeetsTheRules) { CheckMosaicRows<CImageTile8>(22u); }

}  // namespace
}  // namespace tesk
