// Tests of the layer and document snapshots: every layer kind with its
// derived images, a vector layer's objects, an empty document and a
// multi-layer document with its selection.
#include "engine/CMangaEnginePacked.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaSelect.h"
#include "engine/SelectionOutline.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/engine/DocumentDigest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CFakeVector;
using testing::CFakeVectorFactory;

// Packs layers and whole documents, unpacks them into a second engine of another size, and
// compares the result with the source. SameTiles is the strict measure for pixels: sizes must
// agree, and a tile absent on one side must be absent on the other, even if the present one is
// blank. Paint supplies ink that leaves tiles missing, and the fixture supplies the two engines.
// Sources are refreshed before packing where derived images are compared, since Unpack is expected
// to rebuild those. Several tests dirty the target first or unpack twice, to show that old content
// goes and the snapshot survives use.
template <class TTile>
bool SameTiles(const TTile& a, const TTile& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int ty = 0; ty < a.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < a.GetTilesAcross(); ++tx) {
      const auto* ta = a.GetTile(tx, ty);
      const auto* tb = b.GetTile(tx, ty);
      if ((ta == nullptr) != (tb == nullptr)) return false;
      if (ta == nullptr) continue;
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
          if (ta->GetPixel(x, y) != tb->GetPixel(x, y)) return false;
        }
      }
    }
  }
  return true;
}

// Ink over part of the layer of each depth: an edge tile, a uniform tile and
// a gradient, with tiles left absent between them.
void Paint(CMangaLayer& layer) {
  const int w = layer.GetWidth();
  const int h = layer.GetHeight();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // On the fixture's 300 x 200 canvas this fills tile (0, 0) and dots the clipped corner tile
      // (2, 1), where pixels with equal low two bits of x and y are skipped. The other four tiles
      // get no write at all.
      const bool ink = (x < 128 && y < 128) || (x >= 256 && y >= 128 && ((x ^ y) & 3) != 0);
      if (!ink) continue;
      switch (layer.kind) {
        // The largest product on that canvas is 299 * 977 + 199 = 292322, which fits in the 24
        // colour bits, so alpha stays 0xFF.
        case kLayerKind32: layer.pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 977 + y)); break;
        // The sum wraps at 256, so (299, 199) gets 498 - 256 = 242.
        case kLayerKind8: layer.pixels8.SetPixel(x, y, static_cast<std::uint8_t>(x + y)); break;
        case kLayerKind1: layer.pixels1.SetPixel(x, y, ((x + y) & 1) != 0); break;
        default: break;
      }
    }
  }
}

// Each test gets a fresh fixture, so layers added in one test do not reach the next.
class PackedSnapshotTest : public ::testing::Test {
protected:
  PackedSnapshotTest() {
    // 300 x 200 takes three by two tiles with cut edges, while the other document fits in one
    // tile. An unpack that forgot to resize would show up in the size checks.
    engine.Reset(300, 200);
    other.Reset(50, 40);
  }
  // Kinds other than the three raster ones fall through to a vector layer. The index of the new
  // layer is dropped, as the tests work through the returned pointer, which is null on failure.
  CMangaLayer* Add(CMangaEngine& e, std::int8_t kind) {
    int index = -1;
    switch (kind) {
      case kLayerKind1: return e.AddLayer1(index);
      case kLayerKind8: return e.AddLayer8(index);
      case kLayerKind32: return e.AddLayer32(index);
      default: return e.AddLayerVector(index);
    }
  }
  CFakeVectorFactory factory;
  // Declared before the engines that hold its address, so it is built before them and destroyed
  // after them.
  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
  CMangaEngine other{nullptr, &system};
};

TEST_F(PackedSnapshotTest, RasterLayersComeBackWithTheirDerivedImages) {
  const std::int8_t kinds[] = {kLayerKind1, kLayerKind8, kLayerKind32};
  for (const std::int8_t kind : kinds) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    CMangaLayer* source = Add(engine, kind);
    ASSERT_NE(source, nullptr);
    source->SetName("ink " + std::to_string(kind));
    source->prop.alpha = 99;
    source->prop.ofsx = 7;
    // An 8-bit layer with a halftone keeps its dots in pixels1, which gives this kind a second
    // image to derive. The settings come before the refresh so that the source has dots to compare
    // with.
    if (kind == kLayerKind8) {
      source->prop.halftoneType = 1;
      source->SetHalftone(1, 60, true);
    }
    Paint(*source);
    // Brings the source's reduced levels up to date with the ink; they are the expected values
    // below.
    source->RefreshAll();

    CMangaLayerPacked packed;
    packed.Pack(*source, &engine);
    ASSERT_NE(packed.GetLayer(), nullptr);
    EXPECT_EQ(packed.GetWidth(), source->GetWidth());
    EXPECT_EQ(packed.GetHeight(), source->GetHeight());
    EXPECT_GT(packed.GetSize(), 0u);
    EXPECT_EQ(packed.GetSize() % 1024, 0u) << "the packer's stream capacity";

    // The target starts as a 32-bit layer whatever the source kind, with a stray pixel, so for two
    // of the three kinds Unpack has to change the kind as well as the content.
    CMangaLayer* target = Add(other, kLayerKind32);
    ASSERT_NE(target, nullptr);
    target->pixels32.SetPixel(3, 3, 0xFF00FF00u);
    // The second round fails if the first one moved data out of the snapshot or changed it.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first unpack" : "second unpack of the same snapshot");
      packed.Unpack(*target, &other);
      EXPECT_EQ(target->kind, kind);
      // The owner must be the engine handed to Unpack, not the one the layer was packed from.
      EXPECT_EQ(target->owner, &other);
      EXPECT_EQ(target->GetName(), source->GetName());
      EXPECT_EQ(target->prop.alpha, 99);
      EXPECT_EQ(target->prop.ofsx, 7);
      EXPECT_EQ(target->GetWidth(), source->GetWidth());
      switch (kind) {
        case kLayerKind1:
          EXPECT_TRUE(SameTiles(target->pixels1, source->pixels1));
          EXPECT_TRUE(SameTiles(*target->mipmap1.GetLevel(1), *source->mipmap1.GetLevel(1)));
          break;
        case kLayerKind8:
          EXPECT_TRUE(SameTiles(target->pixels8, source->pixels8));
          EXPECT_TRUE(SameTiles(*target->mipmap8.GetLevel(2), *source->mipmap8.GetLevel(2)));
          EXPECT_TRUE(target->pixels1.HasAnyTile()) << "the halftone dots are rebuilt";
          EXPECT_TRUE(SameTiles(target->pixels1, source->pixels1));
          break;
        default:
          EXPECT_TRUE(SameTiles(target->pixels32, source->pixels32));
          EXPECT_TRUE(SameTiles(*target->mipmap32.GetLevel(1), *source->mipmap32.GetLevel(1)));
          break;
      }
    }
  }
}

TEST_F(PackedSnapshotTest, EmptyRasterLayerPacksNoTiles) {
  CMangaLayer* source = Add(engine, kLayerKind32);
  ASSERT_NE(source, nullptr);
  CMangaLayerPacked packed;
  EXPECT_EQ(packed.GetSize(), 0u) << "nothing held yet";
  packed.Pack(*source, &engine);
  // The size is the stream's capacity and not the bytes used: the tile count takes 4 bytes, yet a
  // full step of 1024 is counted.
  EXPECT_EQ(packed.GetSize(), 1024u) << "one word: no tile entries";
  CMangaLayer* target = Add(other, kLayerKind32);
  ASSERT_NE(target, nullptr);
  target->pixels32.SetPixel(3, 3, 0xFF00FF00u);
  packed.Unpack(*target, &other);
  EXPECT_FALSE(target->pixels32.HasAnyTile()) << "resizing frees what the target held";
  packed.Release();
  EXPECT_EQ(packed.GetLayer(), nullptr);
  EXPECT_EQ(packed.GetSize(), 0u);
  // The earlier unpack removed this pixel, so it is set again to give the released snapshot
  // something it could wrongly clear.
  target->pixels32.SetPixel(3, 3, 0xFF00FF00u);
  packed.Unpack(*target, &other);
  EXPECT_TRUE(target->pixels32.HasAnyTile()) << "nothing happens without a copy";
}

TEST_F(PackedSnapshotTest, VectorLayerKeepsObjectsAndFlagsWithoutPacker) {
  CMangaLayer* source = Add(engine, kLayerKindVector);
  ASSERT_NE(source, nullptr);
  for (int i = 0; i < 3; ++i) {
    int index = 0;
    // The layer takes ownership of the object. The tags 10, 11 and 12 identify the objects and
    // their order after the round trip.
    ASSERT_NE(source->AppendObject(std::make_unique<CFakeVector>(2, true, 10 + i), index), nullptr);
  }
  // Leaving out the middle object makes the flags differ between neighbours, so a shifted or
  // uniform copy of them is noticed.
  source->SelectObjectsByIndex(std::vector<int>{0, 2});
  CMangaLayerPacked packed;
  packed.Pack(*source, &engine);
  ASSERT_NE(packed.GetLayer(), nullptr);
  EXPECT_EQ(packed.GetSize(), packed.GetLayer()->GetMemorySize()) << "no packer: the copy's estimate";

  // A raster target makes Unpack switch to the vector kind, not just replace objects.
  CMangaLayer* target = Add(other, kLayerKind8);
  ASSERT_NE(target, nullptr);
  packed.Unpack(*target, &other);
  EXPECT_EQ(target->kind, kLayerKindVector);
  ASSERT_EQ(target->GetObjectCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // The cast also checks that the restored object has the concrete type of the original.
    const auto* object = dynamic_cast<const CFakeVector*>(target->GetObjectAt(i));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->tag, 10 + i);
    EXPECT_EQ(target->IsObjectSelected(i), i != 1) << "object " << i;
  }
}

TEST_F(PackedSnapshotTest, DocumentWithoutLayersStillPacksTheMask) {
  CMangaSelect* select = engine.GetSelection();
  ASSERT_NE(select, nullptr);
  // Column 150 lies in the second tile, so the mask's first tile is not the one holding data.
  select->mask.SetPixel(150, 20, 255);
  CMangaEnginePacked packed;
  EXPECT_FALSE(packed.IsPacked());
  EXPECT_EQ(packed.GetSize(), 0u);
  packed.Pack(engine);
  ASSERT_TRUE(packed.IsPacked());
  EXPECT_EQ(packed.GetLayerCount(), 0);
  EXPECT_EQ(packed.GetCurrentLayer(), -1);
  EXPECT_GE(packed.GetSize(), 1024u) << "the mask packer counts";

  // Gives the target a layer that must be gone after unpacking a document with none.
  ASSERT_NE(Add(other, kLayerKind32), nullptr);
  packed.Unpack(other);
  EXPECT_EQ(other.GetLayerCount(), 0);
  EXPECT_EQ(other.GetWidth(), 300);
  ASSERT_NE(other.GetSelection(), nullptr);
  EXPECT_EQ(other.GetSelection()->mask.GetPixel(150, 20), 255);
  EXPECT_TRUE(SameTiles(other.GetSelection()->mask, select->mask));
}

TEST_F(PackedSnapshotTest, DocumentRoundTripsLayersSelectionAndCurrentIndex) {
  const std::int8_t kinds[] = {kLayerKind32, kLayerKind8, kLayerKindVector, kLayerKind1};
  for (int i = 0; i < 4; ++i) {
    CMangaLayer* layer = Add(engine, kinds[i]);
    ASSERT_NE(layer, nullptr);
    layer->SetName("layer " + std::to_string(i));
    layer->prop.alpha = static_cast<std::uint8_t>(200 + i);
    // Only the vector layer, at index 2, is hidden.
    layer->prop.visible = i != 2;
    if (layer->IsRaster()) Paint(*layer);
    if (kinds[i] == kLayerKindVector) {
      int index = 0;
      ASSERT_NE(layer->AppendObject(std::make_unique<CFakeVector>(5, true, 42), index), nullptr);
    }
    layer->RefreshAll();
  }
  // Index 1 is neither the first nor the last layer, so a restored index that merely fell back to
  // either end would be caught.
  engine.SetActiveLayer(1);
  CMangaSelect* select = engine.GetSelection();
  ASSERT_NE(select, nullptr);
  // Columns 100 to 259 cross the tile borders at 128 and 256, so the outline has to join up across
  // three tiles.
  for (int y = 30; y < 90; ++y) {
    for (int x = 100; x < 260; ++x) select->mask.SetPixel(x, y, 255);
  }
  select->shapeState = kSelectShape;

  CMangaEnginePacked packed;
  packed.Pack(engine);
  ASSERT_EQ(packed.GetLayerCount(), 4);
  EXPECT_EQ(packed.GetCurrentLayer(), 1);
  EXPECT_GE(packed.GetSize(), 4u * 1024u) << "three raster packers and the mask packer at least";

  CMangaAnts expected;
  // The expected outline comes straight from the source mask, so it does not depend on what the
  // source selection holds in its own outline.
  BuildSelectionOutline(expected, select->mask);
  // Without segments the comparison loop further down would pass without checking anything.
  ASSERT_FALSE(expected.segments.empty());

  // In the second round the target already has four layers; they must be replaced, as appending
  // would give eight.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "into another document" : "again, into the same one");
    packed.Unpack(other);
    ASSERT_EQ(other.GetLayerCount(), 4);
    EXPECT_EQ(other.GetWidth(), 300);
    EXPECT_EQ(other.GetHeight(), 200);
    EXPECT_EQ(other.GetCurrentLayerIndex(), 1);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("layer " + std::to_string(i));
      const CMangaLayer* a = engine.GetLayer(i);
      const CMangaLayer* b = other.GetLayer(i);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->kind, a->kind);
      EXPECT_EQ(b->GetName(), a->GetName());
      EXPECT_EQ(b->prop.alpha, a->prop.alpha);
      EXPECT_EQ(b->prop.visible, a->prop.visible);
      EXPECT_EQ(b->owner, &other);
      // All three images are compared whatever the kind, so an image the layer does not use must
      // match in its missing tiles too.
      EXPECT_TRUE(SameTiles(b->pixels32, a->pixels32));
      EXPECT_TRUE(SameTiles(b->pixels8, a->pixels8));
      EXPECT_TRUE(SameTiles(b->pixels1, a->pixels1));
      EXPECT_EQ(b->GetObjectCount(), a->GetObjectCount());
    }
    const CMangaSelect* restored = other.GetSelection();
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(SameTiles(restored->mask, select->mask));
    EXPECT_EQ(restored->shapeState, kSelectShape);
    // Equal sizes are required first, because the loop indexes both lists with the same counter.
    ASSERT_EQ(restored->ants.segments.size(), expected.segments.size());
    // One flag gathers the result, so a wrong outline gives one failure instead of one for each
    // segment.
    bool same = true;
    for (std::size_t k = 0; k < expected.segments.size(); ++k) {
      const TAntsData& p = restored->ants.segments[k];
      const TAntsData& q = expected.segments[k];
      same = same && p.x == q.x && p.y == q.y && p.vertical == q.vertical;
    }
    EXPECT_TRUE(same) << "the outline is rebuilt from the mask";
    ASSERT_NE(restored->mipmap.GetLevel(1), nullptr);
    EXPECT_TRUE(restored->mipmap.GetLevel(1)->HasAnyTile()) << "the mask's levels are rebuilt";
  }
}

// A whole-document snapshot keeps the document's data only: a copy of the
// page's canvas-sized quarter image and work images would cost the undo
// budget 8.7 MB on an A4 page at 600 dpi before any layer counts.
TEST_F(PackedSnapshotTest, DocumentSnapshotHoldsAndCountsOnlyTheDocumentsData) {
  CMangaEngine page{nullptr, &system};
  ASSERT_TRUE(page.Create(4960, 7016, kLayerKind32));
  CMangaLayer& layer = *page.GetLayer(0);
  // The patch touches tile columns 7 to 10 and rows 23 to 25, so 12 tiles of a large page hold ink
  // and the packed data stays small beside a canvas-sized image.
  for (int y = 3000; y < 3300; ++y) {
    for (int x = 1000; x < 1400; ++x) layer.pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x + y));
  }
  layer.RefreshAll();
  CMangaSelect& select = *page.GetSelection();
  select.mask.SetPixel(2000, 5000, 255);
  select.shapeState = kSelectShape;
  // Changing the mask pixel by pixel does not draw the outline here, so it is built by hand before
  // the page is compared with a restored document.
  BuildSelectionOutline(select.ants, select.mask);
  // The layer and the mask are packed separately first, to learn what the document's own data
  // costs.
  CMangaLayerPacked layerAlone;
  layerAlone.Pack(layer, &page);
  CTilePacker8 maskAlone;
  maskAlone.PackAllocated(select.mask);

  CMangaEnginePacked packed;
  packed.Pack(page);
  // The limit leaves less than 64 bytes over the two parts, so a copied work image of any real
  // size breaks it.
  EXPECT_LT(packed.GetSize(), layerAlone.GetSize() + maskAlone.GetSize() + 64)
      << "the packed layer and mask, and next to nothing for the engine copy";

  // Never given a size here: the canvas size and the work images checked below have to come out of
  // Unpack.
  CMangaEngine restored{nullptr, &system};
  packed.Unpack(restored);
  EXPECT_EQ(testing::DocumentDigest(restored), testing::DocumentDigest(page));
  EXPECT_EQ(restored.GetName(), page.GetName());
  EXPECT_EQ(restored.layerCounter, page.layerCounter);
  EXPECT_EQ(restored.quarterImage->GetWidth(), 4960 / 4) << "the document unpacked into has its own work images";
  EXPECT_EQ(restored.canvasWork.GetHeight(), 7016);
}

}  // namespace
}  // namespace tesk
