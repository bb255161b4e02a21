// Documents written as PSD files: which form a document takes, the resource
// blocks, the layer records and their channels per layer kind, the merged
// image against the document's composite, the failures that must keep the
// old file, and what psd-tools and ImageMagick read back.
#include "docfile/PsdWriter.h"

#include "core/CFileSeek.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "platform/TextConvert.h"
#include "tests/docfile/DocumentFixtures.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PsdFixtures.h"
#include "tests/vector/InstalledVectors.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::TBytes;
using testing::TPsdFile;
using testing::TTestDocument;

// Colours are packed with alpha in the top byte, then red, green and blue: OneLayer's 0xFF204060
// comes back below as planes of 0x20, 0x40 and 0x60 under an alpha of 0xFF.
constexpr std::uint32_t kRed = 0xFFFF0000;

// A JPEG encoder that hands over three fixed bytes in a malloc buffer.
bool ThreeByteJpeg(const CImage32&, std::uint8_t** data, std::uint32_t* length) {
  *data = static_cast<std::uint8_t*>(std::malloc(3));
  // The image is ignored and the bytes are fixed, so the block a test builds for comparison and
  // the block the writer builds hold the same picture data.
  std::memcpy(*data, "\xFF\xD8\xD9", 3);
  *length = 3;
  return true;
}

// Neither out-parameter is touched on failure, so a caller has to go by the return value before it
// looks at the data or the length.
bool FailingJpeg(const CImage32&, std::uint8_t**, std::uint32_t*) { return false; }

class PsdWriterTest : public testing_vector::InstalledVectorsTest {
protected:
  std::string Path(const std::string& name) const { return folder_ / name; }

  // The document written with the options (and no thumbnail) and read back.
  TPsdFile Written(CMangaEngine& document, const TPsdSaveOption& options = {}, const char* name = "out.psd") {
    // A helper that returns a value cannot use the ASSERT macros, so a failed write is recorded
    // and parsing goes on. Callers therefore check the number of layers or planes with ASSERT
    // before they index into them. Calls that keep the default name overwrite one file; a test
    // that compares two results relies on the parsed copies in memory.
    EXPECT_TRUE(WritePsdFile(Path(name), document, options, nullptr, nullptr, nullptr));
    TPsdFile psd = testing::ParsePsd(testing::ReadFile(Path(name)));
    EXPECT_EQ(psd.error, "");
    return psd;
  }

  CTempFolder folder_;
};

// A document of one layer of the kind, canvas-sized, holding a little ink.
void OneLayer(CMangaEngine& e, std::int8_t kind, int width = 20, int height = 10) {
  // An ASSERT here returns from this helper but not from the test that called it. Create makes the
  // document with its first layer already in place, so layer 0 exists from here on.
  ASSERT_TRUE(e.Create(width, height, kind));
  CMangaLayer& layer = *e.GetLayer(0);
  // The ink is chosen so that the flat forms stay possible: full opaque cover for 32-bit, and a
  // single pixel at (3, 2) for the two ink kinds. The flat-file test computes its expected bytes
  // from these positions and values. A vector layer passes through without ink.
  if (kind == kLayerKind32) layer.pixels32.FillAll(0xFF204060);
  if (kind == kLayerKind8) layer.pixels8.SetPixel(3, 2, 200);
  if (kind == kLayerKind1) layer.pixels1.SetPixel(3, 2, true);
}

// A flat file has room for one image and nothing else, so the first three rows are the cases in
// which a lone layer loses nothing by it. The later rows each change one property or add a layer,
// and expect the general form instead: four channels of 8 bits in RGB mode with layer records.
// Modes 3, 1 and 0 are the format's RGB, greyscale and bitmap.
TEST_F(PsdWriterTest, TheFormFollowsWhatASingleLayerShows) {
  const struct {
    const char* row;
    std::function<void(CMangaEngine&)> build;
    std::uint32_t channels, depth, mode;
    std::size_t records;  // 0: flat, no layer section
  } rows[] = {
      {"an opaque full-size 32-bit layer is flat RGB", [](CMangaEngine& e) { OneLayer(e, kLayerKind32); }, 4, 8, 3, 0},
      {"a black 8-bit layer is flat grey", [](CMangaEngine& e) { OneLayer(e, kLayerKind8); }, 1, 8, 1, 0},
      {"a black 1-bit layer is a flat bitmap", [](CMangaEngine& e) { OneLayer(e, kLayerKind1); }, 1, 1, 0, 0},
      {"a shifted 1-bit layer keeps its record",
       [](CMangaEngine& e) {
         // The offset alone forces the record: a merged image starts at the canvas corner, and the
         // three columns the layer moved by could not be recovered from it.
         OneLayer(e, kLayerKind1);
         e.GetLayer(0)->prop.ofsx = 3;
       },
       4, 8, 3, 1},
      {"two layers are layered",
       [](CMangaEngine& e) {
         OneLayer(e, kLayerKind8);
         int index = 0;
         e.AddLayer1(index);
       },
       4, 8, 3, 2},
      {"one pixel of alpha 254 needs the record",
       [](CMangaEngine& e) {
         // 0xFE is 254, the nearest value to opaque. One such pixel among 200 is enough, so the
         // opacity test has to look at the pixels and cannot go by a sample of them or by the
         // layer's own opacity setting.
         OneLayer(e, kLayerKind32);
         e.GetLayer(0)->pixels32.SetPixel(5, 5, 0xFE204060);
       },
       4, 8, 3, 1},
      // A flat file would lose these: the colour, the dots, the visibility, the opacity.
      {"a red 8-bit layer", [](CMangaEngine& e) { OneLayer(e, kLayerKind8); e.GetLayer(0)->prop.color = kRed; }, 4, 8,
       3, 1},
      {"a blue 1-bit layer",
       [](CMangaEngine& e) {
         OneLayer(e, kLayerKind1);
         e.GetLayer(0)->prop.color = 0xFF0000FF;
       },
       4, 8, 3, 1},
      {"an 8-bit layer with a halftone screen",
       [](CMangaEngine& e) {
         OneLayer(e, kLayerKind8);
         e.GetLayer(0)->SetHalftone(1, 60, true);
       },
       4, 8, 3, 1},
      {"a hidden layer", [](CMangaEngine& e) { OneLayer(e, kLayerKind32); e.GetLayer(0)->prop.visible = false; }, 4, 8,
       3, 1},
      {"a layer at 50 %", [](CMangaEngine& e) { OneLayer(e, kLayerKind8); e.GetLayer(0)->prop.alpha = 128; }, 4, 8, 3,
       1},
      {"a vector layer", [](CMangaEngine& e) { ASSERT_TRUE(e.Create(20, 10, kLayerKindVector)); }, 4, 8, 3, 1},
  };
  // A fresh document per row keeps a property set by one builder from reaching the next.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.row);
    TTestDocument doc;
    row.build(doc.engine);
    const TPsdFile psd = Written(doc.engine);
    EXPECT_EQ(psd.channels, row.channels);
    EXPECT_EQ(psd.depth, row.depth);
    EXPECT_EQ(psd.mode, row.mode);
    EXPECT_EQ(psd.width, 20u);
    EXPECT_EQ(psd.height, 10u);
    // Comparing the two conditions checks both directions: a flat file must have a section of
    // length 0, and a layered one must have a section of some length.
    EXPECT_EQ(psd.sectionLength == 0, row.records == 0) << "flat files have an empty layer section";
    EXPECT_EQ(psd.layers.size(), row.records);
  }
}

// The same three documents are written packed and raw and must unpack to the same planes, so the
// expectations below do not depend on the compression apart from the code in the file, 1 for
// PackBits and 0 for raw.
TEST_F(PsdWriterTest, FlatFilesHoldTheLayersOwnPixels) {
  for (const bool pack : {true, false}) {
    SCOPED_TRACE(pack ? "packed" : "raw");
    TPsdSaveOption options;
    options.compress = pack;
    TTestDocument rgb, grey, bits;
    OneLayer(rgb.engine, kLayerKind32);
    OneLayer(grey.engine, kLayerKind8);
    // Ten pixels do not fill whole bytes, so each row has to be padded to two bytes; a width of 8
    // or 16 would not show rows that run into one another.
    OneLayer(bits.engine, kLayerKind1, 10, 3);
    const TPsdFile r = Written(rgb.engine, options, "rgb.psd");
    const TPsdFile g = Written(grey.engine, options, "grey.psd");
    const TPsdFile b = Written(bits.engine, options, "bits.psd");
    EXPECT_EQ(r.compression, pack ? 1u : 0u);
    ASSERT_EQ(r.merged.size(), 4u);
    EXPECT_EQ(r.merged[0], TBytes(200, 0x20));
    EXPECT_EQ(r.merged[2], TBytes(200, 0x60));
    EXPECT_EQ(r.merged[3], TBytes(200, 0xFF)) << "an opaque layer's alpha";
    ASSERT_EQ(g.merged.size(), 1u);
    TBytes white(200, 255);
    // Row 2, column 3 of a 20-pixel row is sample 43. The ink amount there is 200 and a grey plane
    // holds brightness, so the sample is 255 - 200 = 55, while pixels without ink are 255.
    white[2 * 20 + 3] = 55;
    EXPECT_EQ(g.merged[0], white) << "255 minus the amount";
    ASSERT_EQ(b.merged.size(), 1u);
    // The pixel at (3, 2) falls in row 2, which starts at byte 4. Column 3 is the bit 0x80 >> 3 =
    // 0x10. A set bit is ink, so the blank pixels and the padding bits are both 0.
    EXPECT_EQ(b.merged[0], (TBytes{0, 0, 0, 0, 0x10, 0})) << "two bytes a row, the leftmost pixel in the top bit";
  }
}

TEST_F(PsdWriterTest, ResourcesHoldResolutionTargetLayerAndAThumbnailThatEncoded) {
  TTestDocument doc;
  OneLayer(doc.engine, kLayerKind8);
  int index = 0;
  doc.engine.AddLayer32(index);
  doc.engine.AddLayer32(index);
  // The target is the middle one of three layers, so a writer that stored the first, the last or
  // the number of layers would give different bytes.
  doc.engine.SetActiveLayer(1);
  doc.engine.SetDpi(300);
  CImage32 thumbnail;
  ASSERT_TRUE(thumbnail.Resize(8, 4));
  CStringMerge resolution, target, picture;
  // The expected blocks come from the same builders the writer's header offers. What is tested
  // here is which blocks are present, their order and the values passed to them, not the layout
  // inside a block.
  ASSERT_TRUE(MakePsdResolutionResource(resolution, 300));
  ASSERT_TRUE(MakePsdTargetLayerResource(target, 1));
  ASSERT_TRUE(MakePsdThumbnailResource(picture, thumbnail, &ThreeByteJpeg));
  const auto bytes = [](std::initializer_list<const CStringMerge*> blocks) {
    TBytes out;
    for (const CStringMerge* b : blocks) out.insert(out.end(), b->GetBytes().begin(), b->GetBytes().end());
    return out;
  };
  const struct {
    const char* row;
    const CImage32* thumbnail;
    JpegEncodeCallback encoder;
    TBytes resources;
  } rows[] = {
      {"with a thumbnail", &thumbnail, &ThreeByteJpeg, bytes({&resolution, &target, &picture})},
      {"without one", nullptr, &ThreeByteJpeg, bytes({&resolution, &target})},
      {"one that did not encode is left out", &thumbnail, &FailingJpeg, bytes({&resolution, &target})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.row);
    // The file is written directly instead of through Written, which passes no thumbnail and no
    // encoder. A thumbnail that fails to encode costs its own block but not the save: the call
    // must still succeed.
    ASSERT_TRUE(WritePsdFile(Path("r.psd"), doc.engine, {}, row.thumbnail, row.encoder, nullptr));
    const TPsdFile psd = testing::ParsePsd(testing::ReadFile(Path("r.psd")));
    EXPECT_EQ(psd.error, "");
    EXPECT_EQ(psd.resources, row.resources);
  }

  TTestDocument empty;
  // Reset leaves the document with a size but no layer, a state Create does not give.
  ASSERT_TRUE(empty.engine.Reset(4, 4));
  CStringMerge none;
  ASSERT_TRUE(MakePsdTargetLayerResource(none, -1));
  const TPsdFile psd = Written(empty.engine);
  // The resolution block comes first, so the comparison starts behind it at byte 38. Running on to
  // the end of the resources also proves that nothing follows the target block.
  EXPECT_EQ(TBytes(psd.resources.begin() + 38, psd.resources.end()), TBytes(none.GetBytes().begin(), none.GetBytes().end()))
      << "no layer: target -1";
}

// The two layers take opposite settings for most of the record: one visible with a single pixel,
// the other hidden, protected, clipped and empty. Both offsets differ in x and y, so swapped
// coordinates would show.
TEST_F(PsdWriterTest, LayerRecordsPlaceNameAndFlagEachLayer) {
  TTestDocument doc;
  ASSERT_TRUE(doc.engine.Create(40, 30, kLayerKind32));
  CMangaLayer& dot = *doc.engine.GetLayer(0);
  // Alpha 1 is the faintest pixel that is not fully transparent. It must still count as content,
  // or this layer would be boxed like the empty one.
  dot.pixels32.SetPixel(10, 20, 0x01000000);
  dot.prop.ofsx = 5;
  dot.prop.ofsy = -3;
  dot.prop.alpha = 77;
  dot.prop.mode = kLayerModeMultiply;
  dot.SetName("abc");
  int index = 0;
  CMangaLayer& empty = *doc.engine.AddLayer8(index);
  empty.prop.ofsx = 7;
  empty.prop.ofsy = 9;
  empty.prop.visible = false;
  empty.prop.protectAlpha = true;
  empty.prop.clipping = true;
  empty.SetName("abcd");
  const TPsdFile psd = Written(doc.engine);
  ASSERT_EQ(psd.layers.size(), 2u);
  const testing::TPsdLayer& a = psd.layers[0];
  // The pixel at (10, 20) moved by (5, -3) lands at (15, 17). Right and bottom are exclusive,
  // which gives 16 and 18 for a box of one pixel. The order in the array is top, left, bottom,
  // right, as in the record.
  EXPECT_EQ((std::array{a.top, a.left, a.bottom, a.right}), (std::array{17, 15, 18, 16}))
      << "the content's box moved by the offset";
  EXPECT_EQ(a.blend, "8BIMnorm") << "whatever the layer's own mode";
  EXPECT_EQ(a.opacity, 77);
  EXPECT_EQ(a.clipping, 0);
  EXPECT_EQ(a.flags, 0x08);
  EXPECT_EQ(a.filler, 0);
  EXPECT_EQ(a.name, "abc");
  // The name field is a length byte plus the name, padded to a multiple of 4: "abc" takes 1 + 3 =
  // 4 bytes, while "abcd" takes 5 and is padded to 8.
  EXPECT_EQ(a.nameField, 4u);
  // The 12 bytes are the name field's 4 and two four-byte lengths before it, for the mask data and
  // the blending ranges, both of which are empty.
  EXPECT_EQ(a.extraLength, 12u);
  const testing::TPsdLayer& b = psd.layers[1];
  EXPECT_EQ((std::array{b.top, b.left, b.bottom, b.right}), (std::array{9, 7, 10, 8})) << "empty: 1 x 1 at the offset";
  // 0x0B is the 0x08 that the plain layer has as well, with 0x02 for hidden and 0x01 for protected
  // transparency. The hidden bit is set when the layer is not visible, the reverse of
  // prop.visible.
  EXPECT_EQ(b.flags, 0x0B) << "hidden and protected";
  EXPECT_EQ(b.clipping, 1);
  EXPECT_EQ(b.nameField, 8u);
  ASSERT_EQ(b.channels.size(), 4u);
  EXPECT_EQ(b.channels[3].samples, TBytes{0}) << "the empty layer's one transparency sample";
  const std::vector<std::uint32_t> ids{a.channels[0].id, a.channels[1].id, a.channels[2].id, a.channels[3].id};
  // The ids run red, green, blue, then transparency. The last is -1 in the format's signed 16 bits
  // and reads as 0xFFFF in the reader's unsigned field.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 2, 0xFFFF}));
  // The transparency sample is the pixel's own alpha. The layer's opacity of 77 stays in the
  // record; multiplied into the samples as well, it would be applied twice by a reader.
  EXPECT_EQ(a.channels[3].samples, TBytes{1});
  // The row table has a two-byte entry per row of the box, so its 2 bytes here stand for the box's
  // single row and not for the canvas height of 30.
  EXPECT_EQ(a.channels[3].length, 2u + 2u + a.channels[3].packedRows[0].size()) << "compression, table, rows";
  EXPECT_EQ(psd.globalMaskLength, 0u);
}

// The length byte limits a name to 255 bytes, and the cut must not split a double-byte character,
// since a lone lead byte would be unreadable.
TEST_F(PsdWriterTest, NamesAreCutWholeCharactersAtATime) {
  const std::string kana = "\x82\xA0";  // one double-byte character
  std::string kanaNames;
  // 150 characters make 300 bytes. The cut at 255 would fall inside the 128th character, so 127
  // characters, or 254 bytes, remain. With an "a" in front the same 127 characters end exactly at
  // 255 and nothing more is lost.
  for (int i = 0; i < 150; ++i) kanaNames += kana;
  const struct {
    std::string name;
    std::string written;
    std::size_t field;
  } rows[] = {
      {"", "", 4},
      {"abc", "abc", 4},
      {"abcd", "abcd", 8},
      {std::string(300, 'a'), std::string(255, 'a'), 256},
      {kanaNames, kanaNames.substr(0, 254), 256},  // 255 bytes would end inside a character
      {"a" + kanaNames, "a" + kanaNames.substr(0, 254), 256},
  };
  TTestDocument doc;
  ASSERT_TRUE(doc.engine.Create(4, 4, kLayerKind8));
  // Counting starts at 1 because Create has already made the first layer.
  for (std::size_t i = 1; i < std::size(rows); ++i) {
    int index = 0;
    doc.engine.AddLayer8(index);
  }
  // Names are set by index once the layers are all there, so row i belongs to layer i whatever
  // order they were added in.
  for (std::size_t i = 0; i < std::size(rows); ++i) doc.engine.GetLayer(static_cast<int>(i))->SetName(rows[i].name);
  const TPsdFile psd = Written(doc.engine);
  ASSERT_EQ(psd.layers.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(psd.layers[i].name, rows[i].written);
    EXPECT_EQ(psd.layers[i].nameField, rows[i].field);
  }
}

// The small widths make lengths that can be counted by hand. They also change the total from odd
// to even and back, which brings up both cases of the pad byte.
TEST_F(PsdWriterTest, ChannelLengthsAndThePadByteCountWhatTheyStandFor) {
  TPsdSaveOption raw;
  raw.compress = false;
  bool seenPadded = false;
  bool seenUnpadded = false;
  for (int width = 1; width <= 4; ++width) {
    SCOPED_TRACE(width);
    TTestDocument doc;
    ASSERT_TRUE(doc.engine.Create(8, 8, kLayerKind32));
    // White rows, packed as one run; alphas that all differ, packed as one literal.
    for (int x = 0; x < width; ++x) {
      // The alphas run from 0x80 to at most 0x83. None is 0, so the box is exactly width by 1, and
      // no two are alike, so the packer finds no run.
      doc.engine.GetLayer(0)->pixels32.SetPixel(x, 0, static_cast<std::uint32_t>(0x80 + x) << 24 | 0xFFFFFF);
    }
    // The reader checks every length and the pad byte against what they count.
    const TPsdFile packed = Written(doc.engine);
    ASSERT_EQ(packed.layers.size(), 1u);
    // These are the compression code, one table entry, the literal's header byte and the alphas: 8
    // bytes at width 3. While the white rows stay at one run each, this channel grows by a byte
    // per step, and that turns the total from odd to even.
    EXPECT_EQ(packed.layers[0].channels[3].length, 2u + 2u + 1u + static_cast<std::uint32_t>(width));
    // The section holds more than the layer info: 4 bytes for the info's own length and 4 for the
    // length of the global mask, which is written as 0.
    EXPECT_EQ(packed.sectionLength, packed.infoLength + 8);
    (packed.padded ? seenPadded : seenUnpadded) = true;
    const TPsdFile unpacked = Written(doc.engine, raw);
    ASSERT_EQ(unpacked.layers.size(), 1u);
    // Raw channels have no row table, so just the compression code stands before the samples.
    EXPECT_EQ(unpacked.layers[0].channels[3].length, 2u + static_cast<std::uint32_t>(width));
  }
  EXPECT_TRUE(seenPadded && seenUnpadded) << "both cases of the pad byte were written";
}

// The 32-bit layer of three tiles' rows, an 8-bit red halftone layer, a
// hidden 1-bit layer and a clipped 32-bit layer at 60 %, on 300 x 300.
void MixedDocument(CMangaEngine& e) {
  // 300 is not a multiple of 128, so strips and tiles end with a partial one of 44 rows, where a
  // mistake in the last row or column would show.
  ASSERT_TRUE(e.Create(300, 300, kLayerKind32));
  CMangaLayer& base = *e.GetLayer(0);
  for (int y = 0; y < 300; y += 3) {
    // The starting column moves with the row and four columns in five stay transparent, so rows
    // pack differently and have gaps at their edges. x * y stays below 2 to the 24th, so it cannot
    // spill into the alpha byte.
    for (int x = (y * 7) % 11; x < 300; x += 5) base.pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * y));
  }
  int index = 0;
  CMangaLayer& tone = *e.AddLayer8(index);
  for (int y = 40; y < 200; ++y) {
    // The cast keeps the low 8 bits, so amounts climb and wrap: x + y = 256 gives 0. The area
    // therefore holds every amount, including empty pixels inside its box.
    for (int x = 30; x < 250; ++x) tone.pixels8.SetPixel(x, y, static_cast<std::uint8_t>(x + y));
  }
  tone.prop.color = kRed;
  tone.SetHalftone(1, 60, true);
  // The dots are brought up to date after the amounts and the screen are both in place. The ink
  // test reads them from pixels1 as its expected samples.
  tone.UpdateHalftone();
  CMangaLayer& ink = *e.AddLayer1(index);
  for (int i = 0; i < 100; ++i) ink.pixels1.SetPixel(100 + i, 150, true);
  ink.prop.color = 0xFFFFFF80;  // light yellow
  CMangaLayer& over = *e.AddLayer32(index);
  for (int y = 250; y < 290; ++y) {
    for (int x = 10; x < 60; ++x) over.pixels32.SetPixel(x, y, 0xC0FF8000);
  }
  over.prop.clipping = true;
  // 153 of 255 is 60 %. It comes on top of the pixels' own alpha of 0xC0, so this layer tests that
  // the composite applies both.
  over.prop.alpha = 153;
}

// The document's composite on transparency, four times: strips of 128 rows
// composited for each channel in turn, as the format's own writer does.
std::vector<TBytes> CompositePerChannel(CMangaEngine& e) {
  const int w = e.GetWidth();
  const int h = e.GetHeight();
  std::vector<TBytes> channels(4);
  CImage32 strip;
  EXPECT_TRUE(strip.Resize(w, 128));
  TCompositeOption options;
  // A background of 0 is fully transparent, so the composite keeps an alpha of its own for the
  // fourth channel.
  options.background = 0;
  for (int c = 0; c < 4; ++c) {
    for (int y = 0; y < h; ++y) {
      // A strip is composited when its first row is reached, at rows 0, 128 and 256, and is then
      // read for the following rows. The last strip is filled for 44 rows here, and the rows below
      // them are not read.
      if (y % 128 == 0) e.CompositeStrip(strip, options, y / 128, 0);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = strip.GetPixel(x, y % 128);
        // The shifts are 16, 8 and 0 for red, green and blue and 24 for alpha, which turns packed
        // pixels into the file's plane order.
        channels[static_cast<std::size_t>(c)].push_back(static_cast<std::uint8_t>(p >> (c == 3 ? 24 : 8 * (2 - c))));
      }
    }
  }
  return channels;
}

// The expected planes come from the document's own compositor, so the test holds the merged image
// to what the document shows and not to stored sample values.
TEST_F(PsdWriterTest, TheMergedImageIsTheCompositeByteForByte) {
  TTestDocument doc;
  MixedDocument(doc.engine);
  const std::vector<TBytes> expected = CompositePerChannel(doc.engine);
  for (const bool pack : {true, false}) {
    SCOPED_TRACE(pack ? "packed" : "raw");
    TPsdSaveOption options;
    options.compress = pack;
    options.forceLayerColour = true;  // the layers' channels only: the merged image keeps the colours
    options.ignoreHalftone = true;
    const TPsdFile psd = Written(doc.engine, options);
    ASSERT_EQ(psd.merged.size(), 4u);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(psd.merged[static_cast<std::size_t>(c)], expected[static_cast<std::size_t>(c)]) << c;
    if (!pack) continue;
    // Each row packed as the encoder packs it, the table holding every row of red, then green, ...
    ASSERT_EQ(psd.mergedPacked.size(), 4u * 300);
    for (int c = 0; c < 4; ++c) {
      for (int y = 0; y < 300; ++y) {
        const TBytes& samples = expected[static_cast<std::size_t>(c)];
        std::vector<std::uint8_t> row;
        // Rows are packed one at a time, so no run may cross from one row into the next. Row y of
        // channel c sits at c * 300 + y: row 10 of blue is entry 610.
        PackBitsEncode(std::span(samples).subspan(static_cast<std::size_t>(y) * 300, 300), row);
        ASSERT_EQ(psd.mergedPacked[static_cast<std::size_t>(c) * 300 + static_cast<std::size_t>(y)], row) << c << ", " << y;
      }
    }
  }
}

TEST_F(PsdWriterTest, InkLayersGiveTheirColourAndTheirDotsOrAmounts) {
  TTestDocument doc;
  MixedDocument(doc.engine);
  // The tone layer is the second from the bottom. Its amounts are in pixels8 and its dots in
  // pixels1, and both serve as expected samples below.
  CMangaLayer& tone = *doc.engine.GetLayer(1);
  int index = 0;
  CMangaLayer& blue = *doc.engine.AddLayer1(index);
  blue.pixels1.SetPixel(7, 7, true);
  // Forced colours come out as black or white by how light the layer's colour is. This dark blue
  // and the light yellow of the mixed document give one case of each, and red is expected to turn
  // black.
  blue.prop.color = 0xFF000040;  // dark blue
  const struct {
    const char* row;
    bool force, ignore;
  } rows[] = {{"as they are", false, false}, {"halftone ignored", false, true}, {"black or white", true, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.row);
    TPsdSaveOption options;
    options.forceLayerColour = row.force;
    options.ignoreHalftone = row.ignore;
    const TPsdFile psd = Written(doc.engine, options);
    ASSERT_EQ(psd.layers.size(), 5u);
    const testing::TPsdLayer& t = psd.layers[1];
    // The box comes from the amounts even when dots are written, so the three rows share a size of
    // 220 by 160 whether or not a dot touches the edge.
    ASSERT_EQ((std::array{t.left, t.top, t.right, t.bottom}), (std::array{30, 40, 250, 200})) << "the amounts' box";
    const std::size_t n = 220 * 160;
    // An ink layer has one colour throughout. The colour planes are constant, also where there is
    // no ink, and the shape is carried by the transparency channel alone.
    EXPECT_EQ(t.channels[0].samples, TBytes(n, row.force ? 0 : 255));
    EXPECT_EQ(t.channels[1].samples, TBytes(n, 0));
    EXPECT_EQ(t.channels[2].samples, TBytes(n, 0));
    int dots = 0;
    for (int y = 40; y < 200; ++y) {
      for (int x = 30; x < 250; ++x) {
        const std::uint8_t sample = t.channels[3].samples[static_cast<std::size_t>((y - 40) * 220 + (x - 30))];
        // With the halftone ignored, a sample is the amount itself; otherwise it is 255 on a dot
        // and 0 beside it.
        const std::uint8_t want = row.ignore ? tone.pixels8.GetPixel(x, y) : (tone.pixels1.GetPixel(x, y) ? 255 : 0);
        ASSERT_EQ(sample, want) << x << ", " << y;
        dots += sample == 255 ? 1 : 0;
      }
    }
    // A sample of 255 can also be a plain amount when the halftone is ignored, so the count says
    // something about dots only in the other rows.
    if (!row.ignore) {
      EXPECT_GT(dots, 0) << "the screen made dots";
    }
    const testing::TPsdLayer& yellow = psd.layers[2];
    const testing::TPsdLayer& dark = psd.layers[4];
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(yellow.channels[static_cast<std::size_t>(c)].samples[0], row.force ? 255 : (c < 2 ? 255 : 0x80));
      EXPECT_EQ(dark.channels[static_cast<std::size_t>(c)].samples[0], row.force ? 0 : (c < 2 ? 0 : 0x40));
    }
    EXPECT_EQ(yellow.channels[3].samples, TBytes(100, 255)) << "set bits";
  }
}

TEST_F(PsdWriterTest, AVectorLayerIsWrittenAsItsDrawnObjects) {
  TTestDocument doc;
  ASSERT_TRUE(doc.engine.Create(200, 100, kLayerKind32));
  int index = 0;
  CMangaLayer* layer = doc.engine.AddLayerVector(index);
  auto* rect = static_cast<CMangaVector*>(InsertNewVector(&doc.engine, layer, 0));
  ASSERT_NE(rect, nullptr);
  rect->MakeRect(40, 30, 50, 20);
  // The object is drawn after its shape is set, so the refresh sees the rectangle.
  layer->RefreshAll();
  const TPsdFile psd = Written(doc.engine);
  ASSERT_EQ(psd.layers.size(), 2u);
  const testing::TPsdLayer& v = psd.layers[1];
  EXPECT_LE(v.left, 40);
  EXPECT_LE(v.top, 30);
  EXPECT_GE(v.right, 90);
  EXPECT_GE(v.bottom, 50);
  // The rectangle runs from (40, 30) to (90, 50). The box must cover it but may exceed it by at
  // most 4 pixels in width and in height, far less than the 200 by 100 canvas.
  EXPECT_LE(v.right - v.left, 54) << "the box hugs the rectangle";
  EXPECT_LE(v.bottom - v.top, 24);
  int drawn = 0;
  for (const std::uint8_t a : v.channels[3].samples) drawn += a != 0 ? 1 : 0;
  EXPECT_GT(drawn, 0) << "the object's pixels";
  // Drawing for the file must not leave its result in the layer: a vector layer's picture belongs
  // to its objects.
  EXPECT_FALSE(layer->pixels32.HasAnyTile()) << "the layer's own image is left without tiles";
}

bool CountProgress(ProgressInfo) { return false; }  // asks to cancel, which the writer ignores

TEST_F(PsdWriterTest, ProgressChangesNoByte) {
  TTestDocument doc;
  MixedDocument(doc.engine);
  ASSERT_TRUE(WritePsdFile(Path("quiet.psd"), doc.engine, {}, nullptr, nullptr, nullptr));
  ASSERT_TRUE(WritePsdFile(Path("told.psd"), doc.engine, {}, nullptr, nullptr, &CountProgress));
  // Equal bytes also show that the false returned by the callback cut nothing short and that the
  // file holds nothing that varies between two saves.
  EXPECT_EQ(testing::ReadFile(Path("told.psd")), testing::ReadFile(Path("quiet.psd")));
}

TEST_F(PsdWriterTest, AFailedSaveLeavesNoFileOrTheOldOneAsItWas) {
  TTestDocument big;
  // One side is a single pixel past the limit and the other is 4, which makes the document too
  // large for the format but still cheap to create.
  ASSERT_TRUE(big.engine.Create(kMaxPsdSide + 1, 4, kLayerKind8));
  TTestDocument doc;
  MixedDocument(doc.engine);
  const TBytes old = {'o', 'l', 'd'};
  testing::WriteFile(Path("kept.psd"), old);
  EXPECT_FALSE(WritePsdFile(Path("missing/a.psd"), doc.engine, {}, nullptr, nullptr, nullptr));
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
  EXPECT_FALSE(WritePsdFile(Path("big.psd"), big.engine, {}, nullptr, nullptr, nullptr)) << "past the format's size";
  EXPECT_FALSE(std::filesystem::exists(Path("big.psd")));
  {
    // The limit lasts as long as this block, so the reads and the last save below are not bound by
    // it.
    const testing::CFileSizeLimit limit(4096);  // a full disk
    EXPECT_FALSE(WritePsdFile(Path("kept.psd"), doc.engine, {}, nullptr, nullptr, nullptr));
  }
  EXPECT_EQ(testing::ReadFile(Path("kept.psd")), old);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    names.push_back(entry.path().filename());
  }
  // The listing covers the three failures together: no folder, no oversized file and no
  // half-written temporary may remain beside the old file.
  EXPECT_EQ(names, std::vector<std::string>{"kept.psd"}) << "no temporary left";
  // The same document saves to the same path once the limit is gone, so it was the limit that made
  // the earlier save fail.
  EXPECT_TRUE(WritePsdFile(Path("kept.psd"), doc.engine, {}, nullptr, nullptr, nullptr));
  EXPECT_EQ(testing::ParsePsd(testing::ReadFile(Path("kept.psd"))).error, "");
}

// --- Independent readers ---

std::string RunReader(const std::string& command, int& status) {
  // The tool is the command's text up to the first space. A missing tool fails the test instead of
  // skipping it, so the readers cannot drop out unnoticed.
  EXPECT_TRUE(testing::HasTool(command.substr(0, command.find(' '))))
      << command << ": scripts/setup installs the readers";
  return testing::RunTool(command, status);
}

// The file as psd-tools and identify read it, beside what our reader found.
void ExpectReadByOthers(const std::string& path, const std::string& folder, const TPsdFile& psd,
                        const TBytes& composite) {
  int status = -1;
  // [0] picks the first image of the file, the merged one, as layers would otherwise be listed
  // too. The quotes keep the shell from treating the brackets as a pattern.
  const std::string identified = RunReader("identify -format '%w %h\\n' '" + path + "[0]'", status);
  EXPECT_EQ(status, 0) << identified;
  EXPECT_EQ(identified, std::to_string(psd.width) + " " + std::to_string(psd.height) + "\n");

  std::filesystem::create_directories(folder);
  // KW_PSD_READ has to be a string literal, since it is joined to its neighbours at compile time.
  // The script's whole output is compared with the text built below, so the two formats must
  // change together.
  const std::string read = RunReader("/usr/bin/python3 " KW_PSD_READ " '" + path + "' '" + folder + "'", status);
  ASSERT_EQ(status, 0) << read;
  std::ostringstream want;
  want << "header " << psd.width << " " << psd.height << " " << psd.channels << " " << psd.depth << " " << psd.mode
       << "\nlayers " << psd.layers.size() << "\n";
  for (std::size_t i = 0; i < psd.layers.size(); ++i) {
    const testing::TPsdLayer& l = psd.layers[i];
    std::string hex;
    for (const char c : l.name) {
      // Names are compared as hex so that Shift-JIS bytes survive the pipe as plain text. The cast
      // matters where char is signed: a byte such as 0x82 would be negative and index outside the
      // digits.
      const auto b = static_cast<unsigned char>(c);
      hex += "0123456789abcdef"[b >> 4];
      hex += "0123456789abcdef"[b & 15];
    }
    want << "layer " << i << " name=" << (hex.empty() ? "-" : hex) << " bbox=" << l.left << "," << l.top << ","
         << l.right << "," << l.bottom << " opacity=" << l.opacity << " visible=" << ((l.flags & 2) == 0)
         << " clipping=" << l.clipping << "\n";
    TBytes pixels;
    for (std::size_t p = 0; p < l.channels[0].samples.size(); ++p) {
      for (const std::size_t c : {0u, 1u, 2u, 3u}) pixels.push_back(l.channels[c].samples[p]);
    }
    EXPECT_EQ(testing::ReadFile(folder + "/layer" + std::to_string(i) + ".rgba"), pixels) << "layer " << i;
  }
  EXPECT_EQ(read, want.str());
  EXPECT_EQ(testing::ReadFile(folder + "/composite.rgba"), composite) << "psd-tools' composite";
}

// Planes become pixels in the order the planes are given. They must be of equal length, and there
// must be at least one, since the first decides the number of pixels.
TBytes Interleaved(const std::vector<TBytes>& channels) {
  TBytes out;
  for (std::size_t p = 0; p < channels[0].size(); ++p) {
    for (const TBytes& c : channels) out.push_back(c[p]);
  }
  return out;
}

TEST_F(PsdWriterTest, EveryFormIsReadByPsdToolsAndImageMagick) {
  TTestDocument rgb, grey, bits, layered;
  OneLayer(rgb.engine, kLayerKind32);
  rgb.engine.GetLayer(0)->pixels32.SetPixel(1, 1, 0xFF0A0B0C);
  OneLayer(grey.engine, kLayerKind8);
  // psd-tools unpacks Bitmap rows of width / 8 bytes: a width of whole bytes.
  OneLayer(bits.engine, kLayerKind1, 24, 10);
  MixedDocument(layered.engine);
  CMangaLayer& shifted = *layered.engine.GetLayer(2);
  shifted.prop.visible = false;
  // The ink line runs from x = 100 to 199, so the shift puts its box at -20 to 80. The readers
  // must take a negative left edge and samples outside the canvas.
  shifted.prop.ofsx = -120;
  shifted.SetName(platform::Utf8ToSjis("線画"));
  layered.engine.GetLayer(3)->SetName("over");
  const auto opaque = [](const TBytes& v) {  // grey samples as RGBA
    TBytes out;
    for (const std::uint8_t s : v) out.insert(out.end(), {s, s, s, 255});
    return out;
  };
  const auto bitmap = [](const TBytes& rows, int width) {  // a set bit is black ink
    TBytes out;
    const int stride = (width + 7) / 8;
    // The number of pixels is rows times width, not bytes times 8, so padding bits would not be
    // taken for pixels: 30 bytes in rows of 3 give 10 x 24 = 240.
    for (std::size_t i = 0; i < rows.size() / static_cast<std::size_t>(stride) * static_cast<std::size_t>(width); ++i) {
      const std::size_t y = i / static_cast<std::size_t>(width);
      const std::size_t x = i % static_cast<std::size_t>(width);
      const bool ink = (rows[y * static_cast<std::size_t>(stride) + x / 8] >> (7 - x % 8)) & 1;
      const std::uint8_t v = ink ? 0 : 255;
      out.insert(out.end(), {v, v, v, 255});
    }
    return out;
  };
  const struct {
    const char* name;
    CMangaEngine* document;
  } rows[] = {{"rgb", &rgb.engine}, {"grey", &grey.engine}, {"bitmap", &bits.engine}, {"layered", &layered.engine}};
  for (const bool pack : {true, false}) {
    for (const auto& row : rows) {
      const std::string name = std::string(row.name) + (pack ? "-packed" : "-raw");
      SCOPED_TRACE(name);
      TPsdSaveOption options;
      options.compress = pack;
      const TPsdFile psd = Written(*row.document, options, (name + ".psd").c_str());
      ASSERT_EQ(psd.error, "");
      // The flat forms have one plane, which is spread to RGBA here so that the script's composite
      // can be compared in one way for the four documents.
      const TBytes composite = psd.channels == 4 ? Interleaved(psd.merged)
                               : psd.depth == 8  ? opaque(psd.merged[0])
                                                 : bitmap(psd.merged[0], static_cast<int>(psd.width));
      ExpectReadByOthers(Path(name + ".psd"), Path(name), psd, composite);
    }
  }
  // What psd-tools composites is what the document shows.
  EXPECT_EQ(testing::ReadFile(Path("layered-raw/composite.rgba")), Interleaved(CompositePerChannel(layered.engine)));
}

}  // namespace
}  // namespace tesk
