// CImage32: access, copies, checkerboards, uniformity tests, mask ops, and
// the virtual Free/Resize through which a window surface supplies its pixels.
#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint32_t kA = 0xFF111111;
constexpr std::uint32_t kB = 0xFF222222;

// Rows of 'a' and 'b' for the two checker colours, '.' for anything else.
std::vector<std::string> Picture(const CImage32& img) {
  // One string per row lets a failed comparison print the pattern in readable form.
  std::vector<std::string> rows;
  for (int y = 0; y < img.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < img.GetWidth(); ++x) {
      const std::uint32_t p = img.GetPixel(x, y);
      row += p == kA ? 'a' : p == kB ? 'b' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(CImage32, AccessOutsideAndWrapped) {
  CImage32 img(5, 4);
  EXPECT_TRUE(img.IsAll(0)) << "a new buffer is zero-filled";
  img.SetPixel(4, 3, 0xAABBCCDD);
  img.SetPixel(0, 0, 0x01020304);
  img.SetPixel(-1, 0, 0xFFFFFFFF);
  img.SetPixel(5, 0, 0xFFFFFFFF);
  img.SetPixel(0, 4, 0xFFFFFFFF);
  EXPECT_EQ(img.GetPixel(-1, 0), 0u);
  EXPECT_EQ(img.GetPixel(0, 4), 0u);
  EXPECT_EQ(img.GetPtr(5, 0), nullptr);
  EXPECT_EQ(*img.GetPtr(4, 3), 0xAABBCCDDu);
  // Of the 20 pixels two were set inside the image, so 18 zeros remain if the three outside writes
  // did nothing.
  EXPECT_EQ(std::count(img.Pixels().begin(), img.Pixels().end(), 0u), 18) << "outside writes landed";
  EXPECT_EQ(img.GetPixelWrap(-1, -1), 0xAABBCCDDu);
  // Column -5 wraps to 0 and row 8 to 0; below, column 14 wraps to 4 and row 7 to 3.
  EXPECT_EQ(img.GetPixelWrap(-5, 8), 0x01020304u);
  EXPECT_EQ(img.GetPixelWrap(14, 7), 0xAABBCCDDu);

  img.SetPixel(1, 1, 0xFFFF0000);
  EXPECT_EQ(img.GetLuminanceAt(1, 1), 76) << "pure red";
  img.SetPixel(2, 1, 0x00FFFFFF);
  EXPECT_EQ(img.GetLuminanceAt(2, 1), 255) << "alpha is not read";
  EXPECT_EQ(img.GetLuminanceAt(-1, 1), 0);
}

TEST(CImage32, CopiesAreDeep) {
  CImage32 src(300, 200);
  // As y stays below 1000, x * 1000 + y is different for each pixel, so a shifted or swapped copy
  // cannot pass.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) src.SetPixelFast(x, y, static_cast<std::uint32_t>(x * 1000 + y));
  CImage32 dst;
  ASSERT_TRUE(dst.Copy(src));
  ASSERT_EQ(dst.GetWidth(), 300);
  ASSERT_EQ(dst.GetHeight(), 200);
  EXPECT_TRUE(std::equal(src.Pixels().begin(), src.Pixels().end(), dst.Pixels().begin()));
  CImage32 copy(src);
  // The write goes to the copy; a shared buffer would change the source as well.
  copy.SetPixel(0, 0, 7);
  EXPECT_EQ(src.GetPixel(0, 0), 0u);
  CImage32 assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetPixel(0, 0), 7u);
  EXPECT_EQ(assigned.GetPixel(299, 199), src.GetPixel(299, 199));
  ASSERT_TRUE(assigned.Resize(300, 200));
  EXPECT_EQ(assigned.GetPixel(0, 0), 7u) << "same size keeps the pixels";
}

TEST(CImage32, Checkerboards) {
  CImage32 img(8, 8);
  // The period covers one square of each colour, so a period of 8 gives squares of 4 pixels.
  ASSERT_TRUE(img.FillChecker(kA, kB, 8));
  EXPECT_EQ(Picture(img), (std::vector<std::string>{"aaaabbbb", "aaaabbbb", "aaaabbbb", "aaaabbbb",
                                                   "bbbbaaaa", "bbbbaaaa", "bbbbaaaa", "bbbbaaaa"}));
  ASSERT_TRUE(img.FillCheckerOffset(kA, kB, 8, 1, 0));
  EXPECT_EQ(Picture(img)[0], "baaaabbb") << "the square at the offset point has colour a";
  // Offset (-3, -9) puts pixel (0, 0) at 3 and 9 mod 8 = 1 within the period, both in the first
  // half, so it has colour a. Column 1 is at 4 and starts the b square.
  ASSERT_TRUE(img.FillCheckerOffset(kA, kB, 8, -3, -9));
  EXPECT_EQ(Picture(img)[0], "abbbbaaa") << "negative offsets wrap from the top: 5 and 7";
  EXPECT_EQ(Picture(img)[3], "baaaabbb");
  EXPECT_EQ(Picture(img)[7], "abbbbaaa");

  img.Fill(0);
  // The rectangle is clipped to columns 0 .. 1 and rows 6 .. 7. With squares of 2, those rows are
  // in the second half of their period and the columns in the first, hence b.
  ASSERT_TRUE(img.FillCheckerRect(-2, 6, 4, 9, kA, kB, 4, 0, 0));
  EXPECT_EQ(Picture(img), (std::vector<std::string>{"........", "........", "........", "........",
                                                   "........", "........", "bb......", "bb......"}));
  EXPECT_FALSE(img.FillCheckerRect(8, 0, 4, 4, kA, kB, 4, 0, 0)) << "misses the image";
  EXPECT_FALSE(img.FillChecker(kA, kB, 0)) << "a period of 0 has no squares";
  EXPECT_FALSE(img.FillChecker(kA, kB, -8));
}

// Rows of one pattern are copied from the first of them: every pixel of
// seeded rectangles, offsets and periods is still the colour of its square,
// and the pixels outside the rectangle are left.
TEST(CImage32, CheckerRowsAreTheSquaresTheyCross) {
  std::mt19937 rng(5);
  // Places run from -40 to 80 while images are at most 70 wide, so rectangles get clipped and some
  // miss the image altogether.
  std::uniform_int_distribution<int> side(1, 70), place(-40, 80), offset(-100, 100), shift(1, 5);
  int checked = 0;
  for (int k = 0; k < 300; ++k) {
    CImage32 img(side(rng), side(rng));
    img.Fill(0x12345678u);
    const int x = place(rng), y = place(rng), w = side(rng), h = side(rng), ox = offset(rng), oy = offset(rng);
    // Periods are powers of two from 2 to 32.
    const int period = 1 << shift(rng), half = period / 2;
    SCOPED_TRACE(::testing::Message() << k << ": " << x << ", " << y << " " << w << " x " << h << " period "
                                      << period << " offset " << ox << ", " << oy);
    // The result is not checked, because a rectangle that misses the image is a valid case here;
    // its pixels must just stay as they were.
    img.FillCheckerRect(x, y, w, h, kA, kB, period, ox, oy);
    for (int v = 0; v < img.GetHeight(); ++v) {
      for (int u = 0; u < img.GetWidth(); ++u) {
        const bool inside = u >= x && u < x + w && v >= y && v < y + h;
        // The second remainder brings negative values into range: u = 0 with offset 3 and period 8
        // gives -3, then 5, which is the second half. Positions count from the image origin, not
        // from the rectangle.
        const bool colA = ((u - ox) % period + period) % period < half;
        const bool rowA = ((v - oy) % period + period) % period < half;
        checked += inside;
        ASSERT_EQ(img.GetPixel(u, v), inside ? (colA == rowA ? kA : kB) : 0x12345678u) << u << ", " << v;
      }
    }
  }
  // Pixels inside the rectangles are counted so that the test cannot pass on misses alone.
  EXPECT_GT(checked, 20000);
}

TEST(CImage32, UniformityTestsSeeADifferenceAnywhere) {
  CImage32 img(9, 9);  // 81 words: five whole blocks and a tail
  img.Fill(0x00ABCDEF);
  std::uint32_t v = 0;
  EXPECT_TRUE(img.IsUniform(v));
  EXPECT_EQ(v, 0x00ABCDEFu);
  EXPECT_TRUE(img.IsTransparent()) << "colour without alpha is transparent";
  const auto pixels = img.Pixels();
  ASSERT_EQ(pixels.size(), 81u);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The changed word differs in the lowest alpha bit alone, which is enough to break all three
    // tests. It is put back afterwards so that each round has a single odd word.
    pixels[i] = 0x01ABCDEF;
    ASSERT_FALSE(img.IsAll(0x00ABCDEF)) << "word " << i;
    ASSERT_FALSE(img.IsUniform(v)) << "word " << i;
    ASSERT_FALSE(img.IsTransparent()) << "word " << i;
    pixels[i] = 0x00ABCDEF;
  }
}

TEST(CImage32, MaskPixels) {
  struct Row {
    const char* what;
    int op;
    std::uint32_t mask, in, want;
  };
  // At half alpha the mask shows through by 255 - 128 = 127: 128 x 127 / 255 = 63.75, cut to 63 =
  // 0x3F. For ink, mid grey has darkness 127, and 127 x 128 / 255 = 63.7 again gives 0x3F, now as
  // alpha over the mask's colour. The mask's own alpha has no effect there, as the opaque black
  // row shows.
  const std::vector<Row> rows = {
      {"AND", 0, 0x00FF00FF, 0x12345678, 0x00340078},
      {"OR makes opaque", 1, 0xFF000000, 0x00345678, 0xFF345678},
      {"XOR", 2, 0xFFFFFFFF, 0x12345678, 0xEDCBA987},
      {"NOT", 3, 0x00000000, 0x12345678, 0xEDCBA987},
      {"over: transparent gives the mask", 4, 0xFF808080, 0x00123456, 0xFF808080},
      {"over: opaque keeps the colour, takes the mask alpha", 4, 0x40808080, 0xFF102030, 0x40102030},
      {"over: half alpha, truncating", 4, 0xFF808080, 0x80000000, 0xFF3F3F3F},
      {"over: half alpha on white", 4, 0xFF000000, 0x80FFFFFF, 0xFF808080},
      {"ink: opaque black", 5, 0x00204060, 0xFF000000, 0xFF204060},
      {"ink: opaque white", 5, 0xFF204060, 0xFFFFFFFF, 0x00204060},
      {"ink: mid grey at half alpha", 5, 0xFF204060, 0x80808080, 0x3F204060},
      {"unknown op", 6, 0xFFFFFFFF, 0x12345678, 0x12345678},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CImage32 img(4, 3);
    img.Fill(row.in);
    // The rectangle starts above the image and runs past its right edge. Clipped, it covers
    // columns 1 .. 3 of rows 0 and 1, whose first and last pixels are checked below. An unknown op
    // still returns true.
    ASSERT_TRUE(img.MaskPixelsRect(1, -1, 10, 3, row.op, row.mask));
    EXPECT_EQ(img.GetPixel(1, 0), row.want);
    EXPECT_EQ(img.GetPixel(3, 1), row.want);
    EXPECT_EQ(img.GetPixel(0, 0), row.in) << "left of the rectangle";
    EXPECT_EQ(img.GetPixel(1, 2), row.in) << "below the clipped rectangle";
  }
  CImage32 img(4, 3);
  EXPECT_FALSE(img.MaskPixelsRect(0, 3, 4, 4, 1, 0xFF000000));
  EXPECT_TRUE(img.IsTransparent());
  ASSERT_TRUE(img.MaskPixels(1, 0xFF000000));
  EXPECT_TRUE(img.IsAll(0xFF000000));
}

// Pixels kept in memory of its own, the way a window surface keeps them.
class CSurface32 final : public CImage32 {
public:
  // The base is built without pixels because the surface member does not exist yet at that point.
  // In the constructor body it does, and the call reaches this class's own Resize.
  CSurface32() : CImage32(TNoPixels{}) { Resize(8, 8); }
  // Free must run here, while surface is still alive; once the base destructor runs, the override
  // can no longer be reached.
  ~CSurface32() override { Free(); }

  void Free() override {
    // The base lets go of the pointer before the vector is emptied, so it never refers to pixels
    // that are gone.
    AttachPixels(nullptr);
    surface.clear();
    ++frees;
  }
  bool Resize(int w, int h) override {
    ++resizes;
    // Equal sizes alone are not enough: after Free the surface is empty and must be built again
    // even for the same size.
    if (w == GetWidth() && h == GetHeight() && !surface.empty()) return true;
    Free();
    w = std::max(w, 1);
    h = std::max(h, 1);
    SetSize(w, h, 4.0);
    // A fill other than 0 makes it visible when code counts on zeroed pixels or leaves some
    // unwritten.
    surface.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xCDCDCDCD);
    // The pointer is handed over after assign, which may move the vector's memory.
    AttachPixels(surface.data());
    return true;
  }

  std::vector<std::uint32_t> surface;
  int frees = 0;
  int resizes = 0;
};

TEST(CImage32, SubclassPixelsAreUsedThroughout) {
  CSurface32 view;
  EXPECT_EQ(view.GetWidth(), 8);
  ASSERT_EQ(view.surface.size(), 64u);
  view.Fill(0xFF000000);
  EXPECT_TRUE(std::all_of(view.surface.begin(), view.surface.end(),
                          [](std::uint32_t p) { return p == 0xFF000000; }));
  view.SetPixel(2, 3, 0x12345678);
  // Pixel (2, 3) is word y x width + x = 3 x 8 + 2 = 26, so the surface has no padding between
  // rows.
  EXPECT_EQ(view.surface[3 * 8 + 2], 0x12345678u);

  CImage32 src(5, 2);
  src.Fill(0xFF00FF00);
  // The counter is read before the copy so that exactly one further Resize can be checked; a base
  // that allocated by itself would leave it unchanged.
  const int resizesBefore = view.resizes;
  ASSERT_TRUE(view.Copy(src));
  EXPECT_EQ(view.resizes, resizesBefore + 1) << "Copy resizes through the subclass";
  ASSERT_EQ(view.surface.size(), 10u);
  EXPECT_TRUE(std::all_of(view.surface.begin(), view.surface.end(),
                          [](std::uint32_t p) { return p == 0xFF00FF00; }));
  ASSERT_TRUE(view.MaskPixels(0, 0x00FFFFFF));
  EXPECT_EQ(view.surface[9], 0x0000FF00u);
  EXPECT_TRUE(view.IsTransparent());

  // The call goes through a base reference, so the surface is emptied only if the override is
  // chosen at run time.
  CImage32& asBase = view;
  asBase.Free();
  EXPECT_TRUE(view.surface.empty()) << "Free is virtual";
  EXPECT_EQ(view.GetPixel(0, 0), 0u) << "no pixels: reads give 0";
  // Without pixels a write must be ignored, since there is no buffer behind the coordinates.
  view.SetPixel(0, 0, 1);
  EXPECT_TRUE(view.Pixels().empty());
}

}  // namespace
}  // namespace tesk
