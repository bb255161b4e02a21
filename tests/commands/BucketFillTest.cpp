// The bucket command: a closed outline filled on every raster depth and from
// either reference, the refusals (black, hidden, locked, busy, outside the
// selection), the extension, the edge softening, protected alpha, an offset
// layer, Cancel, and the polygon object a press adds on a vector layer.
#include "commands/BucketFill.h"

#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "tests/engine/CompositeFixture.h"

#include "tests/commands/CommandFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk::testing_commands {
namespace bucketfill_test {

// Each test builds its own document, inks a shape with DrawOutline or DrawComb, presses the bucket
// through Press and checks the pixels or objects, the undo list and the label. doc.Layer() follows
// the current layer, so the vector tests ink the raster layer first and call AddVectorLayer after
// it. A refused or cancelled press returns false and must leave the pixels and the undo list as
// they were. The busy flag and the tick source are shared by the whole process, not held by the
// document.
constexpr std::uint32_t kRed = 0xFFFF0000u;

// The interior of the drawn outline: the outline is one pixel wide around it.
const NRECT kInside(21, 11, 30, 20);

// A black pixel as the layer's depth stores it.
void Ink(CMangaLayer& layer, int x, int y) {
  // Full black is a different value at each depth. Other kinds draw nothing, so a vector layer
  // passed here would get no outline.
  switch (layer.kind) {
    case kLayerKind32: layer.pixels32.SetPixel(x, y, 0xFF000000u); break;
    case kLayerKind8: layer.pixels8.SetPixel(x, y, 255); break;
    case kLayerKind1: layer.pixels1.SetPixel(x, y, true); break;
    default: break;
  }
}

// A closed one-pixel outline around r, in layer pixels.
void DrawOutline(CMangaLayer& layer, const NRECT& r) {
  // The horizontal runs include the corners: for kInside, x = 20 to 51 on rows 10 and 31. The
  // vertical runs below then need only rows 11 to 30.
  for (int x = r.x - 1; x <= r.x + r.width; ++x) {
    Ink(layer, x, r.y - 1);
    Ink(layer, x, r.y + r.height);
  }
  for (int y = r.y; y < r.y + r.height; ++y) {
    Ink(layer, r.x - 1, y);
    Ink(layer, r.x + r.width, y);
  }
}

// Passes the program's progress callback, so that a Cancel set up on doc.ui can reach the fill.
bool Press(TCommandDoc& doc, int x, int y, std::uint32_t color = kRed, int grow = 0) {
  return BucketFill(doc.event, x, y, color, grow, GetProgressCallback());
}

// Pixels of the layer that are exactly value (32-bit) or not 0.
NRECT BoundsOf(const CMangaLayer& layer, std::uint32_t value) {
  // Grows an empty rectangle by each exact match, so a pixel painted at partial alpha does not
  // count. Bounds alone do not show that the area is solid.
  NRECT r;
  for (int y = 0; y < layer.GetHeight(); ++y) {
    for (int x = 0; x < layer.GetWidth(); ++x) {
      if (layer.pixels32.GetPixel(x, y) == value) r.AddPoint(x, y);
    }
  }
  return r;
}

// Comparing whole dumps shows leaks as well as gaps: 30 * 20 = 600 changed pixels with none
// outside mean that the inside is full and the outline untouched. The undo must then bring back
// the first dump exactly.
TEST(BucketFillRaster, FillsTheOutlinedAreaOnEveryDepthFromEitherReference) {
  struct Row {
    std::int8_t kind;
    int reference;
    std::uint32_t color;
    std::uint32_t stored;  // at a pixel inside
    const char* why;
  };
  // The 8-bit rows take the mean of the channels in whole numbers, (64 + 32 + 16) / 3 = 37, and
  // store 255 - 37 = 218 as ink.
  const Row rows[] = {
      {kLayerKind32, 0, 0x00FF0000u, kRed, "the colour's alpha is forced to 255"},
      {kLayerKind32, 1, kRed, kRed, "the layer as the reference"},
      {kLayerKind8, 0, 0xFF402010u, 255 - (0x40 + 0x20 + 0x10) / 3, "8-bit: the inverted grey as ink"},
      {kLayerKind8, 1, 0xFF402010u, 255 - (0x40 + 0x20 + 0x10) / 3, "8-bit layer as the reference"},
      {kLayerKind1, 0, 0xFF101010u, 1, "1-bit: a dark colour sets"},
      {kLayerKind1, 1, 0xFF101010u, 1, "1-bit layer as the reference"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TCommandDoc doc(row.kind);
    doc.control.bucketType = row.reference;
    doc.control.bucketThreshold = 16;
    DrawOutline(doc.Layer(), kInside);
    const std::vector<std::uint32_t> before = Dump(doc.Layer());
    EXPECT_TRUE(Press(doc, 30, 20, row.color));
    const std::vector<std::uint32_t> after = Dump(doc.Layer());
    int changed = 0, outside = 0;
    for (int y = 0; y < TCommandDoc::kHeight; ++y) {
      for (int x = 0; x < TCommandDoc::kWidth; ++x) {
        const std::size_t k = static_cast<std::size_t>(y) * TCommandDoc::kWidth + x;
        if (after[k] == before[k]) continue;
        ++changed;
        if (!kInside.Contains(x, y)) ++outside;
      }
    }
    EXPECT_EQ(changed, kInside.width * kInside.height);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(after[20 * TCommandDoc::kWidth + 30], row.stored);
    EXPECT_EQ(doc.undo.GetCount(), 1);
    EXPECT_EQ(doc.LastLabel(), "Fill (Bucket)");
    doc.Undo();
    EXPECT_EQ(Dump(doc.Layer()), before);
  }
  {
    SCOPED_TRACE("1-bit: a light colour clears");
    TCommandDoc doc(kLayerKind1);
    doc.control.bucketProtect = false;
    DrawOutline(doc.Layer(), kInside);
    EXPECT_TRUE(Press(doc, kInside.x - 1, 20, 0xFFF0F0F0u));
    EXPECT_FALSE(doc.Layer().pixels1.GetPixel(kInside.x - 1, 5)) << "the outline cleared";
  }
}

TEST(BucketFillRaster, RefusalsChangeNothingAndRecordNothing) {
  struct Row {
    const char* why;
    int x, y;
    void (*setUp)(TCommandDoc&);
  };
  const Row rows[] = {
      {"a press on black with the protection on", kInside.x - 1, 20, [](TCommandDoc&) {}},
      {"a hidden layer", 30, 20, [](TCommandDoc& d) { d.Layer().prop.visible = false; }},
      {"a locked layer", 30, 20, [](TCommandDoc& d) { d.Layer().prop.locked = true; }},
      {"a press outside the selection", 30, 20, [](TCommandDoc& d) { d.Select(100, 50, 5, 5); }},
      {"a press left of the document", -1, 20, [](TCommandDoc& d) { d.control.bucketProtect = false; }},
      {"a press below the document", 30, TCommandDoc::kHeight, [](TCommandDoc& d) { d.control.bucketProtect = false; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TCommandDoc doc;
    doc.control.bucketProtect = true;
    DrawOutline(doc.Layer(), kInside);
    // Runs after the protection is switched on, because the last two rows switch it off again:
    // their refusal must come from the position, not from the colour. The dump is taken after
    // this, so that it holds whatever the row changed.
    row.setUp(doc);
    const std::vector<std::uint32_t> before = Dump(doc.Layer());
    EXPECT_FALSE(Press(doc, row.x, row.y, kRed, 3));
    EXPECT_EQ(Dump(doc.Layer()), before);
    EXPECT_EQ(doc.undo.GetCount(), 0);
    // A refused press must not leave the engine marked busy, or later commands would be refused
    // too.
    EXPECT_FALSE(IsEngineBusy());
  }
  {
    SCOPED_TRACE("the engine busy");
    TCommandDoc doc;
    const CEngineBusyGuard busy;
    EXPECT_FALSE(Press(doc, 30, 20));
    EXPECT_EQ(CountPainted(doc.Layer()), 0);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  {
    SCOPED_TRACE("Ctrl lifts the protection; empty canvas is white, not refused");
    TCommandDoc doc;
    DrawOutline(doc.Layer(), kInside);
    doc.ui.SetKeyDown(platform::vk::kControl, true);
    // The press starts on the black ring, so the fill follows the connected ink and recolours the
    // ring. The empty pixels beside it are another colour and stay 0.
    EXPECT_TRUE(Press(doc, kInside.x - 1, 20));
    EXPECT_EQ(doc.Layer().pixels32.GetPixel(kInside.x - 1, 20), kRed);
    EXPECT_EQ(doc.Layer().pixels32.GetPixel(30, 20), 0u) << "the outline alone";
    doc.ui.SetKeyDown(platform::vk::kControl, false);
    EXPECT_TRUE(Press(doc, 150, 80, 0xFF00FF00u));
    EXPECT_EQ(doc.Layer().pixels32.GetPixel(0, 0), 0xFF00FF00u);
  }
}

TEST(BucketFillRaster, SelectionBoundsAndMasksTheFill) {
  TCommandDoc doc;
  DrawOutline(doc.Layer(), kInside);
  doc.Select(25, 15, 10, 5);
  // This patch lies apart from the first one, with columns 35 to 39 between them unselected. The
  // fill crosses that gap without painting it and still reaches the patch, where a mask of 128
  // gives alpha 128. Such pixels differ from kRed, so the bounds below hold the first patch alone.
  doc.Select(40, 15, 5, 5, 128);
  EXPECT_TRUE(Press(doc, 30, 16));
  EXPECT_EQ(BoundsOf(doc.Layer(), kRed), NRECT(25, 15, 10, 5));
  EXPECT_EQ(doc.Layer().pixels32.GetPixel(42, 16) >> 24, 128u) << "painted through the selection's coverage";
  EXPECT_EQ(doc.Layer().pixels32.GetPixel(37, 16), 0u);
  EXPECT_EQ(doc.Layer().pixels32.GetPixel(30, 25), 0u);
}

TEST(BucketFillRaster, ExtensionAndSoftEdge) {
  {
    SCOPED_TRACE("extension 3 widens the region by 3 on every side");
    TCommandDoc doc;
    DrawOutline(doc.Layer(), kInside);
    EXPECT_TRUE(Press(doc, 30, 20, kRed, 3));
    NRECT grown = kInside;
    grown.Inflate(3, 3);
    EXPECT_EQ(BoundsOf(doc.Layer(), kRed), grown);
    // The grown area is 36 * 26 = 936 pixels; the count rules out holes, which the bounds would
    // not show.
    EXPECT_EQ(CountPainted(doc.Layer()), grown.width * grown.height);
  }
  {
    SCOPED_TRACE("the extension past its range is taken at 32");
    TCommandDoc doc;
    DrawOutline(doc.Layer(), kInside);
    EXPECT_TRUE(Press(doc, 30, 20, kRed, 1000));
    NRECT grown = kInside;
    // 32 on every side gives x from -11 to 82 and y from -21 to 62. The canvas cuts off the left
    // and the top, so the right and bottom edges are what show the limit.
    grown.Inflate(32, 32);
    grown.Intersect(grown, NRECT(0, 0, TCommandDoc::kWidth, TCommandDoc::kHeight));
    EXPECT_EQ(BoundsOf(doc.Layer(), kRed), grown);
  }
  {
    SCOPED_TRACE("the soft edge lies outside the region, which stays full");
    TCommandDoc doc;
    doc.control.bucketAA = true;
    // A staircase edge: the pixels y >= x - 20 of rows 10 .. 40 right of x = 20 are inked.
    for (int y = 10; y < 40; ++y) {
      for (int x = 20; x < 60; ++x) {
        // Row y is open from x = 21 to x = y + 10 and inked beyond that: row 30 is open up to 40
        // and inked from 41. Column 20 and rows 10 and 39 close the shape.
        if (x - 20 > y - 10 || x == 20 || y == 10 || y == 39) Ink(doc.Layer(), x, y);
      }
    }
    EXPECT_TRUE(Press(doc, 22, 30));
    int soft = 0;
    for (int y = 11; y < 39; ++y) {
      for (int x = 21; x < 60; ++x) {
        const std::uint32_t p = doc.Layer().pixels32.GetPixel(x, y);
        // The same condition as in the drawing loop picks the open pixels. They must be exactly
        // kRed, since softening may not thin the region itself; beyond them, a pixel that is no
        // longer pure black took some colour.
        if (x - 20 <= y - 10) {
          EXPECT_EQ(p, kRed) << x << "," << y;
        } else if (p != 0xFF000000u) {
          ++soft;
        }
      }
    }
    EXPECT_GT(soft, 0) << "some inked pixels beside the staircase took part of the colour";
  }
}

TEST(BucketFillRaster, ProtectedAlphaAndAnOffsetLayer) {
  {
    SCOPED_TRACE("a layer that protects its alpha keeps it");
    TCommandDoc doc;
    doc.Layer().prop.protectAlpha = true;
    DrawOutline(doc.Layer(), kInside);
    // Alpha 0x80 can be told from both 0 and the 255 that an ordinary fill stores.
    doc.Layer().pixels32.SetPixel(30, 20, 0x80FFFFFFu);
    EXPECT_TRUE(Press(doc, 31, 20));
    EXPECT_EQ(doc.Layer().pixels32.GetPixel(30, 20) >> 24, 0x80u);
    EXPECT_EQ(doc.Layer().pixels32.GetPixel(31, 20) >> 24, 0u) << "transparent stays transparent";
  }
  {
    SCOPED_TRACE("the layer as the reference at an offset that is no whole tile");
    TCommandDoc doc;
    doc.control.bucketType = 1;
    doc.Layer().prop.ofsx = 37;
    doc.Layer().prop.ofsy = 5;
    DrawOutline(doc.Layer(), kInside);  // layer pixels: shown 37 right and 5 down
    // The press is given in canvas pixels: (67, 25) less the offset (37, 5) is layer pixel (30,
    // 20), inside the outline.
    EXPECT_TRUE(Press(doc, 30 + 37, 20 + 5));
    EXPECT_EQ(BoundsOf(doc.Layer(), kRed), kInside) << "the shown outline's inside, in layer pixels";
  }
}

// Vertical stripes: a fill of many seeds, so that the progress is asked.
void DrawComb(CMangaLayer& layer) {
  // Row 0 and the even columns stay empty. Row 0 joins the gaps into one region, so a press at (0,
  // 50) has to go up to it and then down every other gap.
  for (int y = 1; y < TCommandDoc::kHeight; ++y) {
    for (int x = 1; x < TCommandDoc::kWidth; x += 2) Ink(layer, x, y);
  }
}

// A stopped clock: the throttled reports of the growth never fall due, so
// only the fill hears the Cancel.
std::uint32_t StoppedClock() { return 80000u; }

TEST(BucketFillRaster, CancelChangesNothingAlsoWithAnExtension) {
  const platform::TTickSource clockBefore = platform::SetTickSource(&StoppedClock);
  ReportProgress([](ProgressInfo) { return true; }, 1, 2);  // the last report now, if it was not within 100 ms
  for (int grow : {0, 3}) {
    SCOPED_TRACE(grow);
    TCommandDoc doc;
    DrawComb(doc.Layer());
    const std::vector<std::uint32_t> before = Dump(doc.Layer());
    doc.ui.CancelProgressAfter(0);
    EXPECT_FALSE(Press(doc, 0, 50, kRed, grow));
    EXPECT_EQ(Dump(doc.Layer()), before);
    EXPECT_EQ(doc.undo.GetCount(), 0);
    // With or without the extension there is one progress display, and the Cancel must still end
    // it once.
    ASSERT_EQ(doc.ui.progressBegins.size(), 1u);
    EXPECT_TRUE(doc.ui.progressBegins[0]) << "Cancel offered";
    EXPECT_EQ(doc.ui.progressEnds, 1);
    EXPECT_FALSE(IsEngineBusy());
  }
  platform::SetTickSource(clockBefore);
}

// A vector layer above the inked raster layer, made current.
CMangaLayer& AddVectorLayer(TCommandDoc& doc) {
  CMangaLayer* layer = testing::AddTestLayer(doc.engine, kLayerKindVector, TCommandDoc::kWidth, TCommandDoc::kHeight);
  EXPECT_NE(layer, nullptr);
  // The bucket works on the current layer, so the new one has to be current. The ink stays on the
  // raster layer below, where the fill finds it.
  EXPECT_EQ(doc.engine.GetCurrentLayer(), layer);
  return *layer;
}

TEST(BucketFillVector, APressAddsOneTracedPolygon) {
  TCommandDoc doc;
  DrawOutline(doc.Layer(), kInside);
  CMangaLayer& layer = AddVectorLayer(doc);
  // The object's name takes the next number, so a count of 2 gives "3 ".
  layer.vectorCount = 2;
  doc.control.fillAA = true;
  EXPECT_TRUE(Press(doc, 30, 20, 0x00123456u));
  ASSERT_EQ(layer.GetObjectCount(), 1);
  const CMangaVector& object = doc.ObjectAt(0);
  EXPECT_EQ(object.GetProp().kind, kVectorKindPolygon);
  EXPECT_EQ(object.GetProp().name, "3 " + GetUiMessage(40));
  EXPECT_EQ(object.GetProp().color, 0xFF123456u);
  EXPECT_TRUE(object.GetProp().aa);
  ASSERT_EQ(object.points.size(), 4u);
  std::string corners;
  // The points lie on pixel edges, so the right and bottom are one past the last filled pixel: 21
  // + 30 = 51 and 11 + 20 = 31.
  for (const CVector2<double>& p : object.points) corners += std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + " ";
  EXPECT_EQ(corners, "21,11 51,11 51,31 21,31 ") << "the corners of the inside";
  EXPECT_TRUE(layer.IsObjectSelected(0));
  EXPECT_EQ(layer.objects.objects.GetCurrentIndex(), 0);
  const TUndoData* record = doc.undo.PeekUndo();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type, 17);
  EXPECT_EQ(record->label, "Add (Bucket)");
  EXPECT_EQ(doc.undo.GetCount(), 1);
  doc.Undo();
  EXPECT_EQ(layer.GetObjectCount(), 0);
}

// The two passes differ in reference, threshold, softening and extension (0, then 5). Equal point
// lists show that none of these reaches the traced polygon.
TEST(BucketFillVector, RasterOptionsHaveNoEffect) {
  std::vector<std::string> outlines;
  for (int variant = 0; variant < 2; ++variant) {
    TCommandDoc doc;
    DrawOutline(doc.Layer(), kInside);
    // A near-white pixel inside: the exact fill goes round it whatever the threshold.
    doc.Layer().pixels32.SetPixel(35, 20, 0xFFFEFEFEu);
    AddVectorLayer(doc);
    doc.control.bucketType = variant;
    doc.control.bucketThreshold = variant == 0 ? 1 : 255;
    doc.control.bucketAA = variant == 1;
    // Fatal on failure, because the lines below read object 0, which exists only after a press
    // that worked.
    ASSERT_TRUE(Press(doc, 25, 15, kRed, variant * 5));
    std::string text;
    for (const CVector2<double>& p : doc.ObjectAt(0).points) text += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    outlines.push_back(text);
  }
  EXPECT_EQ(outlines[0], outlines[1]);
}

TEST(BucketFillVector, RefusalsAddNothing) {
  {
    SCOPED_TRACE("a press on black with the protection on");
    TCommandDoc doc;
    DrawOutline(doc.Layer(), kInside);
    CMangaLayer& layer = AddVectorLayer(doc);
    EXPECT_FALSE(Press(doc, kInside.x - 1, 20));
    EXPECT_EQ(layer.GetObjectCount(), 0);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  {
    SCOPED_TRACE("a layer holding 1024 objects");
    TCommandDoc doc;
    DrawOutline(doc.Layer(), kInside);
    CMangaLayer& layer = AddVectorLayer(doc);
    // Fills the layer up to its limit, so that the press has no room for one more object.
    for (int i = 0; i < kMaxLayerObjects; ++i) {
      int index = 0;
      ASSERT_NE(layer.AppendObject(std::make_unique<CMangaVector>(), index), nullptr);
    }
    EXPECT_FALSE(Press(doc, 30, 20));
    EXPECT_EQ(layer.GetObjectCount(), kMaxLayerObjects);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  {
    SCOPED_TRACE("Cancel during the fill");
    TCommandDoc doc;
    // The comb must be drawn before the vector layer is added, while doc.Layer() is still the
    // raster layer.
    DrawComb(doc.Layer());
    CMangaLayer& layer = AddVectorLayer(doc);
    doc.ui.CancelProgressAfter(0);
    EXPECT_FALSE(Press(doc, 0, 50));
    EXPECT_EQ(layer.GetObjectCount(), 0);
    EXPECT_EQ(doc.undo.GetCount(), 0);
    EXPECT_EQ(doc.ui.progressEnds, 1);
  }
}

}  // namespace bucketfill_test
}  // namespace tesk::testing_commands
