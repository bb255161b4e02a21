// The ".kw2" reader on files the test writer lays out: layers of each
// depth with their colours and places, image objects of other resolutions,
// text objects on the balloon layer, the preview, the tile-block streams,
// and damaged or hostile files, which fail or are cut where they stop
// making sense, never read past their bytes or allocate what they claim.
#include "docfile/CKWX2Decoder.h"

#include "docfile/internal/TileBytes.h"
#include "image/CImage32.h"
#include "tests/docfile/LegacyDecoderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::Kw2BlocksOf;
using testing::Kw2Chunk;
using testing::Kw2DocumentChunk;
using testing::Kw2LayerChunk;
using testing::Kw2PreviewChunk;
using testing::Kw2TextChunk;
using testing::MakeKw2;
using testing::PaintSeeded;
using testing::Sjis;
using testing::TBytes;
using testing::TKw2Block;
using testing::TKw2Layer;
using testing::TKw2Stream;
using testing::TLegacyText;

// Builds .kw2 files from chunks, decodes them into a document and compares its layers, objects and
// pixels with the images the chunks were made from. The override ties this reader to the fixture
// shared by the legacy formats, whose helpers cover the cases that are not special to .kw2. The
// block readers are also called directly on bare streams, without a file around them. For damaged
// input the tests look at the result of the decode and at the largest single allocation made on
// the way.
class CKWX2DecoderTest : public testing::CLegacyDecoderTest {
protected:
  bool DecodeFile(const std::string& path, CMangaEngine& engine, ProgressCallback progress) override {
    CKWX2Decoder decoder(path);
    return decoder.Decode(engine, nullptr, true, progress);
  }
};

TEST_F(CKWX2DecoderTest, ADocumentHeaderAndAPreviewGiveAnEmptyDocumentAndThePreview) {
  CImageTile32 picture;
  picture.Resize(3, 2);
  // Two opposite corners with different alpha values show swapped rows, columns or channels; a
  // third pixel, left unpainted, must stay 0.
  picture.SetPixel(0, 0, 0xFF112233u);
  picture.SetPixel(2, 1, 0x80445566u);
  // A chunk of another kind before the preview: the preview reader passes
  // its body over instead of taking its bytes for chunk headers.
  const std::string path = Write("p.kw2", MakeKw2({Kw2DocumentChunk(350, 600, 400), Kw2Chunk(77, TBytes(40, 0x31)),
                                                    Kw2PreviewChunk(3, 2, Kw2BlocksOf(picture))}));
  CKWX2Decoder decoder(path);
  ASSERT_TRUE(decoder.Decode(Engine(), nullptr, true, nullptr));
  EXPECT_EQ(Engine().GetWidth(), 600);
  EXPECT_EQ(Engine().GetHeight(), 400);
  EXPECT_EQ(Engine().GetDpi(), 350);
  ASSERT_EQ(Engine().GetLayerCount(), 1) << "an empty layer, so that the document can be shown";
  EXPECT_EQ(Layer(0).kind, kLayerKind1);
  EXPECT_FALSE(Layer(0).pixels1.HasAnyTile());

  // The preview is read by a separate call that opens the path itself, so it does not depend on
  // the decode above.
  CImage32 preview;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(DecodeKw2Preview(preview, path, width, height));
  EXPECT_EQ(width, 600) << "the document's size, not the preview's";
  EXPECT_EQ(height, 400);
  ASSERT_EQ(preview.GetWidth(), 3);
  ASSERT_EQ(preview.GetHeight(), 2);
  EXPECT_EQ(preview.GetPixel(0, 0), 0xFF112233u);
  EXPECT_EQ(preview.GetPixel(2, 1), 0x80445566u);
  EXPECT_EQ(preview.GetPixel(1, 0), 0u);

  // preview, width and height still hold the earlier results here, so only the returned false
  // counts.
  EXPECT_FALSE(DecodeKw2Preview(preview, Write("n.kw2", MakeKw2({Kw2DocumentChunk(600, 8, 8)})), width, height))
      << "no preview";
}

TEST_F(CKWX2DecoderTest, LayersTakeTheirDepthPixelsAndPropertiesInFileOrder) {
  struct TCase {
    const char* what;
    std::uint32_t kind;
    std::uint32_t colourKind;
    std::uint32_t useColour;
    std::int8_t layerKind;
    // The file's colour has no alpha: 0x123456 must read back as 0xFF123456, opaque.
    std::uint32_t colour;  // the layer's colour read back
  };
  const TCase cases[] = {
      {"1-bit, colour kind 10: black", 10, 10, 0, kLayerKind1, 0xFF000000u},
      {"1-bit, colour kind 11: white", 10, 11, 0, kLayerKind1, 0xFFFFFFFFu},
      {"1-bit, colour kind 11 and the flag at 296: the colour at 292", 10, 11, 1, kLayerKind1, 0xFF123456u},
      {"1-bit, another colour kind keeps black", 10, 3, 0, kLayerKind1, 0xFF000000u},
      {"8-bit: always the colour at 292", 11, 0, 0, kLayerKind8, 0xFF123456u},
      {"32-bit", 12, 0, 0, kLayerKind32, 0xFF000000u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImageTile32 p32;
    CImageTile8 p8;
    CImageTile1 p1;
    // The size needs three tiles each way, with narrow leftovers of 44 columns and 4 rows at the
    // edges. Both offsets are multiples of 128, so the layer already lies on the tile grid and
    // they must come back unchanged. The opacity 0x1C8 has a bit above the low byte, which has to
    // be dropped to leave 0xC8.
    TKw2Layer layer{.kind = c.kind, .name = Sjis("線画"), .width = 300, .height = 260, .x = -128, .y = 128,
                    .visible = 0, .opacity = 0x1C8, .colourKind = c.colourKind, .colour = 0x123456,
                    .useColour = c.useColour};
    // Only the image of the case's own depth is painted and packed; the comparisons further down
    // pick the same one.
    if (c.kind == 10) PaintSeeded(p1, 300, 260), layer.blocks = Kw2BlocksOf(p1);
    if (c.kind == 11) PaintSeeded(p8, 300, 260), layer.blocks = Kw2BlocksOf(p8);
    if (c.kind == 12) PaintSeeded(p32, 300, 260), layer.blocks = Kw2BlocksOf(p32);
    // A second layer with no blocks, there to show which end of the file is the bottom of the
    // stack.
    TKw2Layer above{.kind = 10, .name = "top", .width = 8, .height = 8};
    ASSERT_TRUE(Decode(MakeKw2({Kw2DocumentChunk(600, 400, 300), Kw2LayerChunk(layer), Kw2LayerChunk(above)})));
    ASSERT_EQ(Engine().GetLayerCount(), 2);
    EXPECT_EQ(Layer(1).GetName(), "top") << "the file's order is bottom to top";
    const CMangaLayer& l = Layer(0);
    ASSERT_EQ(l.kind, c.layerKind);
    EXPECT_EQ(l.GetName(), Sjis("線画"));
    EXPECT_EQ(l.prop.alpha, 0xC8) << "the low byte of the opacity";
    EXPECT_FALSE(l.prop.visible);
    EXPECT_EQ(l.prop.ofsx, -128);
    EXPECT_EQ(l.prop.ofsy, 128);
    // A 32-bit layer has its colours in its pixels, so the layer colour is not compared for it.
    if (c.layerKind != kLayerKind32) {
      EXPECT_EQ(l.prop.color, c.colour);
    }
    if (c.kind == 10) testing::ExpectSamePixels(l.pixels1, p1);
    if (c.kind == 11) testing::ExpectSamePixels(l.pixels8, p8);
    if (c.kind == 12) testing::ExpectSamePixels(l.pixels32, p32);
    // Level 1 at any one depth is enough, because the depth that has pixels changes from case to
    // case.
    EXPECT_TRUE(l.mipmap8.GetLevel(1) != nullptr || l.mipmap1.GetLevel(1) != nullptr || l.mipmap32.GetLevel(1) != nullptr)
        << "the reduced copies are made";
  }
}

TEST_F(CKWX2DecoderTest, ALayerOffTheTileGridKeepsItsPixelsWhereTheFilePutsThem) {
  CImageTile8 ink;
  PaintSeeded(ink, 200, 150);
  // Neither 40 nor -20 is a multiple of 128, so the layer cannot keep both its offset and its
  // tiles as the file gives them.
  ASSERT_TRUE(Decode(MakeKw2({Kw2DocumentChunk(600, 400, 300),
                              Kw2LayerChunk({.kind = 11, .width = 200, .height = 150, .x = 40, .y = -20,
                                             .blocks = Kw2BlocksOf(ink)})})));
  const CMangaLayer& l = Layer(0);
  // The remainder is 0 for negative multiples as well. The loop below uses whatever offset was
  // chosen: with ofsx 0 the image's first column is at layer x 40, with -128 it is at 168.
  EXPECT_EQ(l.prop.ofsx % 128, 0) << "re-based onto the grid";
  int compared = 0;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Canvas (40 + x, -20 + y) holds pixel (x, y) of the file's image.
      const int lx = 40 + x - l.prop.ofsx;
      const int ly = -20 + y - l.prop.ofsy;
      ASSERT_EQ(l.pixels8.GetPixel(lx, ly), ink.GetPixel(x, y)) << x << ", " << y;
      ++compared;
    }
  }
  // Shows that the loop really went over the whole image, 30,000 pixels.
  EXPECT_EQ(compared, 200 * 150);
}

TEST_F(CKWX2DecoderTest, LayersOfAnotherResolutionBecomeImageObjects) {
  CImageTile8 ink;
  PaintSeeded(ink, 150, 140);
  CImageTile32 colour;
  PaintSeeded(colour, 130, 20);
  // The document has 600 dpi. The layers at 300 and 1200 differ from it, one below and one above,
  // and become objects; the one at 0 does not count as different.
  const TBytes file = MakeKw2(
      {Kw2DocumentChunk(600, 400, 300),
       Kw2LayerChunk({.kind = 11, .name = "ink", .width = 150, .height = 140, .x = 20, .y = 30, .dpi = 300,
                      .visible = 0, .opacity = 200, .colour = 0x00AA00, .blocks = Kw2BlocksOf(ink)}),
       Kw2LayerChunk({.kind = 12, .name = "colour", .width = 130, .height = 20, .x = -5, .y = 7, .dpi = 1200,
                      .visible = 0, .opacity = 90, .blocks = Kw2BlocksOf(colour)}),
       // A resolution of 0 is the document's: a layer, not an object of 0 dpi.
       Kw2LayerChunk({.kind = 11, .name = "zero", .width = 10, .height = 10, .dpi = 0})});
  ASSERT_TRUE(Decode(file));
  ASSERT_EQ(Engine().GetLayerCount(), 3);
  CMangaLayer& inkLayer = Layer(0);
  ASSERT_EQ(inkLayer.kind, kLayerKindVector);
  EXPECT_EQ(inkLayer.GetName(), "ink");
  EXPECT_TRUE(inkLayer.prop.visible) << "nothing else of the header goes to the layer";
  ASSERT_EQ(inkLayer.GetObjectCount(), 1);
  const CMangaVector& o = Object(inkLayer, 0);
  EXPECT_EQ(o.prop.kind, kVectorKindImage);
  EXPECT_EQ(o.prop.name, "ink");
  EXPECT_EQ(o.prop.dpi, 300);
  // The last two numbers are the width and height from the file, not the right and bottom edges.
  // They stay in the image's own pixels: 150 by 140 is not doubled for the step from 300 to 600
  // dpi.
  EXPECT_EQ(o.bounds, NRECT(20, 30, 150, 140));
  EXPECT_EQ(o.prop.alpha, 200);
  EXPECT_FALSE(o.prop.visible);
  // The header's colour 0x00AA00 goes to the object's property with full alpha, while the pixels
  // checked below stay black.
  EXPECT_EQ(o.prop.color, 0xFF00AA00u);
  ASSERT_EQ(o.bpp, 32);
  int inked = 0;
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 150; ++x) {
      const std::uint8_t v = ink.GetPixel(x, y);
      // An ink value of 0x40 becomes 0x40000000: colour zero with the coverage in the top byte.
      ASSERT_EQ(o.image32.GetPixel(x, y), std::uint32_t{v} << 24) << "black ink with the value as alpha";
      inked += v != 0 ? 1 : 0;
    }
  }
  // Without this, a blank source image would let the loop pass by comparing zeros with zeros.
  EXPECT_GT(inked, 100);

  CMangaLayer& colourLayer = Layer(1);
  ASSERT_EQ(colourLayer.GetObjectCount(), 1);
  const CMangaVector& c = Object(colourLayer, 0);
  EXPECT_EQ(c.prop.dpi, 1200);
  EXPECT_EQ(c.bounds, NRECT(-5, 7, 130, 20));
  EXPECT_EQ(c.prop.alpha, 90);
  // Both layers were written with visible 0, so this differs on purpose from the ink object, which
  // is hidden.
  EXPECT_TRUE(c.prop.visible) << "a 32-bit image keeps its object visible";
  testing::ExpectSamePixels(c.image32, colour);
  EXPECT_EQ(Layer(2).kind, kLayerKind8);
}

TEST_F(CKWX2DecoderTest, TextObjectsGoNewestFirstToOneBalloonLayerWithTheirBitmaps) {
  TLegacyText first = DotText(Sjis("一"), "a\nb");
  Style(first, Sjis("ＭＳ ゴシック"));
  // The three texts differ in their line breaks: one between letters, two in a row, and one at the
  // end.
  TLegacyText second = DotText(Sjis("二"), "a\n\nb");
  second.italic = 1;
  const TLegacyText third = DotText(Sjis("三"), "a\n");
  testing::CProgressRecorder progress;
  ASSERT_TRUE(Decode(MakeKw2({Kw2DocumentChunk(600, 400, 300, 3, 4),
                              Kw2LayerChunk({.kind = 10, .name = "below", .width = 8, .height = 8}),
                              Kw2TextChunk(first), Kw2TextChunk(second),
                              Kw2LayerChunk({.kind = 10, .name = "above", .width = 8, .height = 8}),
                              Kw2TextChunk(third)}),
                     progress.Callback()));
  // The total of 7 matches the 3 and 4 given to the document chunk, not the 2 layers and 3 texts
  // that follow, so the count runs from 0 to 5 and never reaches the total.
  EXPECT_EQ(progress.Counts(), (std::vector<std::pair<int, int>>{{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}));
  CMangaLayer& balloon = ExpectTheBalloonLayerBetween();
  // Newest first means the third text of the file is object 0 and the first is object 2. The layer
  // between them in the file does not start a second balloon layer.
  ASSERT_EQ(balloon.GetObjectCount(), 3);
  // Empty pieces are dropped: "a\n\nb" and "a\n" keep no empty line.
  EXPECT_EQ(Object(balloon, 2).text.lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Object(balloon, 1).text.lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Object(balloon, 0).text.lines, (std::vector<std::string>{"a"}));

  ExpectStyled(Object(balloon, 2), Sjis("ＭＳ ゴシック"));
  EXPECT_TRUE(Object(balloon, 1).text.italic);
}

TEST_F(CKWX2DecoderTest, AFileCutShortKeepsWhatWasReadBeforeTheCut) {
  CImageTile32 colour;
  PaintSeeded(colour, 300, 200);
  // Kept apart from the rest because the cuts are given as lengths of this last chunk: a few
  // bytes, half of it, and all but one byte.
  const TBytes last = Kw2LayerChunk({.kind = 12, .name = "cut", .width = 300, .height = 200,
                                     .blocks = Kw2BlocksOf(colour)});
  ExpectCutShortKeepsWhatCameBefore(
      MakeKw2({Kw2DocumentChunk(600, 400, 300), Kw2LayerChunk({.kind = 10, .name = "kept"})}), last,
      {std::size_t{5}, std::size_t{12}, last.size() / 2, last.size() - 1});
}

TEST_F(CKWX2DecoderTest, TheDocumentsCapacitiesDropWhatPassesThem) {
  std::vector<TBytes> chunks{Kw2DocumentChunk(600, 40, 30)};
  // One layer more than the document can hold, each named by its index so that the kept ones can
  // be told apart. The text at the end would need a balloon layer when there is no room left for
  // one.
  for (int i = 0; i < kMaxLayers + 1; ++i) chunks.push_back(Kw2LayerChunk({.kind = 10, .name = std::to_string(i)}));
  chunks.push_back(Kw2TextChunk(DotText("late", "x")));
  ExpectTheLayerCapacityKept(MakeKw2(chunks));
}

TEST_F(CKWX2DecoderTest, OnlyTheFirstDocumentHeaderCounts) {
  // The second header, with its other size and resolution, stands between the two texts, so a
  // reader that started over at it would lose layer A and the first text.
  ASSERT_TRUE(Decode(MakeKw2({Kw2DocumentChunk(350, 600, 400), Kw2LayerChunk({.kind = 10, .name = "A"}),
                              Kw2TextChunk(DotText("t1", "x")), Kw2DocumentChunk(72, 100, 100),
                              Kw2TextChunk(DotText("t2", "y")), Kw2LayerChunk({.kind = 10, .name = "B"})})));
  EXPECT_EQ(Engine().GetWidth(), 600);
  EXPECT_EQ(Engine().GetDpi(), 350);
  // Layer A, the balloon layer made at the first text, and layer B; the second text joins the
  // balloon layer and adds none.
  ASSERT_EQ(Engine().GetLayerCount(), 3) << "the second header empties nothing";
  EXPECT_EQ(Layer(0).GetName(), "A");
  EXPECT_EQ(Layer(1).GetObjectCount(), 2) << "both texts on the one balloon layer";
  EXPECT_EQ(Layer(2).GetName(), "B");
}

// Blocks of every place a block can have against the target's tiles, at
// each depth: what lands is what a pixel-by-pixel copy clipped to the
// target gives, and nothing more.
template <class TTiles>
void CheckBlockPlacement(bool (*read)(std::span<const std::uint8_t>, TTiles&)) {
  using TTile = typename TTiles::Tile;
  struct TPlace {
    const char* what;
    int x, y, w, h;
  };
  // The target is 300 by 200. Of the block at 256, 128 only 44 columns and 72 rows land, and of
  // the one at -100, -100 the last 28 of each. The places off the grid spread one block over
  // several tiles.
  const TPlace places[] = {
      {"a whole tile inside", 128, 0, 128, 128},
      {"off the tile grid", 64, 32, 128, 128},
      {"over the right and bottom edges", 256, 128, 128, 128},
      {"before the top-left corner", -100, -100, 128, 128},
      {"wholly outside", 400, 0, 128, 128},
      {"a narrow block", 10, 150, 16, 8},
      {"a narrow block off the byte grid", 3, 5, 13, 7},
  };
  for (const TPlace& p : places) {
    SCOPED_TRACE(p.what);
    TTile block;
    block.Resize(p.w, p.h);
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        // Different steps for x and y make a swapped or shifted copy show. The low bit at 8 bits
        // and the top bit at 32 keep each block pixel from being 0, so a pixel that was not copied
        // cannot pass for one that was.
        const auto i = static_cast<std::uint32_t>(x * 31 + y * 17 + 5);
        if constexpr (TTiles::kIs1) block.SetPixel(x, y, i % 3 == 0);
        else if constexpr (TTiles::kIs8) block.SetPixel(x, y, static_cast<std::uint8_t>(i | 1));
        else block.SetPixel(x, y, 0x01000001u * i | 0x80000000u);
      }
    }
    // A second block on the same place wins: the first is all ones.
    TTile first;
    first.Resize(p.w, p.h);
    if constexpr (TTiles::kIs1) first.Fill(true);
    else first.Fill(0x7F);
    const auto firstBytes = internal::PixelBytes(first);
    const auto bytes = internal::PixelBytes(block);
    // Both blocks have the same position and size and differ only in their pixels, so the result
    // depends on the order in which they are applied.
    const TBytes stream = testing::Kw2Blocks(
        {.blockWidth = static_cast<std::uint32_t>(p.w), .blockHeight = static_cast<std::uint32_t>(p.h),
         .blocks = {TKw2Block{p.x, p.y, TBytes(firstBytes.begin(), firstBytes.end())},
                    TKw2Block{p.x, p.y, TBytes(bytes.begin(), bytes.end())}}});
    TTiles target;
    // Neither side is a multiple of 128, so the last tile column and row reach past the picture
    // and stray pixels would have somewhere to land.
    ASSERT_TRUE(target.Resize(300, 200));
    ASSERT_TRUE(read(stream, target));
    int placed = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 300; ++x) {
        const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
        // Outside the block the expected value is the zero of the pixel type, false for 1 bit, as
        // the target started empty.
        const auto want = inside ? block.GetPixel(x - p.x, y - p.y) : decltype(block.GetPixel(0, 0)){};
        ASSERT_EQ(target.GetPixel(x, y), want) << x << ", " << y;
        placed += inside ? 1 : 0;
      }
    }
    // Nothing past the target's edge inside its last tiles, and no tile
    // for a block that lands nowhere.
    if (p.x >= 300) {
      EXPECT_FALSE(target.HasAnyTile());
    }
    // This tile starts at 256, 128, so its column 44 is x = 300, the first one past the right
    // edge. Reading the tile itself reaches columns that the loop over the picture does not visit.
    // It may be null when no block touched it.
    if (const TTile* edge = target.GetTile(2, 1)) {
      for (int y = 0; y < 128; ++y) {
        for (int x = 300 - 256; x < 128; ++x) ASSERT_EQ(edge->GetPixel(x, y), decltype(edge->GetPixel(0, 0)){});
      }
    }
  }
}

TEST_F(CKWX2DecoderTest, BlocksLandClippedWhereverTheyLie) {
  {
    SCOPED_TRACE("1 bit");
    // The readers are passed as plain function pointers, so a stream is tested without chunks or a
    // decoder.
    CheckBlockPlacement<CImageTile1>(&CKWX2Decoder::ReadBlocks1);
  }
  {
    SCOPED_TRACE("8 bits");
    CheckBlockPlacement<CImageTile8>(&CKWX2Decoder::ReadBlocks8);
  }
  {
    SCOPED_TRACE("32 bits");
    CheckBlockPlacement<CImageTile32>(&CKWX2Decoder::ReadBlocks32);
  }
}

TEST_F(CKWX2DecoderTest, DamagedAndHostileFilesFailOrStopWithoutReadingPastTheirBytes) {
  CImageTile8 ink;
  PaintSeeded(ink, 130, 130);
  const TBytes good = Kw2BlocksOf(ink);
  const auto layer = [](TBytes blocks) {
    return Kw2LayerChunk({.kind = 11, .width = 130, .height = 130, .blocks = std::move(blocks)});
  };
  const auto withDocument = [](const std::vector<TBytes>& chunks) {
    std::vector<TBytes> all{Kw2DocumentChunk(600, 400, 300)};
    all.insert(all.end(), chunks.begin(), chunks.end());
    return MakeKw2(all);
  };
  // Starts from a stream with one full 8-bit block, 128 * 128 = 16384 bytes, and lets the case
  // change one thing in it, so that a refusal can be put down to that change.
  const auto stream = [](std::function<void(TKw2Stream&)> edit) {
    TKw2Stream s;
    s.blocks.push_back(TKw2Block{0, 0, TBytes(16384, 9)});
    edit(s);
    return testing::Kw2Blocks(s);
  };
  TBytes damagedZlib = good;
  // Flips bits in eight bytes, 36 to 43, and leaves everything before them alone, so the counts
  // and lengths still read as in the good stream and the fault shows up only on inflating.
  for (std::size_t i = 12 + 20 + 4; i < 12 + 20 + 12; ++i) damagedZlib[i] ^= 0x5A;
  TLegacyText longText = DotText("t", "abc");
  // The claimed length is far above the three characters that are really there.
  longText.textLength = 100000;
  struct TCase {
    const char* fault;
    TBytes file;
    bool decodes;
  };
  // Each file has one fault. The last two rows still decode: a chunk that claims more than the
  // file holds is treated like a file cut short, and a stream without blocks is an empty layer.
  const TCase cases[] = {
      {"a layer body shorter than its header", withDocument({Kw2Chunk(11, TBytes(100, 0))}), false},
      {"a text body shorter than its header", withDocument({Kw2Chunk(30, TBytes(600, 0))}), false},
      {"a document header cut inside its chunk", MakeKw2({Kw2Chunk(0, TBytes(300, 0))}), false},
      {"a text length longer than the body", withDocument({Kw2TextChunk(longText)}), false},
      {"a block's stored length past its stream",
       withDocument({layer(stream([](TKw2Stream& s) { s.blocks[0].storedLength = 0xFFFFFF00u; }))}), false},
      {"four billion blocks in a stream of one",
       withDocument({layer(stream([](TKw2Stream& s) { s.count = 0xFFFFFFFFu; }))}), false},
      {"a block width of 0", withDocument({layer(stream([](TKw2Stream& s) { s.blockWidth = 0; }))}), false},
      {"a block height of 129", withDocument({layer(stream([](TKw2Stream& s) { s.blockHeight = 129; }))}), false},
      {"damaged zlib data", withDocument({layer(damagedZlib)}), false},
      {"a block that inflates short of a block",
       withDocument({layer(stream([](TKw2Stream& s) { s.blocks[0].pixels.resize(100); }))}), false},
      {"a stream shorter than its head", withDocument({layer(TBytes(8, 0))}), false},
      {"a canvas of width 0", MakeKw2({Kw2DocumentChunk(600, 0, 300)}), false},
      {"a canvas past the side limit", MakeKw2({Kw2DocumentChunk(600, 40000, 300)}), false},
      {"a layer of height 0", withDocument({Kw2LayerChunk({.kind = 10, .width = 5, .height = 0})}), false},
      {"a layer 2^31 wide", withDocument({Kw2LayerChunk({.kind = 12, .width = 0x80000000u, .height = 4})}), false},
      {"a layer placed where no grid reaches",
       withDocument({Kw2LayerChunk({.kind = 10, .x = std::numeric_limits<std::int32_t>::min()})}), false},
      {"a text bitmap of 40000 rows",
       withDocument({Kw2TextChunk([] {
         TLegacyText t = DotText("t", "x");
         t.height = 40000;
         return t;
       }())}),
       false},
      {"no document header", MakeKw2({Kw2LayerChunk({.kind = 10})}), false},
      {"nothing after the file header", MakeKw2({}), false},
      {"a file header cut short", TBytes{'K', 'W', '2', ' ', 0, 0}, false},
      {"another tag", MakeKw2({Kw2DocumentChunk(600, 10, 10)}, "KW  "), false},
      {"a chunk longer than the file", withDocument({Kw2Chunk(10, TBytes(400, 0), 0x7FFFFFFF)}), true},
      {"an empty block stream", withDocument({layer(testing::Kw2Blocks({}))}), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    // A new document for each case, so that whatever a failed decode leaves behind cannot affect
    // the next one.
    testing::TTestDocument doc;
    testing::CAllocationWatch watch;
    CKWX2Decoder decoder(Write("hostile.kw2", c.file));
    EXPECT_EQ(decoder.Decode(doc.engine, nullptr, true, nullptr), c.decodes);
    // The bound is 8 MiB, while some of these files claim close to 4 GiB, so a buffer sized from
    // such a claim before it is checked would go over it.
    EXPECT_LT(watch.Largest(), std::size_t{8} << 20) << "no allocation follows a claimed size";
    CImage32 preview;
    int w = 0;
    int h = 0;
    // None of these files has a preview chunk, and asking the same decoder after a failed decode
    // must be harmless and give false.
    EXPECT_FALSE(decoder.DecodePreview(preview, w, h));
  }
  CKWX2Decoder missing(folder_ / "none.kw2");
  EXPECT_FALSE(missing.Decode(Engine(), nullptr, true, nullptr));
  // On Linux a folder can be opened for reading and fails only when read, so a successful open
  // does not prove there is a file.
  CKWX2Decoder folder(folder_.Path());
  EXPECT_FALSE(folder.Decode(Engine(), nullptr, true, nullptr));
}

TEST_F(CKWX2DecoderTest, APreviewPastTheOpenDialogsBudgetIsNotRead) {
  // At four bytes a pixel, 32760 by 32760 would take about 4 GiB. The block stream is empty, so
  // the file is tiny and the claimed size alone has to cause the refusal.
  const std::string path =
      Write("big.kw2", MakeKw2({Kw2DocumentChunk(600, 10, 10), Kw2PreviewChunk(32760, 32760, testing::Kw2Blocks({}))}));
  testing::CAllocationWatch watch;
  CImage32 preview;
  int w = 0;
  int h = 0;
  EXPECT_FALSE(DecodeKw2Preview(preview, path, w, h));
  // A limit of 1 MiB shows that the size is turned down before the picture is allocated, not after
  // a failed attempt.
  EXPECT_LT(watch.Largest(), std::size_t{1} << 20);
}

TEST_F(CKWX2DecoderTest, NamesAndSizesFromTheFileAreMadeSafe) {
  // The layer name and the text fields are put in one file, so both paths for names are covered by
  // a single decode.
  ExpectNamesAndSizesMadeSafe(MakeKw2({Kw2DocumentChunk(600, 100, 100),
                                       Kw2LayerChunk({.kind = 10, .name = UnendedLayerName()}),
                                       Kw2TextChunk(UnsafeText())}));
}

TEST_F(CKWX2DecoderTest, MemoryTooShortForAChunkIsToldAndFailsTheDecode) {
  // Real pixels, 240,000 bytes before packing, give the decode something to allocate for; an empty
  // layer would ask for much less.
  CImageTile32 colour;
  PaintSeeded(colour, 300, 200);
  ExpectMemoryShortToldAndFailed(MakeKw2(
      {Kw2DocumentChunk(600, 400, 300),
       Kw2LayerChunk({.kind = 12, .width = 300, .height = 200, .blocks = Kw2BlocksOf(colour)})}));
}

}  // namespace
}  // namespace tesk
