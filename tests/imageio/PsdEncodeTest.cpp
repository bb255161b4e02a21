// The pieces a PSD file is made of: PackBits packets, the image resources
// byte for byte, the row writer's tables and the channel writers per depth.
#include "imageio/PsdEncode.h"

#include "core/CFileSeek.h"
#include "core/CStringMerge.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PsdFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace tesk {
namespace {

using testing::GetBig16;
using testing::PacketHeaders;
using testing::TBytes;
using testing::UnpackBits;

// The 0xEE in front stands for output written earlier. It must survive the call and is cut off
// before the packets are returned.
TBytes Packed(const TBytes& input) {
  std::vector<std::uint8_t> out{0xEE};  // the encoder appends: what was there stays
  PackBitsEncode(input, out);
  EXPECT_EQ(out.front(), 0xEE);
  return TBytes(out.begin() + 1, out.end());
}

TBytes Filled(int count, std::uint8_t value) {
  std::vector<std::uint8_t> out;
  PackBitsEncodeFill(count, value, out);
  return out;
}

TBytes Repeat(std::size_t n, std::uint8_t v) { return TBytes(n, v); }

// Neighbouring bytes differ for every n, even where the value wraps from 255 to 0, so the encoder
// finds no run in it.
TBytes Distinct(std::size_t n) {
  TBytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i);
  return out;
}

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// These rows fix the exact choice of packets, not just that the data can be unpacked: other
// packings of the same bytes would decode equally well and still fail here.
TEST(PsdPackBits, PacketsAreChosenAsTheFormatsWriterChoosesThem) {
  constexpr std::uint8_t A = 0x41, B = 0x42, C = 0x43;
  const TBytes literal125 = Distinct(125);
  // A run of n bytes has the header 257 - n and a literal of n bytes has n - 1. The 300 zeros
  // become 125 + 125 + 50, with headers 0x84, 0x84 and 0xCF. A pair at the start of a packet is a
  // run, but a pair met inside a literal gives its first byte to that literal: A B C C becomes A B
  // C and then a lone C.
  const struct {
    const char* fault;
    TBytes input;
    TBytes packed;
  } rows[] = {
      {"a run ends at the first other byte", {A, A, A, B}, {0xFE, A, 0x00, B}},
      {"a literal keeps the first of a repeated pair", {A, B, C, C}, {0x02, A, B, C, 0x00, C}},
      {"a pair at the end is a literal and a one-byte literal", {A, B, B}, {0x01, A, B, 0x00, B}},
      {"two runs of two", {A, A, B, B}, {0xFF, A, 0xFF, B}},
      {"runs stop at 125 bytes", Repeat(300, 0), {0x84, 0, 0x84, 0, 0xCF, 0}},
      {"a run ends inside a group of eight bytes", Concat({Repeat(11, A), {B, A}}), {0xF6, A, 0x01, B, A}},
      {"a single byte is a literal", {0x58}, {0x00, 0x58}},
      {"a 125-byte run", Repeat(125, 7), {0x84, 7}},
      {"a 125-byte literal", literal125, Concat({{0x7C}, literal125})},
      {"126 distinct bytes: 125 and 1", Distinct(126), Concat({{0x7C}, literal125, {0x00, 125}})},
      {"nothing packs to nothing", {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(Packed(row.input), row.packed);
  }
}

// Fills stop at 120 bytes where the encoder above stops at 125, so 300 bytes become 120 + 120 + 60
// with headers 0x89, 0x89 and 0xC5. The channel tests below use this difference to tell a filled
// row from an encoded one. A single leftover byte is a literal, as 121 shows.
TEST(PsdPackBits, FillsPackRunsOf120) {
  const struct {
    int count;
    TBytes packed;
  } rows[] = {
      {300, {0x89, 9, 0x89, 9, 0xC5, 9}},
      {1, {0x00, 9}},
      {120, {0x89, 9}},
      {121, {0x89, 9, 0x00, 9}},
      {0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.count);
    EXPECT_EQ(Filled(row.count, 9), row.packed);
  }
}

TEST(PsdPackBits, RandomRowsUnpackToThemselvesInPacketsOfAtMost125) {
  // The seed is fixed, so a failing trial number points to the same row on every run.
  std::mt19937 random(125);
  for (int trial = 0; trial < 300; ++trial) {
    const auto n = static_cast<std::size_t>(1 + random() % 1000);
    TBytes row(n);
    // Few values and long stretches: runs and literals of every length.
    const int values = 1 + static_cast<int>(random() % 4);
    // The loop has no step of its own: the inner loop advances i. A stretch is at least 1 byte, so
    // the loop ends, and at most n - i, so it stays inside the row.
    for (std::size_t i = 0; i < n;) {
      const std::size_t stretch = std::min<std::size_t>(n - i, 1 + random() % 200);
      const bool run = random() % 2 == 0;
      const auto v = static_cast<std::uint8_t>(random() % values);
      for (std::size_t k = 0; k < stretch; ++k, ++i) row[i] = run ? v : static_cast<std::uint8_t>(random() % values);
    }
    const TBytes packed = Packed(row);
    TBytes unpacked;
    ASSERT_TRUE(UnpackBits(packed, unpacked));
    ASSERT_EQ(unpacked, row) << "trial " << trial;
    for (const std::uint8_t h : PacketHeaders(packed)) {
      // 0x7C is a literal of 125 bytes and 0x84 a run of 125. The headers between them would mean
      // longer packets or, at 0x80, no packet at all.
      ASSERT_TRUE(h <= 0x7C || h >= 0x84) << "a packet of more than 125 bytes, header " << int{h};
    }
  }
}

TBytes Bytes(const CStringMerge& buffer) { return TBytes(buffer.GetBytes().begin(), buffer.GetBytes().end()); }

// Copies the characters without the closing zero, because names in a resource block are preceded
// by their length instead.
TBytes Text(const char* s) { return TBytes(s, s + std::strlen(s)); }

TEST(PsdResources, ResolutionAndTargetLayerBlocksByteForByte) {
  CStringMerge resolution;
  // The name is counted by one byte, and count and name together are padded to an even size: 1 +
  // 10 is odd, so a zero follows "Resolution". The data length is then 16, and 300 appears as
  // 0x012C followed by a zero fraction, once for each direction. In total that is 4 + 2 + 12 + 4 +
  // 16 = 38 bytes.
  ASSERT_TRUE(MakePsdResolutionResource(resolution, 300));
  EXPECT_EQ(Bytes(resolution), Concat({Text("8BIM"), {0x03, 0xED, 0x0A}, Text("Resolution"),
                                       {0x00, 0x00, 0x00, 0x00, 0x10, 0x01, 0x2C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02,
                                        0x01, 0x2C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02}}));
  EXPECT_EQ(resolution.GetSize(), 38u);
  // "TargetLayer" with its count byte makes 12, already even, so no pad byte follows the name. The
  // index is a 16-bit big-endian word, and -1 is stored as 0xFFFF.
  for (const auto& [index, bytes] : {std::pair{5, TBytes{0x00, 0x05}}, std::pair{-1, TBytes{0xFF, 0xFF}}}) {
    SCOPED_TRACE(index);
    CStringMerge target;
    ASSERT_TRUE(MakePsdTargetLayerResource(target, index));
    EXPECT_EQ(Bytes(target),
              Concat({Text("8BIM"), {0x04, 0x00, 0x0B}, Text("TargetLayer"), {0x00, 0x00, 0x00, 0x02}, bytes}));
  }
}

// An encoder that hands over fixed bytes in a malloc buffer, or fails.
JpegEncodeCallback FixedJpeg(TBytes bytes, bool ok = true) {
  // Captures the bytes by copy, because the callback runs after the parameter of this function is
  // gone.
  return [bytes, ok](const CImage32&, std::uint8_t** data, std::uint32_t* length) {
    // A failure leaves both outputs untouched, so the caller may not use them unless the answer
    // was true.
    if (!ok) return false;
    *data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    *length = static_cast<std::uint32_t>(bytes.size());
    return true;
  };
}

TEST(PsdResources, TheThumbnailHeaderCountsItsJpegAndPadsAnOddOne) {
  CImage32 thumbnail;
  ASSERT_TRUE(thumbnail.Resize(3, 2));
  CStringMerge block;
  ASSERT_TRUE(MakePsdThumbnailResource(block, thumbnail, FixedJpeg({0xFF, 0xD8, 0xD9})));
  // In order: format 1, width 3, height 2, 12 bytes a row, 12 x 2 = 24 bytes in all, 3 bytes of
  // JPEG, 24 bits a pixel and 1 plane. The header is 28 bytes, so the block states 28 + 3 = 31 and
  // one zero byte after it makes the size even.
  const TBytes header = {0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0, 24, 0, 0, 0, 3, 0, 24, 0, 1};
  EXPECT_EQ(Bytes(block), Concat({Text("8BIM"), {0x04, 0x0C, 0x09}, Text("Thumbnail"), {0x00, 0x00, 0x00, 31},
                                  header, {0xFF, 0xD8, 0xD9}, {0x00}}))
      << "width bytes (3 x 24 + 31) / 32 x 4 = 12; the pad byte is not counted";

  CStringMerge failed;
  EXPECT_FALSE(MakePsdThumbnailResource(failed, thumbnail, FixedJpeg({}, false)));
  EXPECT_EQ(failed.GetSize(), 0u) << "no block that promises a picture it does not hold";
  // A missing encoder is treated like a failing one: the call is refused and the buffer stays
  // empty.
  EXPECT_FALSE(MakePsdThumbnailResource(failed, thumbnail, nullptr));
  EXPECT_EQ(failed.GetSize(), 0u);
}

class PsdChannelsTest : public ::testing::Test {
protected:
  // Writes through the function into a file and gives its bytes.
  template <class Write>
  TBytes Written(Write write, std::int64_t& result) {
    // Each call writes to the same path, so the bytes are read back and returned before the next
    // call can replace them.
    const std::string path = folder_ / "channel";
    CFileSeek file;
    // An expectation, not an assertion, since GoogleTest's assertions work only in functions that
    // return nothing.
    EXPECT_TRUE(file.OpenWrite(path));
    result = write(file);
    file.Close();
    return testing::ReadFile(path);
  }
  testing::CTempFolder folder_;
};

// The rows of one channel as written: packed rows after their table, or raw.
std::vector<TBytes> Rows(const TBytes& bytes, bool packBits, int width, int height) {
  std::vector<TBytes> rows;
  // The table has one 2-byte length per row, so the packed rows of a 4-row channel start at byte
  // 8. Raw rows have no table and are each width bytes long.
  std::size_t at = packBits ? 2 * static_cast<std::size_t>(height) : 0;
  for (int r = 0; r < height; ++r) {
    const std::size_t n = packBits ? GetBig16(bytes, 2 * static_cast<std::size_t>(r)) : static_cast<std::size_t>(width);
    rows.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  // Ending exactly at the file's size shows that the lengths in the table add up and that nothing
  // follows the last row.
  EXPECT_EQ(at, bytes.size()) << "bytes after the last row";
  return rows;
}

TBytes Unpacked(const TBytes& row) {
  TBytes out;
  EXPECT_TRUE(UnpackBits(row, out));
  return out;
}

// Channels 0 to 2 hold the layer's single colour for every pixel, inked or not; channel 3 holds
// the ink itself, as amounts from 0 to 255 or as dots turned into 0 and 255.
TEST_F(PsdChannelsTest, InkLayersGiveTheirColourAndTheirAmountsOrDots) {
  CImageTile8 amounts;
  ASSERT_TRUE(amounts.Resize(300, 4));
  amounts.SetPixel(2, 1, 200);
  amounts.SetPixel(150, 3, 7);
  CImageTile1 dots;
  ASSERT_TRUE(dots.Resize(300, 4));
  dots.SetPixel(1, 0, true);
  constexpr std::uint32_t kRed = 0xFFFF0000;
  for (const bool pack : {true, false}) {
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(std::string(pack ? "packed" : "raw") + " channel " + std::to_string(c));
      std::int64_t n8 = 0;
      std::int64_t n1 = 0;
      const TBytes bytes8 = Written([&](CFileSeek& f) { return WritePsdChannel8(f, amounts, kRed, c, pack, 0, 0, 300, 4); }, n8);
      const TBytes bytes1 = Written([&](CFileSeek& f) { return WritePsdChannel1(f, dots, kRed, c, pack, 0, 0, 300, 4); }, n1);
      EXPECT_EQ(n8, static_cast<std::int64_t>(bytes8.size())) << "the count returned is what was written";
      EXPECT_EQ(n1, static_cast<std::int64_t>(bytes1.size()));
      const std::vector<TBytes> rows8 = Rows(bytes8, pack, 300, 4);
      const std::vector<TBytes> rows1 = Rows(bytes1, pack, 300, 4);
      for (int r = 0; r < 4; ++r) {
        const TBytes s8 = pack ? Unpacked(rows8[r]) : rows8[r];
        const TBytes s1 = pack ? Unpacked(rows1[r]) : rows1[r];
        ASSERT_EQ(s8.size(), 300u);
        ASSERT_EQ(s1.size(), 300u);
        for (int x = 0; x < 300; ++x) {
          // The colour is opaque pure red, so channel 0 is 255 throughout and channels 1 and 2 are
          // 0.
          const std::uint8_t colour = c == 0 ? 255 : 0;
          ASSERT_EQ(s8[x], c < 3 ? colour : amounts.GetPixel(x, r)) << x << ", " << r;
          ASSERT_EQ(s1[x], c < 3 ? colour : (dots.GetPixel(x, r) ? 255 : 0)) << x << ", " << r;
        }
        // Runs of 120, 120 and 60 are the mark of the fill packer; encoding the same row byte by
        // byte would give 125, 125 and 50.
        if (pack && c < 3) {
          EXPECT_EQ(rows8[r], (TBytes{0x89, s8[0], 0x89, s8[0], 0xC5, s8[0]})) << "colour rows are fills";
        }
      }
    }
  }
}

TEST_F(PsdChannelsTest, ThirtyTwoBitRowsWithTilesAreEncodedAndRowsWithoutTilesFilled) {
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(300, 130));
  // Row 0 has one value across its whole width, so its packets reveal which packer made them: 0x84
  // comes from the encoder and 0x89 from the fill.
  for (int x = 0; x < 300; ++x) image.SetPixel(x, 0, 0x80112233);
  image.SetPixel(5, 1, 0x01020304);
  std::int64_t n = 0;
  // Rows 0 and 1 lie in tiles; row 129 in none.
  const TBytes red = Written([&](CFileSeek& f) { return WritePsdChannel32(f, image, 0, true, 0, 0, 300, 130); }, n);
  const std::vector<TBytes> rows = Rows(red, true, 300, 130);
  EXPECT_EQ(n, static_cast<std::int64_t>(red.size()));
  EXPECT_EQ(rows[0], (TBytes{0x84, 0x11, 0x84, 0x11, 0xCF, 0x11})) << "a row with tiles is encoded";
  EXPECT_EQ(rows[129], (TBytes{0x89, 0, 0x89, 0, 0xC5, 0})) << "a row without tiles is a fill";
  // Channels run red, green, blue, alpha while the pixel keeps alpha on top, so channel 3 of
  // 0x01020304 is 0x01.
  const struct {
    int channel;
    std::uint8_t value;
  } bytes[] = {{0, 0x02}, {1, 0x03}, {2, 0x04}, {3, 0x01}};
  for (const auto& b : bytes) {
    SCOPED_TRACE(b.channel);
    // The rectangle starts at (4, 1) and is 3 wide and 2 high. The one set pixel, (5, 1), is thus
    // the second byte of its first row, and the other five bytes are 0.
    const TBytes raw = Written([&](CFileSeek& f) { return WritePsdChannel32(f, image, b.channel, false, 4, 1, 3, 2); }, n);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(raw, (TBytes{0, b.value, 0, 0, 0, 0})) << "the rectangle (4, 1, 3, 2), raw";
  }
}

TEST_F(PsdChannelsTest, InterleavedRowsComeOutChannelAfterChannelBehindOneTable) {
  for (const bool pack : {true, false}) {
    SCOPED_TRACE(pack ? "packed" : "raw");
    std::int64_t n = 0;
    const TBytes bytes = Written(
        [&](CFileSeek& f) {
          CPsdRowWriter rows(f, pack, 3, 2, true);
          EXPECT_TRUE(rows.Begin());
          // Rows arrive as a picture is read, all channels of one line before the next line, but
          // must be stored with all the lines of one channel together. The value 10 * c + y names
          // both: 21 is channel 2, row 1.
          for (int y = 0; y < 2; ++y) {
            for (int c = 0; c < 3; ++c) {
              const TBytes row(2, static_cast<std::uint8_t>(10 * c + y));
              rows.PutRow(c, y, row);
            }
          }
          // The count is taken after Finish, so it covers the whole output, table included.
          EXPECT_TRUE(rows.Finish());
          return rows.GetByteCount();
        },
        n);
    EXPECT_EQ(n, static_cast<std::int64_t>(bytes.size()));
    // Each 2-byte row packs to 2 bytes, a header 0xFF and the value. The table is therefore six
    // lengths of 2, and 12 bytes of table plus 12 of packets make 24; raw output is the 12 samples
    // alone.
    const TBytes expected = pack ? TBytes{0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0xFF, 0, 0xFF, 1, 0xFF, 10, 0xFF, 11,
                                          0xFF, 20, 0xFF, 21}
                                 : TBytes{0, 0, 1, 1, 10, 10, 11, 11, 20, 20, 21, 21};
    EXPECT_EQ(bytes, expected);
  }
}

TEST_F(PsdChannelsTest, FlatImagesHoldTheLayersOwnSamples) {
  CImageTile8 grey;
  ASSERT_TRUE(grey.Resize(3, 1));
  grey.SetPixel(1, 0, 55);
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(10, 1));
  bits.SetPixel(0, 0, true);
  bits.SetPixel(9, 0, true);
  // Pixel 12 would be the bit 0x08 of the second byte. If the writer copied tile bits without
  // cutting them at width 10, that byte would be 0x48 instead of 0x40.
  bits.GetOrCreateTile(0, 0)->SetPixel(12, 0, true);  // inside the tile, past the image
  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(2, 1));
  ASSERT_TRUE(colour.FillAll(0xFF102030));
  std::int64_t unused = 0;
  // One generic lambda serves the three tile image types. The byte count goes into a variable no
  // check reads, since only the content matters here.
  const auto flat = [&](const auto& image) {
    return Written([&](CFileSeek& f) { return std::int64_t{WritePsdFlatImage(f, image, false, nullptr)}; }, unused);
  };
  EXPECT_EQ(flat(grey), (TBytes{255, 200, 255})) << "255 minus the amount";
  EXPECT_EQ(flat(bits), (TBytes{0x80, 0x40})) << "leftmost pixel in the top bit; no ink past the last pixel";
  EXPECT_EQ(flat(colour), (TBytes{0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0xFF, 0xFF})) << "red, green, blue, alpha";
}

}  // namespace
}  // namespace tesk
