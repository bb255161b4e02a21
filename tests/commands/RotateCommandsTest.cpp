// Document and layer rotations.
#include "commands/RotateCommands.h"

#include "engine/CMangaUndo.h"
#include "tests/commands/GeometryFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace tesk::testing_commands {
namespace {

// A 300 x 200 document with a pixel at (0, 0) and a second layer whose
// image reaches 128 pixels left of the canvas.
struct TTurnDoc : TCommandDoc {
  // The base makes one 32-bit layer the size of the canvas. It becomes layer 0, and the 8-bit
  // layer added below becomes layer 1, which is the order the right-turn test reads them in.
  TTurnDoc() : TCommandDoc(kLayerKind32, 300, 200) {
    Paint(Layer(), 0, 0);
    Paint(Layer(), 10, 5, 0xFF0000FFu);
    int index = 0;
    EXPECT_NE(engine.AddLayer8(index), nullptr);
    Paint(Layer(), 20, 7, 99);
    // The ink painted at layer x 20 moves to 20 - 148 = -128, so the layer now carries pixels that
    // lie off the canvas. A rotation has to keep them for the undo and round-trip checks to hold.
    EXPECT_TRUE(Layer().Translate(-148, 0));  // the ink at canvas x -128
    // This coordinate counts from the layer's own corner, now at canvas x -128, so layer x 168 is
    // canvas x 40.
    Paint(Layer(), 128 + 40, 50, 77);         // and more at canvas (40, 50)
  }
};

// Each code runs on a fresh document, because a turn left in place would change the next case. The
// undo step stores a numbering of its own: a half turn is 2 there, while the mirrors are 3 and 4.
TEST(RotateDocument, RecordsTheUndoCodeAndUndoesEveryCode) {
  struct TCase {
    int code;
    const char* label;
    int undoCode;
  };
  const TCase cases[] = {{kRotateRight, "Rotate (Right)", 0},
                         {kRotateLeft, "Rotate (Left)", 1},
                         {kRotateMirror, "Rotate (Mirror)", 3},
                         {kRotateUpsideDown, "Rotate (Upside Down)", 4},
                         {kRotateHalf, "Rotate (180deg)", 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    TTurnDoc doc;
    const std::string before = Settled(doc.engine);
    ASSERT_NE(RotateDocument(doc.event, c.code), 0u);
    // An assertion that ends the test here, since the lines below read through this pointer.
    ASSERT_NE(doc.undo.PeekUndo(), nullptr);
    EXPECT_EQ(doc.LastLabel(), c.label);
    EXPECT_EQ(doc.undo.PeekUndo()->type, kUndoRotation);
    EXPECT_EQ(doc.undo.PeekUndo()->rotationCode, c.undoCode);
    ASSERT_NE(doc.Undo(), 0);
    EXPECT_EQ(GeometryDigest(doc.engine), before);
  }
}

// A right turn sends canvas (x, y) to (oldHeight - 1 - y, x). With the old height of 200, the
// pixel at (0, 0) lands on (199, 0).
TEST(RotateDocument, RightTurnMapsPixelsAndOffsets) {
  TTurnDoc doc;
  ASSERT_NE(RotateDocument(doc.event, kRotateRight), 0u);
  EXPECT_EQ(doc.engine.GetWidth(), 200);
  EXPECT_EQ(doc.engine.GetHeight(), 300);
  const CMangaLayer& bottom = *doc.engine.GetLayer(0);
  // At takes layer coordinates, so the layer's offset is subtracted from the canvas position
  // first.
  EXPECT_EQ(At(bottom, 199 - bottom.prop.ofsx, 0 - bottom.prop.ofsy), 0xFF102030u);
  const CMangaLayer& wide = *doc.engine.GetLayer(1);
  EXPECT_EQ(wide.prop.ofsx, 0);
  // What reached 128 pixels beyond the left edge reaches 128 beyond the top edge after the turn,
  // so the offset passes from x to y.
  EXPECT_EQ(wide.prop.ofsy, -128);
}

TEST(RotateDocument, FourRightsOrTwoMirrorsGiveTheDocumentBack) {
  for (const int code : {kRotateRight, kRotateMirror, kRotateUpsideDown, kRotateHalf}) {
    SCOPED_TRACE(code);
    TTurnDoc doc;
    const std::string before = Settled(doc.engine);
    // Mirrors and the half turn are their own inverse, so two of them cancel out; a quarter turn
    // needs four.
    const int times = code == kRotateRight ? 4 : 2;
    for (int i = 0; i < times; ++i) ASSERT_NE(RotateDocument(doc.event, code), 0u);
    EXPECT_EQ(GeometryDigest(doc.engine), before);
  }
}

TEST(RotateLayer, TurnsEveryDepthInPlaceAndUndoes) {
  for (const std::int8_t kind : kRasterDepths) {
    for (const int direction : {kLayerRotateRight, kLayerRotateLeft, kLayerRotate180}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << " direction " << direction);
      TCommandDoc doc(kind, 200, 100);
      Paint(doc.Layer(), 3, 2);
      // Read before the turn, because the expected position depends on the old size and the
      // layer's size may differ afterwards.
      const int w = doc.Layer().GetWidth(), h = doc.Layer().GetHeight();
      const std::string before = Settled(doc.engine);
      ASSERT_NE(RotateLayer(doc.event, direction), 0u);
      EXPECT_EQ(doc.LastLabel(), "Layer (Rotate)");
      const CMangaLayer& layer = doc.Layer();
      // A quarter turn of a 200 x 100 area is only 100 wide, so the layer must be widened again to
      // span the canvas.
      EXPECT_GE(layer.GetWidth(), 200) << "covers the canvas again";
      EXPECT_GE(layer.GetHeight(), 100);
      // The canvas position expected for the pixel (3, 2): right gives (h - 1 - 2, 3), left gives
      // (2, w - 1 - 3) and 180 degrees gives (w - 1 - 3, h - 1 - 2).
      const int x = direction == kLayerRotateRight ? h - 1 - 2 : direction == kLayerRotateLeft ? 2 : w - 1 - 3;
      const int y = direction == kLayerRotateRight ? 3 : direction == kLayerRotateLeft ? w - 1 - 3 : h - 1 - 2;
      EXPECT_TRUE(HasInk(layer, x - layer.prop.ofsx, y - layer.prop.ofsy));
      // One painted pixel before means one after: the turn neither loses ink nor leaves a copy at
      // the old place.
      EXPECT_EQ(CountPainted(layer), 1);
      ASSERT_NE(doc.Undo(), 0);
      EXPECT_EQ(GeometryDigest(doc.engine), before);
    }
  }
}

TEST(RotateLayer, LeavesLockedHiddenAndVectorLayersAlone) {
  const auto prepare = [](TCommandDoc& doc, int which) {
    if (which == 0) doc.Layer().prop.locked = true;
    if (which == 1) doc.Layer().prop.visible = false;
  };
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    TCommandDoc doc(which == 2 ? kLayerKindVector : kLayerKind32);
    prepare(doc, which);
    if (which != 2) Paint(doc.Layer(), 3, 2);
    // Taken after prepare and Paint, so the comparison covers what the refused commands do and not
    // the setup.
    const std::string before = Settled(doc.engine);
    EXPECT_EQ(RotateLayer(doc.event, kLayerRotateRight), 0u);
    EXPECT_EQ(RotateLayerByAngle(doc.event, 0.5, true), 0u);
    EXPECT_FALSE(doc.undo.CanUndo());
    EXPECT_EQ(GeometryDigest(doc.engine), before);
  }
}

// An angle of 0 is refused with 0 and leaves no undo step, while a quarter turn must really change
// the digest, or the undo check that follows would prove nothing.
TEST(RotateLayerByAngle, ZeroRecordsNothingAndATurnUndoes) {
  TCommandDoc doc(kLayerKind8);
  Paint(doc.Layer(), 60, 20, 200);
  const std::string before = Settled(doc.engine);
  EXPECT_EQ(RotateLayerByAngle(doc.event, 0.0, true), 0u);
  EXPECT_FALSE(doc.undo.CanUndo());
  ASSERT_NE(RotateLayerByAngle(doc.event, std::numbers::pi / 2, true), 0u);
  EXPECT_EQ(doc.LastLabel(), "Layer (Rotate)");
  EXPECT_NE(GeometryDigest(doc.engine), before);
  ASSERT_NE(doc.Undo(), 0);
  EXPECT_EQ(GeometryDigest(doc.engine), before);
}

TEST(RotateLayerFree, AsksTheDialogAndHonoursCancel) {
  TCommandDoc doc;
  Paint(doc.Layer(), 60, 20);
  bool answer = false;
  int asked = 0;
  TCommandSeams services = CommandSeams();
  // The lambda captures answer by reference, so changing it later switches the installed dialog
  // from Cancel to OK without installing it again. The angle is filled in even on Cancel, so the
  // return value alone must decide.
  services.askRotationAngle = [&](platform::TWindowHandle, const CMangaLayer&, double& angle, bool& smooth) {
    ++asked;
    angle = 0.25;
    smooth = false;
    return answer;
  };
  SetCommandSeams(services);
  EXPECT_EQ(RotateLayerFree(doc.event, nullptr), 0u);
  EXPECT_FALSE(doc.undo.CanUndo()) << "Cancel";
  answer = true;
  EXPECT_NE(RotateLayerFree(doc.event, nullptr), 0u);
  EXPECT_EQ(asked, 2);
  // Both calls asked the dialog, but only the accepted one recorded a step.
  EXPECT_EQ(doc.undo.GetCount(), 1);
}

}  // namespace
}  // namespace tesk::testing_commands

namespace tesk::testing_commands {
namespace {

TEST(RotateLayerByAngle, ATurnTheLayerRefusesLeavesNoStep) {
  TCommandDoc doc;
  Paint(doc.Layer(), 10, 10);
  ASSERT_TRUE(doc.Layer().Translate(70000, 70000));  // a grid of about 70,000 square
  const std::string before = Settled(doc.engine);
  // Turned by 45 degrees, a square of about 70,000 would need sides of about 99,000 (70,000 x
  // 1.414). The command must return 0 and leave both the history and the layer as they were.
  EXPECT_EQ(RotateLayerByAngle(doc.event, std::numbers::pi / 4, false), 0u);
  EXPECT_FALSE(doc.undo.CanUndo());
  EXPECT_EQ(GeometryDigest(doc.engine), before);
}

}  // namespace
}  // namespace tesk::testing_commands
