// Writes the seed corpora of the picture-reader fuzz targets with the test
// fixtures' writers and the program's own Targa and JPEG writers:
//   imageio_fuzz_seeds <fuzz/corpus folder>
#include "core/ByteAllocation.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "imageio/ImageFileWriters.h"
#include "imageio/JpegFile.h"
#include "imageio/internal/TgaCodec.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PatternFixtures.h"
#include "tests/imageio/PsdFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tesk::testing::TBytes;

// Builds small picture files and stores each under the corpus folder, in a subfolder for its fuzz
// target. main goes through the formats in turn, from BMP to PSD. Many files are laid out by hand
// through the fixtures, while the JPEG seeds and some Targa and TIFF seeds come from the program's
// own writers, fed with Picture or small tiles. It returns 2 for wrong arguments and 1 as soon as
// a step in making the TIFF or JPEG seeds reports failure; seeds stored before that stay.
void Seed(const std::string& folder, const char* target, const char* name, const TBytes& bytes) {
  const std::filesystem::path dir = std::filesystem::path(folder) / target;
  std::filesystem::create_directories(dir);
  tesk::testing::WriteFile((dir / name).string(), bytes);
}

tesk::CImage32 Picture(int w, int h, bool alpha) {
  tesk::CImage32 image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Red steps by 40 every three columns, green by 30 per row, and blue stays 0x50. At x 4, y 1
      // with alpha this gives 0x50281E50: alpha 4 * 20 = 80, red 40, green 30.
      const auto v = static_cast<std::uint32_t>((x / 3) * 40) << 16 | static_cast<std::uint32_t>(y * 30) << 8 | 0x50u;
      image.SetPixel(x, y, v | (alpha ? static_cast<std::uint32_t>(x * 20) << 24 : 0xFF000000u));
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: imageio_fuzz_seeds <fuzz/corpus folder>\n");
    return 2;
  }
  const std::string out = argv[1];
  using namespace tesk::testing;

  // BMP: palette, true colour, bit fields and both run-length forms.
  Seed(out, "BmpDecode", "8bit", MakeBmp({.width = 3, .height = 2, .bits = 8,
                                           .palette = {0x102030, 0xFFFFFF}, .colorsUsed = 2,
                                           .pixels = {0, 1, 0, 0, 1, 1, 0, 0}}));
  Seed(out, "BmpDecode", "24bit-topdown",
       MakeBmp({.width = 2, .height = -2, .bits = 24, .pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}}));
  Seed(out, "BmpDecode", "16bit-fields",
       MakeBmp({.width = 2, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
                .pixels = {0x1F, 0xF8, 0xE0, 0x07}}));
  Seed(out, "BmpDecode", "rle8", MakeBmp({.width = 6, .height = 3, .bits = 8, .compression = 1,
                                          .palette = {0, 0xFF0000, 0x00FF00, 0x0000FF}, .colorsUsed = 4,
                                          .pixels = {3, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 2, 1, 2, 3, 0, 1}}));
  // The run byte 0x12 alternates colours 1 and 2, so a run of 3 draws 1 2 1.
  Seed(out, "BmpDecode", "rle4", MakeBmp({.width = 6, .height = 2, .bits = 4, .compression = 2,
                                          .palette = {0, 0xFF0000, 0x00FF00, 0x0000FF}, .colorsUsed = 4,
                                          .pixels = {3, 0x12, 0, 3, 0x23, 0x10, 0, 0, 4, 0x33, 0, 1}}));
  Seed(out, "BmpDecode", "core-4bit", MakeBmp({.width = 3, .height = 1, .bits = 4, .headerSize = 12,
                                               .palette = std::vector<std::uint32_t>(16, 0x222222),
                                               .pixels = {0x01, 0x10, 0, 0}}));

  // The kinds the open command's row readers take: two-colour and grey.
  Seed(out, "BmpDecode", "1bit", MakeBmp({.width = 10, .height = 2, .bits = 1, .palette = {0, 0xFFFFFF},
                                          .colorsUsed = 2, .pixels = {0x80, 0x40, 0, 0, 0xFF, 0xC0, 0, 0}}));
  Seed(out, "BmpDecode", "8bit-grey", MakeBmp({.width = 2, .height = 1, .bits = 8,
                                               .palette = {0xFFFFFF, 0x808080, 0}, .colorsUsed = 3,
                                               .pixels = {2, 1, 0, 0}}));

  // Targa: the program's own writer, and the other kinds by hand.
  const TBytes written = tesk::imageio::EncodeTga(Picture(20, 6, true));
  Seed(out, "TgaDecode", "written", written);
  // The map covers indices 1 and 2 only, as it starts at 1 with two 3-byte entries, and the pixels
  // use just those.
  Seed(out, "TgaDecode", "mapped", MakeTga({.type = 1, .width = 2, .height = 2, .depth = 8, .descriptor = 0,
                                            .mapFirst = 1, .mapLength = 2, .mapBits = 24,
                                            .map = {1, 2, 3, 4, 5, 6}, .pixels = {1, 2, 2, 1}}));
  // 0x83 repeats the next byte 4 times (high bit set, low bits 3, plus 1) and 0x03 announces 4
  // literal pixels, which fills the 4 x 2 picture.
  Seed(out, "TgaDecode", "grey-rle", MakeTga({.type = 11, .width = 4, .height = 2, .depth = 8, .descriptor = 0x10,
                                              .pixels = {0x83, 9, 0x03, 1, 2, 3, 4}}));
  // The two words are 0x7FFF, all channels full with the top bit clear, and 0x8421, each channel 1
  // with the top bit set.
  Seed(out, "TgaDecode", "16bit", MakeTga({.type = 2, .width = 2, .height = 1, .depth = 16,
                                           .pixels = {0xFF, 0x7F, 0x21, 0x84}}));

  // TIFF at each depth, with resolution and several strips.
  std::vector<TTiffEntry> rgb = BaselineTiffEntries(3, 2, 24, 2);
  rgb.push_back(TiffRational(282, 600, 1));
  // Unit 3 is the centimetre, so 600 means 1524 dots per inch.
  rgb.push_back(TiffShort(296, 3));
  Seed(out, "TiffDecode", "rgb", MakeTiff(rgb, TBytes(18, 0x40)));
  Seed(out, "TiffDecode", "grey", MakeTiff(BaselineTiffEntries(4, 2, 8, 1), {0, 1, 2, 3, 4, 5, 6, 7}));
  Seed(out, "TiffDecode", "bilevel", MakeTiff(BaselineTiffEntries(9, 2, 1, 0), {0xA5, 0x80, 0x5A, 0x00}));
  std::vector<TTiffEntry> strips = BaselineTiffEntries(2, 3, 8, 0);
  for (TTiffEntry& e : strips) {
    if (e.tag == 278) e = TiffLong(278, 1);
    // Three 2-byte offsets take 6 bytes, more than the 4 a TIFF entry can hold, so they are stored
    // outside the entry. The real values are filled in below, once the file's size is known.
    if (e.tag == 273) e = TTiffEntry{273, 3, 3, {28, 0, 0, 0, 0, 0}, false};
  }
  TBytes stripFile = MakeTiff(strips, {1, 2, 3, 4, 5, 6});
  // The file ends with the 6 pixel bytes, and the loop below relies on the 6 bytes of offsets
  // sitting right before them.
  const auto pixelAt = static_cast<std::uint16_t>(stripFile.size() - 6);
  const std::size_t arrayAt = pixelAt - 6;
  for (int i = 0; i < 3; ++i) {
    // Strips are listed in reverse: strip 0 points at pixelAt + 4, strip 1 at + 2 and strip 2 at +
    // 0, so a reader has to follow the offsets.
    const auto at = static_cast<std::uint16_t>(pixelAt + 2 * (2 - i));
    stripFile[arrayAt + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(at);
    stripFile[arrayAt + 2 * static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(at >> 8);
  }
  Seed(out, "TiffDecode", "strips", stripFile);
  // The program's own TIFF files, which the open command reads into tiles.
  {
    // The TIFF writers work on a path, so their output passes through one scratch file. The folder
    // exists by now because earlier Seed calls created it.
    const std::string scratch = out + "/written.tif.tmp";
    auto seedWritten = [&](const char* name, bool written) {
      if (!written) return false;
      Seed(out, "TiffDecode", name, ReadFile(scratch));
      return std::remove(scratch.c_str()) == 0;
    };
    tesk::CImageTile32 colour;
    tesk::CImageTile8 ink;
    tesk::CImageTile1 bits;
    if (!colour.Resize(3, 2) || !ink.Resize(5, 2) || !bits.Resize(11, 2)) return 1;
    colour.SetPixel(1, 1, 0x80FF8000u);
    ink.SetPixel(4, 0, 200);
    bits.SetPixel(10, 1, true);
    // Each writer runs before its seedWritten call, which copies and deletes the scratch file
    // before the next writer starts; || stops at the first failure.
    if (!seedWritten("written-rgb", tesk::WriteTiff32(colour, scratch, 300, nullptr)) ||
        !seedWritten("written-grey", tesk::WriteTiff8(ink, scratch, 350, nullptr)) ||
        !seedWritten("written-bilevel", tesk::WriteTiff1(bits, scratch, 1200, nullptr))) {
      return 1;
    }
  }

  // PNG: each colour type, a low bit depth, 16 bits, interlacing, tRNS.
  Seed(out, "PngDecode", "rgb", MakePng({.width = 3, .height = 2, .colorType = 2, .bitDepth = 8,
                                         .rows = {TBytes(9, 0x20), TBytes(9, 0xE0)}}));
  // Five 2-bit samples take 10 bits: 0x1B is 0 1 2 3 and the top of 0xC0 is another 3.
  Seed(out, "PngDecode", "grey2", MakePng({.width = 5, .height = 1, .colorType = 0, .bitDepth = 2,
                                           .rows = {{0x1B, 0xC0}}}));
  // Indices 0, 1 and 5 over two palette entries, so the last one has no colour; the transparency
  // covers entry 0 alone.
  Seed(out, "PngDecode", "palette4", MakePng({.width = 3, .height = 1, .colorType = 3, .bitDepth = 4,
                                              .rows = {{0x01, 0x50}}, .palette = {0x102030, 0x405060}, .trns = {7}}));
  Seed(out, "PngDecode", "grey-alpha16", MakePng({.width = 1, .height = 2, .colorType = 4, .bitDepth = 16,
                                                  .rows = {{1, 2, 3, 4}, {5, 6, 7, 8}}}));
  Seed(out, "PngDecode", "rgba-interlaced", MakePng({.width = 9, .height = 9, .colorType = 6, .bitDepth = 8,
                                                     .interlaced = true,
                                                     .rows = std::vector<TBytes>(9, TBytes(36, 0x99))}));

  // JPEG: the program's own encoder, colour and grey content.
  for (const auto& [name, quality, w, h] : {std::tuple{"q90", 90, 24, 16}, std::tuple{"q30", 30, 9, 17}}) {
    // 24 x 16 divides into whole 8 x 8 blocks, while 9 x 17 leaves partial ones in both
    // directions. Alpha is off, as JPEG has none.
    const tesk::CImage32 image = Picture(w, h, false);
    std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
    if (!tesk::EncodeJpegToMemory(&image, static_cast<std::uint8_t>(quality), &bytes, &size)) return 1;
    Seed(out, "JpegDecode", name, TBytes(bytes, bytes + size));
    // The encoder's buffer belongs to the caller. TBytes made its own copy for Seed, so it can be
    // freed here.
    std::free(bytes);
  }
  // Screentones: tone chunks at two resolutions, an 8-bit and a 32-bit preview.
  {
    // Rows are whole bytes: 20 pixels at 1 bit take 3, so three rows need 9, and the 9-pixel rows
    // of the next chunk take 2 each.
    TToneChunk low{.dpi = 300, .width = 20, .height = 3, .data = TBytes(9, 0x5A)};
    TToneChunk high{.dpi = 1200, .width = 9, .height = 2, .data = TBytes(4, 0x81)};
    TToneChunk preview8{.width = 3, .height = 2, .kind = 1, .format = 1, .compression = 0, .data = {0, 9, 90, 255, 1, 2}};
    TToneChunk preview32{.width = 1, .height = 2, .kind = 1, .format = 2, .compression = 0,
                         .data = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF}};
    Seed(out, "ToneDecode", "two-resolutions", MakeTq2("dots", {low, high, preview8}));
    Seed(out, "ToneDecode", "preview32", MakeTq2("net", {preview32, high}, 2));
  }
  // Patterns: a 1-bit image in padded strips, 8-bit images 1 and 3.
  {
    // 12 pixels fill 2 of the 3 stride bytes, and 3 rows at 2 per strip leave a last strip with a
    // single row.
    TTn1Image bits{.number = 0, .width = 12, .height = 3, .rows = {{1, 2}, {3, 4}, {5, 6}}, .stride = 3,
                   .rowsPerStrip = 2};
    TTn1Image ink{.number = 1, .width = 3, .height = 2, .rows = {{0, 128, 255}, {7, 8, 9}}};
    TTn1Image thumb{.number = 3, .width = 2, .height = 2, .rows = {{0, 255}, {255, 0}}};
    Seed(out, "Tn1Decode", "three-images", MakeTn1({bits, ink, thumb}));
    Seed(out, "Tn1Decode", "ink-only", MakeTn1({ink}));
  }
  // PSD: layered colour (packed, with a shifted transparent layer and a
  // fifth channel) and grey (raw, a user mask between its channels), the
  // flat kinds with a raw thumbnail, a palette and resolution.
  {
    const auto plane = [](int w, int h, std::uint8_t v) { return TBytes(static_cast<std::size_t>(w * h), v); };
    // From -2 to 3 and from -1 to 2 is 5 x 3, the size each plane must have. The layer sticks out
    // past the left and top edges of the 4 x 2 canvas.
    TPsdBuildLayer shifted{.top = -1, .left = -2, .bottom = 2, .right = 3,
                           .channels = {{0xFFFF, plane(5, 3, 128)}, {0, plane(5, 3, 9)}, {1, plane(5, 3, 99)},
                                        {2, plane(5, 3, 200)}, {3, plane(5, 3, 1)}},
                           .opacity = 128, .clipping = 1, .flags = 3, .name = "shifted"};
    TPsdBuildLayer opaque{.bottom = 2, .right = 4, .channels = {{0, plane(4, 2, 1)}, {1, plane(4, 2, 2)}, {2, plane(4, 2, 3)}}};
    TPsdBuild colour{.width = 4, .height = 2, .resources = ResolutionBlock(300u << 16, 350u << 16),
                     .layers = {shifted, opaque}, .planes = {plane(4, 2, 5), plane(4, 2, 6), plane(4, 2, 7)}};
    // One more resource by hand: signature, two-byte id, empty name padded to two bytes,
    // big-endian length 2, then the two data bytes.
    colour.resources.insert(colour.resources.end(), {'8', 'B', 'I', 'M', 4, 0, 0, 0, 0, 0, 0, 2, 0, 1});
    Seed(out, "PsdRead", "layered-colour", BuildPsd(colour));
    // The mask rectangle is 1 row by 2 columns, so its plane has 2 bytes and carries its own size,
    // unlike the 4 x 2 channels around it.
    TPsdBuildLayer masked{.bottom = 2, .right = 4,
                          .channels = {{0xFFFF, plane(4, 2, 255)}, {0xFFFE, plane(2, 1, 7), 2, 1}, {0, plane(4, 2, 60)}},
                          .name = "masked", .packBits = false, .mask = {0, 0, 1, 2}};
    Seed(out, "PsdRead", "layered-grey",
         BuildPsd({.channels = 1, .width = 4, .height = 2, .mode = 1, .layers = {masked}, .planes = {plane(4, 2, 0)}}));
    TPsdBuild flat{.channels = 4, .width = 3, .height = 2,
                   .resources = ThumbnailBlock(0, 1, 1, 3, 0, {1, 2, 3}),
                   .planes = {plane(3, 2, 1), plane(3, 2, 2), plane(3, 2, 3), plane(3, 2, 4)}};
    Seed(out, "PsdRead", "flat-rgba", BuildPsd(flat));
    Seed(out, "PsdRead", "bitmap", BuildPsd({.channels = 1, .width = 10, .height = 2, .depth = 1, .mode = 0,
                                              .planes = {{0x81, 0x40, 0xFF, 0xC0}}}));
    // 768 bytes are 256 palette entries of three bytes each.
    Seed(out, "PsdRead", "indexed", BuildPsd({.channels = 1, .width = 2, .height = 1, .mode = 2,
                                               .colourData = TBytes(768, 0x33), .compression = 0,
                                               .planes = {{0, 1}}}));
  }
  return 0;
}
