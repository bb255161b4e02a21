// CDIB: BMP files of an independent writer, hand-built DIBs of every depth,
// the ink and alpha rules, and hostile headers (a table and a seeded
// mutation loop that must stay clean under the sanitizers).
#include "image/CDIB.h"

#include "core/CpuFeatures.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "tests/support/LittleEndianBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

using Bytes = testing::TBytes;
using testing::Put16;
using testing::Put32;
using testing::Set32;

// A packed DIB with a 40-byte header (or a 12-byte core header); rows are
// given in stored order and padded here to a multiple of 4 bytes.
struct TDibLayout {
  // Build treats 12 as the core form and writes the 40-byte field layout for every other value, so
  // this number decides both the first field and which fields follow it.
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 8;
  std::uint32_t compression = 0;
  // Build writes it as given, without comparing it with palette.size(), so a test can announce a
  // table that the block does not hold. It has no place in a core header.
  std::uint32_t clrUsed = 0;
  std::vector<std::uint32_t> masks{};  // after the header
  std::vector<TRgbQuad> palette{};     // 3 bytes each after a core header
  std::vector<Bytes> rows{};
};

// Lays the parts out in the order header, masks, palette, rows, and checks none of them, so
// invalid blocks can be built as easily as valid ones. A 4 x 2 image of 8 bits with two palette
// entries comes to 40 + 8 + 8 = 56 bytes.
Bytes Build(const TDibLayout& s) {
  Bytes b;
  Put32(b, s.headerSize);
  if (s.headerSize == 12) {
    // Width and height take two bytes each in this form, so the bit count lands at offset 10
    // instead of 14.
    Put16(b, static_cast<std::uint32_t>(s.width));
    Put16(b, static_cast<std::uint32_t>(s.height));
    Put16(b, 1);
    Put16(b, s.bitCount);
  } else {
    // The casts keep the two's complement pattern, so a height of -2 is stored as 0xFFFFFFFE.
    // HostileDibs patches by the offsets fixed here: size 0, width 4, height 8, bit count 14,
    // compression 16.
    Put32(b, static_cast<std::uint32_t>(s.width));
    Put32(b, static_cast<std::uint32_t>(s.height));
    Put16(b, 1);
    Put16(b, s.bitCount);
    Put32(b, s.compression);
    for (int i = 0; i < 3; ++i) Put32(b, 0);  // image size, resolutions
    Put32(b, s.clrUsed);
    Put32(b, 0);
  }
  for (std::uint32_t m : s.masks) Put32(b, m);
  for (const TRgbQuad& q : s.palette) {
    // An entry always has four bytes in memory; the core form drops the last one, so its 256-entry
    // table takes 768 bytes instead of 1024.
    b.insert(b.end(), q.begin(), q.begin() + (s.headerSize == 12 ? 3 : 4));
  }
  // The row is a copy because padding changes it: two bytes for ten 1-bit pixels grow to four,
  // while a row of 8 bytes stays as it is.
  for (Bytes row : s.rows) {
    while (row.size() % 4 != 0) row.push_back(0);
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

constexpr TRgbQuad kBlack{0, 0, 0, 0};
constexpr TRgbQuad kWhite{255, 255, 255, 0};

// A BMP file of the fixture folder without its 14-byte file header.
Bytes ReadDibFile(const std::string& name) {
  // The path starts at the location the compiler recorded for this source file, so the fixtures
  // must lie in tests/data/dib of that tree when the test runs.
  const auto path = std::filesystem::path(__FILE__).parent_path() / ".." / "data" / "dib" / name;
  std::ifstream in(path, std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that cannot be opened gives no bytes. The size test comes first so that the two
  // signature bytes are read only when they exist; callers then assert that the result is not
  // empty.
  if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') return {};
  // The offset of the pixels goes away with the file header, so CDIB has to work out where the
  // rows start from the DIB header alone.
  bytes.erase(bytes.begin(), bytes.begin() + 14);
  return bytes;
}

// Each channel must lie in 0..255, or it spills into its neighbour. The cast comes before the
// shift because 255 << 24 does not fit a signed int. Argb(255, 248, 0, 0) is 0xFFF80000.
std::uint32_t Argb(int a, int r, int g, int b) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Expected ink for a colour: the luminance turned round, so darker means more. The bytes go in as
// blue, green, red, the order of a DIB pixel. The weights come from GetLuminance itself, so a test
// using this checks the lookup and the inversion, not the weights.
int Ink(int r, int g, int b) {
  const std::uint8_t px[4] = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                              static_cast<std::uint8_t>(r), 0};
  return 255 - GetLuminance(px);
}

// The pixels of the colour fixtures, top row first: red, green, blue and alpha.
constexpr int kColour[3][5][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}},
    {{10, 20, 30, 128}, {200, 100, 50, 0}, {255, 255, 0, 64}, {0, 255, 255, 255}, {128, 128, 128, 255}},
    {{1, 2, 3, 255}, {250, 251, 252, 255}, {90, 60, 30, 200}, {255, 0, 255, 255}, {17, 34, 51, 1}},
};

TEST(CDIB, OneBitFileOfAnIndependentWriter) {
  const Bytes bytes = ReadDibFile("mono_10x3_1bit.bmp");
  ASSERT_FALSE(bytes.empty());
  const CDIB dib(bytes);
  ASSERT_TRUE(dib.IsValid());
  EXPECT_EQ(dib.GetWidth(), 10);
  EXPECT_EQ(dib.GetHeight(), 3);
  EXPECT_EQ(dib.GetBitCount(), 1);
  EXPECT_EQ(dib.GetPaletteCount(), 2);
  CImage1 out;
  ASSERT_TRUE(out.Resize(10, 3));
  ASSERT_TRUE(dib.ToImage1(out));
  // The file stores its bottom row first, so a conversion that forgot to flip would show the solid
  // row at the top.
  const char* rows[] = {"#..#.##..#", ".#.#.#.#.#", "##########"};  // # black ink, top row first
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) {
      SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
      EXPECT_EQ(out.GetPixel(x, y), rows[y][x] == '#');
    }
    // Ten pixels need two bytes a row. Mask 0xFC covers bits 2 to 7 of the second, which leaves
    // bits 0 and 1 for pixels 8 and 9: the image keeps its leftmost pixel in the lowest bit,
    // whereas a DIB keeps it in the highest.
    EXPECT_EQ(out.GetRowPtr(y)[1] & 0xFC, 0) << "the spare bits keep the 0 they held";
  }
}

TEST(CDIB, EightBitFileOfAnIndependentWriter) {
  const Bytes bytes = ReadDibFile("palette_6x3_8bit.bmp");
  ASSERT_FALSE(bytes.empty());
  const CDIB dib(bytes);
  ASSERT_TRUE(dib.IsValid());
  EXPECT_EQ(dib.GetBitCount(), 8);
  CImage8 out(6, 3);
  ASSERT_TRUE(dib.ToImage8(out));
  // The source: pixel i = (14 i, 255 - 13 i, 37 i mod 256), except white at 0 and black at 1.
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(::testing::Message() << "pixel " << i);
    // Pixel 7, for instance, is (98, 164, 3), as 37 x 7 = 259 wraps to 3. Red and green need no
    // wrap: at i = 17 they are 238 and 34.
    const int r = i == 0 ? 255 : i == 1 ? 0 : 14 * i;
    const int g = i == 0 ? 255 : i == 1 ? 0 : 255 - 13 * i;
    const int b = i == 0 ? 255 : i == 1 ? 0 : 37 * i % 256;
    EXPECT_EQ(out.GetPixel(i % 6, i / 6), Ink(r, g, b));
  }
  // The two ends are stated as plain numbers because Ink depends on GetLuminance and could not
  // show an error in it.
  EXPECT_EQ(out.GetPixel(0, 0), 0) << "white is no ink";
  EXPECT_EQ(out.GetPixel(1, 0), 255) << "black is full ink";
}

TEST(CDIB, ColourFilesOfAnIndependentWriter) {
  const struct {
    const char* file;
    int bits;
    // True where the file carries alpha; the 24-bit file has none, and its pixels must come out
    // with 255.
    bool alpha;
  } files[] = {
      {"color_5x3_24bit.bmp", 24, false},
      {"color_5x3_32bit.bmp", 32, true},     // 40-byte header, BI_RGB, alpha in the fourth byte
      {"color_5x3_32bit_v5.bmp", 32, true},  // 124-byte header with its masks, BI_BITFIELDS
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const Bytes bytes = ReadDibFile(f.file);
    ASSERT_FALSE(bytes.empty());
    const CDIB dib(bytes);
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetBitCount(), f.bits);
    CImage32 out(5, 3);
    ASSERT_TRUE(dib.ToImage32(out));
    // Five 24-bit pixels fill 15 bytes of a 16-byte row, so a reader that ignored the padding
    // would go wrong from the second stored row on.
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
        const int* c = kColour[y][x];
        EXPECT_EQ(out.GetPixel(x, y), Argb(f.alpha ? c[3] : 255, c[0], c[1], c[2]));
      }
    }
  }
}

TEST(CDIB, OneBitInkIsTheDarkerPaletteEntry) {
  // The bottom row starts with 0x7F: the leftmost pixel has index 0, the next seven index 1.
  const struct {
    // Index 0 and index 1 of the colour table, in that order. Comparing their brightness decides
    // which index becomes ink.
    TRgbQuad entry0, entry1;
    bool leftInk;
    const char* fault;
  } rows[] = {
      {kBlack, kWhite, true, "palette (black, white): index 0 is ink"},
      {kWhite, kBlack, false, "palette (white, black) pasted as a negative when bits are always inverted"},
      {{40, 40, 40, 0}, {200, 200, 200, 0}, true, "dark grey against light grey"},
      {{90, 90, 90, 0}, {90, 90, 90, 0}, true, "a tie keeps index 0 as ink"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // clrUsed stays 0 although two entries follow: for 1 bit, 0 stands for the full table of two.
    // 0x7F is 0111 1111 with the leftmost pixel in the top bit.
    const Bytes bytes = Build({.width = 8, .height = 2, .bitCount = 1, .palette = {row.entry0, row.entry1},
                               .rows = {{0x7F}, {0x00}}});
    const CDIB dib(bytes);
    ASSERT_TRUE(dib.IsValid());
    CImage1 out;
    ASSERT_TRUE(out.Resize(8, 2));
    ASSERT_TRUE(dib.ToImage1(out));
    EXPECT_EQ(out.GetPixel(0, 1), row.leftInk) << "the bottom row is the last row of the image";
    // The other seven pixels have index 1 and must be the opposite of the left one, even in the
    // tie, where both entries have the same colour.
    for (int x = 1; x < 8; ++x) EXPECT_EQ(out.GetPixel(x, 1), !row.leftInk) << "x " << x;
    EXPECT_EQ(out.GetPixel(0, 0), row.leftInk) << "the top row is all index 0";
  }
}

TEST(CDIB, EightBitPaletteBecomesInk) {
  // Mid-grey fills the entries that no pixel uses, so a lookup that lands one entry off gives
  // neither 0 nor 255 and is caught.
  std::vector<TRgbQuad> palette(6, TRgbQuad{128, 128, 128, 0});
  palette[5] = kWhite;
  palette[2] = kBlack;
  // With clrUsed 6 the rows start 24 bytes after the header. A reader that assumed 256 entries
  // would look for them 1024 bytes on, past the end of the block.
  const Bytes bytes = Build({.width = 3, .height = 1, .bitCount = 8, .clrUsed = 6, .palette = palette,
                             .rows = {{5, 2, 200}}});
  const CDIB dib(bytes);
  ASSERT_TRUE(dib.IsValid());
  EXPECT_EQ(dib.GetPaletteCount(), 6);
  CImage8 out(3, 1);
  ASSERT_TRUE(dib.ToImage8(out));
  EXPECT_EQ(out.GetPixel(0, 0), 0) << "white entry 5";
  EXPECT_EQ(out.GetPixel(1, 0), 255) << "black entry 2";
  EXPECT_EQ(out.GetPixel(2, 0), 55) << "entry 200 lies past the table: the grey ramp's 200";
}

// Channels are widened by a shift alone, without filling the low bits: five bits give at most 31 x
// 8 = 248 and six bits 63 x 4 = 252, so full white does not reach 255.
TEST(CDIB, SixteenBitLayouts) {
  const struct {
    std::uint32_t compression;
    std::vector<std::uint32_t> masks;
    std::uint16_t word;
    std::uint32_t argb;
    const char* fault;
  } rows[] = {
      {3, {0xF800, 0x07E0, 0x001F}, 0xFFFF, Argb(255, 248, 252, 248), "5-6-5 white"},
      {3, {0xF800, 0x07E0, 0x001F}, 0xF800, Argb(255, 248, 0, 0), "5-6-5 red"},
      {3, {0xF800, 0x07E0, 0x001F}, 0x07E0, Argb(255, 0, 252, 0), "5-6-5 green uses six bits"},
      {3, {0x7C00, 0x03E0, 0x001F}, 0x7FFF, Argb(255, 248, 248, 248), "5-5-5 masks"},
      {3, {0x7C00, 0x03E0, 0x001F}, 0x03E0, Argb(255, 0, 248, 0), "5-5-5 green"},
      {3, {0x7C00, 0x03E0, 0x001F}, 0x001F, Argb(255, 0, 0, 248), "5-5-5 blue"},
      {0, {}, 0x7FFF, Argb(255, 248, 248, 248), "BI_RGB is 5-5-5"},
      {0, {}, 0x7C00, Argb(255, 248, 0, 0), "BI_RGB red"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // The word is stored low byte first: 0xF800 becomes 0x00, 0xF8.
    const auto lo = static_cast<std::uint8_t>(row.word);
    const auto hi = static_cast<std::uint8_t>(row.word >> 8);
    const Bytes bytes = Build({.width = 2, .height = 2, .bitCount = 16, .compression = row.compression,
                               .masks = row.masks, .rows = {{lo, hi, 0, 0}, {0, 0, 0, 0}}});
    const CDIB dib(bytes);
    ASSERT_TRUE(dib.IsValid());
    // The green mask alone tells the two layouts apart here. The size test comes first because the
    // BI_RGB rows have no masks to index.
    EXPECT_EQ(dib.Is565(), row.masks.size() == 3 && row.masks[1] == 0x07E0);
    CImage32 out(2, 2);
    ASSERT_TRUE(dib.ToImage32(out));
    EXPECT_EQ(out.GetPixel(0, 1), row.argb) << "stored first, shown at the bottom";
    EXPECT_EQ(out.GetPixel(1, 1), Argb(255, 0, 0, 0));
    EXPECT_EQ(out.GetPixel(0, 0), Argb(255, 0, 0, 0));
  }
}

// Whether the fourth byte counts as alpha is decided for the image as a whole: under BI_RGB a
// single non-zero one makes all of them count, so in the second row the left pixel keeps its alpha
// of 0.
TEST(CDIB, ThirtyTwoBitAlpha) {
  // Pixels are stored blue, green, red, fourth byte, so 10, 20, 30 is red 30, green 20, blue 10.
  const Bytes zero = {10, 20, 30, 0, 40, 50, 60, 0};
  const Bytes some = {10, 20, 30, 0, 40, 50, 60, 7};
  const struct {
    std::uint32_t compression;
    Bytes pixels;
    std::uint32_t left, right;
    const char* fault;
  } rows[] = {
      {0, zero, Argb(255, 30, 20, 10), Argb(255, 60, 50, 40),
       "BI_RGB with every fourth byte 0 pastes opaque, not invisible"},
      {0, some, Argb(0, 30, 20, 10), Argb(7, 60, 50, 40), "a real alpha byte is kept as it stands"},
      {3, zero, Argb(0, 30, 20, 10), Argb(0, 60, 50, 40), "BI_BITFIELDS keeps the fourth byte"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    std::vector<std::uint32_t> masks;
    // These masks describe the same byte order as BI_RGB, so the compression value is what changes
    // the treatment of the zero alpha bytes.
    if (row.compression == 3) masks = {0xFF0000, 0xFF00, 0xFF};
    const Bytes bytes = Build({.width = 2, .height = 1, .bitCount = 32, .compression = row.compression,
                               .masks = masks, .rows = {row.pixels}});
    const CDIB dib(bytes);
    ASSERT_TRUE(dib.IsValid());
    CImage32 out(2, 1);
    ASSERT_TRUE(dib.ToImage32(out));
    EXPECT_EQ(out.GetPixel(0, 0), row.left);
    EXPECT_EQ(out.GetPixel(1, 0), row.right);
  }
}

TEST(CDIB, HeaderForms) {
  {
    SCOPED_TRACE("biClrUsed 300: no colour table, the rows follow the header");
    // An 8-bit index reaches 256 entries at most, so 300 is taken as no table. The block has 44
    // bytes, with the rows at offset 40.
    const Bytes bytes = Build({.width = 2, .height = 1, .bitCount = 8, .clrUsed = 300, .rows = {{7, 250}}});
    const CDIB dib(bytes);
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetPaletteCount(), 0);
    CImage8 out(2, 1);
    ASSERT_TRUE(dib.ToImage8(out));
    // Without a table the index itself is the grey level: 7 gives ink 248 and 250 gives 5.
    EXPECT_EQ(out.GetPixel(0, 0), 255 - 7);
    EXPECT_EQ(out.GetPixel(1, 0), 255 - 250);
  }
  {
    SCOPED_TRACE("negative height: the rows are stored top first");
    // The sign only tells the row order: GetHeight must report 2, and the row stored first must
    // become y = 0.
    const Bytes bytes = Build({.width = 1, .height = -2, .bitCount = 24, .rows = {{1, 2, 3}, {4, 5, 6}}});
    const CDIB dib(bytes);
    ASSERT_TRUE(dib.IsValid());
    EXPECT_TRUE(dib.IsTopDown());
    EXPECT_EQ(dib.GetHeight(), 2);
    CImage32 out(1, 2);
    ASSERT_TRUE(dib.ToImage32(out));
    EXPECT_EQ(out.GetPixel(0, 0), Argb(255, 3, 2, 1));
    EXPECT_EQ(out.GetPixel(0, 1), Argb(255, 6, 5, 4));
  }
  {
    SCOPED_TRACE("12-byte core header: its own fields and 3-byte colour entries");
    // A core header has no count of used colours, so an 8-bit one brings the full 256 entries, and
    // the rows start at 12 + 768 = 780.
    std::vector<TRgbQuad> palette(256, kBlack);
    // The white entry sits right behind a black one, so a reader stepping four bytes per entry
    // would mix the two and miss the expected 0 for index 1.
    palette[1] = {255, 255, 255, 0};
    const Bytes bytes = Build({.headerSize = 12, .width = 2, .height = 1, .bitCount = 8, .palette = palette,
                               .rows = {{1, 0}}});
    const CDIB dib(bytes);
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 2);
    EXPECT_EQ(dib.GetPaletteCount(), 256);
    CImage8 out(2, 1);
    ASSERT_TRUE(dib.ToImage8(out));
    EXPECT_EQ(out.GetPixel(0, 0), 0);
    EXPECT_EQ(out.GetPixel(1, 0), 255);
  }
}

TEST(CDIB, ConversionsNeedTheirDepthAndTheDibsSize) {
  const Bytes bytes = Build({.width = 3, .height = 2, .bitCount = 24, .rows = {Bytes(9, 0), Bytes(9, 0)}});
  const CDIB dib(bytes);
  ASSERT_TRUE(dib.IsValid());
  // The fill is a marker: a conversion that refuses only after writing some pixels would disturb
  // it.
  CImage32 small(2, 2);
  small.Fill(0x12345678);
  EXPECT_FALSE(dib.ToImage32(small)) << "a narrower image would read rows short, a wider one past them";
  EXPECT_TRUE(small.IsAll(0x12345678)) << "out is left as it was";
  // Here the width fits and only the height is wrong, so both sides have to be compared.
  CImage32 tall(3, 3);
  EXPECT_FALSE(dib.ToImage32(tall));
  // This image has the DIB's exact size, which leaves the depth as the only ground for refusal.
  // The same holds for the 1-bit image below.
  CImage8 grey(3, 2);
  grey.Fill(9);
  EXPECT_FALSE(dib.ToImage8(grey)) << "24 bits are not an 8-bit conversion";
  EXPECT_TRUE(grey.IsAll(9));
  CImage1 bits;
  ASSERT_TRUE(bits.Resize(3, 2));
  EXPECT_FALSE(dib.ToImage1(bits));
}

// Changes a valid DIB so that one check must refuse it.
struct THostile {
  // Names the damage; the loop shows it as the trace when a check fails.
  const char* fault;
  Bytes bytes;
};

// Starts from one valid 56-byte block and spoils one thing per row, so a block that gets through
// points to the check that let it pass.
std::vector<THostile> HostileDibs() {
  const TDibLayout eight{.width = 4, .height = 2, .bitCount = 8, .clrUsed = 2, .palette = {kBlack, kWhite},
                       .rows = {{0, 1, 0, 1}, {1, 0, 1, 0}}};
  const Bytes good = Build(eight);
  // Patches a 32-bit field in a fresh copy, so the changes never add up.
  auto with = [&](std::size_t at, std::uint32_t v) {
    Bytes b = good;
    Set32(b, at, v);
    return b;
  };
  // The bit count has only two bytes and shares its 32-bit word with the plane count at offset 12,
  // which has to stay 1.
  auto with16 = [&](std::size_t at, std::uint16_t v) {
    Bytes b = good;
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    return b;
  };
  // Takes n bytes off the end, so n must not exceed the 56 bytes of the block.
  auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.end() - static_cast<std::ptrdiff_t>(n)); };
  TDibLayout noTable = eight;
  noTable.clrUsed = 0;  // announces 256 entries that the block does not hold
  TDibLayout huge = eight;
  // Neither side is over the limit of 32760, so the size of the data has to cause the refusal. The
  // rows need 32760 x 4 x 32760 = 4,292,870,400 bytes, more than a signed 32-bit number holds.
  huge.width = 32760;
  huge.height = 32760;
  huge.bitCount = 32;
  huge.palette.clear();
  huge.clrUsed = 0;
  TDibLayout rgb24Fields = eight;
  rgb24Fields.bitCount = 24;
  rgb24Fields.compression = 3;
  rgb24Fields.palette.clear();
  rgb24Fields.clrUsed = 0;
  rgb24Fields.masks = {0xFF0000, 0xFF00, 0xFF};
  // Rows of 4 x 3 = 12 bytes and all three masks are present, so no shortage of data can hide the
  // bad pairing of 24 bits with bit fields.
  rgb24Fields.rows = {Bytes(12, 0), Bytes(12, 0)};
  TDibLayout core = eight;
  core.headerSize = 12;
  // The prefixes stop just inside a part: 3 bytes split the size field, 39 miss the header's last
  // byte, and 44 hold one of the two palette entries.
  return {
      {"an empty block", {}},
      {"fewer bytes than the size field", Bytes(good.begin(), good.begin() + 3)},
      {"a 40-byte header cut short", Bytes(good.begin(), good.begin() + 39)},
      {"the last row one byte short", cut(1)},
      {"a colour table cut short", Bytes(good.begin(), good.begin() + 44)},
      {"a header size past the block", with(0, 0x7FFFFFFF)},
      {"a header size of no known form", with(0, 41)},
      {"the 64-byte OS/2 header", with(0, 64)},
      {"header size 0", with(0, 0)},
      {"width 0", with(4, 0)},
      {"negative width", with(4, 0xFFFFFFFF)},
      {"width 32761", with(4, 32761)},
      {"height 0", with(8, 0)},
      {"height 32761", with(8, 32761)},
      {"height -32761", with(8, static_cast<std::uint32_t>(-32761))},
      {"height INT32_MIN, whose magnitude overflows 32 bits", with(8, 0x80000000)},
      {"bit count 0", with16(14, 0)},
      {"bit count 4 (no conversion)", with16(14, 4)},
      {"bit count 33", with16(14, 33)},
      {"bit count 0xFFFF", with16(14, 0xFFFF)},
      {"run-length 8", with(16, 1)},
      {"run-length 4", with(16, 2)},
      {"embedded JPEG", with(16, 4)},
      {"embedded PNG", with(16, 5)},
      {"bit fields on 8 bits", with(16, 3)},
      {"unknown compression", with(16, 0xFFFFFFFF)},
      {"a 256-entry table the block does not hold", Build(noTable)},
      {"32760 x 32760 x 32 bits in a small block", Build(huge)},
      {"bit fields on 24 bits", Build(rgb24Fields)},
      {"a core header cut short", [&] {
         Bytes b = Build(core);
         // One byte less than the 12 that its own size field announces.
         b.resize(11);
         return b;
       }()},
  };
}

TEST(CDIB, HostileHeadersAreRefused) {
  const std::vector<THostile> rows = HostileDibs();
  ASSERT_FALSE(rows.empty());
  for (const THostile& row : rows) {
    SCOPED_TRACE(row.fault);
    const Bytes exact(row.bytes);  // no slack after the block: a read past it is a sanitizer report
    const CDIB dib(exact);
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 0);
    // The images have the size of the unaltered block. An invalid DIB must refuse them both,
    // whatever its bytes announced.
    CImage8 out8(4, 2);
    EXPECT_FALSE(dib.ToImage8(out8));
    CImage32 out32(4, 2);
    EXPECT_FALSE(dib.ToImage32(out32));
  }
}

// Runs every conversion that a valid DIB allows into an image of its size.
bool ConvertsCleanly(const CDIB& dib) {
  // The sides are checked before any image is made, so a DIB that calls itself valid with a side
  // out of range counts as a failure and allocates nothing.
  if (dib.GetWidth() < 1 || dib.GetWidth() > 32760 || dib.GetHeight() < 1 || dib.GetHeight() > 32760) {
    return false;
  }
  switch (dib.GetBitCount()) {
    case 1: {
      CImage1 out;
      return out.Resize(dib.GetWidth(), dib.GetHeight()) && dib.ToImage1(out);
    }
    case 8: {
      CImage8 out(dib.GetWidth(), dib.GetHeight());
      return dib.ToImage8(out);
    }
    // Takes the 16, 24 and 32-bit depths, which share one target type.
    default: {
      CImage32 out(dib.GetWidth(), dib.GetHeight());
      return dib.ToImage32(out);
    }
  }
}

TEST(CDIB, RandomMutationsOfHeadersStayClean) {
  // The seeds spread over the forms a parser has to tell apart: 1, 8, 16, 24 and 32 bits, top-down
  // rows, masks, a core header and the 124-byte header from a file.
  std::vector<Bytes> seeds = {
      Build({.width = 10, .height = 3, .bitCount = 1, .palette = {kBlack, kWhite},
             .rows = {{0xAA, 0x80}, {0x55, 0x40}, {0xFF, 0xC0}}}),
      Build({.width = 4, .height = -2, .bitCount = 8, .clrUsed = 4,
             .palette = {kBlack, kWhite, kBlack, kWhite}, .rows = {{0, 1, 2, 3}, {3, 2, 1, 0}}}),
      Build({.width = 3, .height = 2, .bitCount = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
             .rows = {Bytes(6, 0x5A), Bytes(6, 0xA5)}}),
      Build({.headerSize = 12, .width = 2, .height = 2, .bitCount = 24, .rows = {Bytes(6, 1), Bytes(6, 2)}}),
      Build({.width = 2, .height = 2, .bitCount = 32, .rows = {Bytes(8, 3), Bytes(8, 4)}}),
      ReadDibFile("color_5x3_32bit_v5.bmp"),
  };
  // A seed that is already invalid would make its share of the loop worthless. This also catches a
  // missing fixture, which arrives as an empty block.
  for (const Bytes& s : seeds) ASSERT_TRUE(CDIB(s).IsValid());

  // The fixed seed makes each run repeat the same mutations, so an iteration number from a failure
  // can be replayed. Plain remainders are used because the standard distributions may differ
  // between libraries.
  std::mt19937 rng(20240611u);
  int accepted = 0;
  int refused = 0;
  constexpr int kIterations = 10000;
  for (int i = 0; i < kIterations; ++i) {
    Bytes b = seeds[static_cast<std::size_t>(i) % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::uint32_t r = rng();
      // Computed anew for each edit, since an earlier one may have cut or grown the block. 56
      // bytes take in a 40-byte header, its masks and a little more.
      const std::size_t headerBytes = std::min<std::size_t>(b.size(), 56);
      switch (r % 5) {
        case 0:  // one header byte anew
          // The guard also prevents a remainder by zero once a truncation has emptied the block.
          if (headerBytes > 0) b[rng() % headerBytes] = static_cast<std::uint8_t>(r >> 8);
          break;
        case 1:  // one header bit flipped
          if (headerBytes > 0) b[rng() % headerBytes] ^= static_cast<std::uint8_t>(1u << ((r >> 8) % 8));
          break;
        case 2:  // a field set to an extreme
          // Hits one of the first four 32-bit words. In the 40-byte form these are the size,
          // width, height, and planes with bit count; 0x80000000 as a height is INT32_MIN.
          if (b.size() >= 16) Set32(b, 4 * (rng() % 4), (r & 256) != 0 ? 0xFFFFFFFFu : 0x80000000u);
          break;
        case 3:  // truncated
          // The new length runs from 0 to one less than the old, so the block really shrinks
          // unless it was already empty.
          b.resize(b.empty() ? 0 : rng() % b.size());
          break;
        case 4:  // grown
          b.resize(b.size() + rng() % 64, static_cast<std::uint8_t>(r >> 16));
          break;
      }
    }
    // After a truncation b keeps its old capacity, which could hide a read past the end. The copy
    // is allocated for the bytes that remain.
    const Bytes exact(b);
    const CDIB dib(exact);
    if (dib.IsValid()) {
      ++accepted;
      // This is the promise under test: IsValid means that the conversion for the reported depth
      // and size succeeds. The first breach ends the loop.
      ASSERT_TRUE(ConvertsCleanly(dib)) << "iteration " << i << ": a valid DIB must convert";
    } else {
      ++refused;
      EXPECT_EQ(dib.GetBitCount(), 0);
    }
  }
  // Without both counts the loop could pass while testing nothing, for example if each mutation
  // were refused.
  EXPECT_GT(accepted, 0) << "the mutations must leave some DIBs readable";
  EXPECT_GT(refused, 0) << "and break others";
}

}  // namespace
}  // namespace tesk
