// The ".kwx" reader on files the test writer lays out: 1-bit layers whole
// or from a placed bitmap, image objects of both depths, text objects, the
// kinds that leave no trace, and damaged or hostile files, which fail or are
// cut where they stop making sense, never read past their bytes or allocate
// what they claim.
#include "docfile/CKestrawindDecoder.h"

#include "tests/docfile/LegacyDecoderFixture.h"
#include "tests/imageio/PatternFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::KwxChunk;
using testing::KwxImageChunk;
using testing::KwxRowsOf;
using testing::KwxTextChunk;
using testing::MakeKwx;
using testing::PaintSeeded;
using testing::Sjis;
using testing::TBytes;
using testing::TKwxImage;
using testing::TLegacyText;

// Hooks this reader into the shared fixture by overriding DecodeFile. Tests that need a document
// for each case, or the static helpers SplitLines and InflateToTile1, use CKestrawindDecoder
// directly.
class CKestrawindDecoderTest : public testing::CLegacyDecoderTest {
protected:
  bool DecodeFile(const std::string& path, CMangaEngine& engine, ProgressCallback progress) override {
    // A new decoder for each call, so nothing read from one file can carry over into the next
    // decode of the same test.
    CKestrawindDecoder decoder(path);
    return decoder.Decode(engine, nullptr, progress);
  }
};

// MakeKwx takes resolution, width and height in that order, so 350, 600, 400 must come back as the
// dpi, width and height of the engine. With no chunk to read, the document still has to hold one
// 1-bit layer, and that layer owns no tile.
TEST_F(CKestrawindDecoderTest, AFileHeaderAloneGivesOneEmptyLayerOnTheStoredCanvas) {
  ASSERT_TRUE(Decode(MakeKwx(350, 600, 400, {})));
  EXPECT_EQ(Engine().GetWidth(), 600);
  EXPECT_EQ(Engine().GetHeight(), 400);
  EXPECT_EQ(Engine().GetDpi(), 350);
  ASSERT_EQ(Engine().GetLayerCount(), 1);
  EXPECT_EQ(Layer(0).kind, kLayerKind1);
  EXPECT_FALSE(Layer(0).pixels1.HasAnyTile());
}

TEST_F(CKestrawindDecoderTest, OneBitLayersTakeTheirRowsFlagsAndColourKind) {
  struct TCase {
    const char* what;
    std::uint32_t colourKind;
    std::uint32_t colour;
    std::uint8_t mode;
  };
  // Colour kind 1 changes the colour and keeps the mode, while kind 2 changes the mode and keeps
  // black. The value 7 shows that an unknown number falls back to black in normal mode and does
  // not fail the decode.
  const TCase cases[] = {
      {"colour kind 0 keeps black", 0, 0xFF000000u, kLayerModeNormal},
      {"colour kind 1: white", 1, 0xFFFFFFFFu, kLayerModeNormal},
      {"colour kind 2: inverse, the colour kept", 2, 0xFF000000u, kLayerModeInverse},
      {"another colour kind changes nothing", 7, 0xFF000000u, kLayerModeNormal},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImageTile1 bits;
    PaintSeeded(bits, 300, 260);
    // The offsets -128 and 128 are multiples of the 128 grid, so they must come back unchanged
    // below. The placed bitmap test uses offsets off the grid. visible 0 and locked 1 are opposite
    // values, so swapping the two flags would show.
    const TKwxImage layer{.kind = 0, .name = Sjis("線画"), .width = 300, .height = 260, .x = -128, .y = 128,
                          .visible = 0, .colourKind = c.colourKind, .locked = 1, .rows = KwxRowsOf(bits)};
    // At one bit a pixel an 8 x 8 layer takes 8 bytes, here all zero. It is there to give the
    // painted layer a neighbour, so that the order of the two can be checked.
    const TKwxImage above{.kind = 0, .name = "top", .width = 8, .height = 8, .rows = TBytes(8, 0)};
    ASSERT_TRUE(Decode(MakeKwx(600, 400, 300, {KwxImageChunk(layer), KwxImageChunk(above)})));
    ASSERT_EQ(Engine().GetLayerCount(), 2);
    EXPECT_EQ(Layer(1).GetName(), "top") << "the file's order is bottom to top";
    const CMangaLayer& l = Layer(0);
    ASSERT_EQ(l.kind, kLayerKind1);
    EXPECT_EQ(l.GetName(), Sjis("線画"));
    EXPECT_FALSE(l.prop.visible);
    EXPECT_TRUE(l.prop.locked);
    EXPECT_EQ(l.prop.ofsx, -128);
    EXPECT_EQ(l.prop.ofsy, 128);
    EXPECT_EQ(l.prop.color, c.colour);
    EXPECT_EQ(l.prop.mode, c.mode);
    testing::ExpectSamePixels(l.pixels1, bits);
    EXPECT_NE(l.mipmap1.GetLevel(1), nullptr) << "the reduced copies are made";
  }
}

// Two offsets add up here: the bitmap lies at (30, 40) inside a 600 x 400 layer image, which
// itself lies at (40, -20) on the canvas. Bitmap pixel (0, 0) therefore belongs at canvas (70,
// 20).
TEST_F(CKestrawindDecoderTest, APlacedBitmapLandsInsideItsLayerImage) {
  CImageTile1 bitmap;
  PaintSeeded(bitmap, 100, 50);
  const TKwxImage placed{.kind = 5, .name = "placed", .width = 600, .height = 400, .bitmapWidth = 100,
                         .bitmapHeight = 50, .bitmapX = 30, .bitmapY = 40, .x = 40, .y = -20, .visible = 1,
                         .colourKind = 1, .rows = KwxRowsOf(bitmap)};
  ASSERT_TRUE(Decode(MakeKwx(600, 800, 600, {KwxImageChunk(placed)})));
  ASSERT_EQ(Engine().GetLayerCount(), 1);
  const CMangaLayer& l = Layer(0);
  EXPECT_EQ(l.GetName(), "placed");
  EXPECT_EQ(l.prop.color, 0xFFFFFFFFu) << "this kind's colour kind field";
  EXPECT_EQ(l.prop.ofsx % 128, 0) << "re-based onto the grid";
  // Counts the pixels expected to be set. Without the check after the loops, a blank bitmap and a
  // blank layer would agree everywhere and the test would prove nothing.
  int inked = 0;
  // Walks the whole layer image and not just the bitmap's 100 x 50 area, so a stray pixel outside
  // that area fails as well.
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 600; ++x) {
      // Canvas (40 + x, -20 + y) holds pixel (x, y) of the layer image.
      const bool in = x >= 30 && x < 130 && y >= 40 && y < 90;
      // The test of the area comes first, so the bitmap is read only at x 0 to 99 and y 0 to 49.
      const bool want = in && bitmap.GetPixel(x - 30, y - 40);
      // The layer's own offset is taken off the canvas position because re-basing may move it. If
      // ofsy were -128, canvas row -20 would be row 108 of the layer's pixels.
      ASSERT_EQ(l.pixels1.GetPixel(40 + x - l.prop.ofsx, -20 + y - l.prop.ofsy), want) << x << ", " << y;
      inked += want ? 1 : 0;
    }
  }
  EXPECT_GT(inked, 100);
}

// Kinds 1, 8 and 7 each become a vector layer holding a single image object. Kinds 1 and 8 carry
// the same 32-bit rows and differ in blend mode, while kind 7 carries 8-bit rows.
TEST_F(CKestrawindDecoderTest, ImagesBecomeObjectsOnVectorLayersOfTheirOwn) {
  CImageTile32 colour;
  PaintSeeded(colour, 150, 140);
  TBytes rows = KwxRowsOf(colour);
  // A pixel takes 4 bytes with alpha last, so starting at 3 and stepping by 8 changes the alpha of
  // every second pixel. The others keep their painted alpha, and the reader has to make both sorts
  // opaque.
  for (std::size_t i = 3; i < rows.size(); i += 8) rows[i] = 0x10;  // alpha the reader makes opaque
  CImageTile8 ink;
  PaintSeeded(ink, 130, 20);
  // The first opacity, 0x1C8, does not fit in a byte. The layer is expected to keep the low byte,
  // 0xC8 or 200, and not to clamp to 255.
  const TBytes file = MakeKwx(
      600, 400, 300,
      {KwxImageChunk({.kind = 1, .name = "colour", .width = 150, .height = 140, .x = 20, .y = 30, .dpi = 300,
                      .opacity = 0x1C8, .visible = 0, .locked = 1, .rows = rows}),
       KwxImageChunk({.kind = 8, .name = "multiply", .width = 150, .height = 140, .dpi = 1200, .opacity = 90,
                      .visible = 1, .rows = rows}),
       KwxImageChunk({.kind = 7, .name = "ink", .width = 130, .height = 20, .x = -5, .y = 7, .dpi = 0,
                      .opacity = 255, .visible = 0, .locked = 1, .rows = KwxRowsOf(ink)})});
  ASSERT_TRUE(Decode(file));
  ASSERT_EQ(Engine().GetLayerCount(), 3);

  struct TCase {
    const char* what;
    std::uint8_t mode;
    std::uint8_t alpha;
    bool visible;
    bool locked;
    int dpi;
    // The last two numbers are width and height, not the right and bottom edges: the first image
    // at (20, 30) is expected as 20, 30, 150, 140.
    NRECT bounds;
    int bpp;
  };
  const TCase cases[] = {
      {"colour", kLayerModeNormal, 0xC8, false, true, 300, NRECT(20, 30, 150, 140), 32},
      {"multiply", kLayerModeMultiply, 90, true, false, 1200, NRECT(0, 0, 150, 140), 32},
      // A resolution of 0 is the document's, never an object of 0 dpi.
      {"ink", kLayerModeNormal, 255, false, true, 600, NRECT(-5, 7, 130, 20), 8},
  };
  // The rows stand in the order of the chunks in the file, so one index serves both the expected
  // values and the layer.
  for (int i = 0; i < 3; ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.what);
    CMangaLayer& layer = Layer(i);
    ASSERT_EQ(layer.kind, kLayerKindVector);
    EXPECT_EQ(layer.GetName(), c.what);
    EXPECT_EQ(layer.prop.mode, c.mode);
    EXPECT_EQ(layer.prop.alpha, c.alpha);
    EXPECT_EQ(layer.prop.visible, c.visible);
    EXPECT_EQ(layer.prop.locked, c.locked);
    ASSERT_EQ(layer.GetObjectCount(), 1);
    const CMangaVector& o = Object(layer, 0);
    EXPECT_EQ(o.prop.kind, kVectorKindImage);
    EXPECT_EQ(o.prop.name, c.what);
    EXPECT_EQ(o.prop.dpi, c.dpi);
    EXPECT_EQ(o.bounds, c.bounds);
    ASSERT_EQ(o.bpp, c.bpp);
    if (c.bpp == 8) {
      testing::ExpectSamePixels(o.image8, ink);
      // An 8-bit object keeps its pixels in image8, so the 32-bit comparison below does not apply
      // to it.
      continue;
    }
    for (int y = 0; y < 140; ++y) {
      for (int x = 0; x < 150; ++x) {
        // The colour bytes must match exactly, so a reader that multiplied them by the old alpha,
        // or blended them onto white, would fail here.
        ASSERT_EQ(o.image32.GetPixel(x, y), colour.GetPixel(x, y) | 0xFF000000u) << "opaque: " << x << ", " << y;
      }
    }
  }
}

TEST_F(CKestrawindDecoderTest, TextObjectsGoNewestFirstWithEveryInnerLine) {
  TLegacyText first = DotText(Sjis("一"), "a\n\nb");
  Style(first, Sjis("ＭＳ 明朝"));
  TLegacyText second = DotText(Sjis("二"), "a\n");
  second.italic = 1;
  const TLegacyText third = DotText(Sjis("三"), "a\nb\n\n");
  // The third text comes after the layer "above" in the file, yet it has to join the other two on
  // the one balloon layer between "below" and "above".
  ASSERT_TRUE(Decode(MakeKwx(600, 400, 300,
                             {KwxImageChunk({.kind = 0, .name = "below", .width = 8, .height = 8}),
                              KwxTextChunk(first), KwxTextChunk(second),
                              KwxImageChunk({.kind = 0, .name = "above", .width = 8, .height = 8}),
                              KwxTextChunk(third)})));
  CMangaLayer& balloon = ExpectTheBalloonLayerBetween();
  // The newest text takes index 0, so the objects run against the file's order: index 2 is the
  // first text, 1 the second and 0 the third.
  ASSERT_EQ(balloon.GetObjectCount(), 3);
  // Pieces between two line feeds stay, even empty; an empty last one goes.
  EXPECT_EQ(Object(balloon, 2).text.lines, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Object(balloon, 1).text.lines, (std::vector<std::string>{"a"}));
  // "a\nb\n\n" splits into "a", "b", "" and a last "". Only the last piece is dropped, so one
  // empty line remains.
  EXPECT_EQ(Object(balloon, 0).text.lines, (std::vector<std::string>{"a", "b", ""}));

  ExpectStyled(Object(balloon, 2), Sjis("ＭＳ 明朝"));
  EXPECT_TRUE(Object(balloon, 1).text.italic);

  // The list starts with an entry in it, so a split that appended would give four lines. The
  // returned number is the count of lines, 3.
  std::vector<std::string> lines{"old"};
  EXPECT_EQ(CKestrawindDecoder::SplitLines("x\n\ny", lines), 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"x", "", "y"})) << "the list is emptied first";
}

TEST_F(CKestrawindDecoderTest, KindsTheDocumentDoesNotShowLeaveNoTraceAndOnlyTheNoteGoesUncounted) {
  CImageTile1 bits;
  PaintSeeded(bits, 20, 10);
  // The body is 24 bytes of one filler value. A reader that did not step over it by the chunk's
  // stated length would take filler for the next chunk header and miss the layer "only".
  const TBytes unknown = KwxChunk(42, TBytes(24, 0x37));
  testing::CProgressRecorder progress;
  ASSERT_TRUE(Decode(MakeKwx(600, 400, 300,
                             {KwxImageChunk({.kind = 3, .width = 20, .height = 10, .rows = KwxRowsOf(bits)}),
                              KwxImageChunk({.kind = 4}),
                              KwxImageChunk({.kind = 6, .width = 20, .height = 10, .rows = KwxRowsOf(bits)}),
                              unknown, KwxImageChunk({.kind = 0, .name = "only", .width = 8, .height = 8})},
                             2, 3),
                     progress.Callback()));
  ASSERT_EQ(Engine().GetLayerCount(), 1);
  EXPECT_EQ(Layer(0).GetName(), "only") << "every chunk before it was passed over whole";
  // Set against the five chunks in order, the count stands still at the second and fourth calls,
  // where kinds 4 and 42 lie. Kinds 3 and 6 raise it although they give no layer. The total stays
  // 5 throughout.
  EXPECT_EQ(progress.Counts(), (std::vector<std::pair<int, int>>{{1, 5}, {1, 5}, {2, 5}, {2, 5}, {3, 5}}));
}

TEST_F(CKestrawindDecoderTest, AFileCutShortKeepsWhatWasReadBeforeTheCut) {
  CImageTile32 colour;
  PaintSeeded(colour, 300, 200);
  const TBytes last =
      KwxImageChunk({.kind = 1, .name = "cut", .width = 300, .height = 200, .rows = KwxRowsOf(colour)});
  // The cuts fall at different depths of the last chunk: 5 is inside its 16-byte header, 16 is
  // right after it, 200 is among the image's fields, and the last leaves a single byte out. The
  // layer "kept" has to survive each of them.
  ExpectCutShortKeepsWhatCameBefore(
      MakeKwx(600, 400, 300, {KwxImageChunk({.kind = 0, .name = "kept", .width = 8, .height = 8})}), last,
      {std::size_t{5}, std::size_t{16}, std::size_t{200}, last.size() - 1});
}

TEST_F(CKestrawindDecoderTest, TheDocumentsCapacitiesDropWhatPassesThem) {
  std::vector<TBytes> chunks;
  // One layer more than the document can hold, each named by its index so that the dropped one can
  // be told apart. The text added afterwards would need a balloon layer, for which no room is
  // left.
  for (int i = 0; i < kMaxLayers + 1; ++i) chunks.push_back(KwxImageChunk({.kind = 0, .name = std::to_string(i)}));
  chunks.push_back(KwxTextChunk(DotText("late", "x")));
  ExpectTheLayerCapacityKept(MakeKwx(600, 40, 30, chunks));
}

TEST_F(CKestrawindDecoderTest, DamagedAndHostileFilesFailOrStopWithoutReadingPastTheirBytes) {
  CImageTile32 colour;
  PaintSeeded(colour, 130, 130);
  const TBytes rows = KwxRowsOf(colour);
  // Starts from a sound 130 x 130 image chunk and lets the caller change a copy, so each case
  // differs from a good file only in what its edit touches.
  const auto image = [&rows](auto edit) {
    TKwxImage i{.kind = 1, .width = 130, .height = 130, .rows = rows};
    edit(i);
    return KwxImageChunk(i);
  };
  TBytes damagedZlib = image([](TKwxImage&) {});
  // Skips the 16-byte chunk header, the 308 bytes after it and 4 more, then changes 8 bytes. XOR
  // with a nonzero value is certain to change each one, whatever was there.
  for (std::size_t i = 16 + 308 + 4; i < 16 + 308 + 12; ++i) damagedZlib[i] ^= 0x5A;
  struct TCase {
    const char* fault;
    TBytes file;
    bool decodes;
    int layers;  // after a decode that succeeds
  };
  // Two outcomes are told apart. A chunk that lies within the file but contradicts itself fails
  // the decode. A length that runs past the end of the file is treated as a cut, and the layer
  // before it is kept. An inflated length that is merely too large, or an image with no stored
  // data, still gives a layer.
  const TCase cases[] = {
      {"an inflated length of 0xFFFFFFFF", MakeKwx(600, 400, 300, {image([](TKwxImage& i) {
         i.inflatedLength = 0xFFFFFFFFu;
       })}),
       true, 1},
      {"an inflated length short of the rows",
       MakeKwx(600, 400, 300, {image([](TKwxImage& i) { i.inflatedLength = 130 * 130 * 4 - 1; })}), false, 0},
      {"rows that inflate short of the image",
       MakeKwx(600, 400, 300, {image([](TKwxImage& i) { i.rows.resize(i.rows.size() - 4); i.inflatedLength = 130 * 130 * 4; })}),
       false, 0},
      {"damaged zlib data", MakeKwx(600, 400, 300, {damagedZlib}), false, 0},
      {"width x height x 4 past 32 bits from a few stored bytes",
       MakeKwx(600, 400, 300, {image([](TKwxImage& i) {
         // The stored rows still inflate to the 67,600 bytes of a 130 x 130 image, so they cannot
         // fill an image of this size. The decode has to fail without first making room for it.
         i.width = 32760;
         i.height = 32760;
         i.inflatedLength = 0xFFFFFFFFu;
       })}),
       false, 0},
      {"a 1-bit layer past the side limit",
       MakeKwx(600, 400, 300, {KwxImageChunk({.kind = 0, .width = 40000, .height = 2, .rows = TBytes(10, 1)})}),
       false, 0},
      {"a placed bitmap of height 0",
       MakeKwx(600, 400, 300, {KwxImageChunk({.kind = 5, .width = 50, .height = 50, .bitmapHeight = 0})}), false, 0},
      {"a layer placed where no grid reaches",
       MakeKwx(600, 400, 300, {KwxImageChunk({.kind = 0, .x = std::numeric_limits<std::int32_t>::min()})}), false,
       0},
      {"a chunk of another kind shorter than its header", MakeKwx(600, 400, 300, {KwxChunk(42, {}, 15)}), false, 0},
      {"a chunk of another kind longer than the file",
       MakeKwx(600, 400, 300, {KwxImageChunk({.kind = 0}), KwxChunk(42, TBytes(40, 0), 0x7FFFFFFF)}), true, 1},
      {"a stored length past the end of the file", MakeKwx(600, 400, 300, {KwxImageChunk({.kind = 0}), image([](TKwxImage& i) {
         // Added in 32 bits to an offset of 256 or more, this length wraps round to a small
         // number. The bound therefore has to be checked in a way that cannot wrap.
         i.storedLength = 0xFFFFFF00u;
       })}),
       true, 1},
      {"a text length past the end of the file",
       MakeKwx(600, 400, 300, {KwxImageChunk({.kind = 0}), [] {
                                 TBytes t = KwxTextChunk(DotText("t", "abc"));
                                 // Overwrites the text's length field, 564 bytes past the 16-byte
                                 // chunk header. The chunk's own length stays right, so only a
                                 // check of the inner length can catch it.
                                 testing::Set32(t, 16 + 564, 0xFFFFFFF0u);
                                 return t;
                               }()}),
       true, 1},
      {"no stored data: an empty image", MakeKwx(600, 400, 300, {image([](TKwxImage& i) {
         i.rows.clear();
         i.inflatedLength = 130 * 130 * 4;
       })}),
       true, 1},
      {"a canvas of width 0", MakeKwx(600, 0, 300, {}), false, 0},
      {"a canvas past the side limit", MakeKwx(600, 400, 40000, {}), false, 0},
      {"another tag", MakeKwx(600, 400, 300, {}, 0, 0, "KW2 "), false, 0},
      {"a file header cut short", TBytes{'K', 'W', ' ', ' ', 0, 0}, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    // Each case gets its own document, so layers left by one decode cannot be counted in the next.
    testing::TTestDocument doc;
    testing::CAllocationWatch watch;
    CKestrawindDecoder decoder(Write("hostile.kwx", c.file));
    const bool decoded = decoder.Decode(doc.engine, nullptr, nullptr);
    EXPECT_EQ(decoded, c.decodes);
    // The limit is 8 MiB. Sound images here take 67,600 bytes, while the claimed lengths come near
    // 4 GiB, so a buffer sized by a claim would go far over it.
    EXPECT_LT(watch.Largest(), std::size_t{8} << 20) << "no allocation follows a claimed size";
    if (decoded) {
      EXPECT_EQ(doc.engine.GetLayerCount(), c.layers);
    }
  }
  CKestrawindDecoder missing(folder_ / "none.kwx");
  EXPECT_FALSE(missing.Decode(Engine(), nullptr, nullptr));
}

TEST_F(CKestrawindDecoderTest, OneBitRowsInflateOnlyWhenTheyAllCome) {
  CImageTile1 bits;
  PaintSeeded(bits, 130, 9);
  const TBytes rows = KwxRowsOf(bits);
  // Stored once and shared by the cases, so they differ only in the claimed length or in how much
  // of the data is handed over.
  const TBytes stored = testing::Deflate(rows);
  const auto size = static_cast<std::uint32_t>(rows.size());
  struct TCase {
    const char* what;
    TBytes data;
    std::uint32_t inflated;
    bool read;
    bool pixels;  // the target holds the rows
  };
  // A claim above the real size is accepted, but one byte below it is refused. No data at all
  // counts as read and leaves the target blank. The cut takes 6 bytes, more than the 4-byte
  // checksum that ends a zlib stream, so compressed data is lost too.
  const TCase cases[] = {
      {"the rows", stored, size, true, true},
      {"an inflated length larger than the rows", stored, 0xFFFFFFFFu, true, true},
      {"an inflated length one byte short", stored, size - 1, false, false},
      {"no data", {}, size, true, false},
      {"data cut short", TBytes(stored.begin(), stored.end() - 6), size, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImageTile1 target;
    // The target is given its size first, since the call receives only the data and the claimed
    // length, neither of which tells the width or height.
    ASSERT_TRUE(target.Resize(130, 9));
    EXPECT_EQ(CKestrawindDecoder::InflateToTile1(c.data, c.inflated, target), c.read);
    if (c.pixels) {
      testing::ExpectSamePixels(target, bits);
    } else if (c.data.empty()) {
      // After a refused read the target's pixels are left unchecked: only the return value counts
      // then.
      EXPECT_FALSE(target.HasAnyTile());
    }
  }
}

TEST_F(CKestrawindDecoderTest, NamesAndSizesFromTheFileAreMadeSafe) {
  // The base fixture supplies both the awkward values and the results expected of them. This test
  // only lays them out as a layer chunk and a text chunk.
  ExpectNamesAndSizesMadeSafe(MakeKwx(
      600, 100, 100, {KwxImageChunk({.kind = 0, .name = UnendedLayerName()}), KwxTextChunk(UnsafeText())}));
}

TEST_F(CKestrawindDecoderTest, MemoryTooShortForAChunkIsToldAndFailsTheDecode) {
  CImageTile32 colour;
  PaintSeeded(colour, 300, 200);
  // Running out of memory is not handled like a cut file: the decode must fail and not return a
  // shortened document as if it were whole. The image needs 240,000 bytes at 4 bytes a pixel.
  ExpectMemoryShortToldAndFailed(
      MakeKwx(600, 400, 300, {KwxImageChunk({.kind = 1, .width = 300, .height = 200, .rows = KwxRowsOf(colour)})}));
}

}  // namespace
}  // namespace tesk
