// The screentone (".tq2") and pattern (".tn1") readers: the choice of
// resolution, the byte forms, and hostile files refused with the outputs
// untouched.
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "imageio/CTQ3Decoder.h"
#include "imageio/CToneDecoder.h"
#include "tests/imageio/PatternFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace tesk {
namespace {

using testing::TBytes;
using testing::TTn1Image;
using testing::TToneChunk;

// A tone chunk w x h whose every byte is fill.
TToneChunk ToneChunk(std::uint32_t dpi, std::uint32_t w, std::uint32_t h, std::uint8_t fill) {
  // Width and height are stored as given and the data is sized from them here, so a test that
  // changes the dimensions afterwards gets a chunk whose data no longer fits them.
  TToneChunk c;
  c.dpi = dpi;
  c.width = w;
  c.height = h;
  // Rows are whole bytes, so a 9-pixel row takes 2 bytes, and a 16 x 2 image takes 4 in all.
  c.data.assign(static_cast<std::size_t>((w + 7) / 8) * h, fill);
  return c;
}

// Kind 1 makes MakeTq2 store the bytes undeflated, and nothing here checks their number against w,
// h and format, so short previews can be built. The dpi stays at its default.
TToneChunk Preview(std::uint32_t w, std::uint32_t h, std::uint32_t format, TBytes data) {
  TToneChunk c;
  c.kind = 1;
  c.format = format;
  c.compression = 0;
  c.width = w;
  c.height = h;
  c.data = std::move(data);
  return c;
}

// The distance is the plain difference in dpi: for 600, 300 lies 300 away and 1200 lies 600 away,
// so 300 wins. 225 is 75 from both 150 and 300, and 450 is 150 from both 300 and 600, so these two
// check that a tie goes down.
TEST(CToneDecoderTest, DecodeNearestChoosesTheCloserResolutionAndTheLowerOnATie) {
  struct TCase {
    std::vector<std::uint32_t> present;
    int wanted;
    int chosen;  // 0: nothing decodes
  };
  const TCase cases[] = {
      {{300, 1200}, 600, 300},
      {{150, 300}, 225, 150},
      {{150, 300, 600, 1200}, 350, 300},
      {{150, 300, 600, 1200}, 450, 300},
      {{150, 300, 600, 1200}, 600, 600},
      {{400}, 400, 0},  // not one of the four resolutions
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.wanted);
    std::vector<TToneChunk> chunks;
    // Each resolution fills its bytes with its own mark, so the decoded image tells them apart.
    for (std::uint32_t dpi : c.present) chunks.push_back(ToneChunk(dpi, 16, 2, static_cast<std::uint8_t>(dpi / 50)));
    const TBytes file = testing::MakeTq2("t", chunks);
    CToneDecoder decoder(true);
    ASSERT_TRUE(decoder.OpenBytes(file));
    CImageTile1 tone;
    // No resolution has this value, so finding it again after a failed decode shows that the
    // output was not written.
    int chosen = -1;
    ASSERT_EQ(decoder.DecodeNearest(c.wanted, tone, chosen), c.chosen != 0);
    if (c.chosen == 0) {
      EXPECT_EQ(chosen, -1);
      continue;
    }
    EXPECT_EQ(chosen, c.chosen);
    ASSERT_EQ(tone.GetWidth(), 16);
    ASSERT_EQ(tone.GetHeight(), 2);
    // The marks are 3, 6, 12 and 24 for 150, 300, 600 and 1200 dpi, all different and all within
    // one byte.
    const std::uint8_t mark = static_cast<std::uint8_t>(c.chosen / 50);
    // The lowest bit is the leftmost pixel: mark 6 sets pixels 1 and 2 only. Reading row 1 rather
    // than row 0 also checks the step from one row to the next.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(tone.GetPixel(x, 1) != 0, ((mark >> x) & 1) != 0) << x;
  }
}

// The three chunks have widths 8, 2 and 3, so the width alone tells which was read: the first
// preview, not the tone before it or the second preview. Format 2 takes four bytes a pixel, and
// the 8-bit result counts ink, so white becomes 0 and black 255.
TEST(CToneDecoderTest, PreviewAndNameAreRead) {
  const TBytes file = testing::MakeTq2(
      "dots", {ToneChunk(600, 8, 1, 0xFF),
               Preview(2, 1, 2, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF}),  // white, black
               Preview(3, 1, 1, {1, 2, 3})});
  CToneDecoder decoder(true);
  decoder.OpenBytes(file);
  CImage8 preview;
  std::string name;
  ASSERT_TRUE(decoder.ReadImageAtDpi(preview, 1, name));
  EXPECT_EQ(name, "dots");
  ASSERT_EQ(preview.GetWidth(), 2);
  EXPECT_EQ(preview.GetPixel(0, 0), 0);
  EXPECT_EQ(preview.GetPixel(1, 0), 255);

  const TBytes headerOnly = testing::MakeTq2("only", {});
  CToneDecoder bare(true);
  bare.OpenBytes(headerOnly);
  // The name still holds "dots" from the first file. Clearing it proves that the name comes from
  // this call, which delivers it even though it returns false for want of a preview.
  name.clear();
  EXPECT_FALSE(bare.ReadImageAtDpi(preview, 1, name));
  EXPECT_EQ(name, "only");
}

TEST(CToneDecoderTest, PatternClassFilter) {
  for (std::uint32_t patternClass : {0u, 1u, 2u}) {
    SCOPED_TRACE(patternClass);
    const TBytes file = testing::MakeTq2("c", {ToneChunk(600, 8, 1, 1)}, patternClass);
    for (bool filter : {true, false}) {
      CToneDecoder decoder(filter);
      decoder.OpenBytes(file);
      CImageTile1 tone;
      int chosen = 0;
      // With the filter on only class 1 is refused, with it off only class 2. Class 0 decodes
      // either way, which is why the other tests can leave the class at its default.
      const bool refused = filter ? patternClass == 1 : patternClass == 2;
      EXPECT_EQ(decoder.DecodeNearest(600, tone, chosen), !refused) << filter;
    }
  }
}

// Each row is a damaged file; the decode must fail and leave the 3 x 3 image.
TEST(CToneDecoderTest, HostileFilesAreRefusedWithTheImageUntouched) {
  struct TCase {
    const char* fault;
    std::function<TBytes()> make;
  };
  // Starts from a good 16 x 4 chunk of 8 data bytes and applies one edit before the file is
  // written. Lengths left at 0 are then worked out from the edited data: with the data cut to 3
  // bytes the file agrees with itself, and only the image size shows that 5 bytes are lacking.
  const auto one = [](const std::function<void(TToneChunk&)>& edit) {
    TToneChunk c = ToneChunk(600, 16, 4, 0xA5);
    edit(c);
    return testing::MakeTq2("h", {c});
  };
  const TCase cases[] = {
      {"width 0", [&] { return one([](TToneChunk& c) { c.width = 0; }); }},
      {"width past the side limit", [&] { return one([](TToneChunk& c) { c.width = 40000; }); }},
      {"height 2^31", [&] { return one([](TToneChunk& c) { c.height = 0x80000000u; }); }},
      {"inflated data shorter than the image", [&] { return one([](TToneChunk& c) { c.data.resize(3); }); }},
      {"inflated length beyond any deflate ratio", [&] { return one([](TToneChunk& c) { c.inflatedLength = 0xFFFFFFF0u; }); }},
      {"stored length past the chunk", [&] { return one([](TToneChunk& c) { c.storedLength = 5000; }); }},
      {"chunk length below its header", [&] { return one([](TToneChunk& c) { c.chunkLength = 10; }); }},
      {"chunk length past the file", [&] { return one([](TToneChunk& c) { c.chunkLength = 0x7FFFFFFF; }); }},
      {"chunk tag", [&] { return one([](TToneChunk& c) { c.tag = "TQLX"; }); }},
      {"data that is not zlib", [&] { return one([](TToneChunk& c) { c.raw = true; }); }},
      {"truncated inside the data",
       [&] {
         TBytes f = one([](TToneChunk&) {});
         // The chunk is the last thing in the file, so this removes the four checksum bytes that
         // end a zlib stream, while the chunk's lengths still count them.
         f.resize(f.size() - 4);
         return f;
       }},
      {"truncated header", [&] { return TBytes(100, 0); }},
      {"file tag",
       [&] {
         TBytes f = one([](TToneChunk&) {});
         f[0] = 'X';
         return f;
       }},
      {"empty", [&] { return TBytes{}; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    const TBytes file = c.make();
    CToneDecoder decoder(true);
    // The result is ignored on purpose: a fault may be found on opening or only on decoding, and
    // the test asks only that the decode fails.
    decoder.OpenBytes(file);
    CImageTile1 tone;
    // The size differs from the 16 x 4 of the good chunk, so a resize made before the fault was
    // found would show.
    tone.Resize(3, 3);
    EXPECT_FALSE(decoder.DecodeAtDpi(600, tone));
    EXPECT_EQ(tone.GetWidth(), 3);
    EXPECT_EQ(tone.GetHeight(), 3);
  }
}

TEST(CToneDecoderTest, HostilePreviewsAreRefused) {
  // The stored length is written to match the bytes present, so only the dimensions give the fault
  // away: 4 x 4 at one byte a pixel needs 16 and has 15, and 2 x 2 at four bytes needs 16 and has
  // 12.
  const TToneChunk cases[] = {
      Preview(4, 4, 1, TBytes(15, 1)),       // one byte short
      Preview(2, 2, 2, TBytes(12, 1)),       // 32-bit pixels short
      Preview(0, 4, 1, TBytes(16, 1)),       // no width
      Preview(40000, 1, 1, TBytes(16, 1)),   // past the side limit
  };
  for (const TToneChunk& c : cases) {
    SCOPED_TRACE(c.width);
    const TBytes file = testing::MakeTq2("p", {c});
    CToneDecoder decoder(true);
    decoder.OpenBytes(file);
    CImage8 preview(3, 3);
    std::string name;
    EXPECT_FALSE(decoder.ReadImageAtDpi(preview, 1, name));
    EXPECT_EQ(preview.GetWidth(), 3);
  }
}

TTn1Image Tn1(std::uint32_t number, std::uint32_t w, std::uint32_t h, std::uint8_t fill) {
  TTn1Image image;
  image.number = number;
  image.width = w;
  image.height = h;
  // Image 0 is one bit a pixel and the other numbers one byte: a width of 10 gives rows of 2 bytes
  // for image 0 and of 10 bytes for image 1.
  image.rows.assign(h, TBytes(number == 0 ? (w + 7) / 8 : w, fill));
  return image;
}

TEST(CTQ3DecoderTest, ImagesByNumber) {
  const TBytes file = testing::MakeTn1({Tn1(1, 5, 3, 7), Tn1(2, 2, 2, 0), Tn1(2, 4, 1, 255)});
  CTQ3Decoder decoder;
  decoder.OpenBytes(file, 1);
  EXPECT_FALSE(decoder.HasChunk(0));
  EXPECT_TRUE(decoder.HasChunk(1));
  CImage1 image1;  // 1 x 1
  CImage8 image8;
  // Both outputs are offered, but image 1 is 8-bit, so only image8 is filled and image1 keeps its
  // 1 x 1.
  ASSERT_TRUE(decoder.ReadImages(&image1, &image8, 1));
  EXPECT_EQ(image1.GetWidth(), 1);  // untouched
  ASSERT_EQ(image8.GetWidth(), 5);
  ASSERT_EQ(image8.GetHeight(), 3);
  EXPECT_EQ(image8.GetPixel(4, 2), 7);
  // Two chunks of image 2: the second wins, and 255 reads as opaque black.
  CImage32 picture;
  ASSERT_TRUE(decoder.ReadImage32(picture, 2));
  ASSERT_EQ(picture.GetWidth(), 4);
  EXPECT_EQ(picture.GetPixel(3, 0), 0xFF000000u);
  // The other end of the scale: 0 is no ink and reads as opaque white.
  const TBytes white = testing::MakeTn1({Tn1(3, 2, 2, 0)});
  CTQ3Decoder w;
  w.OpenBytes(white, 1);
  ASSERT_TRUE(w.ReadImage32(picture, 3));
  EXPECT_EQ(picture.GetPixel(1, 1), 0xFFFFFFFFu);
}

TEST(CTQ3DecoderTest, StripsWithPaddingAndRowsPastTheHeight) {
  // 10 x 5 one-bit image in strips of 2 rows with a stride of 6: the last
  // strip's second row lies below the image and is dropped.
  TTn1Image image = Tn1(0, 10, 5, 0);
  // Row y sets only bit y of its first byte, which draws a diagonal, so a row misplaced by a wrong
  // stride or strip size shows at once. 0x03 sets pixels 8 and 9, the last two of the ten.
  for (std::size_t y = 0; y < image.rows.size(); ++y) image.rows[y] = {static_cast<std::uint8_t>(1u << y), 0x03};
  // This sixth row fills the third strip while the height stays 5. It is all ones, unlike the
  // others, so it would be noticed if it replaced a real row.
  image.rows.push_back({0xFF, 0xFF});
  image.stride = 6;
  image.rowsPerStrip = 2;
  const TBytes file = testing::MakeTn1({image});
  CTQ3Decoder decoder;
  decoder.OpenBytes(file, 1);
  CImage1 out;
  ASSERT_TRUE(decoder.ReadImages(&out, nullptr, 0));
  ASSERT_EQ(out.GetWidth(), 10);
  ASSERT_EQ(out.GetHeight(), 5);
  for (int y = 0; y < 5; ++y) {
    SCOPED_TRACE(y);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out.GetPixel(x, y), x == y);
    EXPECT_TRUE(out.GetPixel(8, y));
    EXPECT_TRUE(out.GetPixel(9, y));
  }
}

// Tiled outputs: the same pixels as the plain ones, the ink of the output
// before gone, and tiles only where a row segment holds ink.
TEST(CTQ3DecoderTest, TiledImagesHoldTheRowsAndOnlyTheInkedTiles) {
  TTn1Image ink8 = Tn1(1, 300, 140, 0);
  TTn1Image ink1 = Tn1(0, 260, 130, 0);
  for (std::size_t y = 0; y < 100; ++y) {
    // The values run from 1 to 250 and are never 0, so the whole 100 x 100 corner holds ink. The 3
    // * y makes neighbouring rows differ, so swapped rows are caught.
    for (std::size_t x = 0; x < 100; ++x) ink8.rows[y][x] = static_cast<std::uint8_t>(1 + (x + 3 * y) % 250);
    // The byte index stays below 16 and the value runs from 0x81 to 0xE4, so each of these rows
    // has ink, none of it beyond column 127.
    ink1.rows[y][y % 16] = static_cast<std::uint8_t>(0x81 + y);
  }
  // 140 rows make 9 strips, the last with 12 rows of the image and 4 of filling. The one-bit image
  // keeps one row a strip, so both layouts are read.
  ink8.rowsPerStrip = 16;
  const TBytes file = testing::MakeTn1({ink1, ink8});
  CTQ3Decoder decoder;
  decoder.OpenBytes(file, 1);
  CImage1 plain1;
  CImage8 plain8;
  ASSERT_TRUE(decoder.ReadImages(&plain1, nullptr, 0));
  ASSERT_TRUE(decoder.ReadImages(nullptr, &plain8, 1));
  CImageTile1 tiles1;
  CImageTile8 tiles8;
  ASSERT_TRUE(tiles8.Resize(400, 400));
  // This ink lies outside the 300 x 140 image about to be read, so a tile kept from the old
  // content can show only in the tile count below.
  tiles8.SetPixel(350, 350, 9);
  ASSERT_TRUE(decoder.ReadTiles(&tiles1, nullptr, 0));
  ASSERT_TRUE(decoder.ReadTiles(nullptr, &tiles8, 1));
  ASSERT_EQ(tiles8.GetWidth(), 300);
  ASSERT_EQ(tiles8.GetHeight(), 140);
  ASSERT_EQ(tiles1.GetWidth(), 260);
  ASSERT_EQ(tiles1.GetHeight(), 130);
  for (int y = 0; y < 140; ++y) {
    // ASSERT ends the test at the first wrong pixel, where EXPECT could report up to 42000 of
    // them.
    for (int x = 0; x < 300; ++x) ASSERT_EQ(tiles8.GetPixel(x, y), plain8.GetPixel(x, y)) << x << "," << y;
  }
  for (int y = 0; y < 130; ++y) {
    for (int x = 0; x < 260; ++x) ASSERT_EQ(tiles1.GetPixel(x, y), plain1.GetPixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(tiles8.CountTiles(), 1) << "the rows' zero segments make no tile";
  EXPECT_EQ(tiles1.CountTiles(), 1);
  // The plain 8-bit reading through the tiles gives the same image.
  CImage8 through;
  ASSERT_TRUE(decoder.ReadImage8(through, 1));
  ASSERT_EQ(through.GetWidth(), 300);
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 300; ++x) ASSERT_EQ(through.GetPixel(x, y), plain8.GetPixel(x, y)) << x << "," << y;
  }
}

TEST(CTQ3DecoderTest, HostileFilesAreRefusedWithTheImageUntouched) {
  struct TCase {
    const char* fault;
    std::function<TBytes()> make;
  };
  // The good image is 8 x 4 with one byte a pixel, in two strips of 16 unpacked bytes. The edit
  // comes before the writing, so MakeTn1 fits whatever the edit leaves alone to the new values.
  const auto one = [](const std::function<void(TTn1Image&)>& edit) {
    TTn1Image image = Tn1(1, 8, 4, 9);
    image.rowsPerStrip = 2;
    edit(image);
    return testing::MakeTn1({image});
  };
  // The gigabyte case asks for 0x10000 * 0x8000 bytes, 2 GiB, for one strip. Its rows are cleared
  // so that MakeTn1 does not build that strip itself, and stripCount is then set by hand, as no
  // rows would give a count of 0. With a stride of 4 MakeTn1 cuts the 8-byte rows, so the strips
  // match the stride but not the width.
  const TCase cases[] = {
      {"stride shorter than a row", [&] { return one([](TTn1Image& i) { i.stride = 4; }); }},
      {"no rows per strip", [&] { return one([](TTn1Image& i) { i.rowsPerStrip = 0; i.stripCount = 2; }); }},
      {"strip buffer of gigabytes", [&] { return one([](TTn1Image& i) { i.stride = 0x10000; i.rowsPerStrip = 0x8000; i.rows.clear(); i.stripCount = 1; }); }},
      {"more strips than the chunk holds", [&] { return one([](TTn1Image& i) { i.stripCount = 1000000; }); }},
      {"width 0", [&] { return one([](TTn1Image& i) { i.width = 0; }); }},
      {"height past the side limit", [&] { return one([](TTn1Image& i) { i.height = 40000; }); }},
      {"width 2^31", [&] { return one([](TTn1Image& i) { i.width = 0x80000000u; }); }},
      {"strip length past the chunk",
       [&] {
         TBytes f = one([](TTn1Image&) {});
         // 24 bytes of file header and 56 of chunk header lead to the first strip's length, which
         // now claims about 16 million bytes.
         testing::Set32(f, 24 + 56, 0x00FFFFFF);
         return f;
       }},
      {"damaged zlib",
       [&] {
         TBytes f = one([](TTn1Image&) {});
         // Skips the four length bytes and alters the first six of the stream, its two-byte zlib
         // header among them. The length stays right, so only the unpacking can find the damage.
         for (std::size_t i = 24 + 56 + 4; i < 24 + 56 + 10; ++i) f[i] ^= 0x5A;
         return f;
       }},
      {"truncated", [&] {
         TBytes f = one([](TTn1Image&) {});
         // At most 3 of these 8 bytes are padding, so the last strip loses at least 5 bytes of its
         // stream.
         f.resize(f.size() - 8);
         return f;
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    const TBytes file = c.make();
    CTQ3Decoder decoder;
    decoder.OpenBytes(file, 1);
    CImage8 image(3, 3);
    EXPECT_FALSE(decoder.ReadImages(nullptr, &image, 1));
    EXPECT_EQ(image.GetWidth(), 3);
    CImageTile8 tiles;
    ASSERT_TRUE(tiles.Resize(3, 3));
    // The marked pixel catches what the size cannot: tiles cleared before the fault was found,
    // though still 3 x 3.
    tiles.SetPixel(1, 1, 5);
    EXPECT_FALSE(decoder.ReadTiles(nullptr, &tiles, 1));
    EXPECT_EQ(tiles.GetWidth(), 3);
    EXPECT_EQ(tiles.GetPixel(1, 1), 5);
    CImage8 plain(3, 3);
    EXPECT_FALSE(decoder.ReadImage8(plain, 1));
    EXPECT_EQ(plain.GetWidth(), 3);
  }
  // Everything but the file tag is valid here, so the tag alone must keep the chunk from being
  // listed.
  const TBytes wrongTag = testing::MakeTn1({Tn1(1, 2, 2, 1)}, "TQ3 ");
  CTQ3Decoder decoder;
  decoder.OpenBytes(wrongTag, 1);
  EXPECT_FALSE(decoder.HasChunk(1));
}

}  // namespace
}  // namespace tesk
