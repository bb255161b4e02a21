// Compositing: the fixture document with every layer kind through the plain
// and tiled compositors, clipping groups and masks, drafts, halftones,
// colour replacement, "over" against an independent reference, the busy
// rule of the whole-canvas compositors, the eyedropper and IsClippingBase.
#include "engine/CMangaEngine.h"

#include "engine/BusyFlag.h"
#include "engine/CompositeBlends.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/RowKernels.h"
#include "platform/testing/CManualClock.h"
#include "tests/engine/CompositeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace tesk {
namespace {

using testing::AddBox;
using testing::AddTestLayer;

constexpr int kW = 300;  // three tile columns
// 300 is not a multiple of 256, so the second strip is a partial one of 300 - 256 = 44 rows.
constexpr int kH = 300;  // two strips

void FillRect32(CImageTile32& image, int x, int y, int w, int h, std::uint32_t color) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) image.SetPixel(i, j, color);
}
void FillRect8(CImageTile8& image, int x, int y, int w, int h, std::uint8_t value) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) image.SetPixel(i, j, value);
}
// With checker set, the pixels whose image coordinates have an odd sum are set and the others are
// cleared: (151, 150) is set, (150, 150) is not. Tests that sample a dot pattern depend on this
// parity.
void FillRect1(CImageTile1& image, int x, int y, int w, int h, bool checker) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) image.SetPixel(i, j, !checker || ((i + j) & 1) != 0);
}

// Both overloads return the words row by row, pixel (x, y) at y * width + x, so a plain and a
// tiled image of the same size can be compared directly as vectors.
std::vector<std::uint32_t> PixelsOf(const CImage32& image) {
  return {image.Pixels().begin(), image.Pixels().end()};
}

std::vector<std::uint32_t> PixelsOf(const CImageTile32& image) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) out.push_back(image.GetPixel(x, y));
  return out;
}

// Gives each test a fresh 300 x 300 engine without layers. Tests either call BuildFixture for the
// full document or add the few layers they need, then composite and compare pixels. The layer
// pointers let a test toggle one contribution and composite again.
class CompositeTest : public ::testing::Test {
protected:
  CompositeTest() { engine.Reset(kW, kH); }

  // Every layer kind, a clipping group over a visible base (with both mask
  // types), one over a hidden base, a draft layer, a halftone layer, a
  // vector layer and an overlay in the second tile column.
  void BuildFixture() {
    // The offset puts the paper on canvas columns 7 to 286 and rows -3 to 286, so the top is cut
    // off and a border of bare background stays at the left, right and bottom.
    CMangaLayer* paper = AddTestLayer(engine, kLayerKind32, 280, 290, 7, -3);
    FillRect32(paper->pixels32, 0, 0, 280, 290, 0xFFF0E0D0);
    // SetPixel replaces the stored word, so this box makes the paper itself half transparent there
    // instead of tinting it.
    FillRect32(paper->pixels32, 40, 40, 60, 200, 0x80336699);

    CMangaLayer* ink1 = AddTestLayer(engine, kLayerKind1, 200, 200, 20, 30);
    ink1->prop.color = 0xFFCC2020;
    ink1->prop.mode = kLayerModeMultiply;
    // On the canvas this checker covers columns 30 to 179 and rows 40 to 159, partly under the
    // clipping group.
    FillRect1(ink1->pixels1, 10, 10, 150, 120, true);

    halftone = AddTestLayer(engine, kLayerKind8, 300, 300);
    halftone->prop.color = 0xFF000000;
    // The layer carries both an 8-bit grey value and 1-bit dots over the same box; the
    // grayHalftone option decides which of the two reaches the canvas.
    halftone->SetHalftone(1, 60, true);
    FillRect8(halftone->pixels8, 150, 150, 100, 100, 100);
    FillRect1(halftone->pixels1, 150, 150, 100, 100, true);  // the dots, as the screen would put them

    base = AddTestLayer(engine, kLayerKind32, 300, 300);
    // The base covers columns and rows 60 to 179. The clip and mask boxes below are placed
    // relative to these edges, so moving it also moves the sample points that the tests rely on.
    FillRect32(base->pixels32, 60, 60, 120, 120, 0xFF20A040);
    base->prop.alpha = 200;
    clip = AddTestLayer(engine, kLayerKind8, 300, 300);
    clip->prop.clipping = true;
    clip->prop.color = 0xFF1030F0;
    // Rows 100 to 139 over the full width: the band runs past the base on both sides, which makes
    // paint outside the base detectable.
    FillRect8(clip->pixels8, 0, 100, 300, 40, 255);
    CMangaLayer* mask0 = AddTestLayer(engine, kLayerKind1, 300, 300);
    mask0->prop.masking = true;
    // A solid 20 x 20 block at (70, 70) inside the base; with mask type 0 the group disappears
    // under it.
    FillRect1(mask0->pixels1, 70, 70, 20, 20, false);
    CMangaLayer* mask1 = AddTestLayer(engine, kLayerKind8, 300, 300);
    mask1->prop.masking = true;
    mask1->prop.maskingType = 1;
    // Coverage ends at row 174 while the base goes on to row 179, so rows 175 to 179 of the base
    // have no type 1 coverage and must be erased.
    FillRect8(mask1->pixels8, 50, 50, 140, 125, 255);

    CMangaLayer* vector = AddTestLayer(engine, kLayerKindVector, 0, 0);
    AddBox(*vector, 130, 5, 290, 30, 0xFF884400);
    // The hidden object is opaque white and covers the whole canvas, so drawing it by mistake
    // would change nearly everything.
    AddBox(*vector, 0, 0, 300, 300, 0xFFFFFFFF, false);

    hiddenBase = AddTestLayer(engine, kLayerKind32, 300, 300);
    hiddenBase->prop.visible = false;
    FillRect32(hiddenBase->pixels32, 200, 0, 100, 300, 0xFF000000);
    hiddenClip = AddTestLayer(engine, kLayerKind32, 300, 300);
    hiddenClip->prop.clipping = true;
    // Opaque magenta over the full canvas, so any leak from the group of the hidden base is
    // visible in every comparison.
    FillRect32(hiddenClip->pixels32, 0, 0, 300, 300, 0xFFFF00FF);

    CMangaLayer* plain = AddTestLayer(engine, kLayerKind32, 100, 100, 190, 190);
    FillRect32(plain->pixels32, 0, 0, 100, 100, 0x60FFFF00);

    draft = AddTestLayer(engine, kLayerKind32, 300, 300);
    draft->prop.draft = true;
    // Rows 250 to 279 cross the strip border at row 256, so drafts are composited in both strips.
    FillRect32(draft->pixels32, 10, 250, 280, 30, 0xFF00FFFF);

    COverlayImage* overlay = engine.AddOverlay();
    overlay->image.Resize(40, 40);
    FillRect32(overlay->image, 0, 0, 40, 40, 0xC0402080);
    // Places the overlay on columns 150 to 189 and rows 200 to 239.
    overlay->SetPosition(150, 200);
  }

  // The whole canvas through plain strips of 256 rows.
  std::vector<std::uint32_t> Plain(const TCompositeOption& options) {
    // The check is EXPECT_TRUE because the fatal ASSERT macros need a function that returns void,
    // and this one returns the pixels. A failed composite is reported and the comparison still
    // runs.
    CImage32 target(kW, kH);
    EXPECT_TRUE(engine.CompositeToPlainImage32(target, options, nullptr));
    return PixelsOf(target);
  }

  // Declared before the engine, which is given its address: members are destroyed in reverse
  // order, so the system outlives the engine.
  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
  // These stay null until BuildFixture has run; a test that toggles a layer through them has to
  // call it first.
  CMangaLayer* halftone = nullptr;
  CMangaLayer* base = nullptr;
  CMangaLayer* clip = nullptr;
  CMangaLayer* hiddenBase = nullptr;
  CMangaLayer* hiddenClip = nullptr;
  CMangaLayer* draft = nullptr;
};

// Composites the fixture under five option sets. In each, the plain whole canvas is the reference
// for the tiled whole canvas, and a tiled strip is compared with a plain strip made from the same
// index and options.
TEST_F(CompositeTest, PlainAndTiledCompositorsGiveTheSamePixels) {
  BuildFixture();
  struct Row {
    TCompositeOption options;
    const char* name;
  };
  std::vector<Row> rows(5);
  rows[0].name = "defaults";
  rows[1].options.includeDraft = true;
  rows[1].name = "drafts";
  rows[2].options.grayHalftone = true;
  rows[2].options.background = 0;
  rows[2].name = "grey halftone on transparency";
  rows[3].options.forceMono = true;
  rows[3].name = "monochrome";
  rows[4].options.forceBlack = true;
  rows[4].options.includeDraft = true;
  rows[4].name = "black";
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<std::uint32_t> plain = Plain(row.options);
    CImageTile32 tiled;
    ASSERT_TRUE(tiled.Resize(kW, kH));
    ASSERT_TRUE(engine.CompositeToImage32(tiled, row.options, 0, kH, nullptr));
    EXPECT_EQ(PixelsOf(tiled), plain) << "tiled whole-canvas compositor";
    CImageTile32 strip;
    // Both strips are 128 rows high and get the same index and last argument, so they must pick
    // the same part of the document. This compares the two strip functions directly, without the
    // whole-canvas code.
    ASSERT_TRUE(strip.Resize(kW, 128));
    engine.CompositeStripToTiles(strip, row.options, 1, 0);
    CImage32 plainStrip(kW, 128);
    engine.CompositeStrip(plainStrip, row.options, 1, 0);
    EXPECT_EQ(PixelsOf(strip), PixelsOf(plainStrip)) << "strip twins";
  }
}

// Proves that the fixture's layers have a visible effect, so that equal results elsewhere are not
// equal by accident. Layers are hidden one at a time and shown again before the next check, since
// later checks reuse the same document.
TEST_F(CompositeTest, FixtureHoldsWhatEachLayerContributes) {
  BuildFixture();
  const TCompositeOption defaults;
  const std::vector<std::uint32_t> normal = Plain(defaults);
  const auto at = [](const std::vector<std::uint32_t>& p, int x, int y) { return p[y * kW + x]; };

  // A group over a hidden base adds nothing, even with its clipping layer visible.
  hiddenClip->prop.visible = false;
  // normal was made with the magenta clipping layer visible; hiding it must give identical pixels,
  // which shows that it had added nothing.
  EXPECT_EQ(Plain(defaults), normal) << "the group of a hidden base reached the canvas";
  hiddenClip->prop.visible = true;

  // Drafts appear only when asked for.
  draft->prop.visible = false;
  EXPECT_EQ(Plain(defaults), normal) << "a draft layer was drawn without includeDraft";
  draft->prop.visible = true;
  TCompositeOption drafts;
  drafts.includeDraft = true;
  // (20, 260) lies in the opaque draft box, so with drafts included the box colour comes through
  // unchanged.
  EXPECT_EQ(at(Plain(drafts), 20, 260), 0xFF00FFFFu);
  EXPECT_NE(at(normal, 20, 260), 0xFF00FFFFu);

  // Without its (visible) base nothing of the first group shows: the reference.
  base->prop.visible = false;
  // A pixel equal in normal and noGroup got nothing from the group. The pair (120, 120) and (120,
  // 80) below both lie on the base over plain paper and between the ink dots, but only the first
  // is in the clip's rows 100 to 139, so the clip explains their difference.
  const std::vector<std::uint32_t> noGroup = Plain(defaults);
  base->prop.visible = true;
  // The clipping layer paints only where its base has alpha.
  EXPECT_NE(at(normal, 120, 120), at(normal, 120, 80)) << "clip did not paint on its base";
  // (250, 120) is in the clip's band but right of the base's last column, 179.
  EXPECT_EQ(at(normal, 250, 120), at(noGroup, 250, 120)) << "clip painted outside its base";
  // Mask type 0 erases the group where it has coverage, type 1 where it has none.
  EXPECT_EQ(at(normal, 75, 75), at(noGroup, 75, 75)) << "mask type 0 did not erase the group";
  // Row 177 is still on the base but below the mask's last row, 174; row 170, checked next, is
  // inside both.
  EXPECT_EQ(at(normal, 100, 177), at(noGroup, 100, 177)) << "mask type 1 did not erase where it is empty";
  EXPECT_NE(at(normal, 100, 170), at(noGroup, 100, 170)) << "mask type 1 erased where it covers";

  // The halftone layer shows its dots, or its grey with grayHalftone.
  TCompositeOption gray;
  gray.grayHalftone = true;
  const std::vector<std::uint32_t> grey = Plain(gray);
  // Inside the halftone box 200 + 201 is odd, so that pixel carries a dot, while 201 + 201 is even
  // and has none. With grayHalftone both take the same grey value of 100.
  EXPECT_NE(at(normal, 200, 201), at(normal, 201, 201)) << "no dot pattern";
  EXPECT_EQ(at(grey, 200, 201), at(grey, 201, 201)) << "grey values should be even";

  // The vector layer's visible object shows; the hidden white one does not.
  EXPECT_EQ(at(normal, 200, 10), 0xFF884400u);
  // The paper covers (10, 10) with an opaque colour that is not white, so white there could come
  // from the hidden object.
  EXPECT_NE(at(normal, 10, 10), 0xFFFFFFFFu) << "a hidden object was drawn";
}

TEST_F(CompositeTest, CachedTilesPlaceOverlaysAndLayersLikeTheWholeCanvas) {
  BuildFixture();
  TCompositeOption cacheOptions;
  // The cached pixel is compared with a composite on transparency with grey halftones. Both
  // settings have to agree with what the cached path produces, or the pixels would differ even
  // with correct placement.
  cacheOptions.background = 0;
  cacheOptions.grayHalftone = true;
  const std::vector<std::uint32_t> whole = Plain(cacheOptions);
  // Tile column 1 holds the overlay; column 2 the vector box's far end.
  const int samples[][2] = {{160, 210}, {189, 239}, {150, 200}, {10, 10}, {280, 20}, {299, 299}, {130, 5}};
  ASSERT_GT(std::size(samples), 0u);
  // The points include the overlay's first and last pixels, (150, 200) and (189, 239), the vector
  // box's first pixel (130, 5) and the canvas's last pixel (299, 299), where a shift by one would
  // show.
  for (const auto& s : samples) {
    SCOPED_TRACE(::testing::Message() << "(" << s[0] << ", " << s[1] << ")");
    EXPECT_EQ(engine.GetCompositePixelCached(s[0], s[1]), whole[s[1] * kW + s[0]])
        << "a cached tile beyond the first column misplaced an overlay or a layer";
  }
}

// One set pixel of a 1-bit layer is composited under all four combinations of forceMono and
// forceBlack, which fixes both the luminance threshold and the order of the two replacements.
TEST_F(CompositeTest, ForceMonoAndForceBlackReplaceLayerColours) {
  CMangaLayer* layer = AddTestLayer(engine, kLayerKind1, kW, kH);
  layer->prop.color = 0xFF808080;  // luminance exactly 128
  layer->pixels1.SetPixel(3, 3, true);
  struct Row {
    bool mono, black;
    std::uint32_t expected;
    const char* fault;
  };
  const Row rows[] = {
      {false, false, 0xFF808080, "colour kept without options"},
      {true, false, 0xFFFFFFFF, "luminance 128 must give white"},
      {true, true, 0xFF000000, "forceBlack applies after forceMono"},
      {false, true, 0xFF000000, "forceBlack"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    TCompositeOption options;
    // On a transparent background the result is exactly the layer's colour. On white, the row that
    // expects white would also pass if nothing were drawn.
    options.background = 0;
    options.forceMono = row.mono;
    options.forceBlack = row.black;
    CImage32 strip(kW, 8);
    engine.CompositeStrip(strip, options, 0, 0);
    EXPECT_EQ(strip.GetPixel(3, 3), row.expected);
  }
  // The other side of the threshold: luminance 127 gives black where 128 gives white.
  EXPECT_EQ(CMangaEngine::ToBlackOrWhite(0xFF7F7F7F), 0xFF000000u);
}

// The clipping layer makes the lower layer a group base. Its own pixel at (6, 6) does not touch
// the base pixel at (5, 5), so the black expected there has to come from recolouring the base
// itself.
TEST_F(CompositeTest, ForceBlackAlsoBlackensAGroupBase) {
  CMangaLayer* baseLayer = AddTestLayer(engine, kLayerKind8, kW, kH);
  baseLayer->prop.color = 0xFFFF0000;
  baseLayer->pixels8.SetPixel(5, 5, 255);
  CMangaLayer* clipLayer = AddTestLayer(engine, kLayerKind8, kW, kH);
  clipLayer->prop.clipping = true;
  clipLayer->pixels8.SetPixel(6, 6, 255);
  TCompositeOption options;
  options.forceBlack = true;
  CImage32 strip(kW, 16);
  engine.CompositeStrip(strip, options, 0, 0);
  EXPECT_EQ(strip.GetPixel(5, 5), 0xFF000000u) << "a clipping base kept its colour in black output";
}

// Porter-Duff "over" of non-premultiplied colours, in doubles.
struct TRef {
  // Alpha runs from 0 to 1, the colours from 0 to 255 and not multiplied by alpha.
  double a = 0, r = 0, g = 0, b = 0;
};
// Half-opaque black over opaque white, with opacity 0.5, gives sa = 0.5, oa = 0.5 + 1 * 0.5 = 1
// and a channel of (0 * 0.5 + 255 * 1 * 0.5) / 1 = 127.5.
TRef Over(TRef dst, std::uint32_t src, double opacity) {
  const double sa = (src >> 24) / 255.0 * opacity;
  const double oa = sa + dst.a * (1.0 - sa);
  TRef out;
  out.a = oa;
  // A fully transparent result has no defined colour; returning zeros here avoids dividing by zero
  // in mix.
  if (oa <= 0) return out;
  // Source and target are weighted by the alpha each contributes, and the sum is divided by the
  // new alpha because the stored colours are not premultiplied.
  const auto mix = [&](int shift, double d) { return (((src >> shift) & 0xFF) * sa + d * dst.a * (1.0 - sa)) / oa; };
  out.r = mix(16, dst.r);
  out.g = mix(8, dst.g);
  out.b = mix(0, dst.b);
  return out;
}

// Stacks four layers of random pixels, composites them on white and on transparency, and compares
// each pixel with the same stack computed in doubles. The fixed seed makes a failure repeatable.
TEST_F(CompositeTest, NormalModeAgreesWithPorterDuffOver) {
  std::mt19937 random(1234);
  constexpr int kSide = 64;
  constexpr int kLayers = 4;
  std::vector<std::vector<std::uint32_t>> pixels(kLayers);
  std::vector<int> alphas;
  for (int l = 0; l < kLayers; ++l) {
    CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, kSide, kSide);
    // The bottom layer is fully opaque; the others get 64 + 0..191, so 64 to 255 and never so
    // faint that they hardly test the blend.
    layer->prop.alpha = static_cast<std::uint8_t>(l == 0 ? 255 : 64 + random() % 192);
    alphas.push_back(layer->prop.alpha);
    for (int i = 0; i < kSide * kSide; ++i) {
      std::uint32_t p = random();
      if (i % 7 == 0) p |= 0xFF000000u;  // some opaque pixels
      // Runs after the opaque step, so an index divisible by both 7 and 11, such as 0 or 77, ends
      // up transparent. The colour bits are kept, so hidden colour under zero alpha is covered
      // too.
      if (i % 11 == 0) p &= 0x00FFFFFFu;  // some transparent ones
      pixels[static_cast<std::size_t>(l)].push_back(p);
      layer->pixels32.SetPixel(i % kSide, i / kSide, p);
    }
  }
  for (const std::uint32_t background : {0xFFFFFFFFu, 0x00000000u}) {
    SCOPED_TRACE(::testing::Message() << "background " << std::hex << background);
    TCompositeOption options;
    options.background = background;
    CImage32 strip(kW, kSide);
    engine.CompositeStrip(strip, options, 0, 0);
    int worstColor = 0, worstAlpha = 0;
    for (int i = 0; i < kSide * kSide; ++i) {
      TRef ref;
      ref.a = (background >> 24) / 255.0;
      // Both backgrounds have equal colour bytes, so the lowest byte serves for all three
      // channels. A coloured background would need them split.
      ref.r = ref.g = ref.b = (background & 0xFF);
      // Applied from the bottom layer up, with the layer's alpha as an extra opacity on each
      // pixel's own alpha.
      for (int l = 0; l < kLayers; ++l) ref = Over(ref, pixels[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)], alphas[static_cast<std::size_t>(l)] / 255.0);
      const std::uint32_t got = strip.GetPixel(i % kSide, i / kSide);
      worstAlpha = std::max(worstAlpha, std::abs(static_cast<int>(got >> 24) - static_cast<int>(std::lround(ref.a * 255))));
      // Dividing by a very small alpha magnifies rounding, so such pixels skip the colour check.
      // Their alpha has already been compared above.
      if (ref.a * 255 < 8) continue;  // colour of a nearly transparent result is not defined closely
      const double refs[3] = {ref.b, ref.g, ref.r};
      for (int c = 0; c < 3; ++c) {
        const int channel = static_cast<int>((got >> (8 * c)) & 0xFF);
        worstColor = std::max(worstColor, std::abs(channel - static_cast<int>(std::lround(refs[c]))));
      }
    }
    // Each layer's blend truncates once (the >> 8 of the lerp, the division by
    // the new alpha): at most one step per layer.
    EXPECT_LE(worstAlpha, kLayers);
    EXPECT_LE(worstColor, kLayers);
  }
}

// The whole-canvas plain compositor (strips in place, tile rows read where
// they lie, stacks of normal 32-bit layers band by band) against the tiled
// strip compositor, which lays layer after layer and copies every row
// through the tiled images' row buffers: seeded documents of 32-bit layers
// of every mode and opacity (in the first round of each canvas only normal
// ones, some hidden or drafts), sized and placed off the tile grid and past
// the canvas edges, with transparent pixels that keep colour, clipping
// layers and an 8-bit layer; canvases of whole and partial last strips and
// of several bands. The tiled strips are made one at a time.
TEST(CompositeStrips, PlainWholeCanvasMatchesTheTiledStripsOnRandomDocuments) {
  // One generator feeds all canvases and rounds in sequence, so adding, removing or reordering a
  // draw changes every document that follows.
  std::mt19937 random(20261216);
  struct TCanvas {
    int w, h;
  };
  // 130 x 1300: five whole strips, which the tile-wise stacks composite
  // side by side on the pool (in batches between progress reports when a
  // callback is given).
  const std::vector<TCanvas> canvases = {{300, 300}, {260, 512}, {129, 257}, {5, 3}, {700, 300}, {130, 1300}};
  // 300 x 300 ends in a partial strip, 260 x 512 in a whole one, 5 x 3 is smaller than one strip,
  // and 1300 rows are five strips of 256 plus 20 rows.
  ASSERT_FALSE(canvases.empty());
  for (const TCanvas& canvas : canvases) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(::testing::Message() << canvas.w << " x " << canvas.h << " round " << round);
      testing::CCompositeTestSystem system;
      CMangaEngine engine(nullptr, &system);
      engine.Reset(canvas.w, canvas.h);
      // Gives 3 to 8 layers.
      const int layers = 3 + static_cast<int>(random() % 6);
      const bool normalOnly = round == 0;
      for (int l = 0; l < layers; ++l) {
        // In round 0 the && stops before the draw, so that round uses up fewer random numbers than
        // the others.
        const bool eight = !normalOnly && random() % 6 == 0;
        const int w = 1 + static_cast<int>(random() % 400);
        const int h = 1 + static_cast<int>(random() % 400);
        // Offsets run from -150 to 149 and sizes from 1 to 400, so layers can hang over the canvas
        // edges or miss a small canvas altogether.
        const int ofsx = static_cast<int>(random() % 300) - 150;
        const int ofsy = static_cast<int>(random() % 300) - 150;
        CMangaLayer* layer = AddTestLayer(engine, eight ? kLayerKind8 : kLayerKind32, w, h, ofsx, ofsy);
        ASSERT_NE(layer, nullptr);
        const bool otherMode = !normalOnly && random() % 3 == 0;
        layer->prop.mode = static_cast<std::uint8_t>(otherMode ? random() % 4 : kLayerModeNormal);
        // About half of the layers are fully opaque; the rest take any value from 0 to 255,
        // including 0.
        layer->prop.alpha = static_cast<std::uint8_t>(random() % 2 ? 255 : random() % 256);
        // The bottom layer is kept out of clipping because it has no layer below to serve as its
        // base.
        layer->prop.clipping = !normalOnly && l > 0 && random() % 5 == 0;
        layer->prop.visible = random() % 8 != 0;
        layer->prop.draft = random() % 8 == 0;
        layer->prop.color = random() | 0xFF000000u;
        for (int boxes = 0; boxes < 4; ++boxes) {
          const int bx = static_cast<int>(random() % static_cast<unsigned>(w));
          const int by = static_cast<int>(random() % static_cast<unsigned>(h));
          const int bw = 1 + static_cast<int>(random() % 200);
          const int bh = 1 + static_cast<int>(random() % 200);
          const unsigned kind = random() % 4;  // 0 transparent with colour, 1 opaque, 2 half, 3 noise
          const std::uint32_t c = random();
          // The box starts inside the layer and is cut at its right and bottom edges, so SetPixel
          // gets valid coordinates.
          for (int y = by; y < std::min(h, by + bh); ++y) {
            for (int x = bx; x < std::min(w, bx + bw); ++x) {
              const std::uint32_t n = kind == 3 ? static_cast<std::uint32_t>(random()) : c;
              const std::uint32_t px = kind == 0 ? n & 0x00FFFFFFu : kind == 1 ? n | 0xFF000000u
                                       : kind == 2 ? (n & 0x00FFFFFFu) | 0x80000000u : n;
              // An 8-bit layer takes just the alpha byte, so the four kinds become coverage 0,
              // 255, 128 and noise.
              if (eight) layer->pixels8.SetPixel(x, y, static_cast<std::uint8_t>(px >> 24));
              else layer->pixels32.SetPixel(x, y, px);
            }
          }
        }
      }
      for (const std::uint32_t background : {0xFFFFFFFFu, 0x00000000u, 0x80402010u}) {
        SCOPED_TRACE(::testing::Message() << "background " << std::hex << background);
        TCompositeOption options;
        options.background = background;
        // Drafts are included on the transparent background alone, so both settings run without an
        // extra loop.
        options.includeDraft = background == 0;
        CImage32 page(canvas.w, canvas.h);
        // Junk in the target shows that the composite replaces every word instead of blending with
        // what was there.
        page.Fill(0x12345678u);
        const ProgressCallback keepGoing = [](ProgressInfo) { return true; };
        // The callback is passed for one background and left null for the others, so the runs with
        // and without progress reports are both compared with the reference.
        const ProgressCallback progress = background == 0 ? keepGoing : nullptr;
        ASSERT_TRUE(engine.CompositeToPlainImage32(page, options, progress));
        std::vector<std::uint32_t> reference;
        CImageTile32 strip;
        ASSERT_TRUE(strip.Resize(canvas.w, 256));
        // For a height that is a multiple of 256 the last pass adds no rows: at 512, s = 2 gives
        // min(256, 0) = 0. At 1300, s = 5 adds the last 20.
        for (int s = 0; s <= canvas.h / 256; ++s) {
          // The same strip image is reused, so it is emptied first to keep the previous strip's
          // pixels out of the reference.
          strip.Clear();
          engine.CompositeStripToTiles(strip, options, s, 0);
          for (int y = 0; y < std::min(256, canvas.h - 256 * s); ++y) {
            for (int x = 0; x < canvas.w; ++x) reference.push_back(strip.GetPixel(x, y));
          }
        }
        ASSERT_EQ(PixelsOf(page), reference);
      }
    }
  }
}

// The compositor blends only the present tiles of a layer under ops 12, 21
// and 25, which is exact only while an empty source leaves the target alone.
TEST_F(CompositeTest, EmptySourcesLeaveTheTargetUnderTheTileWiseOps) {
  // The target words are random in colour and alpha, so an op that disturbs just some alpha values
  // is still likely to show.
  std::mt19937 random(77);
  std::vector<std::uint32_t> target(256);
  for (auto& p : target) p = random();
  const std::vector<std::uint32_t> zero32(256, 0);
  const std::vector<std::uint8_t> zero8(256, 0);
  const std::int8_t ops[] = {kBltOpSourceOver, kBltOpPaint, kBltOpEraseAlpha};
  for (const std::int8_t op : ops) {
    for (const std::uint8_t variant : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "op " << int(op) << " variant " << int(variant));
      TBltInfo32 info;
      info.op = op;
      info.opacity = 200;
      // A paint colour other than zero makes a stray write by an op that uses it visible in the
      // target.
      info.paintColor = 0xFF123456;
      info.transparentTarget = variant;
      // Copied afresh for each variant but shared by the three rows below, so a change made by the
      // first would also fail the later checks.
      std::vector<std::uint32_t> dst = target;
      BlendRow32(info, zero32.data(), 0, dst.data(), 0, 256);
      EXPECT_EQ(dst, target) << "32-bit source";
      BlendRow8To32(info, zero8.data(), 0, dst.data(), 0, 256);
      EXPECT_EQ(dst, target) << "8-bit source";
      BlendRow1To32(info, zero8.data(), 0, dst.data(), 0, 256);
      EXPECT_EQ(dst, target) << "1-bit source";
    }
  }
}

// The callback receives nothing but a ProgressInfo, so the engine and target reach it through
// these globals, which the test sets before it starts the composite.
CMangaEngine* g_nestedEngine = nullptr;
int g_nestedCalls = 0;
// Starts as true, so the later check for false needs a nested call that really returned false.
bool g_nestedResult = true;
CImageTile32* g_nestedTarget = nullptr;

// Returns true whatever the nested call gave, so the outer composite carries on and can be checked
// for success.
bool StartSecondComposite(ProgressInfo) {
  ++g_nestedCalls;
  g_nestedResult = g_nestedEngine->CompositeToImage32(*g_nestedTarget, TCompositeOption{}, 0, kH, nullptr);
  return true;
}

TEST_F(CompositeTest, ASecondWholeCanvasCompositeFromTheProgressCallbackIsRefused) {
  BuildFixture();
  platform::testing::CManualClock clock(1'000'000);
  clock.Advance(10'000);  // the first report is due
  CImageTile32 second;
  ASSERT_TRUE(second.Resize(kW, kH));
  // A marker in one tile: after the refusal the target must still have exactly this tile and this
  // word.
  second.SetPixel(1, 1, 0x12345678);
  g_nestedEngine = &engine;
  g_nestedTarget = &second;
  g_nestedCalls = 0;
  CImage32 first(kW, kH);
  ASSERT_TRUE(engine.CompositeToPlainImage32(first, TCompositeOption{}, &StartSecondComposite));
  ASSERT_EQ(g_nestedCalls, 1);
  EXPECT_FALSE(g_nestedResult);
  EXPECT_EQ(second.CountTiles(), 1) << "the refused composite touched its target";
  EXPECT_EQ(second.GetPixel(1, 1), 0x12345678u);
  // The nested attempt must not leave the busy flag set once the outer composite has ended.
  EXPECT_FALSE(IsEngineBusy()) << "the first composite kept the flag";
  {
    // Holding the guard puts the engine in the busy state without a running composite. The 8-bit
    // compositor must then refuse as well and leave its target without tiles.
    CEngineBusyGuard busy;
    CImageTile8 ink;
    ASSERT_TRUE(ink.Resize(kW, kH));
    EXPECT_FALSE(engine.CompositeToImage8(ink, TCompositeOption{}, 0, kH, nullptr));
    EXPECT_EQ(ink.CountTiles(), 0);
  }
}

TEST_F(CompositeTest, WholeCanvasCompositesReplaceWhatTheTargetHeld) {
  CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, kW, kH);
  FillRect32(layer->pixels32, 10, 10, 20, 20, 0xFF000000);
  TCompositeOption options;
  options.background = 0;
  CImageTile32 target;
  ASSERT_TRUE(target.Resize(kW, kH));
  // Fills the whole target with half-transparent magenta, so both blending with it and leaving it
  // in place would be seen.
  target.FillAll(0x80FF00FF);
  ASSERT_TRUE(engine.CompositeToImage32(target, options, 0, kH, nullptr));
  EXPECT_EQ(target.GetPixel(15, 15), 0xFF000000u) << "merged with the old words";
  EXPECT_EQ(target.GetPixel(200, 200), 0u) << "old content left under transparency";
  // The box covers pixels 10 to 29 in both directions and fits in one tile; the tiles that end up
  // fully transparent must be released.
  EXPECT_EQ(target.CountTiles(), 1) << "transparent tiles kept";

  CImageTile8 ink;
  ASSERT_TRUE(ink.Resize(kW, kH));
  ink.FillAll(77);
  TCompositeOption onWhite;
  // The 8-bit result counts ink: black on the default white background becomes 255 and white
  // becomes 0. The old value 77 must be gone in both places.
  ASSERT_TRUE(engine.CompositeToImage8(ink, onWhite, 0, kH, nullptr));
  EXPECT_EQ(ink.GetPixel(15, 15), 255) << "black is full ink";
  EXPECT_EQ(ink.GetPixel(200, 200), 0) << "white is no ink";
  EXPECT_EQ(ink.CountTiles(), 1);
}

TEST_F(CompositeTest, StripsCoverTheCanvasAndStopBelowIt) {
  // Replaces the fixture's canvas with one of exactly two strips, so the last row, 511, is row 255
  // of strip 1.
  engine.Reset(40, 512);
  CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, 40, 512);
  layer->pixels32.SetPixel(3, 511, 0xFF000000);
  CImage32 target(40, 512);
  ASSERT_TRUE(engine.CompositeToPlainImage32(target, TCompositeOption{}, nullptr));
  EXPECT_EQ(target.GetPixel(3, 511), 0xFF000000u);
  EXPECT_EQ(target.GetPixel(3, 510), 0xFFFFFFFFu);
  CImageTile32 strip;
  // The strip is passed in without a size; the call gives it the canvas width of 40.
  EXPECT_TRUE(engine.CompositeStripAt(strip, 1, TCompositeOption{}));
  EXPECT_EQ(strip.GetPixel(3, 255), 0xFF000000u);
  EXPECT_EQ(strip.GetWidth(), 40);
  // Strip 3 would start at row 768, below the 512 rows, so the call reports failure.
  EXPECT_FALSE(engine.CompositeStripAt(strip, 3, TCompositeOption{}));
}

TEST_F(CompositeTest, SinglePixelsAndTheEyedropper) {
  CMangaLayer* bits = AddTestLayer(engine, kLayerKind1, kW, kH);
  bits->prop.alpha = 128;
  bits->prop.color = 0xFF000000;
  bits->pixels1.SetPixel(4, 4, true);
  // Positions left of the canvas and at x = kW, one past its last column, give white.
  EXPECT_EQ(engine.PickColor(-1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(engine.PickColor(kW, 0), 0xFFFFFFFFu);
  std::uint32_t expected = 0xFFFFFFFF;
  BlendPixelByMode(0, &expected, 0xFF000000, 128);
  EXPECT_EQ(engine.PickColor(4, 4), expected);
  // 255 * (1 - 128 / 255) = 127. This pins the helper's result to a number, so the pick is not
  // just compared with shared code.
  EXPECT_EQ(expected & 0xFFu, 127u) << "lerp of white toward black at 128/255";
  bits->prop.mode = kLayerModeInverse;
  EXPECT_EQ(engine.PickColor(4, 4), 0xFFFFFFFFu) << "inverse mode changes nothing";

  bits->prop.mode = kLayerModeNormal;
  bits->prop.alpha = 255;
  bits->prop.draft = true;
  EXPECT_EQ(engine.GetCompositePixel(4, 4), 0xFFFFFFFFu) << "draft drawn by default";
  // The last argument decides about drafts: false draws the black draft pixel, true leaves the
  // white background.
  EXPECT_EQ(engine.GetCompositePixelEx(4, 4, false, false), 0xFF000000u);
  EXPECT_EQ(engine.GetCompositePixelEx(4, 4, false, true), 0xFFFFFFFFu);
  // (5, 4) has no set bit, so the colour passed in comes back unchanged.
  EXPECT_EQ(engine.GetCompositePixelOnColor(5, 4, 0xFF112233, false), 0xFF112233u);
  EXPECT_EQ(engine.GetCompositePixelOnColor(kW, 4, 0xFF112233, false), 0u) << "outside the strip";
}

// The stacks are listed from bottom to top, because AddTestLayer puts each layer above the
// previous one; index 0 is the bottom layer.
TEST_F(CompositeTest, IsClippingBaseFollowsTheRunAbove) {
  struct Layer {
    bool clipping, masking, visible;
  };
  struct Row {
    std::vector<Layer> stack;
    int index;
    bool expected;
    const char* fault;
  };
  const Row rows[] = {
      {{{false, false, true}, {false, false, true}}, 0, false, "a normal layer above is no group"},
      {{{false, false, true}, {true, false, true}}, 0, true, "visible clipping layer above"},
      {{{false, false, true}, {true, false, false}, {true, false, true}}, 0, true, "hidden clipping layer in between"},
      {{{false, false, true}, {true, false, false}}, 0, false, "only hidden clipping layers"},
      {{{false, false, true}, {false, true, true}}, 0, true, "a mask makes a group too"},
      {{{false, false, true}, {true, false, false}, {false, false, true}, {true, false, true}}, 0, false,
       "the run ends at the next normal layer"},
      {{{true, false, true}, {true, false, true}}, 0, false, "a clipping layer is no base"},
      {{{false, false, true}}, 1, false, "index outside the stack"},
      {{{false, false, false}, {true, false, true}}, 0, true, "a hidden base is still a base"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Starts every row from an empty stack, so that its indices count from 0.
    engine.Reset(8, 8);
    ASSERT_FALSE(row.stack.empty());
    for (const Layer& l : row.stack) {
      CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, 8, 8);
      layer->prop.clipping = l.clipping;
      layer->prop.masking = l.masking;
      layer->prop.visible = l.visible;
    }
    EXPECT_EQ(engine.IsClippingBase(row.index), row.expected);
  }
}

TEST_F(CompositeTest, OnlyHiddenLayersGiveTheBackground) {
  CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, kW, kH);
  FillRect32(layer->pixels32, 0, 0, 50, 50, 0xFF000000);
  layer->prop.visible = false;
  CImage32 target(kW, kH);
  ASSERT_TRUE(engine.CompositeToPlainImage32(target, TCompositeOption{}, nullptr));
  // The default background is opaque white, and the hidden layer's black box must leave no trace
  // in it.
  EXPECT_TRUE(target.IsAll(0xFFFFFFFF));
}

}  // namespace
}  // namespace tesk
