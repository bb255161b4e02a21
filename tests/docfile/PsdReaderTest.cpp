// Layered PSD files read into documents: our own files back layer by layer,
// the channel choice of grey and colour files (masks and extra channels
// passed over by their lengths), ignoring colour, resolution, the active
// layer, files without layers, 300 records, refused files, a file
// ImageMagick wrote, and hostile copies.
#include "docfile/PsdReader.h"

#include "core/ByteAllocation.h"
#include "docfile/PsdWriter.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"
#include "imageio/PsdDecode.h"
#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"
#include "tests/docfile/DocumentFixtures.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PsdFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace tesk {
namespace {

using testing::TBytes;
using testing::TPsdBuild;
using testing::TPsdBuildLayer;
using testing::TTestDocument;

// The colour a layer gives canvas point (x, y): 0xAARRGGBB, 0 where it has nothing.
std::uint32_t LayerColour(const CMangaLayer& layer, int x, int y) {
  // Canvas coordinates become layer coordinates by taking off the layer's offset: with ofsx -128,
  // canvas x -108 is column 20. Callers also ask for points outside the layer's surface, so the
  // GetPixel calls must answer those with nothing set.
  const int lx = x - layer.prop.ofsx;
  const int ly = y - layer.prop.ofsy;
  const std::uint32_t rgb = layer.prop.color & 0x00FFFFFFu;
  // The three depths come out in one ARGB form, so layers of different kinds can be compared
  // directly. In the 8 and 1 bit kinds the pixel holds only opacity or a set bit, and the RGB part
  // comes from the layer's own colour.
  switch (layer.kind) {
    case kLayerKind32: return layer.pixels32.GetPixel(lx, ly);
    case kLayerKind8: {
      const std::uint32_t a = layer.pixels8.GetPixel(lx, ly);
      // Zero opacity gives plain 0 rather than the bare layer colour, so two empty points compare
      // equal even when the layer colours differ.
      return a == 0 ? 0 : a << 24 | rgb;
    }
    default: return layer.pixels1.GetPixel(lx, ly) ? 0xFF000000u | rgb : 0;
  }
}

// w x h of one value.
TBytes Fill(int w, int h, std::uint8_t v) { return TBytes(static_cast<std::size_t>(w * h), v); }

// Takes a position and a size and stores edges, with right and bottom exclusive: left -3 and w 10
// give right 7, so the last column is 6. The channel data must already match w x h, since nothing
// here checks it.
TPsdBuildLayer Layer(std::int32_t left, std::int32_t top, int w, int h,
                     std::vector<testing::TPsdBuildChannel> channels) {
  TPsdBuildLayer l;
  l.left = left;
  l.top = top;
  l.right = left + w;
  l.bottom = top + h;
  l.channels = std::move(channels);
  return l;
}

TPsdBuild Canvas(int mode, int width, int height, std::vector<TPsdBuildLayer> layers) {
  TPsdBuild b;
  b.mode = mode;
  // Modes other than RGB get a single merged channel, and that includes the mode 4 which the
  // refusal test passes.
  b.channels = mode == kPsdModeRgb ? 3 : 1;
  b.width = width;
  b.height = height;
  b.layers = std::move(layers);
  // The merged image is all 255, unlike the layer pixels most tests expect, so a result taken from
  // it instead of the layers would show. Tests about the merged image replace these planes.
  b.planes.assign(static_cast<std::size_t>(b.channels), Fill(width, height, 255));
  return b;
}

class PsdReaderTest : public ::testing::Test {
protected:
  // The default name is reused, so a second call in one test overwrites the file of the first.
  std::string Write(const TBytes& bytes, const std::string& name = "in.psd") {
    const std::string path = folder_ / name;
    testing::WriteFile(path, bytes);
    return path;
  }
  // The flags stand in the opposite order to ReadPsdLayered's: ignoreColour first here, reduce
  // first there. Results land in the shared doc_, so a test that reads several files sees only the
  // latest one there.
  bool Read(const TBytes& bytes, bool ignoreColour = false, bool reduce = true) {
    return ReadPsdLayered(Write(bytes), doc_.engine, reduce, ignoreColour, nullptr);
  }
  testing::CTempFolder folder_;
  TTestDocument doc_;
};

TEST_F(PsdReaderTest, OurOwnFilesComeBackLayerByLayer) {
  TTestDocument source;
  CMangaEngine& e = source.engine;
  ASSERT_TRUE(e.Create(300, 200, kLayerKind32));
  e.SetDpi(350);
  CMangaLayer& base = *e.GetLayer(0);
  for (int y = 0; y < 200; y += 3) {
    // Alpha stays 0x80 because x * y is at most 299 * 198 = 59202, which fits in the low 16 bits.
    // The varying colours are what keeps this layer at 32 bits when depth is reduced on reading.
    for (int x = y % 7; x < 300; x += 5) base.pixels32.SetPixel(x, y, 0x80000000u | static_cast<std::uint32_t>(x * y));
  }
  base.SetName("base");
  int index = 0;
  CMangaLayer& tone = *e.AddLayer8(index);
  for (int y = 40; y < 120; ++y) {
    // The sum wraps at 256, so the tone has empty pixels inside its area as well as around it: x
    // 216, y 40 gives 256, stored as 0.
    for (int x = 30; x < 250; ++x) tone.pixels8.SetPixel(x, y, static_cast<std::uint8_t>(x + y));
  }
  tone.prop.color = 0xFF0000FFu;
  tone.prop.protectAlpha = true;
  CMangaLayer& ink = *e.AddLayer1(index);
  for (int i = 0; i < 100; ++i) ink.pixels1.SetPixel(100 + i, 150, true);
  ink.prop.visible = false;
  CMangaLayer& shifted = *e.AddLayer32(index);
  shifted.prop.ofsx = -128;
  // The width is the 300 of the canvas plus the 128 columns left of it, so the layer still reaches
  // the right edge after the offset.
  shifted.pixels32.Resize(428, 200);
  for (int y = 10; y < 60; ++y) {
    // Adding x up to 199 to 0x8000 ends at 0x80C7, so only the lowest byte changes and alpha, red
    // and green stay as written.
    for (int x = 20; x < 200; ++x) shifted.pixels32.SetPixel(x, y, 0xC0FF8000u + static_cast<std::uint32_t>(x));  // from canvas x -108 on
  }
  shifted.prop.clipping = true;
  shifted.prop.alpha = 153;
  // Layer names are held as Shift-JIS, so the UTF-8 literal is converted first. The name check
  // below then compares bytes beyond ASCII.
  shifted.SetName(platform::Utf8ToSjis("線画"));
  // Index 2 is neither the bottom nor the top of the four layers, so a default or a clamped index
  // cannot pass for it.
  e.SetActiveLayer(2);

  const std::string path = folder_ / "ours.psd";
  ASSERT_TRUE(WritePsdFile(path, e, {}, nullptr, nullptr, nullptr));
  ASSERT_TRUE(ReadPsdLayered(path, doc_.engine, true, false, nullptr));
  CMangaEngine& back = doc_.engine;
  EXPECT_EQ(back.GetWidth(), 300);
  EXPECT_EQ(back.GetDpi(), 350);
  ASSERT_EQ(back.GetLayerCount(), 4);
  EXPECT_EQ(back.GetCurrentLayerIndex(), 2) << "the target layer";
  // Bottom to top. One colour with varying opacity fits 8 bits, one colour that is only full or
  // absent fits 1 bit, and varying colours need 32. The reader is called with reduce on, which
  // these kinds depend on.
  const std::int8_t kinds[] = {kLayerKind32, kLayerKind8, kLayerKind1, kLayerKind32};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CMangaLayer& a = *e.GetLayer(i);
    const CMangaLayer& b = *back.GetLayer(i);
    EXPECT_EQ(b.kind, kinds[i]) << "depth reduced as the content allows";
    EXPECT_EQ(b.prop.name, a.prop.name);
    EXPECT_EQ(b.prop.visible, a.prop.visible);
    EXPECT_EQ(b.prop.alpha, a.prop.alpha);
    EXPECT_EQ(b.prop.clipping, a.prop.clipping);
    EXPECT_EQ(b.prop.protectAlpha, a.prop.protectAlpha);
    EXPECT_EQ(b.prop.mode, kLayerModeNormal);
    for (int y = 0; y < 200; ++y) {
      // The sweep starts at -128, the shifted layer's offset, so pixels outside the canvas are
      // compared too.
      for (int x = -128; x < 300; ++x) {
        if (LayerColour(b, x, y) != LayerColour(a, x, y)) {
          ADD_FAILURE() << "first difference at " << x << "," << y;
          // Setting y to 200 ends the outer loop once the break has left the inner one, so a
          // damaged layer reports one difference instead of thousands.
          y = 200;
          break;
        }
      }
    }
  }
  // The leftmost drawn column is 20 - 128 = -108. The reader may place the layer further left than
  // that, but an offset to the right of it would have lost pixels.
  EXPECT_LE(back.GetLayer(3)->prop.ofsx, -108) << "pixels left of the canvas are kept";
}

TEST_F(PsdReaderTest, ChannelsAreChosenByModeAndIdAndFoundByTheirLengths) {
  // Channel ids as used here: 0 is grey or red, 1 green, 2 blue, 0xFFFF transparency and 0xFFFE
  // the user mask.
  const auto grey = [](int id, std::uint8_t v) { return testing::TPsdBuildChannel{id, Fill(4, 2, v)}; };
  // A user mask of its own 2 x 1 rectangle stands between the channels.
  testing::TPsdBuildChannel mask{0xFFFE, Fill(2, 1, 9), 2, 1};
  // The mask holds 2 bytes where its neighbours hold 8. A reader that assumed the layer's size for
  // it would start the grey channel at the wrong place and miss the 60 (0x3C) expected in the
  // pixel.
  TPsdBuildLayer masked = Layer(0, 0, 4, 2, {grey(0xFFFF, 200), mask, grey(0, 60)});
  // The rectangle runs top, left, bottom, right: 1 high and 2 wide, agreeing with the size given
  // to the mask channel above.
  masked.mask = {0, 0, 1, 2};
  const struct {
    const char* name;
    int mode;
    std::vector<TPsdBuildLayer> layers;
    std::uint32_t pixel;  // at (1, 1) of the single layer
  } rows[] = {
      {"three colour channels: opaque", kPsdModeRgb,
       {Layer(0, 0, 4, 2, {grey(0, 10), grey(1, 20), grey(2, 30)})}, 0xFF0A141Eu},
      {"colour with transparency, a fifth channel passed over", kPsdModeRgb,
       {Layer(0, 0, 4, 2, {grey(0xFFFF, 128), grey(0, 10), grey(1, 20), grey(2, 30), grey(3, 99)})}, 0x800A141Eu},
      {"grey and transparency", kPsdModeGrayscale, {Layer(0, 0, 4, 2, {grey(0xFFFF, 200), grey(0, 60)})}, 0xC83C3C3Cu},
      {"grey behind a user mask", kPsdModeGrayscale, {masked}, 0xC83C3C3Cu},
      {"one grey channel: opaque", kPsdModeGrayscale, {Layer(0, 0, 4, 2, {grey(0, 60)})}, 0xFF3C3C3Cu},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Both encodings are tried because a channel's stored length differs between them, and the
    // lengths are what leads from one channel to the next.
    for (const bool packBits : {true, false}) {
      TPsdBuild b = Canvas(row.mode, 4, 2, row.layers);
      for (TPsdBuildLayer& l : b.layers) l.packBits = packBits;
      // Reduction is off, so the 32-bit pixels are checked as composed from the channels.
      ASSERT_TRUE(Read(testing::BuildPsd(b), false, false));
      // doc_ is reused from row to row, so a count of 1 also shows that a read replaces the
      // earlier document instead of adding to it.
      ASSERT_EQ(doc_.engine.GetLayerCount(), 1);
      EXPECT_EQ(LayerColour(*doc_.engine.GetLayer(0), 1, 1), row.pixel) << (packBits ? "packed" : "raw");
    }
  }
}

TEST_F(PsdReaderTest, IgnoringColourMakesInkOfDarkness) {
  // The arguments are grey then alpha, but transparency is stored first in the file.
  const auto layer = [](TBytes grey, TBytes alpha) {
    return Layer(0, 0, 4, 1, {{0xFFFF, std::move(alpha)}, {0, std::move(grey)}});
  };
  // Ink is the darkness 255 - grey scaled by the alpha: grey 128 at alpha 255 gives 127 (0x7F),
  // and grey 0 at alpha 100 gives 100 (0x64). When only 0 and 255 result, the layer fits in 1 bit.
  const struct {
    const char* name;
    TPsdBuildLayer layer;
    std::int8_t kind;
    std::uint32_t colours[4];
  } rows[] = {
      {"white turns transparent, grey to part ink: 8 bits", layer({255, 0, 128, 0}, {255, 255, 255, 100}), kLayerKind8,
       {0, 0xFF000000u, 0x7F000000u, 0x64000000u}},
      {"only full ink and paper: 1 bit", layer({255, 0, 0, 255}, {255, 255, 255, 255}), kLayerKind1,
       {0, 0xFF000000u, 0xFF000000u, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Read's reduce flag keeps its default of true here, without which the 1-bit row could not be
    // expected.
    ASSERT_TRUE(Read(testing::BuildPsd(Canvas(kPsdModeGrayscale, 4, 1, {row.layer})), true));
    const CMangaLayer& read = *doc_.engine.GetLayer(0);
    EXPECT_EQ(read.kind, row.kind);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(LayerColour(read, x, 0), row.colours[x]) << x;
  }
}

TEST_F(PsdReaderTest, ResolutionAndTheActiveLayerComeFromTheResources) {
  // Resource 1024 names the target layer as a two-byte index, high byte first. The last row gives
  // it three bytes and expects it to be disregarded.
  const auto target = [](int index) {
    return testing::ResourceBlock(1024, {static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)});
  };
  // Resolutions are 16.16 fixed point, hence the shifts: a raw 1 is 1/65536 dpi. Two values of
  // 0x7FFF0000 add up to 0xFFFE0000, past a signed 32-bit integer, and the result must still end
  // at kMaxDpi.
  const struct {
    const char* name;
    TBytes resources;
    int dpi;
    int active;
  } rows[] = {
      {"none: the engine's, the bottom layer", {}, 600, 0},
      {"72 both ways", testing::ResolutionBlock(72u << 16, 72u << 16), 72, 0},
      {"300 and 350 give their mean", testing::ResolutionBlock(300u << 16, 350u << 16), 325, 0},
      {"huge values add without overflow", testing::ResolutionBlock(0x7FFF0000u, 0x7FFF0000u), kMaxDpi, 0},
      {"below 1 dpi (written unscaled) is none", testing::ResolutionBlock(1, 1), 600, 0},
      {"the target layer", target(1), 600, 1},
      {"a target above the top: the top", target(9), 600, 2},
      {"a target of another size is not one", testing::ResourceBlock(1024, {0, 1, 0}), 600, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto one = [](int v) { return Layer(0, 0, 2, 1, {{0, Fill(2, 1, static_cast<std::uint8_t>(v))}}); };
    // Three layers make 2 the top index, which is what the target 9 is brought down to.
    TPsdBuild b = Canvas(kPsdModeGrayscale, 2, 1, {one(0), one(1), one(2)});
    b.resources = row.resources;
    // Rows without a usable resource expect the engine's own 600 dpi and layer 0, so an engine
    // that kept values from an earlier row would give false results.
    TTestDocument fresh;
    ASSERT_TRUE(ReadPsdLayered(Write(testing::BuildPsd(b)), fresh.engine, true, false, nullptr));
    EXPECT_EQ(fresh.engine.GetDpi(), row.dpi);
    EXPECT_EQ(fresh.engine.GetCurrentLayerIndex(), row.active);
  }
}

TEST_F(PsdReaderTest, PlacementEmptyLayersAndFilesWithoutLayers) {
  // Past the canvas on every side: offsets take the negative corner, and
  // the pixels beyond the right and bottom edges stay too.
  TPsdBuildLayer wide = Layer(-3, -2, 10, 6, {{0, Fill(10, 6, 0)}});
  // A rectangle of no area still lists its channels, with no pixel data in them. The layer must be
  // kept, with its name, rather than dropped.
  TPsdBuildLayer empty = Layer(1, 1, 0, 0, {{0, {}}, {0xFFFF, {}}});
  empty.name = "group";
  ASSERT_TRUE(Read(testing::BuildPsd(Canvas(kPsdModeGrayscale, 4, 2, {wide, empty}))));
  const CMangaLayer& placed = *doc_.engine.GetLayer(0);
  // The corners follow from the rectangle: the last column is -3 + 10 - 1 = 6 and the last row -2
  // + 6 - 1 = 3. Grey 0 without a transparency channel is opaque black.
  for (const auto& [x, y] : {std::pair{-3, -2}, {6, 3}, {0, 0}}) EXPECT_EQ(LayerColour(placed, x, y), 0xFF000000u) << x;
  // One column left of the rectangle, where nothing may appear.
  EXPECT_EQ(LayerColour(placed, -4, 0), 0u);
  const CMangaLayer& group = *doc_.engine.GetLayer(1);
  EXPECT_EQ(group.prop.name, "group");
  EXPECT_EQ(group.kind, kLayerKind1) << "nothing in it: the smallest depth";
  EXPECT_FALSE(group.pixels1.HasAnyTile());

  // No layer records: one layer of the file's class from the merged image.
  TPsdBuild grey = Canvas(kPsdModeGrayscale, 3, 1, {});
  // Grey becomes ink by its darkness: 100 gives 255 - 100 = 155, the 0x9B expected below.
  grey.planes = {{255, 100, 0}};
  TPsdBuild bits = Canvas(kPsdModeBitmap, 10, 1, {});
  bits.depth = 1;
  // Ten pixels take two bytes, leftmost pixel in the highest bit: x 0 is the top bit of the first
  // byte, and x 9 the second bit of the second.
  bits.planes = {{0b10000000, 0b01000000}};
  TPsdBuild rgb = Canvas(kPsdModeRgb, 1, 1, {});
  // One plane for each channel, so the single pixel is red 1, green 2, blue 3.
  rgb.planes = {{1}, {2}, {3}};
  const struct {
    const char* name;
    TPsdBuild build;
    std::int8_t kind;
    std::vector<std::pair<int, std::uint32_t>> pixels;
  } rows[] = {
      {"grey: ink 255 - value", grey, kLayerKind8, {{0, 0u}, {1, 0x9B000000u}, {2, 0xFF000000u}}},
      {"bitmap: set bits ink", bits, kLayerKind1, {{0, 0xFF000000u}, {1, 0u}, {9, 0xFF000000u}}},
      {"RGB: opaque colour", rgb, kLayerKind32, {{0, 0xFF010203u}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TTestDocument fresh;
    ASSERT_TRUE(ReadPsdLayered(Write(testing::BuildPsd(row.build)), fresh.engine, true, false, nullptr));
    ASSERT_EQ(fresh.engine.GetLayerCount(), 1);
    const CMangaLayer& layer = *fresh.engine.GetLayer(0);
    EXPECT_EQ(layer.kind, row.kind);
    for (const auto& [x, colour] : row.pixels) EXPECT_EQ(LayerColour(layer, x, 0), colour) << x;
  }
}

TEST_F(PsdReaderTest, RecordsPastTheLayerLimitArePassedOverAndDamageIsRefused) {
  std::vector<TPsdBuildLayer> many;
  for (int i = 0; i < 300; ++i) {
    // The grey value wraps at 256 while the name does not: record 299 has grey 43. Name and pixel
    // together therefore show which record a layer came from.
    many.push_back(Layer(0, 0, 2, 1, {{0, Fill(2, 1, static_cast<std::uint8_t>(i))}}));
    many.back().name = std::to_string(i);
  }
  ASSERT_TRUE(Read(testing::BuildPsd(Canvas(kPsdModeGrayscale, 2, 1, many)), false, false));
  ASSERT_EQ(doc_.engine.GetLayerCount(), kMaxLayers);
  // The records kept are the first ones from the bottom. Record 255 is opaque white, so its pixel
  // also tells it from an empty one.
  const CMangaLayer& last = *doc_.engine.GetLayer(kMaxLayers - 1);
  EXPECT_EQ(last.prop.name, "255");
  EXPECT_EQ(LayerColour(last, 1, 0), 0xFFFFFFFFu);

  // Each refused file starts from this valid layer or an equal one and has one thing spoiled.
  const auto fine = [] { return Layer(0, 0, 2, 1, {{0, Fill(2, 1, 7)}}); };
  TPsdBuild blend = Canvas(kPsdModeGrayscale, 2, 1, {fine()});
  // The eight characters are a four-byte signature followed by the blend key. The key stays a
  // valid "norm", so only the signature can cause the refusal.
  blend.layers[0].blend = "MeSanorm";
  TPsdBuild cut = Canvas(kPsdModeGrayscale, 2, 1, {fine()});
  // The table below drops the last 8 bytes of this file. The merged image of a 2 x 1 grey canvas
  // is so small that the cut goes through it into the layer section.
  TBytes cutBytes = testing::BuildPsd(cut);
  TPsdBuild zip = Canvas(kPsdModeGrayscale, 2, 1, {fine()});
  zip.layers[0].zip = true;
  TPsdBuild reversed = Canvas(kPsdModeGrayscale, 2, 1, {Layer(0, 0, 2, 1, {{0, Fill(2, 1, 7)}})});
  // The left edge is 0, so the width comes out as -1. It must be refused before it is used as a
  // size.
  reversed.layers[0].right = -1;
  const struct {
    const char* name;
    TBytes bytes;
  } rows[] = {
      {"a blend signature that is not 8BIM", testing::BuildPsd(blend)},
      {"a rectangle whose right is left of its left", testing::BuildPsd(reversed)},
      {"CMYK", testing::BuildPsd(Canvas(4, 2, 1, {fine()}))},
      {"a ZIP-compressed layer channel", testing::BuildPsd(zip)},
      {"a layer section past the end of the file", TBytes(cutBytes.begin(), cutBytes.end() - 8)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TTestDocument fresh;
    EXPECT_FALSE(ReadPsdLayered(Write(row.bytes), fresh.engine, true, false, nullptr));
  }
}

TEST_F(PsdReaderTest, ALayeredFileOfImageMagickGivesItsLayers) {
  ASSERT_TRUE(testing::HasTool("convert")) << "scripts/setup installs ImageMagick";
  const std::string path = folder_ / "im.psd";
  int status = -1;
  // The first image is the merged picture and does not come back as a layer, which is why three
  // images give a count of 2. The page offsets place the layers, and -2+6 puts blue partly outside
  // the 20 x 10 canvas.
  const std::string out = testing::RunTool(
      "convert -size 20x10 xc:'#e0f0ff' \\( -size 8x5 xc:'rgba(255,0,0,0.5)' -set page +3+2 -set label red \\) "
      "\\( -size 6x6 xc:'#0000ff' -set page -2+6 -set label blue \\) -depth 8 '" + path + "'",
      status);
  ASSERT_EQ(status, 0) << out;
  ASSERT_TRUE(ReadPsdLayered(path, doc_.engine, true, false, nullptr));
  ASSERT_EQ(doc_.engine.GetLayerCount(), 2);
  const CMangaLayer& red = *doc_.engine.GetLayer(0);
  const CMangaLayer& blue = *doc_.engine.GetLayer(1);
  EXPECT_EQ(red.prop.name, "red");
  EXPECT_EQ(blue.prop.name, "blue");
  // An opacity of 0.5 is 127.5 of 255, stored as 128. Colour is checked apart from it, and must be
  // full red, not red mixed with its transparency.
  EXPECT_EQ(LayerColour(red, 3, 2) >> 24, 128u);
  EXPECT_EQ(LayerColour(red, 3, 2) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(LayerColour(red, 2, 2), 0u);
  // Blue covers x -2 to 3 and y 6 to 11, so this is its bottom left corner and x 4 in the check
  // below is just past its right edge.
  EXPECT_EQ(LayerColour(blue, -2, 11), 0xFF0000FFu) << "left of the canvas and below it";
  EXPECT_EQ(LayerColour(blue, 4, 6), 0u);
}

// A global because the hook receives only a byte count and has no other place to report to.
int g_refused = 0;
bool Guard(std::size_t bytes) {
  // The limit is 4 MiB inclusive, far above what images of a few pixels need. A larger request can
  // only come from a size taken from the file without checking it.
  if (bytes <= (std::size_t{4} << 20)) return true;
  ++g_refused;
  return false;
}

TEST_F(PsdReaderTest, CutAndOverstatedCopiesAreSafe) {
  TPsdBuildLayer masked = Layer(-1, 0, 3, 2, {{0xFFFF, Fill(3, 2, 200)}, {0, Fill(3, 2, 60)}});
  masked.name = "masked";
  TPsdBuild layered = Canvas(kPsdModeGrayscale, 4, 2, {masked, Layer(1, 1, 2, 1, {{0, Fill(2, 1, 0)}})});
  layered.resources = testing::ResolutionBlock(300u << 16, 300u << 16);
  TPsdBuild colour = Canvas(kPsdModeRgb, 3, 2,
                            {Layer(0, 0, 3, 2, {{0, Fill(3, 2, 1)}, {1, Fill(3, 2, 2)}, {2, Fill(3, 2, 3)}})});
  // Raw channels here let the altered copies also reach the path that does not unpack.
  colour.layers[0].packBits = false;
  // The hook outlives the test, so the previous one is kept and put back after the loops.
  const TByteAllocationHook previous = SetByteAllocationHook(Guard);
  for (const TPsdBuild& fixture : {layered, colour, Canvas(kPsdModeGrayscale, 3, 2, {})}) {
    const std::vector<TBytes> hostile = testing::HostileCopies(fixture, 2);
    ASSERT_FALSE(hostile.empty());
    for (const TBytes& bytes : hostile) {
      TTestDocument fresh;
      // Refusing a copy and reading it are both accepted, since some changes leave a usable file.
      // What is checked is that a successful read leaves at least one layer.
      if (ReadPsdLayered(Write(bytes), fresh.engine, true, false, nullptr)) {
        EXPECT_GE(fresh.engine.GetLayerCount(), 1) << "a document read is never without a layer";
      }
    }
  }
  SetByteAllocationHook(previous);
  // A refused request could be handled quietly by the reader and look like an ordinary failure, so
  // the count is checked as well as the outcome.
  EXPECT_EQ(g_refused, 0) << "no copy asked for more than the guard";
}

}  // namespace
}  // namespace tesk
