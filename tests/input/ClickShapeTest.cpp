// Click-by-click shapes committed, and the double click's other duties.
#include "core/MathUtil.h"
#include "engine/RefreshFlags.h"
#include "platform/testing/CManualClock.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk::testing_input {
namespace {

using platform::testing::CManualClock;
using TPoints = std::vector<CVector2<double>>;

// Refresh bits that a successful commit returns. CommitClickShape hands the clicked points to a
// press command; TClickDoc swaps in fakes that record their arguments, and the tests then check
// the returned flags, the recorded calls and what is left of the points. The select fake returns
// 0, yet a polygon selection is expected to give these same bits, so there they come from the
// commit and not from the command.
constexpr std::uint32_t kShapeFlags = kRefreshLayerList | kRefreshObjectList | kRefreshNavi | kRefreshFillLayout;

// What the fake shape commands were given.
struct TShapeCall {
  std::string command;
  TPoints points;
  std::uint32_t color = 0;
  int opacity = -1;
  // -1 stands for "no such argument" here and in opacity. 0 could not serve for the mode, because
  // 0 is what a selection without Shift or Ctrl passes.
  int mode = -1;
};

struct TClickDoc : TPressDoc {
  std::vector<TShapeCall> calls;
  std::uint32_t fillAnswer = kShapeFlags;  // 0: the command refuses
  // Starts from the current command table, so commands not replaced here stay as they were. The
  // fakes capture this, so a TClickDoc must stay at its address while they are installed; the
  // tests keep it as a local.
  TClickDoc() {
    TPressCommands commands = PressCommands();
    const auto fill = [this](const char* name) {
      // The name is captured by value because the fill helper itself is gone once the constructor
      // ends.
      return [this, name](CMangaEvent&, platform::TWindowHandle, const TPoints& points, std::uint32_t color,
                          std::uint8_t opacity) {
        calls.push_back({name, points, color, opacity, -1});
        return fillAnswer;
      };
    };
    commands.fillShapePolygon = fill("polygon");
    commands.fillShapeLine = fill("line");
    commands.fillShapeFrame = fill("frame");
    commands.selectPolygon = [this](CMangaEvent&, platform::TWindowHandle, const TPoints& points, int mode) {
      calls.push_back({"select", points, 0, -1, mode});
      return 0u;
    };
    commands.selectClear = [this](CMangaEvent&, platform::TWindowHandle) {
      calls.push_back({"clear", {}, 0, -1, -1});
      return 0u;
    };
    SetPressCommands(std::move(commands));
  }
};

const TPoints kTriangle = {{10, 10}, {60, 12}, {30, 50}};

TEST(ClickShape, CommitCallsTheToolsCommandAndEmptiesThePoints) {
  struct TCase {
    std::uint8_t group, sub;
    std::vector<std::uint16_t> keys;
    TShapeCall expected;
  } cases[] = {
      {1, 2, {}, {"polygon", kTriangle, 0xFF102030, 128, -1}},
      {1, 3, {}, {"line", kTriangle, 0xFF102030, 128, -1}},
      {1, 4, {}, {"frame", kTriangle, 0xFF102030, 128, -1}},
      {4, 2, {}, {"select", kTriangle, 0, -1, 0}},
      {4, 2, {vk::kShift}, {"select", kTriangle, 0, -1, 1}},
      {4, 3, {vk::kControl}, {"select", kTriangle, 0, -1, 2}},  // the lasso
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.expected.command + " mode " + std::to_string(c.expected.mode));
    // A new document for each case, so neither held keys nor recorded calls carry over and the
    // count of 1 below holds.
    TClickDoc t;
    t.UseTool(c.group, c.sub);
    t.control.SetForeColor(0xFF102030);
    t.control.fillAlpha = 128;
    for (std::uint16_t k : c.keys) t.Hold({k});
    t.event.points1 = kTriangle;
    // This point must not reach the command, yet the commit has to empty points2 along with
    // points1.
    t.event.points2 = {{1, 1}};
    EXPECT_EQ(t.event.CommitClickShape(nullptr), kShapeFlags);
    ASSERT_EQ(t.calls.size(), 1u);
    const TShapeCall& call = t.calls[0];
    EXPECT_EQ(call.command, c.expected.command);
    EXPECT_EQ(call.points, c.expected.points);
    EXPECT_EQ(call.color, c.expected.color);
    EXPECT_EQ(call.opacity, c.expected.opacity);
    EXPECT_EQ(call.mode, c.expected.mode);
    EXPECT_TRUE(t.event.points1.empty());
    EXPECT_TRUE(t.event.points2.empty());
  }
}

TEST(ClickShape, NothingToCommitWithoutPoints) {
  TClickDoc t;
  t.UseTool(1, 2);
  EXPECT_EQ(t.event.CommitClickShape(nullptr), 0u);
  EXPECT_TRUE(t.calls.empty());
}

TEST(ClickShape, ARefusedShapeKeepsItsPointsUntilEscape) {
  TClickDoc t;
  t.UseTool(1, 2);
  // The fake fill never looks at the layer; fillAnswer below is what produces the refusal.
  t.Layer().prop.locked = true;
  t.fillAnswer = 0;  // the fill refuses the locked layer
  t.event.points1 = kTriangle;
  EXPECT_EQ(t.event.CommitClickShape(nullptr), 0u);
  EXPECT_EQ(t.event.points1, kTriangle);
  // Unlocked, the same clicks still make the shape.
  t.Layer().prop.locked = false;
  t.fillAnswer = kShapeFlags;
  EXPECT_EQ(t.event.CommitClickShape(nullptr), kShapeFlags);
  // The refused attempt was recorded too, so the retry is calls[1].
  ASSERT_EQ(t.calls.size(), 2u);
  EXPECT_EQ(t.calls[1].points, kTriangle);
  EXPECT_TRUE(t.event.points1.empty());
}

// With movingSelection set, the commit still drops the points and returns the refresh bits, but
// calls no command.
TEST(ClickShape, APolygonSelectionIsNotMadeWhileTheSelectionMoves) {
  TClickDoc t;
  t.UseTool(4, 2);
  t.event.movingSelection = 1;
  t.event.points1 = kTriangle;
  EXPECT_EQ(t.event.CommitClickShape(nullptr), kShapeFlags);
  EXPECT_TRUE(t.calls.empty());
  EXPECT_TRUE(t.event.points1.empty());
}

// Shift, alone or with Ctrl, lets the commit through, whereas Alt or Space holds it back and the
// points stay. doubleClicked becomes 1 either way.
TEST(ClickShape, DoubleClickCommitsOnlyWithPlainModifiers) {
  struct TCase {
    std::vector<std::uint16_t> keys;
    bool commits;
  } cases[] = {{{}, true}, {{vk::kShift}, true}, {{vk::kControl, vk::kShift}, true}, {{vk::kMenu}, false},
               {{vk::kSpace}, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.keys.size());
    TClickDoc t;
    t.UseTool(1, 2);
    for (std::uint16_t k : c.keys) t.Hold({k});
    t.event.points1 = kTriangle;
    const std::uint32_t flags = t.event.OnDoubleClick(nullptr);
    EXPECT_EQ(t.event.doubleClicked, 1);
    EXPECT_EQ(flags, c.commits ? kShapeFlags : 0u);
    EXPECT_EQ(t.event.points1.empty(), c.commits);
  }
}

// One point is enough here: the double click empties the points and calls selectClear, not
// selectPolygon. With Alt held no command is called.
TEST(ClickShape, LassoDoubleClickClearsTheSelection) {
  TClickDoc t;
  t.UseTool(4, 3);
  t.event.points1 = {{1, 1}};
  EXPECT_EQ(t.event.OnDoubleClick(nullptr), 0u);
  ASSERT_EQ(t.calls.size(), 1u);
  EXPECT_EQ(t.calls[0].command, "clear");
  EXPECT_TRUE(t.event.points1.empty());
  TClickDoc alt;
  alt.UseTool(4, 3);
  alt.Hold({vk::kMenu});
  alt.event.OnDoubleClick(nullptr);
  EXPECT_TRUE(alt.calls.empty());
}

// Three points replace the old guide: curveBase takes them over, both ellipse flags drop to 0 and
// curveTime takes the clock's 7000. Two are too few, so curvePoints goes back to curveBase while
// flags and time keep their values. Ctrl leaves the edit running with its points.
TEST(ClickShape, DoubleClickEndsACurveGuideEdit) {
  const TPoints before = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
  struct TCase {
    const char* what;
    TPoints points;
    bool ctrl;
    bool kept;   // the new guide stays
    bool ended;  // the edit ends
  } cases[] = {{"two points", {{1, 1}, {2, 2}}, false, false, true},
               {"three points", {{1, 1}, {2, 2}, {3, 1}}, false, true, true},
               {"Ctrl held", {{1, 1}, {2, 2}, {3, 1}}, true, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CManualClock clock(7000);
    TClickDoc t;
    t.snap.SetBrushSnap(kBrushSnapCurve);
    t.snap.settingGuide = 1;
    t.snap.dragCurve = 1;
    t.snap.curveBase = before;
    t.snap.curvePoints = c.points;
    // Both flags start at 1, so a kept guide, which clears them, can be told from a restored one.
    t.snap.curveIsEllipse = t.snap.savedIsEllipse = 1;
    t.snap.curveTime = 0;
    if (c.ctrl) t.ui.SetKeyDown(vk::kControl, true);
    const std::uint32_t flags = t.event.OnDoubleClick(nullptr);
    EXPECT_EQ(flags, c.ended ? kRefreshSnap : 0u);
    EXPECT_EQ(t.snap.settingGuide, c.ended ? 0 : 1);
    if (!c.ended) {
      EXPECT_EQ(t.snap.curvePoints, c.points);
      continue;
    }
    EXPECT_EQ(t.snap.dragCurve, 0);
    EXPECT_EQ(t.snap.curvePoints, c.kept ? c.points : before);
    EXPECT_EQ(t.snap.curveBase, c.kept ? c.points : before);
    EXPECT_EQ(t.snap.curveIsEllipse, c.kept ? 0 : 1);
    EXPECT_EQ(t.snap.savedIsEllipse, c.kept ? 0 : 1);
    EXPECT_EQ(t.snap.curveTime, c.kept ? 7000u : 0u);
  }
}

TEST(ClickShape, RotateHandDoubleClickTurnsTheViewUprightAndQuietsTheRotateDrag) {
  CManualClock clock(10000);
  TClickDoc t;
  t.UseTool(6, 1);
  t.view.GetInfo().angle = DegToRad(50.0);
  t.view.GetInfo().flip.x = -1.0;
  EXPECT_EQ(t.event.OnDoubleClick(nullptr), kRefreshNavi);
  EXPECT_EQ(t.view.GetInfo().angle, 0.0);
  EXPECT_TRUE(t.view.GetInfo().IsMirrored()) << "only the angle is reset";
  EXPECT_EQ(t.event.lastDoubleClickTime, 10000u);

  // A rotate drag right after does not turn the view; half a second later it does.
  const auto drag = [&t] {
    // Set by hand in place of the press that would start a drag. Clearing stroking afterwards lets
    // the second drag begin from the same state as the first.
    t.event.stroking = 1;
    t.event.lastX = 300;
    t.event.lastY = 150;
    t.event.DragView(nullptr, 200, 250);
    t.event.stroking = 0;
  };
  // 10000 + 499 = 10499 is still inside the quiet time; the single millisecond added below makes
  // it 500 and ends it.
  clock.Advance(499);
  drag();
  EXPECT_EQ(t.view.GetInfo().angle, 0.0);
  clock.Advance(1);
  drag();
  EXPECT_NE(t.view.GetInfo().angle, 0.0);
}

}  // namespace
}  // namespace tesk::testing_input
