// The colour balance dialog's behaviour without its form: which push each
// slider gives, one pair at a time unless several are allowed, when the
// preview follows, the reset and the guard.
#include "filters/CBalanceControls.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// The window point of a value on slider row (0 .. 2).
int BalanceX(double value) {
  // The value range -255 to 255 spans 510 steps over the slider's width, so 0 lands at half the
  // width, and adding 0.5 makes the cast round to the nearest pixel. Only row 0's rectangle is
  // read, so the rows have to share x and width for this to serve all three.
  const NRECT& r = CBalanceControls::kSliderRects[0];
  return r.x + static_cast<int>((value + 255) * r.width / 510 + 0.5);
}
int BalanceY(int row) { return CBalanceControls::kSliderRects[static_cast<std::size_t>(row)].y + 10; }

TEST(CBalanceControls, EachRowPushesTowardItsTwoColours) {
  struct Row {
    double values[3];
    TColorBalanceParam expected;
    const char* fault;
  };
  const Row rows[] = {
      {{200.9, 0, 0}, {.red = 200}, "row 1 right: red, truncated"},
      {{-120.5, 0, 0}, {.cyan = 120}, "row 1 left: cyan"},
      {{0, 255, 0}, {.green = 255}, "row 2 right: green"},
      {{0, -255, 0}, {.magenta = 255}, "row 2 left: magenta"},
      {{0, 0, 40}, {.blue = 40}, "row 3 right: blue"},
      {{0, 0, -3}, {.yellow = 3}, "row 3 left: yellow"},
      {{10, -20, 30}, {.red = 10, .blue = 30, .magenta = 20}, "all three rows at once"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CBalanceControls controls;
    // The values go in through SetValue and not the mouse, because a mouse drag would zero the
    // other rows and the last case needs all three at once.
    for (int i = 0; i < 3; ++i) controls.sliders[static_cast<std::size_t>(i)].SetValue(0, row.values[i]);
    // A push is a whole, positive amount in one colour of the pair: -120.5 on row 1 becomes cyan
    // 120 with red left at its default.
    const TColorBalanceParam p = controls.GetParam();
    EXPECT_EQ(p.red, row.expected.red);
    EXPECT_EQ(p.cyan, row.expected.cyan);
    EXPECT_EQ(p.green, row.expected.green);
    EXPECT_EQ(p.magenta, row.expected.magenta);
    EXPECT_EQ(p.blue, row.expected.blue);
    EXPECT_EQ(p.yellow, row.expected.yellow);
  }
}

TEST(CBalanceControls, OnePairAtATimeUnlessSeveralAreAllowed) {
  for (const bool several : {false, true}) {
    SCOPED_TRACE(several ? "several pairs" : "one pair");
    CBalanceControls controls;
    controls.severalChannels = several;
    // A complete drag gives row 1 a value near 150. The bound of 100 below leaves room for pixel
    // rounding.
    controls.MouseDown(BalanceX(0), BalanceY(0));
    controls.MouseMove(BalanceX(150), BalanceY(0));
    controls.MouseUp();
    ASSERT_GT(controls.sliders[0].GetValue(0), 100.0);
    EXPECT_EQ(controls.MouseDown(BalanceX(0), BalanceY(1)), (TDialogUpdate{.repaint = true}));
    EXPECT_GT(controls.sliders[0].GetValue(0), 100.0) << "the press alone leaves the first slider";
    EXPECT_EQ(controls.MouseMove(BalanceX(-90), BalanceY(1)), (TDialogUpdate{.repaint = true, .texts = true}))
        << "no preview while dragging";
    // Comparing with the flag covers both passes: the first slider keeps its value exactly when
    // several pairs are allowed.
    EXPECT_EQ(controls.sliders[0].GetValue(0) > 100.0, several) << "the first move zeroes the other rows";
    EXPECT_LT(controls.sliders[1].GetValue(0), -80.0);
    EXPECT_EQ(controls.MouseUp(), (TDialogUpdate{.repaint = true, .preview = true}));
    EXPECT_EQ(controls.Texts()[0] == "0", !several);
  }
}

TEST(CBalanceControls, ResetModeAndGuard) {
  CBalanceControls controls;
  controls.sliders[2].SetValue(0, 77);
  EXPECT_EQ(controls.ModeChanged(CBalanceControls::kSubtract), (TDialogUpdate{.preview = true}));
  EXPECT_EQ(controls.GetParam().mode, CBalanceControls::kSubtract);
  {
    // The guard works by scope. While it lives, ModeChanged returns an empty update and the mode
    // stays at kSubtract, so the inner block must close before the reset.
    const CControlGuard guard = controls.Guard();
    EXPECT_EQ(controls.ModeChanged(CBalanceControls::kAdd), TDialogUpdate{}) << "a control set from code";
  }
  EXPECT_EQ(controls.mode, CBalanceControls::kSubtract);
  EXPECT_EQ(controls.ButtonResetClick(), (TDialogUpdate{.repaint = true, .texts = true, .preview = true}));
  EXPECT_EQ(controls.mode, CBalanceControls::kNormal);
  EXPECT_EQ(controls.Texts(), (std::array<std::string, 3>{"0", "0", "0"}));
  const TColorBalanceParam p = controls.GetParam();
  // GetParam reports pushes as positive amounts, so a sum of 0 means that all six are 0.
  EXPECT_EQ(p.blue + p.yellow + p.red + p.cyan + p.green + p.magenta, 0);
  EXPECT_EQ(controls.ModeChanged(CBalanceControls::kAdd), (TDialogUpdate{.preview = true})) << "the guard is down again";
}

}  // namespace
}  // namespace tesk
