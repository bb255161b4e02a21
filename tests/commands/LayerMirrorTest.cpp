// Layer and object mirror and upside-down, and the rectangle flips.
#include "commands/LayerMirror.h"

#include "engine/CMangaSelect.h"
#include "engine/SelectionOutline.h"
#include "tests/commands/GeometryFixture.h"

#include <gtest/gtest.h>

namespace tesk::testing_commands {
namespace {

// A document whose layer image reaches 128 pixels left of the canvas (its
// offset is -128), with ink at canvas (10, 5).
struct TWideDoc : TCommandDoc {
  explicit TWideDoc(std::int8_t kind) : TCommandDoc(kind) {
    Paint(Layer(), 20, 5);
    EXPECT_TRUE(Layer().Translate(-148, 0));  // the first ink at canvas x -128
    Paint(Layer(), 128 + 10, 5);
  }
  // Takes canvas coordinates and subtracts the layer's offset, so a check stays valid after a flip
  // that changes the offset.
  bool InkAtCanvas(int x, int y) { return HasInk(Layer(), x - Layer().prop.ofsx, y - Layer().prop.ofsy); }
};

TEST(LayerEditMirror, WholeLayerMirrorsAboutTheCanvas) {
  for (const std::int8_t kind : kRasterDepths) {
    for (const bool horizontal : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << (horizontal ? " mirror" : " upside down"));
      TWideDoc doc(kind);
      // The positions below hold only for this offset, so the setup is confirmed before the flip.
      ASSERT_EQ(doc.Layer().prop.ofsx, -128);
      const std::string before = Settled(doc.engine);
      ASSERT_EQ(horizontal ? LayerEditMirror(doc.event) : LayerEditUpsideDown(doc.event), kLayerFlipFlags);
      EXPECT_EQ(doc.LastLabel(), horizontal ? "Layer Edit (Mirror)" : "Layer Edit (Upside Down)");
      if (horizontal) {
        // On a canvas 200 wide, pixel x goes to 199 - x: 10 becomes 189, and -128 becomes 327,
        // beyond the right edge. The layer image has to extend there, or that ink would be lost.
        EXPECT_TRUE(doc.InkAtCanvas(189, 5));
        EXPECT_TRUE(doc.InkAtCanvas(327, 5)) << "the ink left of the canvas goes as far right of it";
      } else {
        // The canvas is 100 high, so row 5 goes to 99 - 5 = 94.
        EXPECT_TRUE(doc.InkAtCanvas(10, 94));
      }
      // The flip may change the layer's offset, but the offset must remain on the tile grid.
      EXPECT_TRUE(doc.Layer().IsTileAligned());
      ASSERT_NE(doc.Undo(), 0);
      EXPECT_EQ(GeometryDigest(doc.engine), before);
    }
  }
}

TEST(LayerEditMirror, RectangularSelectionFlipsItsBoundsInLayerCoordinates) {
  for (const std::int8_t kind : kRasterDepths) {
    SCOPED_TRACE(int{kind});
    TWideDoc doc(kind);
    doc.Select(10, 10, 20, 5);
    doc.engine.GetSelection()->shapeState = kSelectRect;
    BuildSelectionOutline(doc.engine.GetSelection()->ants, doc.engine.GetSelection()->mask);
    Paint(doc.Layer(), 128 + 10, 12);  // canvas (10, 12), layer (138, 12)
    const std::string before = Settled(doc.engine);
    ASSERT_EQ(LayerEditMirror(doc.event), kLayerFlipFlags);
    // The selection covers canvas x 10 to 29, which is layer x 138 to 157. The ink at its first
    // column therefore lands in its last, 157.
    EXPECT_TRUE(HasInk(doc.Layer(), 157, 12));
    EXPECT_FALSE(HasInk(doc.Layer(), 138, 12));
    EXPECT_TRUE(doc.InkAtCanvas(10, 5)) << "outside the rectangle nothing moves";
    // Unlike the flip of a whole layer, this one stays within the existing image, so the offset
    // has no reason to change.
    EXPECT_EQ(doc.Layer().prop.ofsx, -128);
    ASSERT_NE(doc.Undo(), 0);
    EXPECT_EQ(GeometryDigest(doc.engine), before);
  }
}

TEST(LayerEditMirror, RefusesArbitrarySelectionsAndLockedOrHiddenLayers) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    TWideDoc doc(kLayerKind8);
    if (which == 0) {
      doc.Select(10, 10, 20, 5);
      // The mask is the same rectangle that the test above accepts. Only the shape state differs,
      // so the refusal goes by that state and not by the form of the mask.
      doc.engine.GetSelection()->shapeState = kSelectShape;
    }
    if (which == 1) doc.Layer().prop.locked = true;
    if (which == 2) doc.Layer().prop.visible = false;
    const std::string before = Settled(doc.engine);
    EXPECT_EQ(LayerEditMirror(doc.event), 0u);
    EXPECT_EQ(LayerEditUpsideDown(doc.event), 0u);
    EXPECT_FALSE(doc.undo.CanUndo());
    EXPECT_EQ(GeometryDigest(doc.engine), before);
  }
}

// Both pairs of commands flip the same way and differ in the label they record. Objects that are
// not selected stay where they are.
TEST(LayerEditMirror, VectorLayersFlipTheSelectedObjectsUndoably) {
  struct TCase {
    bool objectWindow;
    bool horizontal;
    const char* label;
  };
  const TCase cases[] = {{false, true, "Layer Edit (Mirror)"},
                         {false, false, "Layer Edit (Upside Down)"},
                         {true, true, "Vector Mirror"},
                         {true, false, "Vector UpsideDown"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    TCommandDoc doc(kLayerKindVector);
    CMangaVector& flipped = AddPolygon(doc, {{10.0, 10.0}, {30.0, 10.0}, {20.0, 25.0}});
    CMangaVector& kept = AddPolygon(doc, {{50.0, 50.0}, {60.0, 50.0}, {55.0, 60.0}});
    SelectOnly(doc.Layer(), {0});
    const std::string before = Settled(doc.engine, false);
    const std::uint32_t flags = c.objectWindow ? (c.horizontal ? ObjectMirror(doc.event) : ObjectUpsideDown(doc.event))
                                               : (c.horizontal ? LayerEditMirror(doc.event)
                                                               : LayerEditUpsideDown(doc.event));
    EXPECT_EQ(flags, kLayerFlipFlags);
    EXPECT_EQ(doc.LastLabel(), c.label);
    // Points flip about the canvas edges, so x goes to 200 - x and y to 100 - y: 10 becomes 190 or
    // 90. Pixels, which have a width, go to 199 - x instead.
    EXPECT_DOUBLE_EQ(c.horizontal ? flipped.points[0].x : flipped.points[0].y, c.horizontal ? 190.0 : 90.0) << "points flip about the canvas edges";
    EXPECT_DOUBLE_EQ(kept.points[0].x, 50.0);
    ASSERT_NE(doc.Undo(), 0);
    EXPECT_EQ(GeometryDigest(doc.engine, false), before);
  }
}

TEST(FlipRect, MirrorsInsideTheRectangleAndReadsZeroOutside) {
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(300, 40));
  // Row 3 holds 1 to 8 at x 0 to 7, so each value tells which column it came from.
  for (int x = 0; x < 8; ++x) image.SetPixel(x, 3, static_cast<std::uint8_t>(x + 1));
  CImageTile8 once;
  ASSERT_TRUE(once.Assign(image));
  MirrorTile8Rect(once, NRECT(5, 3, 1, 1), nullptr);
  EXPECT_EQ(once.GetPixel(5, 3), 6) << "one pixel wide: unchanged";
  // The values 1, 2, 3, 4 become 4, 3, 2, 1. This can follow on the same copy because the flip
  // before it changed nothing.
  MirrorTile8Rect(once, NRECT(0, 3, 4, 1), nullptr);
  EXPECT_EQ(once.GetPixel(0, 3), 4) << "even width: x and w - 1 - x swap";
  EXPECT_EQ(once.GetPixel(3, 3), 1);
  // Half the rectangle left of the image: zeros land on its right half.
  CImageTile8 past;
  ASSERT_TRUE(past.Assign(image));
  // The rectangle covers x -4 to 3, so x trades places with -1 - x. Columns 0 to 3 take their
  // values from -1 to -4, outside the image, and become 0; column 4 lies just past the rectangle
  // and keeps its 5.
  MirrorTile8Rect(past, NRECT(-4, 3, 8, 1), nullptr);
  EXPECT_EQ(past.GetPixel(0, 3), 0);
  EXPECT_EQ(past.GetPixel(3, 3), 0);
  EXPECT_EQ(past.GetPixel(4, 3), 5) << "outside the rectangle";
  // A flip of empty tiles creates none.
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(300, 300));
  FlipTile1Rect(bits, NRECT(130, 0, 10, 300), nullptr);
  EXPECT_FALSE(bits.HasAnyTile());
  bits.SetPixel(131, 1, true);
  // Over 300 rows y goes to 299 - y, so row 1 lands on 298. That is two tile rows further down,
  // where no tile existed, so a flip with ink must create the tile it writes to.
  FlipTile1Rect(bits, NRECT(130, 0, 10, 300), nullptr);
  EXPECT_TRUE(bits.GetPixel(131, 298));
  EXPECT_FALSE(bits.GetPixel(131, 1));
}

}  // namespace
}  // namespace tesk::testing_commands
