// The canvas keys: the key modes the held keys choose, the shortcuts that
// act at once, the view-rotation step, Escape, and what a key release ends.
#include "core/MathUtil.h"
#include "engine/RefreshFlags.h"
#include "platform/testing/CManualClock.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace tesk::testing_input {
namespace {

using platform::testing::CManualClock;

// The shortcut keys the tests give the canvas actions.
const std::map<int, std::uint16_t> kShortcutKeys = {
    {35, 'R'}, {36, 'E'}, {37, 'T'}, {38, 'W'}, {39, 'Q'}, {40, 'M'}, {41, 'I'}, {42, 'O'}, {51, 'U'}, {52, 'Y'}};

// A document whose keys exist in two places: the live state in ui, as the keyboard would report
// it, and the history inside the event. Down and Up change the live state first and then call the
// handler, because the handler asks for shortcuts and for keys still down while it runs. A test
// that wants the two to disagree changes only one of them.
struct TKeyDoc : TPressDoc {
  std::vector<int> shortcutAsks;
  TKeyDoc() {
    // Starts from the fixture's commands and replaces just the shortcut query, so the others keep
    // working.
    TPressCommands commands = PressCommands();
    // The function holds a pointer to this object, so the object must stay in place for as long as
    // the commands can be called.
    commands.isShortcutDown = [this](int action) {
      shortcutAsks.push_back(action);
      const auto it = kShortcutKeys.find(action);
      // Space, Ctrl or Alt held down turns the shortcuts off, which keeps them apart from the key
      // modes. Shift does not.
      return it != kShortcutKeys.end() && ui.IsKeyDown(it->second) && !ui.IsKeyDown(vk::kSpace) &&
             !ui.IsKeyDown(vk::kControl) && !ui.IsKeyDown(vk::kMenu);
    };
    SetPressCommands(std::move(commands));
  }
  std::uint32_t Down(std::uint16_t key) {
    ui.SetKeyDown(key, true);
    return event.OnKeyDown(nullptr, key);
  }
  std::uint32_t Up(std::uint16_t key) {
    ui.SetKeyDown(key, false);
    return event.OnKeyUp(nullptr, key);
  }
  // A shortcut key pressed and let go; the press's flags.
  std::uint32_t Tap(std::uint16_t key) {
    // The flags are taken from the press, and what the release returns is dropped.
    const std::uint32_t flags = Down(key);
    Up(key);
    return flags;
  }
  double Degrees() const { return RadToDeg(view.GetInfo().angle); }
  void SetDegrees(double d) { view.GetInfo().angle = DegToRad(d); }
};

TEST(KeyHandling, HeldKeysChooseTheKeyMode) {
  struct TCase {
    const char* what;
    std::vector<std::uint16_t> keys;
    // Alt by itself depends on the tool: sub-tool 2 means the stamp in group 0 but the polygon
    // fill in group 1, so both numbers must be looked at.
    std::uint8_t group = 0, sub = 0;
    std::uint8_t mode;
  } cases[] = {
      {"nothing", {}, 0, 0, kKeyModeNone},
      {"Space", {vk::kSpace}, 0, 0, kKeyModeHandScroll},
      {"Space and Shift", {vk::kSpace, vk::kShift}, 0, 0, kKeyModeHandRotate},
      {"Space and Alt", {vk::kSpace, vk::kMenu}, 0, 0, kKeyModeHandRotate},
      {"no-conversion key", {vk::kNonConvert}, 0, 0, kKeyModeHandRotate},
      {"Ctrl and Alt", {vk::kControl, vk::kMenu}, 0, 0, kKeyModeBrushSize},
      {"A", {'A'}, 0, 0, kKeyModeLayerPick},
      {"Space and Ctrl", {vk::kSpace, vk::kControl}, 0, 0, kKeyModeZoomIn},
      {"Space, Ctrl and Alt", {vk::kSpace, vk::kControl, vk::kMenu}, 0, 0, kKeyModeZoomOut},
      {"Alt with the stamp", {vk::kMenu}, 0, 2, kKeyModeStampSource},
      {"Alt with the brush", {vk::kMenu}, 0, 0, kKeyModeEyedropper},
      {"Alt with the polygon fill", {vk::kMenu}, 1, 2, kKeyModeEyedropper},
      {"Shift", {vk::kShift}, 0, 0, kKeyModeStraightLine},
      {"Ctrl", {vk::kControl}, 0, 0, kKeyModeNone},
      {"Space and A", {vk::kSpace, 'A'}, 0, 0, kKeyModeNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKeyDoc t;
    t.UseTool(c.group, c.sub);
    // The keys go down one at a time, so the handler passes through other modes on the way: Space
    // alone starts the hand scroll before Ctrl turns it into zoom-in. The checks below also show
    // that the earlier mode's flag was cleared.
    for (std::uint16_t k : c.keys) t.Down(k);
    EXPECT_EQ(t.event.keyMode, c.mode);
    EXPECT_EQ(t.event.handScroll, c.mode == kKeyModeHandScroll ? 1 : 0);
    EXPECT_EQ(t.event.handRotate, c.mode == kKeyModeHandRotate ? 1 : 0);
    // Released in the order they were pressed, which again passes through modes such as Shift
    // alone.
    for (std::uint16_t k : c.keys) t.Up(k);
    EXPECT_EQ(t.event.keyMode, kKeyModeNone) << "all keys up";
    EXPECT_EQ(t.event.handScroll + t.event.handRotate, 0);
  }
}

TEST(KeyHandling, ModesFollowEachChangeAndIgnoreRepeats) {
  TKeyDoc t;
  t.event.lastX = 120;
  t.event.lastY = 80;
  t.Down(vk::kSpace);
  EXPECT_EQ(t.event.keyMode, kKeyModeHandScroll);
  // The anchor is the last mouse position at the moment the mode begins.
  EXPECT_EQ(t.event.handAnchorX, 120);
  EXPECT_EQ(t.event.handAnchorY, 80);
  t.Down(vk::kShift);
  EXPECT_EQ(t.event.keyMode, kKeyModeHandRotate);
  EXPECT_EQ(t.event.handScroll, 0) << "leaving the hand scroll";
  t.Up(vk::kShift);
  t.Down(vk::kControl);
  EXPECT_EQ(t.event.keyMode, kKeyModeZoomIn);
  t.Down(vk::kMenu);
  EXPECT_EQ(t.event.keyMode, kKeyModeZoomOut);

  // An auto-repeat changes nothing, not even a mode the test forced.
  t.event.keyMode = kKeyModeNone;
  // The mode was forced to none, so if the repeat were handled as a new press it would bring
  // zoom-out back.
  EXPECT_EQ(t.Down(vk::kMenu), 0u);
  EXPECT_EQ(t.event.keyMode, kKeyModeNone);
  // Nor does the release of a key the history never saw.
  t.event.keyMode = kKeyModeEyedropper;
  // Called directly, as Up would first change the live state of a key that was never pressed.
  EXPECT_EQ(t.event.OnKeyUp(nullptr, 'K'), 0u);
  EXPECT_EQ(t.event.keyMode, kKeyModeEyedropper);
}

TEST(KeyHandling, KeysLetGoElsewhereAreForgottenWhenNoKeyIsDown) {
  TKeyDoc t;
  t.Down(vk::kControl);
  t.Down('A');
  // Ctrl's release went to another window: the keyboard has nothing down.
  t.ui.SetKeyDown(vk::kControl, false);
  // The history still holds Ctrl at this point. The release of A finds no live key down, so the
  // whole history is emptied; otherwise Ctrl would stay stuck.
  t.Up('A');
  EXPECT_TRUE(t.event.keys.NoKeyDown());
  EXPECT_EQ(t.event.keyMode, kKeyModeNone);
  // With a key still down the history stays.
  t.Down(vk::kShift);
  t.Down('B');
  t.Up('B');
  // Shift is still down in the live state, so the release of B removes only B.
  EXPECT_TRUE(t.event.keys.IsHeld(vk::kShift));
  EXPECT_EQ(t.event.keyMode, kKeyModeStraightLine);
}

TEST(KeyHandling, RotationStepGoesToTheNextMultiple) {
  struct TCase {
    int step;
    double from;
    bool mirrored;
    // Direction 0 raises the angle and 1 lowers it; a mirrored view swaps the two. An angle
    // already on a multiple moves by a whole step, so 60 goes to 90 or 30, and 0 going down wraps
    // to 270.
    std::uint8_t direction;
    double to;
  } cases[] = {
      {30, 45, false, 0, 60}, {30, 45, false, 1, 30}, {30, 60, false, 0, 90}, {30, 60, false, 1, 30},
      {30, 45, true, 0, 30},  {30, 45, true, 1, 60},  {90, 0, false, 1, 270}, {90, 270, false, 0, 0},
      {15, 359.7, false, 0, 15},  // rounds to 360, a whole turn: one step on
      // Steps a setting cannot hold fall back to 30 degrees, never dividing by zero.
      {0, 45, false, 0, 60},  {-15, 45, false, 1, 30}, {1000, 45, false, 0, 60},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.step << " from " << c.from << " dir " << int(c.direction));
    TKeyDoc t;
    t.SetDegrees(c.from);
    if (c.mirrored) t.view.GetInfo().flip.x = -1.0;
    // The step function is called without a key, so the step size comes from the table and not
    // from the settings.
    EXPECT_EQ(t.event.RotateViewStep(nullptr, c.direction, c.step), kRefreshNavi);
    EXPECT_NEAR(t.Degrees(), c.to, 1e-9);
    // Turning must not touch the mirroring.
    EXPECT_EQ(t.view.GetInfo().IsMirrored(), c.mirrored);
  }
}

TEST(KeyHandling, RotationStepOfAnAngleOutsideOneTurn) {
  // An angle added to without being brought back: -45 degrees is 315.
  struct TCase {
    double from;
    std::uint8_t direction;
    double to;
  } cases[] = {{-45, 0, 330}, {-45, 1, 300}, {405, 0, 60}, {405, 1, 30}, {-400, 0, 330}};
  // The angle is first brought into one turn: -400 + 720 = 320, whose next multiple of 30 is 330,
  // and 405 - 360 = 45, which goes to 60 or 30.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.from);
    TKeyDoc t;
    t.SetDegrees(c.from);
    t.event.RotateViewStep(nullptr, c.direction, 30);
    EXPECT_NEAR(t.Degrees(), c.to, 1e-9);
  }
}

TEST(KeyHandling, RotationShortcutsUseTheSettingsStep) {
  struct TCase {
    std::uint16_t key;
    // R and E turn by the whole step, T and W by a third of it in whole degrees. Step 30 gives
    // thirds of 10, so 45 goes to 40 or 50. For step 2 the division gives 0, which is raised to 1,
    // so 45 goes to 44.
    int step;
    double from, to;
  } cases[] = {
      {'R', 30, 45, 30},   {'E', 30, 45, 60},  {'T', 30, 45, 40}, {'W', 30, 45, 50},
      {'T', 45, 50, 45},   {'W', 45, 50, 60},  // 45 / 3 = 15
      {'T', 2, 45, 44},    // a step below 3 still turns one degree
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << char(c.key) << " step " << c.step);
    TKeyDoc t;
    t.system.viewRotDeg = c.step;
    t.SetDegrees(c.from);
    EXPECT_EQ(t.Tap(c.key), kRefreshNavi);
    EXPECT_NEAR(t.Degrees(), c.to, 1e-9);
  }

  // Reset and mirror.
  TKeyDoc t;
  t.SetDegrees(75);
  t.view.GetInfo().flip.x = -1.0;
  // Set by hand, to show that both the reset and the mirror key end the quick drawing.
  t.event.spacePreview = 1;
  EXPECT_EQ(t.Tap('Q'), kRefreshNavi);
  EXPECT_EQ(t.view.GetInfo().angle, 0.0);
  EXPECT_FALSE(t.view.GetInfo().IsMirrored());
  EXPECT_EQ(t.event.spacePreview, 0);
  t.event.spacePreview = 1;
  EXPECT_EQ(t.Tap('M'), kRefreshNavi);
  // The reset just before took the mirroring off, so this one press puts it on.
  EXPECT_TRUE(t.view.GetInfo().IsMirrored());
  EXPECT_EQ(t.event.spacePreview, 0);
}

TEST(KeyHandling, ZoomKeys) {
  const std::uint32_t zoomFlags = kRefreshScrollBars | kRefreshNavi | kRefreshBrushSize;
  struct TCase {
    const char* what;
    std::vector<std::uint16_t> keys;
    int direction;  // +1 in, -1 out, 0 none
  } cases[] = {{"zoom-in shortcut", {'I'}, 1},
               {"zoom-out shortcut", {'O'}, -1},
               {"Ctrl and keypad plus", {vk::kControl, vk::kAdd}, 1},
               {"Ctrl and plus", {vk::kControl, vk::kOemPlus}, 1},
               {"Ctrl and keypad minus", {vk::kControl, vk::kSubtract}, -1},
               {"Ctrl and minus", {vk::kControl, vk::kOemMinus}, -1},
               {"plus alone", {vk::kAdd}, 0},
               {"zoom-in shortcut with Ctrl", {vk::kControl, 'I'}, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKeyDoc t;
    const double before = t.view.GetInfo().zoom;
    std::uint32_t flags = 0;
    // Only the flags of the last key are kept, the one that completes the combination.
    for (std::uint16_t k : c.keys) flags = t.Down(k);
    EXPECT_EQ(flags, c.direction != 0 ? zoomFlags : 0u);
    const double after = t.view.GetInfo().zoom;
    // Reduces the change to its sign, so the test does not depend on how large a zoom step is.
    EXPECT_EQ(after > before ? 1 : after < before ? -1 : 0, c.direction);
  }
}

TEST(KeyHandling, NonConvertTapTurnsTheViewUpright) {
  // 199 and 200 stand on the two sides of the limit between a tap and a hold.
  for (const std::uint32_t held : {0u, 199u, 200u, 600u}) {
    SCOPED_TRACE(held);
    // Created before the document, so it is in place for the key press and outlives the document.
    CManualClock clock(5000);
    TKeyDoc t;
    t.SetDegrees(60);
    t.Down(vk::kNonConvert);
    EXPECT_EQ(t.event.keyMode, kKeyModeHandRotate);
    clock.Advance(held);
    const std::uint32_t flags = t.Up(vk::kNonConvert);
    if (held < 200) {
      // Masked, because the release may return other flags as well.
      EXPECT_EQ(flags & kRefreshNavi, kRefreshNavi);
      EXPECT_EQ(t.view.GetInfo().angle, 0.0);
    } else {
      EXPECT_NEAR(t.Degrees(), 60.0, 1e-9) << "a hold is a hand rotate, not a reset";
    }
  }
}

TEST(KeyHandling, EscapeDropsClickedPointsAndACurveEdit) {
  TKeyDoc t;
  t.event.points1 = {{1, 1}, {5, 5}};
  t.event.points2 = {{1, 1}};
  // With no guide being set, Escape drops the points and asks for no refresh.
  EXPECT_EQ(t.Tap(vk::kEscape), 0u);
  EXPECT_TRUE(t.event.points1.empty());
  EXPECT_TRUE(t.event.points2.empty());

  t.snap.settingGuide = 1;
  t.snap.curveBase = {{0, 0}, {10, 0}, {10, 10}};
  t.snap.curvePoints = {{3, 3}};
  // The saved and the current ellipse flag differ, so the check below can tell that the saved one
  // was copied back along with curveBase.
  t.snap.savedIsEllipse = 1;
  t.snap.curveIsEllipse = 0;
  EXPECT_EQ(t.Tap(vk::kEscape), kRefreshSnap);
  EXPECT_EQ(t.snap.curvePoints, t.snap.curveBase);
  EXPECT_EQ(t.snap.curveIsEllipse, 1);
  EXPECT_EQ(t.snap.settingGuide, 0);
}

TEST(KeyHandling, SpaceDrawsQuicklyUntilItIsLetGo) {
  TKeyDoc t;
  t.Down(vk::kSpace);
  EXPECT_EQ(t.event.spacePreview, 1);
  t.Up(vk::kSpace);
  EXPECT_EQ(t.event.spacePreview, 0);
}

TEST(KeyHandling, AKeyDuringAStrokeRedrawsAtTheRelease) {
  TKeyDoc t;
  t.Down(vk::kShift);
  EXPECT_EQ(t.event.keyDuringStroke, 0);
  t.Up(vk::kShift);
  // Set directly in place of a real press. The same key outside a stroke left keyDuringStroke at 0
  // above.
  t.event.strokeStarted = 1;
  t.Down(vk::kShift);
  EXPECT_EQ(t.event.keyDuringStroke, 1);
  t.event.strokeStarted = 0;
}

TEST(KeyHandling, UndoAndRedoKeysStepTheHistoryOnlyWhenNothingIsPending) {
  TKeyDoc t;
  // One recorded change: the layer's opacity.
  t.undo.PushLayerProp(t.engine.GetCurrentLayerIndex(), t.Layer().prop, "Test");
  // Changed after the old properties were recorded, so one undo should bring back the opacity from
  // before, 255, and one redo 40.
  t.Layer().prop.alpha = 40;
  ASSERT_EQ(t.undo.GetCount(), 1);

  // Held back while a shape is being clicked and while a stroke runs.
  t.event.points1 = {{1, 1}};
  t.Tap('U');
  EXPECT_EQ(t.Layer().prop.alpha, 40);
  t.event.points1.clear();
  t.event.stroking = 1;
  t.Tap('U');
  EXPECT_EQ(t.Layer().prop.alpha, 40);
  t.event.stroking = 0;

  EXPECT_NE(t.Tap('U'), 0u);
  EXPECT_EQ(t.Layer().prop.alpha, 255);
  t.Tap('Y');
  EXPECT_EQ(t.Layer().prop.alpha, 40);
  // The history is already at its end, so the key must do nothing, rather than step past it.
  t.Tap('Y');  // nothing more to redo
  EXPECT_EQ(t.Layer().prop.alpha, 40);
}

TEST(KeyHandling, ReleasingCtrlDropsTheEdgePensKeptImages) {
  TKeyDoc t;
  // One marked pixel stands for the kept images: it survives for as long as they do.
  t.engine.canvasMaskA.SetPixel(5, 5, 200);
  t.event.edgeContinue = 1;
  t.Down(vk::kControl);
  t.Down(vk::kShift);
  // Releasing another key is not enough while Ctrl is still down.
  t.Up(vk::kShift);
  EXPECT_EQ(t.engine.canvasMaskA.GetPixel(5, 5), 200) << "kept while Ctrl is held";
  t.event.strokeStarted = 1;
  // This release falls within a stroke, so the images stay, and the end of the stroke alone does
  // not drop them in this test.
  t.Up(vk::kControl);
  EXPECT_EQ(t.event.edgeContinue, 1) << "kept during a stroke";
  t.event.strokeStarted = 0;
  // Ctrl has to be pressed again, since the history has already let it go and ignores the release
  // of a key it does not hold.
  t.Down(vk::kControl);
  t.Up(vk::kControl);
  EXPECT_EQ(t.event.edgeContinue, 0);
  EXPECT_EQ(t.engine.canvasMaskA.GetPixel(5, 5), 0);
}

TEST(KeyHandling, KeyReleaseEmptiesTheHeldKeyWarning) {
  TKeyDoc t;
  t.Down('K');
  // The text is put in by hand, so the test covers only its clearing on release, not how it comes
  // about.
  t.event.keyWarnText = "[K] held";
  t.Up('K');
  EXPECT_TRUE(t.event.keyWarnText.empty());
}

}  // namespace
}  // namespace tesk::testing_input
