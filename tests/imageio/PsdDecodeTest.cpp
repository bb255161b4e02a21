// Reading PSD files as pictures: PackBits, the header probes, the merged
// image of every colour mode (files built here and files ImageMagick
// wrote), the refused variants, the thumbnail, the pattern images, the
// import and preview entries, and hostile copies of every fixture.
#include "imageio/PsdDecode.h"

#include "core/ByteAllocation.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "imageio/ImportImageFile.h"
#include "imageio/PreviewImage.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PsdFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tesk {
namespace {

using testing::TBytes;
using testing::TPsdBuild;

// Pixels are 32 bits with alpha in the top byte, then red, green and blue. Both constants are
// opaque, so the tests or kBlack into a bare colour to give it alpha 255.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// --- PackBits ---

TEST(PsdPackBitsTest, EveryPacketKindDecodesAndOvershootIsRefused) {
  // A header of 127 announces 128 literal bytes, one more than its own value, so the packet is 129
  // bytes long. Its row below expects everything after the header back.
  const TBytes literal128 = [] {
    TBytes v{127};
    for (int i = 0; i < 128; ++i) v.push_back(static_cast<std::uint8_t>(i));
    return v;
  }();
  // A header h from 0 to 127 copies the next h + 1 bytes. Read as a signed byte, a header from
  // -127 to -1 repeats the next byte 1 - h times: 0xFD is -3 and gives 4 copies. In the crossing
  // row those four 1s are followed by a literal of two bytes, which fills n = 6 exactly.
  const struct {
    const char* fault;
    TBytes packed;
    std::size_t n;
    bool ok;
    TBytes want;  // the plane; for a refusal, what must stand (a guard byte after n stays 0xEE)
  } rows[] = {
      {"-128 is no packet", {0x80, 0x00, 7}, 1, true, {7}},
      {"-127 is 128 copies", {0x81, 9}, 128, true, TBytes(128, 9)},
      {"-1 is 2 copies", {0xFF, 4}, 2, true, {4, 4}},
      {"127 is 128 literal bytes", literal128, 128, true, TBytes(literal128.begin() + 1, literal128.end())},
      {"a run crosses what a row would end", {0xFD, 1, 0x01, 2, 3}, 6, true, {1, 1, 1, 1, 2, 3}},
      {"a run past n is refused", {0xFD, 5}, 3, false, {5, 5, 5}},
      {"a literal past n is refused", {0x02, 1, 2, 3}, 2, false, {1, 2}},
      {"data ending early is refused", {0x03, 1, 2}, 4, false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // The plane is one byte longer than the span handed to the decoder, so a write past n changes
    // the last 0xEE instead of going unnoticed.
    TBytes plane(row.n + 1, 0xEE);
    EXPECT_EQ(DecodePackBits(row.packed, std::span(plane).first(row.n)), row.ok);
    EXPECT_EQ(plane.back(), 0xEE) << "nothing past n";
    // The comparison covers as many bytes as the row lists. Refused packets that overshoot must
    // still have filled the plane up to n, while data ending early lists nothing, so the plane's
    // contents are left open there.
    const TBytes head(plane.begin(), plane.begin() + static_cast<std::ptrdiff_t>(row.want.size()));
    EXPECT_EQ(head, row.want);
  }
}

// --- Built files ---

// Channels of width x height, each filled by f(channel, x, y).
std::vector<TBytes> Planes(int channels, int width, int height, std::uint8_t (*f)(int, int, int)) {
  std::vector<TBytes> planes;
  for (int c = 0; c < channels; ++c) {
    TBytes p;
    // Samples go in row by row with no padding between rows, so a plane holds exactly width x
    // height bytes.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) p.push_back(f(c, x, y));
    }
    planes.push_back(p);
  }
  return planes;
}

// At one pixel, neighbouring channels among the first four differ by 60, so swapped channels show
// up. With the 4 x 2 pictures built here the fourth channel peaks at 180 + 60 + 7 = 247. A fifth
// wraps past 255, which does no harm because no expected pixel uses it.
std::uint8_t Sample(int c, int x, int y) { return static_cast<std::uint8_t>(c * 60 + x * 20 + y * 7); }

// Fills the planes from the width and height TPsdBuild starts with, so a test that changes the
// size afterwards has to replace the planes too. Compression 1 is PackBits, 0 is raw and 2 is ZIP.
TPsdBuild Build(int mode, int channels, int compression = 1) {
  TPsdBuild b;
  b.mode = mode;
  b.channels = channels;
  b.compression = compression;
  b.planes = Planes(channels, b.width, b.height, Sample);
  return b;
}

TPsdBuild Bitmap10() {  // 10 wide: 2 bytes a row, the second's low 6 bits padding
  TPsdBuild b;
  b.mode = kPsdModeBitmap;
  b.depth = 1;
  b.channels = 1;
  b.width = 10;
  b.height = 2;
  // The top bit is the leftmost pixel. Row 0 sets x = 0 and 7 in its first byte and x = 9 in its
  // second; row 1 sets no pixel inside the width. The padding bits are ones on purpose, so a
  // reader that runs past pixel 9 picks up ink that should not be there.
  b.planes = {{0b10000001, 0b01111111, 0b00000000, 0b00111111}};
  return b;
}

// Gives each test a temporary folder. Loops write their rows under one name, so a path stands for
// the file written last and has to be read before the next Write.
class PsdDecodeTest : public ::testing::Test {
protected:
  std::string Write(const std::string& name, const TBytes& bytes) {
    const std::string path = folder_ / name;
    testing::WriteFile(path, bytes);
    return path;
  }
  testing::CTempFolder folder_;
};

// The two probes answer different questions: grey with alpha needs the 32-bit class yet still
// counts as greyscale, and a bitmap is not greyscale. A positive probe does not promise a
// decodable picture either, since CMYK passes here and ReadPsdMerged refuses it below.
TEST_F(PsdDecodeTest, ProbesAnswerFromTheHeader) {
  TPsdBuild notPsd = Build(kPsdModeRgb, 3);
  const struct {
    const char* name;
    TPsdBuild build;
    bool probe;
    int depthClass;
    bool grey;
  } rows[] = {
      {"one-channel grey", Build(kPsdModeGrayscale, 1), true, 8, true},
      {"one-channel bitmap", Bitmap10(), true, 1, false},
      {"grey with alpha", Build(kPsdModeGrayscale, 2), true, 32, true},
      {"RGB", Build(kPsdModeRgb, 3), true, 32, false},
      {"CMYK", Build(4, 4), true, 32, false},
      {"another signature", notPsd, false, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TBytes bytes = testing::BuildPsd(row.build);
    // Only the first signature byte changes and the rest stays a valid RGB file, so the signature
    // alone can cause the refusal.
    if (!row.probe) bytes[0] = 'X';
    const std::string path = Write("p.psd", bytes);
    // Starts at 0 for each row, because a refused file is expected to leave 0 here.
    int depthClass = 0;
    EXPECT_EQ(ProbePsdFile(path, depthClass), row.probe);
    EXPECT_EQ(depthClass, row.depthClass);
    EXPECT_EQ(IsPsdGrayscale(path), row.grey);
  }
  int depthClass = 0;
  EXPECT_FALSE(ProbePsdFile(folder_ / "missing.psd", depthClass));
}

TEST_F(PsdDecodeTest, TheMergedImageFollowsEachMode) {
  // The palette is stored as 256 reds, then 256 greens, then 256 blues, not as triples. The three
  // ramps differ, so reading it as triples gives wrong colours. Pixel (1, 1) has index 20 + 7 = 27
  // and must come out as red 228, green 27, blue 13.
  TPsdBuild indexed = Build(kPsdModeIndexed, 1);
  for (int i = 0; i < 256; ++i) {
    indexed.colourData.push_back(static_cast<std::uint8_t>(255 - i));  // red
  }
  for (int i = 0; i < 256; ++i) indexed.colourData.push_back(static_cast<std::uint8_t>(i));      // green
  for (int i = 0; i < 256; ++i) indexed.colourData.push_back(static_cast<std::uint8_t>(i / 2));  // blue
  // Uncompressed samples behind a non-empty resource section: the reader finds the picture only if
  // it steps over that section by its length.
  TPsdBuild rawRgba = Build(kPsdModeRgb, 4, 0);
  rawRgba.resources = testing::ResourceBlock(1000, {1, 2, 3});  // a resource the reader passes over
  // Widens the sample to 32 unsigned bits, so that shifting an alpha by 24 cannot overflow an int.
  const auto s = [](int c, int x, int y) { return std::uint32_t{Sample(c, x, y)}; };
  const struct {
    const char* name;
    TPsdBuild build;
    // Computes the expected pixel from the samples independently of the reader. Multiplying a grey
    // by 0x010101 copies it into all three colour bytes: 0x1B becomes 0x1B1B1B.
    std::function<std::uint32_t(int, int)> pixel;
  } rows[] = {
      {"grey: opaque grey", Build(kPsdModeGrayscale, 1), [&](int x, int y) { return kBlack | s(0, x, y) * 0x010101u; }},
      {"grey and alpha", Build(kPsdModeGrayscale, 2),
       [&](int x, int y) { return s(1, x, y) << 24 | s(0, x, y) * 0x010101u; }},
      {"RGB: opaque", Build(kPsdModeRgb, 3),
       [&](int x, int y) { return kBlack | s(0, x, y) << 16 | s(1, x, y) << 8 | s(2, x, y); }},
      {"RGBA raw, past a resource", rawRgba,
       [&](int x, int y) { return s(3, x, y) << 24 | s(0, x, y) << 16 | s(1, x, y) << 8 | s(2, x, y); }},
      {"a fifth channel changes nothing", Build(kPsdModeRgb, 5),
       [&](int x, int y) { return s(3, x, y) << 24 | s(0, x, y) << 16 | s(1, x, y) << 8 | s(2, x, y); }},
      {"indexed: the palette, opaque", indexed,
       [&](int x, int y) {
         const std::uint32_t i = s(0, x, y);
         return kBlack | (255 - i) << 16 | i << 8 | i / 2;
       }},
      {"bitmap 10 wide: set bits black", Bitmap10(),
       [](int x, int y) { return y == 0 && (x == 0 || x == 7 || x == 9) ? kBlack : kWhite; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CImage32 image;
    // These are assertions rather than expectations because the loops below take their bounds from
    // the image: an empty one would otherwise compare nothing.
    ASSERT_TRUE(ReadPsdMerged(Write("m.psd", testing::BuildPsd(row.build)), image));
    ASSERT_EQ(image.GetWidth(), row.build.width);
    ASSERT_EQ(image.GetHeight(), row.build.height);
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) EXPECT_EQ(image.GetPixel(x, y), row.pixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(PsdDecodeTest, RefusedVariantsAndDamageKeepTheRowsBefore) {
  TPsdBuild zip = Build(kPsdModeRgb, 3, 2);
  // Only the depth in the header changes; the planes keep their 8-bit samples. The version 2 case
  // likewise differs from a readable file in one field.
  TPsdBuild deep = Build(kPsdModeRgb, 3);
  deep.depth = 16;
  TPsdBuild large = Build(kPsdModeRgb, 3);
  large.version = 2;
  const struct {
    const char* name;
    TPsdBuild build;
  } refused[] = {{"ZIP compression", zip}, {"16-bit samples", deep}, {"version 2", large}, {"CMYK", Build(4, 4)}};
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    CImage32 image;
    EXPECT_FALSE(ReadPsdMerged(Write("r.psd", testing::BuildPsd(row.build)), image));
  }

  // The blue channel's last row cut short: the row before is whole, the
  // last stays white.
  TBytes bytes = testing::BuildPsd(Build(kPsdModeRgb, 3));
  // The channels are stored one after another, so the last byte of the file belongs to blue's last
  // row. Red and green of row 1 are complete by then, yet the row must stay white: a row shows
  // only when all its channels have been read.
  bytes.pop_back();
  CImage32 image;
  ASSERT_TRUE(ReadPsdMerged(Write("cut.psd", bytes), image)) << "a partial picture still counts as read";
  EXPECT_EQ(image.GetPixel(1, 0), kBlack | std::uint32_t{Sample(0, 1, 0)} << 16 | std::uint32_t{Sample(1, 1, 0)} << 8 |
                                      Sample(2, 1, 0));
  EXPECT_EQ(image.GetPixel(1, 1), kWhite);

  // A palette section of 2000 bytes: the table takes 768, the next section
  // starts after the 2000.
  TPsdBuild indexed = Build(kPsdModeIndexed, 1);
  // Every palette entry is the same grey, so the expected pixel does not depend on its index and
  // the case is about the section's length alone. A reader that went on after 768 bytes would take
  // 0x40 bytes for the next section's length.
  indexed.colourData.assign(2000, 0x40);
  ASSERT_TRUE(ReadPsdMerged(Write("pal.psd", testing::BuildPsd(indexed)), image));
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF404040u);
}

// --- Files of ImageMagick ---

TEST_F(PsdDecodeTest, FilesOfOtherProducersGiveThePixelsTheyWereMadeFrom) {
  ASSERT_TRUE(testing::HasTool("convert")) << "scripts/setup installs ImageMagick";
  ASSERT_TRUE(testing::HasTool("/usr/bin/python3")) << "scripts/setup installs psd-tools for it";
  constexpr int kW = 10;
  constexpr int kH = 3;
  TBytes rgba;
  TBytes grey;
  TBytes bits;
  // The largest values are 180, 160, 162 and, for grey, 239, so nothing wraps. Red and green
  // together identify the pixel, which makes 30 different colours: few enough for a palette of 256
  // to hold exactly. The bitmap source holds just 0 and 255, so going to one bit has nothing to
  // round.
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 80),
                               static_cast<std::uint8_t>(x * y * 9), static_cast<std::uint8_t>(x < 5 ? 255 : 128)});
      grey.push_back(static_cast<std::uint8_t>(x * 25 + y * 7));
      bits.push_back((x + y) % 3 == 0 ? 0 : 255);
    }
  }
  TBytes greyAlpha;
  // Grey and alpha alternate byte by byte; the alpha is every fourth byte of the RGBA pixels, so
  // both sources share one transparency pattern.
  for (std::size_t i = 0; i < grey.size(); ++i) greyAlpha.insert(greyAlpha.end(), {grey[i], rgba[i * 4 + 3]});
  Write("c.rgba", rgba);
  Write("g.gray", grey);
  Write("g.la", greyAlpha);
  Write("b.gray", bits);
  const std::string size = std::to_string(kW) + "x" + std::to_string(kH);
  // The raw inputs carry no header, so the size and depth must be given before the file they
  // describe.
  const std::string magick = "convert -size " + size + " -depth 8 ";
  // psd-tools' writer takes a picture of Pillow's: the raw pixels in one of its modes.
  const auto psdTools = [&](const char* rawMode, const char* raw, const char* mode) {
    // The mode becomes sys.argv[1]. The output path that the loop appends becomes sys.argv[2],
    // which is why the command ends in a space. The Python text sits in double quotes for the
    // shell and therefore uses single quotes inside.
    return std::string("/usr/bin/python3 -c \"from psd_tools import PSDImage; from PIL import Image; import sys; ") +
           "PSDImage.frompil(Image.frombytes('" + rawMode + "', (" + std::to_string(kW) + ", " + std::to_string(kH) +
           "), open('" + raw + "', 'rb').read()).convert(sys.argv[1])).save(sys.argv[2])\" " + mode + " ";
  };
  // Works out the expected pixel from the source bytes by kind. The kinds "rgb" and "indexed" fall
  // through to the last line, opaque colour without the source alpha.
  const auto pixel = [&](const char* kind, int x, int y) -> std::uint32_t {
    const std::size_t i = static_cast<std::size_t>(y * kW + x);
    const std::uint8_t* p = &rgba[i * 4];
    const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    if (std::strcmp(kind, "grey") == 0) return kBlack | grey[i] * 0x010101u;
    if (std::strcmp(kind, "bitmap") == 0) return bits[i] == 0 ? kBlack : kWhite;
    if (std::strcmp(kind, "rgba") == 0) return std::uint32_t{p[3]} << 24 | rgb;
    if (std::strcmp(kind, "grey-alpha") == 0) return std::uint32_t{p[3]} << 24 | grey[i] * 0x010101u;
    return kBlack | rgb;
  };
  const struct {
    const char* kind;
    std::string command;  // the path of the file follows
    int mode;
  } rows[] = {
      {"grey", magick + "gray:g.gray", kPsdModeGrayscale},
      {"bitmap", magick + "gray:b.gray -monochrome -depth 1 -type bilevel", kPsdModeBitmap},
      {"rgb", magick + "rgba:c.rgba -alpha off", kPsdModeRgb},
      {"rgba", magick + "rgba:c.rgba", kPsdModeRgb},
      {"indexed", magick + "rgba:c.rgba -alpha off -type Palette", kPsdModeIndexed},
      {"grey", psdTools("L", "g.gray", "L"), kPsdModeGrayscale},
      {"grey-alpha", psdTools("LA", "g.la", "LA"), kPsdModeGrayscale},
      {"rgb", psdTools("RGBA", "c.rgba", "RGB"), kPsdModeRgb},
      {"rgba", psdTools("RGBA", "c.rgba", "RGBA"), kPsdModeRgb},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    // The file is named after the kind, so the second producer of "grey", "rgb" or "rgba" writes
    // to the same path as the first. Each file is checked before the next command runs.
    const std::string path = folder_ / (std::string(row.kind) + ".psd");
    int status = -1;
    // The commands name their raw inputs without a folder, so the shell has to change into the
    // test folder first.
    const std::string out = testing::RunTool("cd '" + folder_.Path() + "' && " + row.command + " '" + path + "'", status);
    ASSERT_EQ(status, 0) << out;
    const TBytes file = testing::ReadFile(path);
    // The mode is the big-endian word at byte 24 of the header. A producer may pick another mode
    // for the same pixels, and the row would then pass without testing the mode it names.
    ASSERT_EQ(testing::GetBig16(file, 24), static_cast<std::uint32_t>(row.mode)) << "the mode the row is about";
    CImage32 image;
    ASSERT_TRUE(ReadPsdMerged(path, image));
    ASSERT_EQ(image.GetWidth(), kW);
    ASSERT_EQ(image.GetHeight(), kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) EXPECT_EQ(image.GetPixel(x, y), pixel(row.kind, x, y)) << x << "," << y;
    }
  }
}

// --- Thumbnail ---

TEST_F(PsdDecodeTest, TheThumbnailIsTheLastBlockThatFitsIt) {
  // Raw rows of 3 pixels 12 bytes apart: 9 bytes read, 3 of padding skipped.
  TBytes raw;
  // Row 0 holds 0 to 8 and row 1 holds 100 to 108. Pixel (2, 1) is therefore the bytes 106, 107
  // and 108, or 0x6A6B6C; stepping by 9 instead of 12 would land in the padding.
  for (int y = 0; y < 2; ++y) {
    for (int i = 0; i < 9; ++i) raw.push_back(static_cast<std::uint8_t>(y * 100 + i));
    raw.insert(raw.end(), {0xEE, 0xEE, 0xEE});
  }
  TPsdBuild b = Build(kPsdModeRgb, 3);
  b.resources = testing::ThumbnailBlock(0, 3, 2, 12, 0, raw);
  CImage32 image;
  int width = 0;
  int height = 0;
  // Raw thumbnails need no JPEG callback, so null is enough. The width and height returned are
  // those of the full picture, 4 x 2, while the image has the thumbnail's own size.
  ASSERT_TRUE(ReadPsdThumbnail(Write("raw.psd", testing::BuildPsd(b)), image, width, height, nullptr));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  ASSERT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetPixel(2, 1), 0xFF6A6B6Cu) << "red, green, blue in file order";

  // JPEG bytes: the callback gets exactly the stated count after the header;
  // a later block replaces an earlier one.
  TBytes jpeg{0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
  // The raw block comes first and would be readable by itself, so the callback being reached shows
  // that the later block won. That block holds 7 bytes but states 5, and only those 5 may be
  // passed on.
  b.resources = testing::ThumbnailBlock(0, 3, 2, 12, 0, raw);
  const TBytes jpegBlock = testing::ThumbnailBlock(1, 3, 2, 12, 5, jpeg);
  b.resources.insert(b.resources.end(), jpegBlock.begin(), jpegBlock.end());
  TBytes seen;
  const std::string path = Write("jpeg.psd", testing::BuildPsd(b));
  EXPECT_TRUE(ReadPsdThumbnail(path, image, width, height, [&](CImage32&, const std::uint8_t* data, int size) {
    seen.assign(data, data + size);
    return true;
  }));
  EXPECT_EQ(seen, TBytes(jpeg.begin(), jpeg.begin() + 5));
  // With JPEG data the callback's answer decides the result: false makes the whole read fail.
  EXPECT_FALSE(ReadPsdThumbnail(path, image, width, height, [](CImage32&, const std::uint8_t*, int) { return false; }));

  // Each row breaks one limit. Three raw rows of 12 need 36 bytes where 24 exist, a stated JPEG
  // size of 8 exceeds the 7 bytes held, and 20 bytes cannot hold the 28-byte thumbnail header.
  const struct {
    const char* name;
    TBytes resources;
  } none[] = {
      {"no resources", {}},
      {"format 2", testing::ThumbnailBlock(2, 3, 2, 12, 0, raw)},
      {"raw rows past the block", testing::ThumbnailBlock(0, 3, 3, 12, 0, raw)},
      {"a JPEG size past the block", testing::ThumbnailBlock(1, 3, 2, 12, 8, jpeg)},
      {"a block shorter than the header", testing::ResourceBlock(1036, TBytes(20, 0))},
  };
  for (const auto& row : none) {
    SCOPED_TRACE(row.name);
    b.resources = row.resources;
    // Cleared so that the 4 expected below must come from this call and not from an earlier row.
    width = height = 0;
    bool called = false;
    EXPECT_FALSE(ReadPsdThumbnail(Write("none.psd", testing::BuildPsd(b)), image, width, height,
                                  [&](CImage32&, const std::uint8_t*, int) { return called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(width, 4) << "the size is reported all the same";
  }
}

// --- Patterns ---

TEST_F(PsdDecodeTest, PatternsAreInkOfGreyAndBitmapFilesOnly) {
  TPsdBuild grey = Build(kPsdModeGrayscale, 1);
  // Ink is 255 minus the sample, so white paper gives 0 and the middle grey 128 gives 127.
  grey.planes = {{255, 255, 0, 0, 255, 128, 0, 255}};  // white paper, black ink
  CImage8 ink;
  CImage1 bits;
  // The file decides which target is filled: a grey file needs the CImage8 and a bitmap the
  // CImage1. The one that is not needed may be null.
  ASSERT_TRUE(ReadPsdAsPattern(Write("g.psd", testing::BuildPsd(grey)), &ink, nullptr));
  ASSERT_EQ(ink.GetWidth(), 4);
  const std::uint8_t want[] = {0, 0, 255, 255, 0, 127, 255, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ink.GetPixel(i % 4, i / 4), want[i]) << i;

  ASSERT_TRUE(ReadPsdAsPattern(Write("b.psd", testing::BuildPsd(Bitmap10())), nullptr, &bits));
  ASSERT_EQ(bits.GetWidth(), 10);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(bits.GetPixel(x, 0), x == 0 || x == 7 || x == 9) << x;
  EXPECT_FALSE(bits.GetPixel(9, 1)) << "the file row's set padding bits land past the width";

  EXPECT_FALSE(ReadPsdAsPattern(Write("rgb.psd", testing::BuildPsd(Build(kPsdModeRgb, 3))), &ink, &bits));
  // Reads the grey file written at the start of this test again, this time offering just the
  // one-bit image.
  EXPECT_FALSE(ReadPsdAsPattern(folder_ / "g.psd", nullptr, &bits)) << "the image the class needs is not given";
}

// --- The import and preview entries ---

TEST_F(PsdDecodeTest, ImportAndPreviewReadTheMergedImage) {
  const TBytes bytes = testing::BuildPsd(Build(kPsdModeRgb, 3));
  const std::string path = Write("a.psd", bytes);
  // The samples of pixel (0, 0) are 0, 60 and 120, which makes 0xFF003C78.
  const std::uint32_t first = kBlack | std::uint32_t{Sample(0, 0, 0)} << 16 | std::uint32_t{Sample(1, 0, 0)} << 8 |
                              Sample(2, 0, 0);
  CImage32 image;
  int resolution = 0;
  ASSERT_TRUE(ImportImageFile(image, path, ".psd", resolution));
  EXPECT_EQ(image.GetPixel(0, 0), first);
  EXPECT_EQ(resolution, 600);
  // The picture has 4 x 2 = 8 pixels, so a limit of 7 is the largest that must refuse it.
  EXPECT_FALSE(ImportImageFile(image, path, ".psd", resolution, 7)) << "more pixels than the caller takes";
  ASSERT_TRUE(ImportImageBytes(bytes, ".psd", image, resolution));
  EXPECT_EQ(image.GetPixel(0, 0), first);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadImageSize(bytes, ".psd", width, height));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);

  TPreviewSize size;
  // The limit of 2 shrinks the returned image, while size still reports the width of the picture
  // in the file.
  ASSERT_TRUE(ReadPreviewImage(image, path, ".psd", 2, size));
  EXPECT_EQ(size.width, 4);
  EXPECT_EQ(image.GetWidth(), 2);
}

// --- Hostile copies ---

// Refuses any single request above the guard, and counts the refusals.
int g_refused = 0;
// 4 MiB is far more than these tiny pictures need, so a larger request can only come from a size
// field believed without checking it against the file. A request of exactly this size still
// passes.
constexpr std::size_t kGuardBytes = std::size_t{4} << 20;
bool Guard(std::size_t bytes) {
  if (bytes <= kGuardBytes) return true;
  ++g_refused;
  return false;
}

// The results of the readers are ignored on purpose, since a damaged copy may be readable in part
// or refused. What counts is that every call returns and that none asks for a huge buffer.
TEST_F(PsdDecodeTest, CutAndOverstatedCopiesOfEveryFixtureAreSafe) {
  TPsdBuild thumbnail = Build(kPsdModeRgb, 4);
  thumbnail.resources = testing::ThumbnailBlock(0, 1, 1, 3, 0, {1, 2, 3});
  const TPsdBuild fixtures[] = {Build(kPsdModeGrayscale, 1), Bitmap10(), Build(kPsdModeIndexed, 1), thumbnail,
                                Build(kPsdModeRgb, 3, 0)};
  const TByteAllocationHook previous = SetByteAllocationHook(Guard);
  for (const TPsdBuild& fixture : fixtures) {
    const std::vector<TBytes> hostile = testing::HostileCopies(fixture, 3);
    // Without any copies the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(hostile.empty());
    for (const TBytes& bytes : hostile) {
      const std::string path = Write("h.psd", bytes);
      // Fresh images and sizes for each copy, so nothing read from one file is carried into the
      // next.
      CImage32 image;
      CImage8 ink;
      CImage1 bits;
      int depthClass = 0;
      int width = 0;
      int height = 0;
      ProbePsdFile(path, depthClass);
      ReadPsdMerged(path, image);
      ReadPsdAsPattern(path, &ink, &bits);
      ReadPsdThumbnail(path, image, width, height, [](CImage32&, const std::uint8_t*, int) { return false; });
    }
  }
  // The earlier hook goes back before the count is checked, so allocations after this point are no
  // longer bound by the guard.
  SetByteAllocationHook(previous);
  EXPECT_EQ(g_refused, 0) << "no copy asked for more than the guard";
}

}  // namespace
}  // namespace tesk
