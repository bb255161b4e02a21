// The move, selection-move, rotate, centring and transform commits.
#include "commands/LayerGeometry.h"

#include "engine/CMangaSelect.h"
#include "engine/SelectionOutline.h"
#include "tests/commands/GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

namespace tesk::testing_commands {
namespace {

// Each case gives one pending offset and the whole-pixel move expected from it. Offsets that round
// to 0, 0 must leave no undo step, yet still be cleared like the others.
TEST(CommitMove, RoundsHalfUpAndClearsEveryOffset) {
  struct TCase {
    double dx, dy;
    int movedX, movedY;  // 0, 0: nothing recorded
  };
  // Halves go up, toward positive infinity: -0.5 becomes 0, 0.5 becomes 1, -1.5 becomes -1 and 2.5
  // becomes 3. Rounding halves away from zero would give -1 and -2 for the negative ones, which
  // the first three cases would catch.
  const TCase cases[] = {{0.49, -0.5, 0, 0}, {0.5, -0.5, 1, 0}, {-1.5, 2.5, -1, 3}, {12.0, 0.0, 12, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
    TCommandDoc doc;
    int second = 0;
    ASSERT_NE(doc.engine.AddLayer32(second), nullptr);
    Paint(doc.Layer(), 50, 40);
    doc.engine.GetLayer(0)->SetMoveOffset(3.0, 3.0);  // a stale offset of another layer
    doc.Layer().SetMoveOffset(c.dx, c.dy);
    const std::string before = Settled(doc.engine);
    const std::uint32_t flags = CommitMove(doc.event, nullptr, true);
    // This runs before the early exit below, so the offsets have to be gone even when nothing is
    // recorded. It covers the whole document because layer 0 carries a stale offset although it is
    // not the layer being moved.
    for (int i = 0; i < doc.engine.GetLayerCount(); ++i) {
      EXPECT_EQ(doc.engine.GetLayer(i)->prop.moveDX, 0.0);
      EXPECT_EQ(doc.engine.GetLayer(i)->prop.moveDY, 0.0);
    }
    if (c.movedX == 0 && c.movedY == 0) {
      EXPECT_EQ(flags, 0u);
      EXPECT_FALSE(doc.undo.CanUndo());
      continue;
    }
    EXPECT_EQ(flags, kGeometryCommitFlags);
    EXPECT_EQ(doc.LastLabel(), "Move Layer");
    const CMangaLayer& layer = doc.Layer();
    // The pixel painted at (50, 40) is looked up in canvas coordinates. At takes layer
    // coordinates, so the layer's own offset is subtracted, and the check holds whether the commit
    // shifts the offset or the pixels. For the move 12, 0 the canvas position is (62, 40).
    EXPECT_EQ(At(layer, 50 + c.movedX - layer.prop.ofsx, 40 + c.movedY - layer.prop.ofsy), 0xFF102030u);
    ASSERT_NE(doc.Undo(), 0);
    EXPECT_EQ(GeometryDigest(doc.engine), before);
  }
}

// The offset is far from rounding to nothing, so the result 0 comes from the refusal itself. The
// digest check adds that a refused move leaves no half-done change behind.
TEST(CommitMove, ARefusedMoveRecordsNothing) {
  TCommandDoc doc;
  Paint(doc.Layer(), 50, 40);
  const std::string before = Settled(doc.engine);
  doc.Layer().SetMoveOffset(100000.0, 0.0);  // no tiled image holds the canvas and the moved pixel
  EXPECT_EQ(CommitMove(doc.event, nullptr, false), 0u);
  EXPECT_FALSE(doc.undo.CanUndo());
  EXPECT_EQ(GeometryDigest(doc.engine), before);
}

TEST(CommitMove, MovesTheEditableMembersOfTheLinkGroupAsOneStep) {
  // Layers 0 .. 4; 0, 2, 3 and 4 in group 3, 3 hidden and 4 locked.
  TCommandDoc doc;
  // The document starts with one layer, so the loop adds four. Index 2 becomes the vector layer
  // and the others 8-bit ones, which puts both sorts of content into one linked move.
  for (int i = 1; i < 5; ++i) {
    int index = 0;
    ASSERT_NE(i == 2 ? doc.engine.AddLayerVector(index) : doc.engine.AddLayer8(index), nullptr);
  }
  for (int i = 0; i < 5; ++i) {
    CMangaLayer& layer = *doc.engine.GetLayer(i);
    // The ink column depends on the layer index: layer 0 gets x 20, layer 1 gets x 21, layer 3
    // gets x 23 and layer 4 gets x 24. The checks below rely on these positions.
    if (layer.IsRaster()) Paint(layer, 20 + i, 30);
    layer.group = i == 1 ? -1 : 3;
  }
  // The vector layer has to be active first, because AddPolygon and doc.Layer() work on the active
  // layer.
  doc.engine.SetActiveLayer(2);
  CMangaVector& object = AddPolygon(doc, {{10.0, 10.0}, {30.0, 10.0}, {20.0, 25.0}});
  doc.Layer().SetObjectSelected(0, false);  // the group moves unselected objects too
  doc.engine.GetLayer(3)->prop.visible = false;
  doc.engine.GetLayer(4)->prop.locked = true;
  const std::string before = Settled(doc.engine);
  // Only the active layer gets an offset. The other members have none of their own, so any
  // movement of theirs comes through the link group.
  doc.Layer().SetMoveOffset(5.0, 7.0);
  ASSERT_EQ(CommitMove(doc.event, nullptr, false), kGeometryCommitFlags);
  EXPECT_EQ(doc.LastLabel(), "Move Layers");
  // Two layers change here, layer 0 and layer 2, but one Undo has to bring both back.
  EXPECT_EQ(doc.undo.GetCount(), 1);
  // Reads a layer at a canvas position by subtracting that layer's own offset. Members may end up
  // with different offsets, so one shared conversion would not do.
  const auto canvasAt = [&](int layer, int x, int y) {
    const CMangaLayer& l = *doc.engine.GetLayer(layer);
    return At(l, x - l.prop.ofsx, y - l.prop.ofsy);
  };
  // The ink of layer 0 was painted at (20, 30), and 5, 7 further on is (25, 37). The three lines
  // after this look at the original places of the layers that must not move.
  EXPECT_NE(canvasAt(0, 25, 37), 0u) << "a member moves";
  EXPECT_NE(canvasAt(1, 21, 30), 0u) << "a layer outside the group stays";
  EXPECT_NE(canvasAt(3, 23, 30), 0u) << "a hidden member stays";
  EXPECT_NE(canvasAt(4, 24, 30), 0u) << "a locked member stays";
  // The first corner goes from (10, 10) to (15, 17).
  EXPECT_DOUBLE_EQ(object.points[0].x, 15.0);
  EXPECT_DOUBLE_EQ(object.points[0].y, 17.0);
  ASSERT_NE(doc.Undo(), 0);
  EXPECT_EQ(GeometryDigest(doc.engine), before);
}

TEST(CommitMove, SnappedObjectMoveUndoesExactly) {
  TCommandDoc doc(kLayerKindVector);
  CMangaVector& shown = AddPolygon(doc, {{10.3, 10.3}, {30.6, 10.2}, {20.4, 25.7}});
  CMangaVector& hidden = AddPolygon(doc, {{50.25, 50.0}, {60.0, 50.0}, {55.0, 60.0}});
  // The properties are taken into a local copy, changed and handed back through SetProp, so only
  // the visibility differs.
  TMangaVectorProp prop = hidden.GetProp();
  prop.visible = false;
  hidden.SetProp(prop);
  // Both objects are selected, so visibility is the one thing that can keep the second object in
  // place.
  SelectOnly(doc.Layer(), {0, 1});
  // A whole-layer step brings the objects back with the last selected one
  // current; which one is current is no part of the document.
  const std::string before = Settled(doc.engine, false);
  doc.Layer().SetMoveOffset(4.0, -2.0);
  ASSERT_EQ(CommitMove(doc.event, nullptr, true), kGeometryCommitFlags);
  EXPECT_EQ(doc.LastLabel(), "Move Vector");
  // x goes 10.3 + 4 = 14.3 and then to 14, y goes 10.3 - 2 = 8.3 and then to 8. Undo has to
  // restore the fractions, which moving back by 4, -2 alone could not do.
  EXPECT_DOUBLE_EQ(shown.points[0].x, 14.0) << "moved, then snapped to whole pixels";
  EXPECT_DOUBLE_EQ(shown.points[0].y, 8.0);
  // The value 50.25 shows two things at once: the object was not moved, which would give 54.25,
  // and not snapped, which would drop the fraction.
  EXPECT_DOUBLE_EQ(hidden.points[0].x, 50.25) << "a hidden selected object stays";
  ASSERT_NE(doc.Undo(), 0);
  EXPECT_EQ(GeometryDigest(doc.engine, false), before);
}

// The objects are already turned when the commit runs. Its work is to settle that turn: record it,
// zero the pending angles and snap the points where a snap service exists.
TEST(CommitVectorRotate, ResetsEveryPendingAngleAndUndoesTheSnap) {
  for (const bool snapping : {true, false}) {
    SCOPED_TRACE(snapping ? "snapping" : "no snap service");
    TCommandDoc doc(kLayerKindVector);
    if (!snapping) {
      // The services are read as a whole, changed in one place and written back, so the others
      // stay installed. With a null snap function the commit must still record its step.
      TCommandSeams services = CommandSeams();
      services.snapVectorPosition = nullptr;
      SetCommandSeams(services);
    }
    AddPolygon(doc, {{10.0, 10.0}, {40.0, 10.0}, {25.0, 30.0}});
    AddPolygon(doc, {{60.0, 20.0}, {90.0, 25.0}, {70.0, 50.0}});
    SelectOnly(doc.Layer(), {0, 1});
    // The drag: two steps about (50, 30), each turning both objects.
    doc.Layer().RotateSelected(0.2, 50.0, 30.0);
    doc.Layer().RotateSelected(0.1, 50.0, 30.0);
    // The commit receives the pivot of the drag, (50, 30). Undo is expected to reach the points
    // from before the drag, not those from just before the commit, so the recorded step has to
    // cover both turns, 0.2 + 0.1.
    ASSERT_EQ(CommitVectorRotate(doc.event, nullptr, 50.0, 30.0), kGeometryCommitFlags);
    EXPECT_EQ(doc.LastLabel(), "Rotate Layer");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(doc.ObjectAt(i).GetAngle(), 0.0) << "object " << i;
    if (snapping) {
      // A coordinate that equals its own floor is a whole number. This is asked only when the snap
      // service is present.
      for (const auto& p : doc.ObjectAt(0).points) EXPECT_EQ(p.x, std::floor(p.x)) << "snapped";
    }
    ASSERT_NE(doc.Undo(), 0);
    // The turn back is computed, so the points agree to rounding.
    for (int k = 0; k < 3; ++k) {
      // These are the corners as first added, before either turn. The tolerance of 1e-9 leaves
      // room for floating-point error only, so a snap that undo failed to take back would show.
      const CVector2<double> expected[2][3] = {{{10.0, 10.0}, {40.0, 10.0}, {25.0, 30.0}},
                                               {{60.0, 20.0}, {90.0, 25.0}, {70.0, 50.0}}};
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(doc.ObjectAt(i).points[static_cast<std::size_t>(k)].x, expected[i][k].x, 1e-9);
        EXPECT_NEAR(doc.ObjectAt(i).points[static_cast<std::size_t>(k)].y, expected[i][k].y, 1e-9);
      }
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(doc.ObjectAt(i).GetAngle(), 0.0);
  }
}

TEST(CommitVectorRotate, NothingPendingOrNothingTurnableRecordsNothing) {
  TCommandDoc doc(kLayerKindVector);
  AddPolygon(doc, {{10.0, 10.0}, {40.0, 10.0}, {25.0, 30.0}});
  // No turn has been made yet, so there is no pending angle to commit. The undo check at the end
  // covers this call and the locked one together.
  EXPECT_EQ(CommitVectorRotate(doc.event, nullptr, 0.0, 0.0), 0u) << "angle 0";
  doc.Layer().prop.locked = true;
  doc.Layer().RotateSelected(0.5, 0.0, 0.0);
  EXPECT_EQ(CommitVectorRotate(doc.event, nullptr, 0.0, 0.0), 0u) << "locked";
  EXPECT_FALSE(doc.undo.CanUndo());
}

// The square spans 10 to 21 both ways, so its centre starts at 15.5, 15.5. The canvas is 101 wide,
// which puts its middle at 50 or 50.5 depending on integer or fractional halving, and the
// tolerance of 0.5 admits both.
TEST(CenterSelectedVectors, PutsTheMeanCentreOnTheCanvasCentre) {
  TCommandDoc doc(kLayerKindVector, 101, 60);
  CMangaVector& object = AddPolygon(doc, {{10.0, 10.0}, {21.0, 10.0}, {21.0, 21.0}, {10.0, 21.0}});
  const std::string before = Settled(doc.engine);
  ASSERT_EQ(CenterSelectedVectors(doc.event, nullptr), kGeometryCommitFlags);
  EXPECT_EQ(doc.LastLabel(), "Vector Centering");
  double x = 0.0, y = 0.0;
  object.GetCenter(x, y);
  EXPECT_NEAR(x, 50.0, 0.5);
  EXPECT_NEAR(y, 30.0, 0.5);
  ASSERT_NE(doc.Undo(), 0);
  EXPECT_EQ(GeometryDigest(doc.engine), before);
}

// Runs a cut and a copy at each raster depth. They differ in three results: the label, whether the
// old ink stays, and whether the selection mask travels.
TEST(CommitSelectionMove, MoveAndCopyLandAtTheRoundedOffsetAndUndo) {
  for (const std::int8_t kind : kRasterDepths) {
    for (const bool cut : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << (cut ? " move" : " copy"));
      TCommandDoc doc(kind);
      for (int y = 20; y < 30; ++y) {
        for (int x = 20; x < 30; ++x) Paint(doc.Layer(), x, y);
      }
      doc.Select(20, 20, 10, 10);
      doc.engine.GetSelection()->shapeState = kSelectRect;
      // The outline is built from the mask, so Select has to come first. Both are in place before
      // the digest is taken.
      BuildSelectionOutline(doc.engine.GetSelection()->ants, doc.engine.GetSelection()->mask);
      const std::string before = Settled(doc.engine);
      doc.view.BeginMove(cut);
      // 12.4 rounds to 12 and -7.6 to -8, so the corner (20, 20) lands at (32, 12).
      doc.view.AddMoveOffset(12.4, -7.6);
      ASSERT_EQ(CommitSelectionMove(doc.event, nullptr), kGeometryCommitFlags);
      EXPECT_EQ(doc.LastLabel(), cut ? "Move Selected" : "Copy Selected");
      EXPECT_TRUE(HasInk(doc.Layer(), 32, 12)) << "the moved corner";
      // The moved square covers x 32 to 41 and y 12 to 21, so it does not reach (20, 25). Ink
      // there can only be ink that a copy left behind.
      EXPECT_EQ(HasInk(doc.Layer(), 20, 25), !cut) << "the old place";
      const CMangaSelect& selection = *doc.engine.GetSelection();
      // After a move the mask is set at the new corner and clear at the old place; after a copy it
      // is the other way round.
      EXPECT_EQ(selection.mask.GetPixel(32, 12) != 0, cut) << "the selection follows a move";
      EXPECT_EQ(selection.mask.GetPixel(20, 25) != 0, !cut);
      ASSERT_NE(doc.Undo(), 0);
      EXPECT_EQ(GeometryDigest(doc.engine), before);
    }
  }
}

TEST(CommitLayerTransform, IdentityRecordsNothing) {
  TCommandDoc doc;
  Paint(doc.Layer(), 30, 30);
  const std::string before = Settled(doc.engine);
  // BeginTransform starts from the identity, and nothing is changed before the commit. The commit
  // still has to end the transform mode, as the transformActive check shows.
  doc.view.BeginTransform();
  EXPECT_EQ(CommitLayerTransform(doc.event, nullptr, true), 0u);
  EXPECT_FALSE(doc.view.transformActive);
  EXPECT_FALSE(doc.undo.CanUndo());
  EXPECT_EQ(GeometryDigest(doc.engine), before);
}

TEST(CommitLayerTransform, ScalesByDepthAndUndoes) {
  // A 2 x 2 block at (40, 40) doubled: nearest gives a 4 x 4 block of the
  // same value; filtering gives ramps on 8 and 32 bits, never on 1 bit.
  for (const std::int8_t kind : kRasterDepths) {
    for (const bool smooth : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << (smooth ? " smooth" : " nearest"));
      TCommandDoc doc(kind);
      for (int y = 40; y < 42; ++y) {
        for (int x = 40; x < 42; ++x) Paint(doc.Layer(), x, y, 0xFFFFFFFFu);
      }
      const std::string before = Settled(doc.engine);
      doc.view.BeginTransform();
      doc.view.transformScaleX = doc.view.transformScaleY = 2.0;
      ASSERT_EQ(CommitLayerTransform(doc.event, nullptr, smooth), kGeometryCommitFlags);
      EXPECT_EQ(doc.LastLabel(), "Layer Transform");
      const NRECT painted = PaintedBounds(doc.Layer());
      // Smoothing needs in-between values, and a 1-bit layer has none, so it is expected to give
      // the nearest result even when smooth is asked for.
      const bool ramps = smooth && kind != kLayerKind1;
      // Collects the distinct values of painted pixels. Unpainted ones are skipped, since their
      // value would otherwise count as a second one and make a plain block look like a ramp.
      std::set<std::uint32_t> values;
      for (int y = painted.y; y < painted.Bottom(); ++y) {
        for (int x = painted.x; x < painted.Right(); ++x) {
          if (IsPainted(doc.Layer(), x, y)) values.insert(At(doc.Layer(), x, y));
        }
      }
      EXPECT_EQ(values.size() > 1, ramps);
      if (!ramps) {
        // The block covers 40 to 42 as edges, so its centre is 41. Doubling the distance of 1 to
        // each edge gives 39 to 43, a 4 x 4 block starting at 39.
        EXPECT_EQ(painted, NRECT(39, 39, 4, 4));
      }
      ASSERT_NE(doc.Undo(), 0);
      EXPECT_EQ(GeometryDigest(doc.engine), before);
    }
  }
}

TEST(CommitLayerTransform, ASelectionClearsOnlyItsOwnPixels) {
  TCommandDoc doc(kLayerKind8);
  for (int y = 10; y < 30; ++y) {
    for (int x = 10; x < 30; ++x) Paint(doc.Layer(), x, y, 200);
  }
  // An L shape: the square's top row and left column.
  doc.Select(10, 10, 20, 1);
  // The second call adds to the first, so the mask is the union of a row and a column, while its
  // bounds are the whole 20 x 20 square.
  doc.Select(10, 10, 1, 20);
  doc.engine.GetSelection()->shapeState = kSelectShape;
  doc.view.BeginTransform();
  doc.view.transformX = 100.0;  // far off to the right
  ASSERT_EQ(CommitLayerTransform(doc.event, nullptr, false), kGeometryCommitFlags);
  EXPECT_EQ(At(doc.Layer(), 15, 10), 0u) << "selected: taken away";
  // (20, 20) lies within the bounds of the L but on neither arm. Clearing the whole bounding
  // rectangle would wipe it.
  EXPECT_EQ(At(doc.Layer(), 20, 20), 200u) << "inside the captured rectangle but not selected: stays";
  EXPECT_EQ(At(doc.Layer(), 115, 10), 200u) << "the selected pixels at their new place";
  // This is (20, 20) shifted by 100. It has to be empty, because an unselected pixel must not be
  // carried along either.
  EXPECT_EQ(At(doc.Layer(), 120, 20), 0u);
}

}  // namespace
}  // namespace tesk::testing_commands

namespace tesk::testing_commands {
namespace {

// Only the horizontal scale is spoiled; the vertical one keeps the value BeginTransform gave it.
// The commit is still expected to record a step that can be undone.
TEST(CommitLayerTransform, DegenerateScalesStayInsideTheImage) {
  // A scale that is 0, infinite or not a number reaches no pixel through a
  // division or a cast that has no value.
  const double scales[] = {0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (const std::int8_t kind : kRasterDepths) {
    for (const double scale : scales) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << " scale " << scale);
      TCommandDoc doc(kind);
      for (int y = 40; y < 50; ++y) {
        for (int x = 40; x < 50; ++x) Paint(doc.Layer(), x, y, 0xFFFFFFFFu);
      }
      const std::string before = Settled(doc.engine);
      doc.view.BeginTransform();
      doc.view.transformScaleX = scale;
      ASSERT_EQ(CommitLayerTransform(doc.event, nullptr, true), kGeometryCommitFlags);
      // The block is 10 pixels wide, so 14 allows two extra pixels on each side. An infinite scale
      // that smeared ink across the canvas would fail here.
      EXPECT_LE(PaintedBounds(doc.Layer()).width, 14);
      ASSERT_NE(doc.Undo(), 0);
      EXPECT_EQ(GeometryDigest(doc.engine), before);
    }
  }
}

}  // namespace
}  // namespace tesk::testing_commands
