// The open command's TIFF reader into tiled layers: the subset the program
// writes, its photometric and resolution rules, and the files it refuses
// before the target is sized.
#include "imageio/TiffFile.h"

#include "image/CImageTile.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::BaselineTiffEntries;
using testing::MakeTiff;
using testing::TBytes;
using testing::TiffLong;
using testing::TiffRational;
using testing::TiffShort;
using testing::TTiffEntry;

// Each test builds a file in memory, and Read passes it through the disk to ReadTiff with a tile
// target for each of three depths. depth_ then tells which target to look at. The members live
// through a whole test, so a second Read meets the values the first one left.
class ReadTiffTest : public ::testing::Test {
protected:
  bool Read(const TBytes& file) {
    const std::string path = folder_ / "in.tif";
    testing::WriteFile(path, file);
    return ReadTiff(&tiles32_, &tiles8_, &tiles1_, resolution_, depth_, path, nullptr);
  }
  // Replaces the entry of that tag (or adds it).
  static std::vector<TTiffEntry> With(std::vector<TTiffEntry> entries, const TTiffEntry& entry) {
    // The entry is replaced where it stands, which keeps the order of the directory; a new tag
    // goes to the end. The list is taken by value, so one base list can serve many cases.
    for (TTiffEntry& e : entries) {
      if (e.tag == entry.tag) {
        e = entry;
        return entries;
      }
    }
    entries.push_back(entry);
    return entries;
  }

  testing::CTempFolder folder_;
  CImageTile32 tiles32_;
  CImageTile8 tiles8_;
  CImageTile1 tiles1_;
  // Also the value that must survive when a file gives no usable resolution.
  int resolution_ = 600;
  // Not a depth any test expects, so a later check of depth_ shows that ReadTiff has set it.
  int depth_ = -1;
};

TEST_F(ReadTiffTest, PhotometricOneInvertsBilevelAndGreySamples) {
  struct TCase {
    const char* what;
    int depth;
    int photometric;
    TBytes pixels;
    std::vector<int> expected;  // pixels 0 .. 9 of the row
  };
  // The bytes A0 40 are 1010 0000 0100 0000, which sets pixels 0, 2 and 9. A row of ten pixels
  // reaches into a second byte, so the order of bits and bytes both show.
  const TCase cases[] = {
      {"1-bit WhiteIsZero keeps set bits as ink", 1, 0, {0xA0, 0x40}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"1-bit BlackIsZero inverts them", 1, 1, {0xA0, 0x40}, {0, 1, 0, 1, 1, 1, 1, 1, 1, 0}},
      {"8-bit WhiteIsZero is the ink", 8, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 255}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 255}},
      {"8-bit BlackIsZero gives 255 - v", 8, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 255},
       {255, 254, 253, 252, 251, 250, 249, 248, 247, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Read(MakeTiff(BaselineTiffEntries(10, 1, c.depth, c.photometric), c.pixels)));
    EXPECT_EQ(depth_, c.depth);
    for (int x = 0; x < 10; ++x) {
      const int got = c.depth == 1 ? tiles1_.GetPixel(x, 0) : tiles8_.GetPixel(x, 0);
      EXPECT_EQ(got, c.expected[static_cast<std::size_t>(x)]) << x;
    }
  }
  const CImage1* tile = tiles1_.GetTile(0, 0);
  // Inverting two zero bytes sets all 16 bits, of which only ten belong to the row. Pixel 10 is
  // the first that would show ink if the rest were not cleared.
  ASSERT_TRUE(Read(MakeTiff(BaselineTiffEntries(10, 1, 1, 1), {0, 0})));
  tile = tiles1_.GetTile(0, 0);
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->GetPixel(10, 0));  // bits past the width stay clear
}

TEST_F(ReadTiffTest, ResolutionIsPerInchWhateverTheUnit) {
  struct TCase {
    const char* what;
    std::vector<TTiffEntry> extra;
    int expected;
  };
  // The first case shows that the later of the two entries wins. In the third, 118 for each
  // centimetre would be about 300 for each inch, yet 118 is expected; in the last, 301 / 2 = 150.5
  // is cut to 150.
  const TCase cases[] = {
      {"X 300/1 then Y 72/1", {TiffRational(282, 300, 1), TiffRational(283, 72, 1)}, 72},
      {"denominator 0 keeps the caller's 600", {TiffRational(282, 300, 0)}, 600},
      {"centimetres taken as inches", {TiffRational(282, 118, 1), TiffShort(296, 3)}, 118},
      {"truncated quotient", {TiffRational(282, 301, 2)}, 150},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for every case, as the one before has left its own result here; the case with
    // denominator 0 would otherwise find 72.
    resolution_ = 600;
    std::vector<TTiffEntry> entries = BaselineTiffEntries(2, 1, 8, 0);
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    ASSERT_TRUE(Read(MakeTiff(entries, {1, 2})));
    EXPECT_EQ(resolution_, c.expected);
  }
}

TEST_F(ReadTiffTest, ThreeEightBitSamplesGiveColourWithoutSamplesPerPixel) {
  std::vector<TTiffEntry> entries;
  for (const TTiffEntry& e : BaselineTiffEntries(2, 1, 24, 2)) {
    // With both entries gone, the bits of the samples are what is left to tell a colour image from
    // a grey one.
    if (e.tag != 277 && e.tag != 262) entries.push_back(e);  // no SamplesPerPixel, no photometric
  }
  ASSERT_TRUE(Read(MakeTiff(entries, {1, 2, 3, 250, 251, 252})));
  EXPECT_EQ(depth_, 24);
  // The three bytes 1, 2, 3 land in the pixel from the high end down, under a top byte of FF that
  // the file does not contain.
  EXPECT_EQ(tiles32_.GetPixel(0, 0), 0xFF010203u);
  EXPECT_EQ(tiles32_.GetPixel(1, 0), 0xFFFAFBFCu);
}

TEST_F(ReadTiffTest, ASecondDirectoryIsIgnored) {
  TBytes file = MakeTiff(BaselineTiffEntries(2, 1, 8, 0), {9, 8});
  // The header takes 8 bytes, the entry count 2 and each entry 12; the offset of the next
  // directory follows. The check for 0 below makes sure this sum has found that field before it is
  // overwritten.
  const std::size_t next = 8 + 2 + 12 * BaselineTiffEntries(2, 1, 8, 0).size();
  ASSERT_EQ(testing::Get32(file, next), 0u);
  // A second directory saying 1 x 1 at 1 bit.
  const auto second = static_cast<std::uint32_t>(file.size());
  testing::Set32(file, next, second);
  const TBytes other = MakeTiff(BaselineTiffEntries(1, 1, 1, 0), {0x80});
  // The other file's 8-byte header is left out, so its directory starts exactly at the offset
  // stored in next.
  file.insert(file.end(), other.begin() + 8, other.end());
  ASSERT_TRUE(Read(file));
  EXPECT_EQ(depth_, 8);
  EXPECT_EQ(tiles8_.GetWidth(), 2);
  EXPECT_EQ(tiles8_.GetPixel(0, 0), 9);
}

TEST_F(ReadTiffTest, WhitePaperCostsNoTiles) {
  TBytes pixels(300 * 200, 0);
  // Row 150, column 260, so index 45260. With photometric 0 the zeros around it are paper, and
  // this single pixel is the reason for the one tile counted.
  pixels[150 * 300 + 260] = 77;
  ASSERT_TRUE(Read(MakeTiff(BaselineTiffEntries(300, 200, 8, 0), pixels)));
  EXPECT_EQ(tiles8_.CountTiles(), 1);
  EXPECT_EQ(tiles8_.GetPixel(260, 150), 77);
}

// Most cases change one thing in a small grey file of 3 x 2 pixels, so that a refusal can be
// traced to that change.
TEST_F(ReadTiffTest, FilesOutsideTheSubsetAreRefusedBeforeTheTargetIsSized) {
  const std::vector<TTiffEntry> grey = BaselineTiffEntries(3, 2, 8, 0);
  const TBytes greyPixels(6, 1);
  TBytes bigEndian = MakeTiff(grey, greyPixels);
  // Only the byte order mark changes; the fields behind it stay little-endian.
  bigEndian[0] = bigEndian[1] = 'M';
  // The same directory moved to the end of the file.
  TBytes directoryAtEnd = MakeTiff(grey, greyPixels);
  {
    const TBytes directory(directoryAtEnd.begin() + 8, directoryAtEnd.end());
    directoryAtEnd.insert(directoryAtEnd.end(), directory.begin(), directory.end());
    // The copy starts where the file ended before, at the new size less the copied bytes. The
    // header's offset field at byte 4 is pointed there, while the old directory stays at 8.
    testing::Set32(directoryAtEnd, 4, static_cast<std::uint32_t>(directoryAtEnd.size() - directory.size()));
  }
  TBytes cut = MakeTiff(grey, greyPixels);
  // One byte less, so the last row ends a byte too early while the directory still states the full
  // size.
  cut.pop_back();
  std::vector<TTiffEntry> noStrip;
  for (const TTiffEntry& e : grey) {
    if (e.tag != 273) noStrip.push_back(e);
  }
  struct TCase {
    const char* what;
    TBytes file;
  };
  const TCase cases[] = {
      {"MM", bigEndian},
      {"directory not at 8", directoryAtEnd},
      {"LZW", MakeTiff(With(grey, TiffShort(259, 5)), greyPixels)},
      {"16-bit samples", MakeTiff(With(grey, TiffShort(258, 16)), TBytes(12, 0))},
      {"4-bit samples", MakeTiff(With(grey, TiffShort(258, 4)), TBytes(4, 0))},
      {"no StripOffsets", MakeTiff(noStrip, greyPixels)},
      {"a strip cut short", cut},
      {"strip past the end", MakeTiff(With(grey, TiffLong(273, 4000000000u)), greyPixels)},
      {"width 0", MakeTiff(With(grey, TiffLong(256, 0)), greyPixels)},
      {"height 32761", MakeTiff(With(grey, TiffLong(257, 32761)), greyPixels)},
      {"width 4e9", MakeTiff(With(grey, TiffLong(256, 4000000000u)), greyPixels)},
      {"resolution past the end", [&] {
         std::vector<TTiffEntry> e = grey;
         e.insert(e.begin() + 2, TiffLong(282, 0x7FFFFFF0));  // met before the strip
         return MakeTiff(e, greyPixels);
       }()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new target for each case, so a width of 0 afterwards proves that this file did not size
    // it.
    CImageTile8 fresh;
    resolution_ = 600;
    // The path comes from a function called in place, which writes the file first; arguments are
    // evaluated before ReadTiff starts. The grey target is the only one given, as the base file
    // has 8 bits.
    EXPECT_FALSE(ReadTiff(nullptr, &fresh, nullptr, resolution_, depth_,
                          [&] {
                            const std::string path = folder_ / "bad.tif";
                            testing::WriteFile(path, c.file);
                            return path;
                          }(),
                          nullptr));
    EXPECT_EQ(fresh.GetWidth(), 0);
  }
  // A file of a depth whose target is not given.
  EXPECT_FALSE(ReadTiff(&tiles32_, nullptr, &tiles1_, resolution_, depth_, folder_ / "in.tif", nullptr));
  // All three targets are given here, so it is the absent file that is refused.
  EXPECT_FALSE(ReadTiff(&tiles32_, &tiles8_, &tiles1_, resolution_, depth_, folder_ / "missing.tif", nullptr));
}

}  // namespace
}  // namespace tesk
