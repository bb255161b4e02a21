// The press of the shape, selection, fill and move tools.
#include "engine/RefreshFlags.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

namespace tesk::testing_input {
namespace {

// Presses with one tool at a time and checks which outcome the controller picks: a point added to
// the click lists, a drag flag, or a call recorded by the fake commands. Tool, layer state,
// selection and keys are set before the press, because they decide between these outcomes. A
// selection under the pointer or a pending transform comes before the tool's own action. Where one
// document takes several presses, Release stands between them to end the earlier one.
TEST(PressShape, ClickByClickPoints) {
  // Two clicks on one snapped point give one point.
  TPressDoc same;
  same.UseTool(1, 2);
  same.PressAt({20.5, 30.5});
  same.Release();
  same.PressAt({20.5, 30.5});
  EXPECT_EQ(same.event.points1.size(), 1u);

  // The lock stops the polygon that draws but not the one that selects, and Shift separates the
  // two in the same way.
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    bool locked;
    // The keys behind this list live as long as the cases array. A TCase copied out of it would
    // not keep them alive, so the loop takes a reference.
    std::initializer_list<std::uint16_t> keys;
    bool added;
  } cases[] = {{"polygon", 1, 2, false, {}, true},
               {"polygon on a locked layer", 1, 2, true, {}, false},
               {"polygon selection on a locked layer", 4, 2, true, {}, true},
               {"polygon with Shift", 1, 2, false, {vk::kShift}, false},
               {"polygon selection with Shift", 4, 2, false, {vk::kShift}, true},
               {"line", 1, 3, false, {}, true},
               {"polygon with Alt", 1, 2, false, {vk::kMenu}, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t;
    t.UseTool(c.group, c.sub);
    t.Layer().prop.locked = c.locked;
    t.Hold(c.keys);
    t.PressAt({20.5, 30.5});
    EXPECT_EQ(t.event.points1.size(), c.added ? 1u : 0u);
  }
}

TEST(PressShape, RightClickTakesBackTheLastPoint) {
  TPressDoc t;
  t.UseTool(4, 2);
  t.event.points1 = {{1, 1}};
  // points2 is one longer than points1, so after the first right press points1 is empty while
  // points2 still holds a point. The second press must leave that point: an empty points1 ends the
  // taking back for both lists.
  t.event.points2 = {{2, 2}, {3, 3}};
  t.PressAt({20.5, 30.5}, 1);
  EXPECT_TRUE(t.event.points1.empty());
  EXPECT_EQ(t.event.points2.size(), 1u);
  t.Release();
  t.PressAt({20.5, 30.5}, 1);  // nothing left: nothing changes
  EXPECT_TRUE(t.event.points1.empty());
  EXPECT_EQ(t.event.points2.size(), 1u);
}

// The selection covers pixels 10 to 39 both ways, so (20.5, 20.5) is inside and (80.5, 60.5)
// outside.
TEST(PressShape, PressInsideTheSelectionMovesItAndBlocksTheClickTools) {
  const std::uint8_t subs[] = {2, 4, 5};  // polygon selection, automatic selection, colour range
  for (const std::uint8_t sub : subs) {
    for (const bool inside : {false, true}) {
      SCOPED_TRACE(::testing::Message() << int(sub) << (inside ? " inside" : " outside"));
      TPressDoc t;
      t.UseTool(4, sub);
      t.Select(10, 10, 30, 30);
      t.PressAt(inside ? CVector2<double>{20.5, 20.5} : CVector2<double>{80.5, 60.5});
      EXPECT_EQ(t.event.movingSelection, inside ? 1 : 0);
      // One sum serves all three tools: the polygon selection adds a point and the other two call
      // a command. Inside the selection neither may happen.
      EXPECT_EQ(t.event.points1.size() + t.log.calls.size(), inside ? 0u : 1u);
    }
  }
}

// Pixels float when the layer is a raster layer and the press is inside the selection. Outside it,
// or on a vector layer, the whole layer is dragged instead. Mode 1 of the same group starts a
// rotation.
TEST(PressShape, MoveToolFloatsSelectedPixelsOfARasterLayer) {
  for (const bool ctrl : {false, true}) {
    TPressDoc t;
    t.UseTool(5, 0);
    t.Layer().pixels32.SetPixel(20, 20, 0xFF0000FF);
    t.Select(10, 10, 30, 30);
    if (ctrl) t.Hold({vk::kControl});
    t.PressAt({20.5, 20.5});
    EXPECT_EQ(t.event.moveSelectedDrag, 1);
    EXPECT_EQ(t.event.moveLayerDrag, 0);
    EXPECT_TRUE(t.view.moveActive);
    // Without Ctrl the pixels are cut from the layer; with Ctrl the capture leaves them there.
    EXPECT_EQ(t.view.captureCut, !ctrl);
  }
  TPressDoc outside;
  outside.UseTool(5, 0);
  outside.Select(10, 10, 30, 30);
  outside.PressAt({80.5, 60.5});
  EXPECT_EQ(outside.event.moveLayerDrag, 1);
  EXPECT_FALSE(outside.view.moveActive);

  TPressDoc vector(kLayerKindVector);
  vector.UseTool(5, 0);
  vector.Select(10, 10, 30, 30);
  vector.PressAt({20.5, 20.5});
  EXPECT_EQ(vector.event.moveLayerDrag, 1);
  EXPECT_EQ(vector.event.moveSelectedDrag, 0);

  TPressDoc rotate;
  rotate.UseTool(5, 1);
  rotate.PressAt({20.5, 20.5});
  EXPECT_EQ(rotate.event.rotateLayerDrag, 1);
}

// The image lies in layer 0 while the upper layer is active. The press changes the current object
// and the selection inside layer 0 but must not switch the current layer.
TEST(PressShape, MoveToolWithCtrlSelectsAnImageObjectInItsOwnLayer) {
  TPressDoc t(kLayerKindVector);
  auto image = std::make_unique<CMangaVector>();
  image->prop.kind = kVectorKindImage;
  image->bounds.Set(10, 10, 30, 30);
  t.Add(std::move(image));
  // Lies away from the press and takes over as current, so the press has to move both the current
  // index and the selection back to the image.
  t.AddPolygon({{60, 60}, {70, 60}, {70, 70}});  // current and selected
  int upper = 0;
  ASSERT_NE(t.engine.AddLayerVector(upper), nullptr);
  t.engine.SetActiveLayer(upper);
  t.UseTool(5, 0);
  t.Hold({vk::kControl});
  t.PressAt({20.5, 20.5});
  EXPECT_EQ(t.engine.GetCurrentLayerIndex(), upper);
  EXPECT_EQ(t.engine.GetLayer(0)->objects.objects.GetCurrentIndex(), 0);
  EXPECT_TRUE(t.engine.GetLayer(0)->IsObjectSelected(0));
  EXPECT_FALSE(t.engine.GetLayer(0)->IsObjectSelected(1));
}

// The fakes return 0 or nothing, so the expected flags come from the press itself.
TEST(PressShape, CommandsStartedAtOnce) {
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    std::initializer_list<std::uint16_t> keys;
    const char* call;
    std::uint32_t flags;
    // 0 without a key, 1 with Shift, 2 with Ctrl. -1 is the log's starting value and means that
    // the command was given no mode.
    int mode;
  } cases[] = {{"bucket", 1, 5, {}, "bucket", 0x23, -1},
               {"automatic selection", 4, 4, {}, "auto", 0x220, 0},
               {"adding automatic selection", 4, 4, {vk::kShift}, "auto", 0x220, 1},
               {"subtracting automatic selection", 4, 4, {vk::kControl}, "auto", 0x220, 2},
               {"colour range", 4, 5, {}, "range", 0x40220, -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t;
    t.UseTool(c.group, c.sub);
    t.Hold(c.keys);
    t.control.SetForeColor(0xFF112233);
    // The two extends differ, so a command handed the other tool's setting would show.
    t.control.bucketExtend = 3;
    t.control.wandExtend = 5;
    EXPECT_EQ(t.PressAt({20.5, 30.5}), c.flags);
    ASSERT_EQ(t.log.calls.size(), 1u);
    EXPECT_EQ(t.log.calls[0], c.call);
    EXPECT_EQ(t.log.x, 20);
    EXPECT_EQ(t.log.y, 30);
    EXPECT_EQ(t.log.mode, c.mode);
    // Tests the group, because sub 5 is the bucket in group 1 and the colour range in group 4.
    if (c.group == 1) {
      EXPECT_EQ(t.log.color, 0xFF112233u);
      EXPECT_EQ(t.log.extend, 3);
    }
    if (c.sub == 4) {
      EXPECT_EQ(t.log.extend, 5);
    }
  }
}

// The frame spans 20 to 60 both ways. Handle 0 is its top left corner and handle 5 the middle of
// its bottom edge, (40, 60). A press on a handle does not count as inside as well, and -1 stands
// for no handle.
TEST(PressShape, TransformFrameHitParts) {
  TPressDoc t;
  t.view.transformActive = true;
  t.view.capturedRect.Set(20, 20, 40, 40);
  struct TCase {
    CVector2<double> at;
    int handle;
    std::uint8_t onHandle, inside, outside;
  } cases[] = {{{20.5, 20.5}, 0, 1, 0, 0}, {{40.5, 60.5}, 5, 1, 0, 0}, {{40.5, 40.5}, -1, 0, 1, 0},
               {{90.5, 90.5}, -1, 0, 0, 1}};
  for (const TCase& c : cases) {
    // The cases share one document, so the result of the previous press is cleared first.
    t.event.transformHit.Reset();
    t.PressAt(c.at);
    EXPECT_EQ(t.event.transformHit.handleIndex, c.handle);
    EXPECT_EQ(t.event.transformHit.onHandle, c.onHandle);
    EXPECT_EQ(t.event.transformHit.inside, c.inside);
    EXPECT_EQ(t.event.transformHit.outside, c.outside);
    t.Release();
  }
  // In transform mode nothing is drawn or selected.
  t.UseTool(1, 5);
  // This point lies inside the frame, and the bucket would fill at once if the transform were not
  // pending.
  t.PressAt({40.5, 40.5});
  EXPECT_TRUE(t.log.calls.empty());
}

}  // namespace
}  // namespace tesk::testing_input
