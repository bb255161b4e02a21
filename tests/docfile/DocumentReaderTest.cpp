// The full reader on hand-made descriptions: what it absorbs (defaults,
// skipped layers, clamped indices, row payloads) and what ends a load with
// false and a reason (numbers that are not numbers, blocks that do not
// decode), never with an exception or made-up pixels.
#include "docfile/DocumentReader.h"

#include "docfile/DocumentContainer.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/docfile/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <vector>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::TTestBlock;
using testing::TTestDocument;

// Loads documents into a fresh engine and checks what the engine then holds, or that the load
// failed with a reason. Hand-made descriptions are built from LayerElement and Description, and
// LoadPair writes them next to a block file and loads the two; other tests pack a document from an
// engine and load that. The two big tables give each row its own folder and engine, so rows don't
// affect one another. For derived data, DerivedOf copies what the reader left in a layer before a
// full rebuild overwrites it, and the two copies are compared.
constexpr const char* kHead = R"(<?xml version="1.0" encoding="UTF-8"?>)";

std::string LayerElement(const std::string& attributes) { return "<Layer " + attributes + "/>"; }

// The root is 300 x 200 at 350 dpi. rootExtra lands inside the root's start tag, so it has to be
// attributes; layers becomes the content and may equally be snaps or time elements.
std::string Description(const std::string& layers, const std::string& rootExtra = "") {
  return std::string(kHead) + R"(<Vorkel width="300" height="200" dpi="350" )" + rootExtra + ">" + layers +
         "</Vorkel>";
}

// The 32-bit image of the tests' "layer0img" block: two pixels in two tiles.
void FillSample(CImageTile32& image) {
  image.Resize(300, 200);
  // With tiles of 128 pixels this one is in tile (0, 0) and the next, at 200 / 128 = 1 and 150 /
  // 128 = 1, in tile (1, 1). The other four tiles of the 3 x 2 grid are not touched.
  image.SetPixel(3, 4, 0xFF102030);
  image.SetPixel(200, 150, 0x80405060);
}

// The loader is given only the description's path and finds the blocks beside it, under the same
// name with "bin" added: d.vkl and d.vklbin. A second call in the same folder replaces both files.
bool LoadPair(CTempFolder& folder, const std::string& xml, const std::vector<TTestBlock>& blocks,
              TTestDocument& doc, TDocumentLoadInfo& info, ProgressCallback progress = nullptr) {
  testing::WriteBytes(folder / "d.vkl", xml);
  testing::WriteBlockFile(folder / "d.vklbin", blocks);
  return LoadDocumentXml(doc.engine, folder / "d.vkl", nullptr, info, progress);
}

// Everything a layer derives from its pixels, byte for byte: every stored
// byte of every mipmap level (past the level's edge too), the thumbnails,
// the histograms and whether the layer counts as changed.
struct TDerived {
  // Three entries for each level, in the order 32-bit, 8-bit, 1-bit. A level that does not exist
  // has an empty entry, so positions stay the same from layer to layer.
  std::vector<std::vector<std::uint8_t>> levels;
  std::vector<std::uint32_t> thumbnail32;
  std::vector<std::uint8_t> thumbnail8;
  std::array<TLayerHistogram, 4> histograms{};
  bool changed = false;
  bool operator==(const TDerived&) const = default;
};

// Writes a presence byte before each tile's pixels, so an absent tile and a blank one give
// different bytes. Pixels are taken as raw bytes, which lets one template serve all three depths.
template <class TLevel>
void AddLevelBytes(const TLevel* level, std::vector<std::vector<std::uint8_t>>& out) {
  // The entry is added before the null test, so a missing level still holds its place.
  out.emplace_back();
  if (level == nullptr) return;
  for (int ty = 0; ty < level->GetTilesDown(); ++ty) {
    for (int tx = 0; tx < level->GetTilesAcross(); ++tx) {
      const auto* tile = level->GetTile(tx, ty);
      out.back().push_back(tile != nullptr ? 1 : 0);
      if (tile == nullptr) continue;
      const auto pixels = tile->Pixels();
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
      out.back().insert(out.back().end(), bytes, bytes + pixels.size_bytes());
    }
  }
}

// Copies everything out of the layer, so the result stays as it was when the layer is refreshed
// afterwards.
TDerived DerivedOf(const CMangaLayer& layer) {
  TDerived d;
  for (int k = 1; k <= 7; ++k) {
    AddLevelBytes(layer.mipmap32.GetLevel(k), d.levels);
    AddLevelBytes(layer.mipmap8.GetLevel(k), d.levels);
    AddLevelBytes(layer.mipmap1.GetLevel(k), d.levels);
  }
  d.thumbnail32.assign(layer.thumbnail32.Pixels().begin(), layer.thumbnail32.Pixels().end());
  d.thumbnail8.assign(layer.thumbnail8.Pixels().begin(), layer.thumbnail8.Pixels().end());
  d.histograms = layer.histograms;
  d.changed = layer.IsChanged();
  return d;
}

// Seeded 32-bit pixels: flat squares of every alpha (0 with colour kept
// included), noise, single pixels, and ink past the image's edge in the
// edge tiles, over tiles left absent here and there.
void PaintSeeded(CImageTile32& image, std::mt19937& rng) {
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      // The draws come from one generator shared by all tiles and layers, so adding or removing a
      // draw changes everything painted after it.
      const unsigned kind = rng() % 5;  // absent, squares, noise, one pixel, flat
      if (kind == 0) continue;
      CImage32* tile = image.GetOrCreateTile(tx, ty);
      ASSERT_NE(tile, nullptr);
      // Both ends of the alpha range, their neighbours and the middle: the values where rounding
      // or a shortcut for clear or opaque pixels would show.
      const std::uint32_t alphas[] = {0u, 1u, 128u, 254u, 255u};
      const std::uint32_t flat = alphas[rng() % 5] << 24 | (rng() & 0xFFFFFFu);
      if (kind == 4) tile->Fill(flat);
      if (kind == 3) tile->SetPixel(static_cast<int>(rng() % 128), static_cast<int>(rng() % 128), rng());
      if (kind == 2) {
        // About a third of the pixels are fully zero, so clear and coloured ones lie side by side.
        for (auto& p : tile->Pixels()) p = rng() % 3 == 0 ? 0u : rng();
      }
      // One to three squares for kind 1 and no pass at all for the others. Squares may overlap,
      // and the later one then wins.
      for (int n = kind == 1 ? 1 + static_cast<int>(rng() % 3) : 0; n > 0; --n) {
        const std::uint32_t colour = alphas[rng() % 5] << 24 | (rng() & 0xFFFFFFu);
        const int x0 = static_cast<int>(rng() % 128), y0 = static_cast<int>(rng() % 128);
        const int w = 1 + static_cast<int>(rng() % 100), h = 1 + static_cast<int>(rng() % 100);
        // Cuts the square at the tile's edge: from x0 = 100 with w = 50 it paints columns 100 to
        // 127. The limit is the tile's, not the image's, so in a 130 pixel wide image the second
        // tile gets ink beyond its two visible columns.
        for (int y = y0; y < std::min(128, y0 + h); ++y) {
          for (int x = x0; x < std::min(128, x0 + w); ++x) tile->SetPixel(x, y, colour);
        }
      }
    }
  }
}

// The reader derives a 32-bit layer's histograms and first mipmap level as
// each tile is inflated, and the rest after; the layers of seeded documents
// of odd and even sizes and every depth must hold exactly what the whole
// rebuild of every layer (RefreshAll, UpdateHistogram) gives from the same
// pixels, with pixels and properties as saved. A tile written twice by the
// block must leave the reader to that rebuild and come out the same.
TEST(DocumentReader, DerivedDataIsThatOfTheWholeRebuild) {
  struct TSize {
    int w, h;
  };
  // One pixel; edge tiles with two columns and one row in use; an exact 2 x 2 grid; and larger
  // sizes, the last with an odd height and 8 x 7 tiles.
  const std::vector<TSize> sizes = {{1, 1}, {130, 129}, {256, 256}, {600, 400}, {1000, 777}};
  ASSERT_FALSE(sizes.empty());
  // A fixed seed, so a failure can be repeated.
  std::mt19937 rng(4960);
  CTempFolder folder;
  int layersCompared = 0;
  for (const TSize& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.w << " x " << size.h);
    TTestDocument saved;
    saved.engine.Reset(size.w, size.h);
    for (int l = 0; l < 4; ++l) {
      int index = 0;
      // Layers 0 and 1 are 32-bit, 2 is 8-bit and 3 is 1-bit.
      CMangaLayer* layer = l == 2 ? saved.engine.AddLayer8(index) : l == 3 ? saved.engine.AddLayer1(index)
                                                                          : saved.engine.AddLayer32(index);
      ASSERT_NE(layer, nullptr);
      layer->prop.alpha = static_cast<std::uint8_t>(rng());
      if (layer->kind == kLayerKind32) PaintSeeded(layer->pixels32, rng);
      // The 8-bit and 1-bit layers get 200 scattered pixels. Two may fall on the same place, as
      // they must in the 1 x 1 document.
      for (int n = layer->kind == kLayerKind32 ? 0 : 200; n > 0; --n) {
        const int x = static_cast<int>(rng() % static_cast<unsigned>(size.w));
        const int y = static_cast<int>(rng() % static_cast<unsigned>(size.h));
        if (layer->kind == kLayerKind8) layer->pixels8.SetPixel(x, y, static_cast<std::uint8_t>(rng()));
        else layer->pixels1.SetPixel(x, y, true);
      }
    }
    ASSERT_TRUE(PackDocumentFile(saved.engine, folder / "seeded.vkp", nullptr));
    TTestDocument loaded;
    TDocumentLoadInfo info;
    ASSERT_TRUE(LoadPackedDocument(loaded.engine, folder / "seeded.vkp", nullptr, info, nullptr)) << info.error;
    // Pixels and properties come first: derived data could agree with its own layer's pixels even
    // if those had been loaded wrongly.
    testing::ExpectSameDocument(saved.engine, loaded.engine);
    for (int l = 0; l < loaded.engine.GetLayerCount(); ++l) {
      SCOPED_TRACE(::testing::Message() << "layer " << l);
      CMangaLayer& layer = *loaded.engine.GetLayer(l);
      // Has to be taken before RefreshAll, which replaces the very data under test.
      const TDerived read = DerivedOf(layer);
      layer.RefreshAll();
      // A 1-bit layer is left with the histograms it has, which are still part of the comparison.
      if (layer.kind != kLayerKind1) layer.UpdateHistogram();
      EXPECT_TRUE(read == DerivedOf(layer));
      ++layersCompared;
    }
  }
  // Five sizes of four layers make 20, so a loaded document with missing layers can't pass by
  // comparing fewer.
  EXPECT_EQ(layersCompared, static_cast<int>(sizes.size()) * 4);

  // One tile written twice: the second record, a flat tile, replaces the first.
  CImageTile32 first, second;
  first.Resize(300, 200);
  second.Resize(300, 200);
  PaintSeeded(first, rng);
  // Fills the whole tile, so pixel (200, 150), which lies in tile (1, 1), shows which record was
  // used last.
  second.GetOrCreateTile(1, 1)->Fill(0x80A0B0C0u);
  std::vector<std::uint8_t> twice = testing::TilePayload32(first);
  const std::vector<std::uint8_t> extra = testing::TilePayload32(second);
  // The record count starts the payload, low byte first. A 300 x 200 image has at most 3 * 2 = 6
  // tiles, so the raised count is at most 7 and its upper bytes stay as they are.
  const std::uint32_t count = (twice[0] | twice[1] << 8) + 1u;
  twice[0] = static_cast<std::uint8_t>(count);
  twice[1] = static_cast<std::uint8_t>(count >> 8);
  // Skips the 8 leading bytes of the second payload, which hold its own count, and appends just
  // its tile record.
  twice.insert(twice.end(), extra.begin() + 8, extra.end());
  TTestDocument doc;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPair(folder, Description("<Layers>" + LayerElement(R"(binType="2" width="300" height="200" bin="layer0img" type="32bpp")") + "</Layers>"),
                       {{"layer0img", twice}}, doc, info))
      << info.error;
  CMangaLayer& layer = *doc.engine.GetLayer(0);
  EXPECT_EQ(layer.pixels32.GetPixel(200, 150), 0x80A0B0C0u) << "the later record of the tile holds";
  const TDerived read = DerivedOf(layer);
  layer.RefreshAll();
  layer.UpdateHistogram();
  EXPECT_TRUE(read == DerivedOf(layer));
}

// Counts draws on the loaded objects themselves. The factory has to exist before the load, so that
// the objects made are CXmlFakeVector and the cast below finds them.
TEST(DocumentReader, RasterisesEachVectorLayerOnce) {
  // Each added layer used to redraw every vector layer read before it, so
  // opening n of them drew n * (n + 1) / 2 layers.
  testing::CFakeVectorFactory factory(&testing::MakeXmlFakeVector);
  // With a redraw of all earlier layers at each addition, twelve layers would take 12 * 13 / 2 =
  // 78 draws, and the bottom object alone would count 12.
  constexpr int kLayers = 12;
  CTempFolder folder;
  TTestDocument saved;
  saved.engine.Reset(300, 200);
  for (int l = 0; l < kLayers; ++l) {
    int index = 0;
    CMangaLayer* layer = saved.engine.AddLayerVector(index);
    ASSERT_NE(layer, nullptr);
    // The tag is the layer's position, which later proves that the layers came back in order.
    ASSERT_NE(testing::AddFakeObject(*layer, kVectorKindRectangle, l, "r"), nullptr);
  }
  ASSERT_TRUE(PackDocumentFile(saved.engine, folder / "vectors.vkp", nullptr));
  TTestDocument loaded;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPackedDocument(loaded.engine, folder / "vectors.vkp", nullptr, info, nullptr)) << info.error;
  ASSERT_EQ(loaded.engine.GetLayerCount(), kLayers);
  for (int l = 0; l < kLayers; ++l) {
    SCOPED_TRACE(::testing::Message() << "layer " << l);
    const auto* object = dynamic_cast<const testing::CXmlFakeVector*>(loaded.engine.GetLayer(l)->GetObjectAt(0));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->tag, l);
    // Loading made this object anew, so draws made while building or saving the first document are
    // not in the count.
    EXPECT_EQ(object->drawCount, 1);
  }
}

// The loads in this table have to succeed; what differs is the state they leave. A failed load
// stops the whole test at its row, while a failed check lets the later rows run.
TEST(DocumentReader, AbsorbsWhatTheDescriptionLeavesOutOrGetsWrong) {
  CImageTile32 sample;
  FillSample(sample);
  const TTestBlock sampleBlock{"layer0img", testing::TilePayload32(sample)};
  CBitStream rows(1024);
  // The same image in the other payload form, so both block rows can be compared with one sample.
  ASSERT_TRUE(WriteRowPayload32(sample, rows));
  const TTestBlock rowBlock{"layer0img", std::vector<std::uint8_t>(rows.GetBuffer(), rows.GetBuffer() + rows.GetSize()),
                            kPackerModeZlib};
  // Names the block "layer0img", but most rows using it give no blocks. The file then holds just
  // "unused", and the layers load without pixels.
  const std::string plain = R"(width="300" height="200" bin="layer0img" type="32bpp")";
  std::string many;
  for (int i = 0; i < 300; ++i) many += LayerElement(R"(width="10" height="10" type="8bpp")");

  const struct {
    const char* why;
    std::string xml;
    std::vector<TTestBlock> blocks;
    // Runs on the loaded engine. It is a std::function because the two payload rows capture the
    // sample image, which a plain function pointer could not.
    std::function<void(const CMangaEngine&)> check;
  } rows_[] = {
      {"no Layers: one 32-bit layer, current", Description(""), {},
       [](const CMangaEngine& e) {
         ASSERT_EQ(e.GetLayerCount(), 1);
         EXPECT_EQ(e.GetLayer(0)->kind, kLayerKind32);
         EXPECT_EQ(e.GetCurrentLayerIndex(), 0);
         EXPECT_EQ(e.GetWidth(), 300);
         EXPECT_EQ(e.GetDpi(), 350);
       }},
      {"300 layers: the engine's 256", Description("<Layers>" + many + "</Layers>"), {},
       [](const CMangaEngine& e) {
         // The surplus 44 elements are dropped without failing the load.
         EXPECT_EQ(e.GetLayerCount(), 256);
         EXPECT_EQ(e.layerCounter, 256) << "no layerCount: the number of layers";
       }},
      {"alpha not a number: offsets, name and mode read, the rest stays new",
       Description("<Layers>" +
                   LayerElement(R"(ofsx="-128" ofsy="128" mode="add" alpha="x" visible="false" locked="true" )"
                                R"(id="77" name="n" width="10" height="10" type="32bpp")") +
                   "</Layers>"),
       {},
       [](const CMangaEngine& e) {
         // The reader goes through the properties in its own order, not that of the text: name
         // stands after alpha in the element and is still read, while visible, locked and id come
         // after alpha in the reader and are not.
         const CMangaLayer& l = *e.GetLayer(0);
         EXPECT_EQ(l.prop.ofsx, -128);
         EXPECT_EQ(l.prop.ofsy, 128);
         EXPECT_EQ(l.prop.mode, kLayerModeAdd);
         EXPECT_EQ(l.GetName(), "n");
         EXPECT_EQ(l.prop.alpha, 255);
         EXPECT_TRUE(l.prop.visible);
         EXPECT_FALSE(l.prop.locked);
         EXPECT_EQ(l.id, 1) << "the id that creating the layer gave";
       }},
      {"width 0 and a missing height skip their elements",
       Description("<Layers>" + LayerElement(R"(width="0" height="5" type="32bpp")") +
                   LayerElement(R"(width="5" type="8bpp")") + LayerElement(R"(width="5" height="5" type="1bpp")") +
                   "</Layers>"),
       {},
       [](const CMangaEngine& e) {
         // One layer remains, and its being 1-bit shows that it came from the third element and
         // not from a default layer, which would be 32-bit.
         ASSERT_EQ(e.GetLayerCount(), 1);
         EXPECT_EQ(e.GetLayer(0)->kind, kLayerKind1);
       }},
      {"sizes no tile grid can hold skip their elements",
       Description("<Layers>" + LayerElement(R"(width="-5" height="5" type="32bpp")") +
                   LayerElement(R"(width="200000" height="5" type="8bpp")") +
                   LayerElement(R"(width="5" height="2147483647" type="8bpp")") +
                   LayerElement(R"(width="5" height="5" type="1bpp")") + "</Layers>"),
       {},
       [](const CMangaEngine& e) {
         // The sizes cover a negative one, one too large for the grid and the largest 32-bit int,
         // where rounding up to whole tiles would overflow.
         ASSERT_EQ(e.GetLayerCount(), 1);
         EXPECT_EQ(e.GetLayer(0)->kind, kLayerKind1);
       }},
      {"an offset no grid can have ends the properties there",
       Description("<Layers>" + LayerElement(R"(ofsx="99999999" name="n" width="5" height="5" type="8bpp")") +
                   "</Layers>"),
       {},
       [](const CMangaEngine& e) {
         EXPECT_EQ(e.GetLayer(0)->prop.ofsx, 0);
         // The name is read after the offset, so the layer keeps the one it was created with.
         EXPECT_NE(e.GetLayer(0)->GetName(), "n");
       }},
      {"a resolution past the engine's limit", std::string(kHead) + R"(<Vorkel width="3" height="3" dpi="99999"/>)", {},
       [](const CMangaEngine& e) { EXPECT_EQ(e.GetDpi(), kMaxDpi); }},
      {"an unknown type skips its element",
       Description("<Layers>" + LayerElement(R"(width="5" height="5" type="16bpp")") + "</Layers>"), {},
       [](const CMangaEngine& e) { ASSERT_EQ(e.GetLayerCount(), 1); }},
      {"active past the top: the top layer",
       Description(R"(<Layers active="99">)" + LayerElement(plain) + LayerElement(plain) + "</Layers>"), {},
       [](const CMangaEngine& e) { EXPECT_EQ(e.GetCurrentLayerIndex(), 1); }},
      {"active below 0: the bottom layer",
       Description(R"(<Layers active="-3">)" + LayerElement(plain) + LayerElement(plain) + "</Layers>"), {},
       [](const CMangaEngine& e) { EXPECT_EQ(e.GetCurrentLayerIndex(), 0); }},
      {"active not a number: the bottom layer",
       Description(R"(<Layers active="top">)" + LayerElement(plain) + LayerElement(plain) + "</Layers>"), {},
       [](const CMangaEngine& e) { EXPECT_EQ(e.GetCurrentLayerIndex(), 0); }},
      {"layerCount given", Description("<Layers>" + LayerElement(plain) + "</Layers>", R"(layerCount="40")"), {},
       [](const CMangaEngine& e) { EXPECT_EQ(e.layerCounter, 40); }},
      {"binType 2: the tile payload",
       Description("<Layers>" + LayerElement(R"(binType="2" )" + plain) + "</Layers>"), {sampleBlock},
       [&sample](const CMangaEngine& e) { testing::ExpectSamePixels(e.GetLayer(0)->pixels32, sample); }},
      {"binType 02: the row payload",
       Description("<Layers>" + LayerElement(R"(binType="02" )" + plain) + "</Layers>"), {rowBlock},
       [&sample](const CMangaEngine& e) { testing::ExpectSamePixels(e.GetLayer(0)->pixels32, sample); }},
      {"a missing block: an empty layer of the stated size",
       Description("<Layers>" + LayerElement(R"(binType="2" width="130" height="20" bin="nothing" type="32bpp")") +
                   "</Layers>"),
       {sampleBlock},
       [](const CMangaEngine& e) {
         // The size comes from the element, not from the 300 x 200 of the root, and holds although
         // no pixels were found.
         EXPECT_EQ(e.GetLayer(0)->pixels32.GetWidth(), 130);
         EXPECT_EQ(e.GetLayer(0)->pixels32.CountTiles(), 0);
       }},
      {"8-bit colour in lower case, halftone line not a number: 60",
       Description("<Layers>" +
                   LayerElement(R"(width="5" height="5" color="ff336699" halftoneType="circle" )"
                                R"(halftoneLine="fine" type="8bpp")") +
                   "</Layers>"),
       {},
       [](const CMangaEngine& e) {
         EXPECT_EQ(e.GetLayer(0)->prop.color, 0xFF336699u);
         EXPECT_EQ(e.GetLayer(0)->prop.halftoneType, 1);
         // A text that is not a number gives 60, whereas an attribute left out gives 5, as the
         // next row shows.
         EXPECT_EQ(e.GetLayer(0)->prop.halftoneLine, 60);
       }},
      {"halftone line empty: raised to 5",
       Description("<Layers>" + LayerElement(R"(width="5" height="5" halftoneType="none" type="8bpp")") +
                   "</Layers>"),
       {},
       [](const CMangaEngine& e) { EXPECT_EQ(e.GetLayer(0)->prop.halftoneLine, 5); }},
      {"snaps: six vanish points keep four, radial reals truncate toward zero",
       Description(R"(<Snaps><Snap name="v" type="vanish"><point x="1" y="2"/><point x="3" y="4"/>)"
                   R"(<point x="5" y="6"/><point x="7" y="8"/><point x="9" y="9"/><point x="9" y="9"/></Snap>)"
                   R"(<Snap type="radial" x="12.9" y="-3.7"/><Snap type="circle" x="-0.5" y="7"/>)"
                   R"(<Snap name="odd" type="spiral" rad="x"/><Snap type="curve" ellipse="TRUE"><point/></Snap>)"
                   R"(</Snaps>)"),
       {},
       [](const CMangaEngine& e) {
         // All five elements make a snap, the one of unknown type included.
         ASSERT_EQ(e.snapList.size(), 5u);
         // The fourth point, (7, 8), is the last one kept; the two at (9, 9) are dropped.
         EXPECT_EQ(e.snapList[0].vanishPoints[3].x, 7.0);
         EXPECT_EQ(e.snapList[0].radialKind, 1);
         EXPECT_EQ(e.snapList[1].centerX, 12);
         // Truncation gives -3 for -3.7, where rounding down would give -4.
         EXPECT_EQ(e.snapList[1].centerY, -3);
         EXPECT_EQ(e.snapList[2].centerX, 0);
         // Its rad="x" does no harm for that reason. On a "para" snap an angle that is not a
         // number ends the load.
         EXPECT_EQ(e.snapList[3].type, CSnapData::kParallel) << "an unknown type reads nothing more";
         EXPECT_EQ(e.snapList[4].ellipse, 0) << "only the exact text true";
         // A point without coordinates still counts as a point.
         EXPECT_EQ(e.snapList[4].points.size(), 1u);
       }},
  };
  for (const auto& row : rows_) {
    SCOPED_TRACE(row.why);
    CTempFolder folder;
    TTestDocument doc;
    TDocumentLoadInfo info;
    ASSERT_TRUE(LoadPair(folder, row.xml, row.blocks, doc, info)) << info.error;
    row.check(doc.engine);
  }
}

TEST(DocumentReader, ReportsProgressForEveryLayerElementEvenBeyondTheLimit) {
  std::string many;
  for (int i = 0; i < 300; ++i) many += LayerElement(R"(width="4" height="4" type="1bpp")");
  // Made before the load, since its constructor empties the log and sets the clock that keeps the
  // throttle open.
  testing::CProgressRecorder progress;
  CTempFolder folder;
  TTestDocument doc;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPair(folder, Description("<Layers>" + many + "</Layers>"), {}, doc, info, progress.Callback()));
  const auto counts = progress.Counts();
  // Progress counts elements read, not layers made: the engine stops at 256 layers, yet there are
  // 300 reports.
  ASSERT_EQ(counts.size(), 300u);
  // The first number is the zero-based index of the element, so the last report is 299 of 300 and
  // never 300 of 300.
  EXPECT_EQ(counts.back(), std::make_pair(299, 300));
}

TEST(DocumentReader, EndsTheLoadWithAReasonForDamage) {
  CImageTile32 sample;
  FillSample(sample);
  std::vector<std::uint8_t> brokenTile = testing::TilePayload32(sample);
  // Index 28: the 8 leading bytes of the payload, 16 more before the stream, and 4 bytes into it.
  // XOR with 0xFF turns every bit, so the byte is sure to change.
  brokenTile[8 + 16 + 4] ^= 0xFF;  // inside the first tile's zlib stream
  // The payload itself is intact; the rows that use it damage the finished block file instead.
  std::vector<std::uint8_t> deflated = testing::TilePayload32(sample);
  const std::string raster = LayerElement(R"(binType="2" width="300" height="200" bin="layer0img" type="32bpp")");
  const struct {
    const char* why;
    std::string xml;
    std::vector<TTestBlock> blocks;
    // -1 means no flip, since 0 is a valid position.
    int flipAt = -1;  // a byte of the block file turned over
    int cutBy = 0;    // bytes cut from the block file's end
  } rows[] = {
      {"root width 12a", std::string(kHead) + R"(<Vorkel width="12a" height="5"/>)", {}},
      {"root height with a space", std::string(kHead) + R"(<Vorkel width="12" height="5 "/>)", {}},
      {"root dpi", std::string(kHead) + R"(<Vorkel width="12" height="5" dpi="high"/>)", {}},
      {"layerCount", Description("", R"(layerCount="many")"), {}},
      {"CreateTime time", Description(R"(<CreateTime time="noon"/>)"), {}},
      {"CreateTime time past 32 bits", Description(R"(<CreateTime time="4294967296"/>)"), {}},
      {"UpdateTime rev", Description(R"(<UpdateTime rev="1.5"/>)"), {}},
      {"a snap angle", Description(R"(<Snaps><Snap type="para" rad="steep"/></Snaps>)"), {}},
      {"a snap centre past the int range", Description(R"(<Snaps><Snap type="circle" x="1e300"/></Snaps>)"), {}},
      {"vectorCount", Description("<Layers>" + LayerElement(R"(width="1" height="1" vectorCount="v" type="vector")") +
                                  "</Layers>"),
       {}},
      {"a tile whose zlib stream is damaged", Description("<Layers>" + raster + "</Layers>"),
       {{"layer0img", brokenTile}}},
      {"a block whose deflated bytes are damaged", Description("<Layers>" + raster + "</Layers>"),
       {{"layer0img", deflated, kPackerModeZlib}}, 132 + 6},
      {"a block cut short by the end of the file", Description("<Layers>" + raster + "</Layers>"),
       {{"layer0img", deflated}}, -1, 10},
      {"a description that is not XML", "<Vorkel width=", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    CTempFolder folder;
    // Written here and not through LoadPair, because the damage has to be done between writing the
    // block file and loading it.
    testing::WriteBytes(folder / "d.vkl", row.xml);
    testing::WriteBlockFile(folder / "d.vklbin", row.blocks);
    std::string bytes = testing::ReadBytes(folder / "d.vklbin");
    // XOR with a value other than 0 changes the byte whatever it held.
    if (row.flipAt >= 0) bytes[static_cast<std::size_t>(row.flipAt)] ^= 0x55;
    // With cutBy at 0 the size stays the same, so the undamaged rows write the file back as it
    // was.
    bytes.resize(bytes.size() - static_cast<std::size_t>(row.cutBy));
    testing::WriteBytes(folder / "d.vklbin", bytes);
    TTestDocument doc;
    TDocumentLoadInfo info;
    // EXPECT lets the remaining rows run after a failure. A damaged block ends the load, unlike a
    // block that is not there at all, which leaves an empty layer.
    EXPECT_FALSE(LoadDocumentXml(doc.engine, folder / "d.vkl", nullptr, info, nullptr));
    EXPECT_FALSE(info.error.empty());
  }
}

TEST(DocumentReader, AMissingBlockFileIsToldWithItsPath) {
  // "a*" and "a?" name themselves: the block file of another document that
  // their letters would match as a pattern is not theirs.
  for (const std::string name : {"alone", "a*", "a?one"}) {
    SCOPED_TRACE(name);
    // Records message boxes instead of showing them. It is new for each name, so exactly one box
    // is expected each time.
    platform::testing::CRecordingUiServices ui;
    CTempFolder folder;
    testing::WriteBytes(folder / (name + ".vkl"), Description(""));
    // Read as patterns, "a*" would match this name with * as "none", and "a?one" with ? as "n".
    // The load must still fail for both; "alone" is the plain case.
    testing::WriteBlockFile(folder / "anone.vklbin", {});
    TTestDocument doc;
    TDocumentLoadInfo info;
    EXPECT_FALSE(LoadDocumentXml(doc.engine, folder / (name + ".vkl"), nullptr, info, nullptr));
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    // The path has to be the one looked for, with * and ? kept as they stand, not that of the file
    // lying next to it.
    EXPECT_EQ(ui.messageBoxes[0].text, "BINARY part not found! \n\n" + (folder / (name + ".vklbin")));
    EXPECT_EQ(ui.messageBoxes[0].icon, platform::msgbox::kIconWarning);
    EXPECT_EQ(ui.messageBoxes[0].buttons, platform::msgbox::kButtonsOk);
  }
}

}  // namespace
}  // namespace tesk
