// The status texts: the guide line of each tool situation, the pointer
// position, and the range, ruler, colour, layer-pick and move measurements,
// byte for byte as the status bar receives them (Shift_JIS).
#include "brush/CBrushInfo.h"
#include "core/MessageTable.h"
#include "platform/TextConvert.h"
#include "view/CMangaViewInfo.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tesk::testing_input {
namespace {

// Puts a document into one situation, calls one of the controller's update methods and compares
// the finished text. UpdateGuideText writes the guide line to hintText and the pointer position to
// posText; the measuring methods write to posText too, and some leave it untouched when their mode
// or drag is not on, which a "kept" marker shows. Expected texts are written in UTF-8 and
// converted to code page 932 before the comparison, while the numbered messages come from the same
// table the program reads. The last test makes no update call and relies on the press to build
// both texts.
std::string Sj(const char* utf8) {
  return platform::ConvertText(utf8, platform::TCharset::Utf8, platform::TCharset::Cp932);
}
// The id is narrowed to eight bits, so it must stay within 0 to 255 or another message would be
// fetched.
std::string M(int id) { return GetUiMessage(static_cast<std::uint8_t>(id)); }

// The pointer (snapped) and the press point (snapped) of a drag.
void Drag(TPressDoc& t, CVector2<double> from, CVector2<double> to) {
  // Sets raw and snapped positions alike, so the expected text does not depend on which of the two
  // a measurement reads. No press is run.
  t.event.pressPos = from;
  t.event.snapPos = from;
  t.event.cursorPos = to;
  t.event.moveSnapPos = to;
}

// Each case gets a new document of its layer kind, and hintText must match as a whole. An empty
// expectation therefore means that no line at all is shown, not merely that a certain message is
// absent.
TEST(GuideText, EachToolSituationShowsItsLine) {
  struct TCase {
    const char* what;
    std::int8_t layerKind;
    std::function<void(TPressDoc&)> setUp;
    std::string expected;
  } cases[] = {
      {"brush over a raster layer", kLayerKind32, [](TPressDoc& t) { t.UseTool(0, 0); }, M(137)},
      {"zoom-in keys", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(0, 0);
         // The zoom keys replace the brush's own line, 137, with two messages joined together.
         t.Hold({vk::kSpace, vk::kControl});
       },
       M(158) + M(160)},
      {"zoom-out keys", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(0, 0);
         // Alt changes the first of the two messages and leaves the second, 160, as it is.
         t.Hold({vk::kSpace, vk::kControl, vk::kMenu});
       },
       M(159) + M(160)},
      {"brush on a locked layer", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(0, 0);
         t.Layer().prop.locked = true;
       },
       M(139)},
      {"rectangle selection on a locked layer", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(4, 0);
         // The lock makes no difference here: this tool shows 133 even when there is no layer at
         // all.
         t.Layer().prop.locked = true;
       },
       M(133)},
      {"gradation on a locked layer: its own line comes later", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(2, 0);
         t.Layer().prop.locked = true;
       },
       M(150)},
      {"selection pen has no key line", kLayerKind32, [](TPressDoc& t) { t.UseTool(4, 6); }, ""},
      {"text tool on a raster layer", kLayerKind32, [](TPressDoc& t) { t.UseTool(2, 2); }, M(140)},
      {"text tool with a brush-size drag", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(2, 2);
         // The running size drag takes the place of message 140, which the text tool otherwise
         // shows on a raster layer.
         t.event.adjustActive = 1;
       },
       M(135)},
      {"move tool on a raster layer", kLayerKind32, [](TPressDoc& t) { t.UseTool(5, 0); }, M(136)},
      {"copy stamp", kLayerKind32, [](TPressDoc& t) { t.UseTool(0, 2); }, M(138)},
      {"pattern stamp", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(0, 2);
         t.control.stampMode = 1;
       },
       ""},
      {"opaque edge pen", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(0, 0);
         // The slot's alpha is left as it starts, which counts as opaque; the next case lowers it
         // to 0.5 and gets the other message.
         t.control.brushSlot.kind = kBrushEdgePen;
       },
       M(145)},
      {"translucent edge pen", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(0, 0);
         t.control.brushSlot.kind = kBrushEdgePen;
         t.control.brushSlot.alpha = 0.5;
       },
       M(146)},
      {"script brush with a base point", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(0, 0);
         t.control.brushSlot.kind = kBrushScript;
         t.control.brushSlot.useBase = true;
       },
       M(147)},
      {"object tool on a vertex object", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(3, 0);
         t.AddPolygon({{0, 0}, {10, 0}, {10, 10}});
       },
       M(151)},
      {"object tool in vertex mode on a rectangle", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(3, 0);
         // The polygon in the case before has vertices to edit and gets message 151. A rectangle
         // has no vertex list, so the same mode shows nothing.
         t.AddRect(0, 0, 10, 10);
       },
       ""},
      {"add-vertex mode", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(3, 1);
         t.AddPolygon({{0, 0}, {10, 0}, {10, 10}});
       },
       M(152)},
      {"delete-vertex mode", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(3, 2);
         // The line appears although a press would refuse to remove a vertex from a line of two
         // points: the text follows the mode and the kind of object, not the count.
         t.AddLine({{0, 0}, {10, 0}});
       },
       M(153)},
      {"pick mode on a line", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(3, 3);
         t.AddLine({{0, 0}, {10, 0}});
       },
       M(154)},
      {"panel division", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(3, 5);
         t.AddRect(0, 0, 10, 10);
       },
       M(157)},
      {"move tool over objects", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(5, 0);
         t.AddRect(0, 0, 10, 10);
       },
       M(148)},
      {"object tool, view only mirrored", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(3, 0);
         // Mirroring alone gives 156, while an angle, as in the next case, gives 134. Neither case
         // needs an object on the layer.
         t.view.GetInfo().flip.x = -1.0;
       },
       M(156)},
      {"object tool, view turned: the turned view's line wins", kLayerKindVector,
       [](TPressDoc& t) {
         t.UseTool(3, 0);
         t.view.GetInfo().angle = 0.5;
       },
       M(134)},
      {"vanishing points being set", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(6, 0);
         t.snap.settingGuide = 1;
         t.snap.brushSnap = kBrushSnapRadial;
       },
       M(141)},
      {"curve guide shown", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(6, 0);
         // settingGuide stays off here, which separates a curve that is only shown, 144, from one
         // still being placed, 142.
         t.snap.brushSnap = kBrushSnapCurve;
       },
       M(144)},
      {"curve guide being set, no points yet", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(6, 0);
         t.snap.settingGuide = 1;
         t.snap.brushSnap = kBrushSnapCurve;
       },
       M(142)},
      {"curve guide being set with points", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(6, 0);
         t.snap.settingGuide = 1;
         t.snap.brushSnap = kBrushSnapCurve;
         // The first placed points end the prompt, so an empty line is expected where the case
         // before shows 142.
         t.snap.curvePoints = {{1, 1}, {5, 5}};
       },
       ""},
      {"parallel guide being set", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(6, 0);
         t.snap.settingGuide = 1;
         t.snap.brushSnap = kBrushSnapParallel;
       },
       M(143)},
      {"pending transform clears every line", kLayerKind32,
       [](TPressDoc& t) {
         t.UseTool(4, 0);
         // The selection tool would show 133 here, so the empty text proves that the pending
         // transform clears a line and does not just find none.
         t.view.transformActive = true;
       },
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t(c.layerKind);
    c.setUp(t);
    t.event.UpdateGuideText();
    EXPECT_EQ(t.event.hintText, c.expected);
  }
}

// The warning needs the protect setting, which is on from the start, and a composite pixel under
// cursorPos that is not white. The four steps reuse one document and take away one condition at a
// time.
TEST(GuideText, BucketProtectFollowsTheCompositeUnderThePointer) {
  TPressDoc t;
  t.UseTool(1, 5);
  t.Layer().pixels32.SetPixel(30, 30, 0xFF000000u);
  t.event.cursorPos = {30.5, 30.5};
  t.event.UpdateGuideText();
  EXPECT_EQ(t.event.hintText, M(149));
  t.event.cursorPos = {60.5, 30.5};  // white
  t.event.UpdateGuideText();
  // The text is rebuilt at each call, so the message from the black pixel must not linger.
  EXPECT_EQ(t.event.hintText, "");
  t.event.cursorPos = {-5.0, 30.5};  // no composite off the canvas
  t.event.UpdateGuideText();
  EXPECT_EQ(t.event.hintText, "");
  t.control.bucketProtect = false;
  t.event.cursorPos = {30.5, 30.5};
  t.event.UpdateGuideText();
  EXPECT_EQ(t.event.hintText, "");
}

// The numbers come from moveSnapPos with the fraction dropped, so 7.9 shows as 7. Once
// strokeStarted is set, both texts keep what they last showed.
TEST(GuideText, PositionIsTheSnappedPixelAndFreezesDuringAStroke) {
  TPressDoc t;
  t.UseTool(0, 0);
  t.event.moveSnapPos = {-3.0, 7.9};
  t.event.UpdateGuideText();
  EXPECT_EQ(t.event.posText, Sj("位置 ( -3, 7 )"));

  t.event.strokeStarted = 1;
  t.event.moveSnapPos = {40.0, 50.0};
  t.Hold({vk::kSpace, vk::kControl});
  t.event.UpdateGuideText();
  EXPECT_EQ(t.event.posText, Sj("位置 ( -3, 7 )"));
  EXPECT_EQ(t.event.hintText, M(137));
  // The flag was set by hand with no stroke behind it, so it is put back before the document is
  // destroyed.
  t.event.strokeStarted = 0;
}

TEST(GuideText, NoCurrentLayerLeavesOnlyTheLayerFreeLines) {
  TPressDoc t;
  // From here on the document has no current layer, so the fixture's Layer() must not be used.
  t.engine.DeleteLayer(0);
  ASSERT_EQ(t.engine.GetCurrentLayer(), nullptr);
  t.UseTool(4, 0);
  t.event.UpdateGuideText();
  EXPECT_EQ(t.event.hintText, M(133));
  t.UseTool(0, 0);
  t.event.UpdateGuideText();
  EXPECT_EQ(t.event.hintText, "");
  // Only the composite is shown, and no movement of a layer.
  t.event.UpdateColorText();
  EXPECT_EQ(t.event.posText, Sj("統合色RGB ( 255, 255, 255 )   "));
  // Without a layer there is no offset to read, so the colour text written just before must
  // remain.
  t.event.moveLayerDrag = 1;
  t.event.UpdateMoveText();
  EXPECT_EQ(t.event.posText, Sj("統合色RGB ( 255, 255, 255 )   "));
}

// The plain drag shows its corners and the absolute size: |3 - 10| = 7 and |25 - 20| = 5. With
// aspect or centre on, the corners are left out. Aspect takes the longer side for both, and centre
// doubles: from (40, 40) to (70, 28) the sides are 30 and 12, giving 60 by 60 with both and 60 by
// 24 with centre alone. Group 1 reads the fill settings and group 4 the selection settings.
TEST(MeasureText, RangeShowsCornersOrTheShapedSize) {
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    bool aspect, centre;
    CVector2<double> from, to;
    const char* expected;
  } cases[] = {
      {"plain selection dragged back", 4, 0, false, false, {10, 20}, {3, 25},
       "範囲 ( 10, 20 ) - ( 3, 25 )  サイズ ( 7, 5 )"},
      {"ellipse fill, square from the centre", 1, 1, true, true, {40, 40}, {70, 28}, "サイズ ( 60, 60 )"},
      {"ellipse fill from the centre", 1, 1, false, true, {40, 40}, {70, 28}, "サイズ ( 60, 24 )"},
      {"selection, square", 4, 1, true, false, {0, 0}, {-4, 9}, "サイズ ( 9, 9 )"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t;
    t.UseTool(c.group, c.sub);
    (c.group == 1 ? t.control.fillAspect : t.control.selectAspect) = c.aspect;
    (c.group == 1 ? t.control.fillCenter : t.control.selectCenter) = c.centre;
    Drag(t, c.from, c.to);
    t.event.UpdateRangeText();
    EXPECT_EQ(t.event.posText, Sj(c.expected));
  }
}

// Centimetres are pixels / dpi * 2.54, cut to hundredths: the diagonal of 14.14 pixels at 600 dpi
// is 0.0598 cm and shows as 0.05. Cutting must not turn 29 pixels at 254 dpi into 0.28. Angles run
// counterclockwise from the right although canvas y grows downward, so (10, -10) is 45 degrees and
// (0, 10) is 270. On an exact diagonal Shift drops the x part, so (5, 5) is measured as (0, 5).
TEST(MeasureText, RulerGivesDistanceCentimetresAngleAndEnds) {
  struct TCase {
    const char* what;
    int dpi;
    CVector2<double> to;
    bool shift;
    const char* expected;
  } cases[] = {
      {"600 pixels at 600 dpi", 600, {600, 0}, false,
       "距離 ( 600 pixel / 2.54 cm )  角度 ( 0 度 ) 範囲 ( 0, 0 ) - ( 600, 0 )"},
      {"600 pixels at 350 dpi, truncated", 350, {600, 0}, false,
       "距離 ( 600 pixel / 4.35 cm )  角度 ( 0 度 ) 範囲 ( 0, 0 ) - ( 600, 0 )"},
      {"a whole hundredth is kept", 254, {29, 0}, false,
       "距離 ( 29 pixel / 0.29 cm )  角度 ( 0 度 ) 範囲 ( 0, 0 ) - ( 29, 0 )"},
      {"up and to the right", 600, {10, -10}, false,
       "距離 ( 14 pixel / 0.05 cm )  角度 ( 45 度 ) 範囲 ( 0, 0 ) - ( 10, -10 )"},
      {"to the left", 600, {-10, 0}, false, "距離 ( 10 pixel / 0.04 cm )  角度 ( 180 度 ) 範囲 ( 0, 0 ) - ( -10, 0 )"},
      {"downward", 600, {0, 10}, false, "距離 ( 10 pixel / 0.04 cm )  角度 ( 270 度 ) 範囲 ( 0, 0 ) - ( 0, 10 )"},
      {"no length", 600, {0, 0}, false, "距離 ( 0 pixel / 0 cm )  角度 ( 0 度 ) 範囲 ( 0, 0 ) - ( 0, 0 )"},
      {"Shift on a diagonal keeps it upright", 600, {5, 5}, true,
       "距離 ( 5 pixel / 0.02 cm )  角度 ( 270 度 ) 範囲 ( 0, 0 ) - ( 0, 5 )"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t;
    t.UseTool(6, 5);
    t.engine.SetDpi(c.dpi);
    if (c.shift) t.Hold({vk::kShift});
    Drag(t, {0, 0}, c.to);
    t.event.UpdateRulerText();
    EXPECT_EQ(t.event.posText, Sj(c.expected));
  }
}

// Each layer kind has its own ending after the composite. Colours are read as alpha, red, green,
// blue from the top byte, so 0xFF102030 gives 16, 32, 48 and 255. The percentage is cut, not
// rounded up: 1 of 255 gives 0 and 128 of 255 gives 50.
TEST(MeasureText, ColourShowsTheCompositeAndTheLayerPixel) {
  struct TCase {
    const char* what;
    std::int8_t kind;
    std::function<void(CMangaLayer&)> paint;
    const char* expected;
  } cases[] = {
      {"32-bit layer", kLayerKind32, [](CMangaLayer& l) { l.pixels32.SetPixel(5, 6, 0xFF102030u); },
       "統合色RGB ( 16, 32, 48 )   32bppレイヤー RGB/A ( 16, 32, 48 / 255 )"},
      {"8-bit full", kLayerKind8, [](CMangaLayer& l) { l.pixels8.SetPixel(5, 6, 255); },
       "8bppレイヤー 濃度 ( 255 / 100% )"},
      {"8-bit faint", kLayerKind8, [](CMangaLayer& l) { l.pixels8.SetPixel(5, 6, 1); }, "8bppレイヤー 濃度 ( 1 / 0% )"},
      {"8-bit half", kLayerKind8, [](CMangaLayer& l) { l.pixels8.SetPixel(5, 6, 128); },
       "8bppレイヤー 濃度 ( 128 / 50% )"},
      {"1-bit set", kLayerKind1, [](CMangaLayer& l) { l.pixels1.SetPixel(5, 6, 1); }, "1bppレイヤー 濃度 ( 1 )"},
      {"1-bit clear", kLayerKind1, [](CMangaLayer&) {}, "1bppレイヤー 濃度 ( 0 )"},
      {"vector layer ends after the composite", kLayerKindVector, [](CMangaLayer&) {},
       "統合色RGB ( 255, 255, 255 )   "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t(c.kind);
    c.paint(t.Layer());
    // The fractions are dropped, which leads to the painted pixel (5, 6).
    t.event.cursorPos = {5.7, 6.2};
    t.event.UpdateColorText();
    const std::string expected = Sj(c.expected);
    // The 8-bit and 1-bit cases state only the end of the text. If the text were shorter than that
    // end, the subtraction below would wrap around and substr would throw.
    ASSERT_GE(t.event.posText.size(), expected.size());
    EXPECT_EQ(t.event.posText.substr(t.event.posText.size() - expected.size()), expected);
    if (c.kind == kLayerKindVector) {
      EXPECT_EQ(t.event.posText, expected);
    }
  }
  // Off the canvas: white composite, the layer reads 0.
  TPressDoc t(kLayerKind8);
  t.event.cursorPos = {-3.5, 2.0};
  t.event.UpdateColorText();
  EXPECT_EQ(t.event.posText, Sj("統合色RGB ( 255, 255, 255 )   8bppレイヤー 濃度 ( 0 / 0% )"));
}

// Names are listed from the top layer down, and the star marks the first. A layer is listed when
// its own pixel at the pointer is painted; half-transparent paint counts.
TEST(MeasureText, LayerPickListsTheLayersUnderThePointerTopmostStarred) {
  TPressDoc t;
  t.Layer().SetName(Sj("下"));
  t.Layer().pixels32.SetPixel(10, 10, 0xFF000000u);
  int top = 0;
  ASSERT_NE(t.engine.AddLayer32(top), nullptr);
  t.engine.GetLayer(top)->SetName(Sj("上"));
  t.engine.GetLayer(top)->pixels32.SetPixel(10, 10, 0x80FF0000u);
  // Painted on the upper layer alone, so that the list can be seen to drop the lower one.
  t.engine.GetLayer(top)->pixels32.SetPixel(20, 10, 0x80FF0000u);

  t.event.cursorPos = {50.0, 50.0};
  t.event.posText = "kept";
  t.event.UpdateLayerPickText();
  EXPECT_EQ(t.event.posText, "kept") << "only in the layer-pick mode";

  t.event.keyMode = kKeyModeLayerPick;
  t.event.cursorPos = {10.5, 10.5};
  t.event.UpdateLayerPickText();
  EXPECT_EQ(t.event.posText, Sj("画素をクリックでレイヤー選択 [ * 上] [下] "));
  t.event.cursorPos = {20.5, 10.5};
  t.event.UpdateLayerPickText();
  EXPECT_EQ(t.event.posText, Sj("画素をクリックでレイヤー選択 [ * 上] "));
  t.event.cursorPos = {50.0, 50.0};
  t.event.UpdateLayerPickText();
  EXPECT_EQ(t.event.posText, Sj("画素をクリックでレイヤー選択 [ ]"));
  // Left of the canvas no layer has a pixel, and the text is the same as over an empty spot.
  t.event.cursorPos = {-1.0, 10.5};
  t.event.UpdateLayerPickText();
  EXPECT_EQ(t.event.posText, Sj("画素をクリックでレイヤー選択 [ ]"));
}

// Halves go upward, as with floor(v + 0.5): 2.5 becomes 3, -2.5 becomes -2 and -0.5 becomes 0.
TEST(MeasureText, MoveShowsTheNearestWholeOffsetOfTheRunningDrag) {
  TPressDoc t;
  t.event.posText = "kept";
  t.event.UpdateMoveText();
  EXPECT_EQ(t.event.posText, "kept") << "no drag, no movement text";

  t.event.moveLayerDrag = 1;
  t.Layer().SetMoveOffset(2.5, -2.5);
  t.event.UpdateMoveText();
  EXPECT_EQ(t.event.posText, Sj("移動量 ( 3, -2 )"));
  t.event.moveLayerDrag = 0;

  t.event.movingSelection = 1;
  t.event.pressPos = {10.0, 10.0};
  // The movement is pointer minus press point: 4.4 - 10 = -5.6 shows as -6 and 17.6 - 10 = 7.6 as
  // 8.
  t.event.cursorPos = {4.4, 17.6};
  t.event.UpdateMoveText();
  EXPECT_EQ(t.event.posText, Sj("移動量 ( -6, 8 )"));
  // A pending transform comes after the selection outline.
  t.view.transformActive = true;
  // movingSelection is still set, so this checks which of the two movements ends up in the text:
  // the transform's.
  t.view.transformX = 7.49;
  t.view.transformY = -0.5;
  t.event.UpdateMoveText();
  EXPECT_EQ(t.event.posText, Sj("移動量 ( 7, 0 )"));
  t.view.transformActive = false;
}

// No update method is called here. If the press stopped refreshing the texts, the status bar would
// keep the old ones until something else rebuilt them.
TEST(GuideText, ThePressRebuildsTheTexts) {
  TPressDoc t;
  t.UseTool(0, 0);
  t.event.keyMode = kKeyModeLayerPick;
  t.PressAt({10.5, 10.5});
  EXPECT_EQ(t.event.hintText, M(137));
  EXPECT_EQ(t.event.posText, Sj("画素をクリックでレイヤー選択 [ ]"));
  t.Release();

  TPressDoc m;
  m.UseTool(5, 0);
  m.PressAt({10.5, 10.5});
  EXPECT_EQ(m.event.hintText, M(136));
  EXPECT_EQ(m.event.posText, Sj("移動量 ( 0, 0 )")) << "a layer move shows its movement from the press";
}

}  // namespace
}  // namespace tesk::testing_input
