// The tool windows' default arrangement over screens of several sizes, with
// and without a window manager's frames and panels.
#include "app/ToolWindowLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

using W = TTabWindow;

// The client sizes the windows have at their first start.
struct TClientSize {
  int width, height;
};
constexpr std::array<std::pair<W, TClientSize>, kTabWindowCount> kClientSizes{{
    {W::kNavi, {230, 200}},  {W::kLayer, {230, 280}},  {W::kObject, {212, 225}},     {W::kBrush, {212, 220}},
    {W::kBrushControl, {212, 86}}, {W::kColor, {206, 136}}, {W::kPalette, {206, 100}}, {W::kToolbar, {50, 381}},
    {W::kToolOption, {185, 141}},  {W::kAlign, {206, 75}},
}};

struct TScreenCase {
  const char* name;
  NRECT workArea;
  int frameSide, frameTop, frameBottom;  // a tool window's decoration (0: no window manager)
};

constexpr int kMenuHeight = 19;
constexpr int kStatusHeight = 20;

// The screen as the main window gives it: the main window fills the work
// area, frame included.
TToolLayoutScreen ScreenOf(const TScreenCase& c, int screenHeight) {
  TToolLayoutScreen screen;
  screen.workArea = c.workArea;
  screen.mainFrame = c.workArea;
  screen.toolTop = c.workArea.y + c.frameTop + kMenuHeight + 8;
  screen.toolBottom = static_cast<int>(c.workArea.Bottom()) - kStatusHeight - 4;
  screen.tallScreen = screenHeight >= 1000;
  return screen;
}

TToolWindowSlots WindowsOf(const TScreenCase& c) {
  TToolWindowSlots windows;
  for (const auto& [window, size] : kClientSizes) {
    TToolWindowSlot& slot = windows[static_cast<std::size_t>(window)];
    slot.width = size.width + 2 * c.frameSide;
    slot.height = size.height + c.frameTop + c.frameBottom;
  }
  return windows;
}

const NRECT& FrameOf(const TToolWindowFrames& frames, W window) { return frames[static_cast<std::size_t>(window)]; }

std::string DescribeFrames(const TToolWindowFrames& frames) {
  std::string text;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const NRECT& r = frames[i];
    text += std::to_string(i) + ": " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
            std::to_string(r.width) + "x" + std::to_string(r.height) + "\n";
  }
  return text;
}

// Screens on which every window keeps its usual place: the decoration
// counts, so none covers the title bar of the one above or below it.
TEST(ToolWindowLayout, UsualPlacesFitCommonScreensFramesIncluded) {
  const TScreenCase cases[] = {
      {"1920x1080 under a window manager", {0, 0, 1920, 1080}, 1, 20, 5},
      {"1280x1024 under a window manager", {0, 0, 1280, 1024}, 1, 20, 5},
      {"1280x1024 without frames", {0, 0, 1280, 1024}, 0, 0, 0},
      {"1920x1080 less a bottom panel, tall title bars", {0, 0, 1920, 1040}, 0, 37, 0},
      {"1920x1080 less a left dock", {64, 0, 1856, 1080}, 1, 20, 5},
  };
  for (const TScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TToolLayoutScreen screen = ScreenOf(c, c.workArea.height + 40);
    const TToolWindowFrames frames = DefaultToolWindowFrames(screen, WindowsOf(c));
    SCOPED_TRACE(DescribeFrames(frames));
    EXPECT_FALSE(FramesOverlapOrLeave(frames, c.workArea));
    const NRECT& navi = FrameOf(frames, W::kNavi);
    EXPECT_EQ(navi.Right(), c.workArea.Right() - 2) << "the navigator at the main window's right edge";
    EXPECT_EQ(navi.y, screen.toolTop) << "below the menu bar";
    const NRECT& align = FrameOf(frames, W::kAlign);
    EXPECT_EQ(align.x, navi.x);
    EXPECT_EQ(align.y, navi.Bottom()) << "the snap window right under the navigator's frame";
    EXPECT_EQ(FrameOf(frames, W::kToolOption).y, align.Bottom());
    const NRECT& layer = FrameOf(frames, W::kLayer);
    EXPECT_EQ(layer.Bottom(), screen.toolBottom) << "the layer window rests on the status bar";
    const NRECT& object = FrameOf(frames, W::kObject);
    EXPECT_EQ(object.Right(), layer.x) << "the object window left of the layer window";
    const NRECT& brush = FrameOf(frames, W::kBrush);
    EXPECT_EQ(brush.x, object.x);
    EXPECT_EQ(brush.Bottom(), object.y) << "the brush window right above the object window";
    EXPECT_EQ(FrameOf(frames, W::kBrushControl).Bottom(), brush.y);
    const NRECT& color = FrameOf(frames, W::kColor);
    EXPECT_EQ(color.Right(), navi.x);
    EXPECT_EQ(FrameOf(frames, W::kPalette).y, color.Bottom()) << "the palette under the colour window, not over it";
    // Left of the colour window, and left of the brush windows' column too
    // where that reaches up beside it.
    const NRECT& toolbar = FrameOf(frames, W::kToolbar);
    EXPECT_EQ(toolbar.y, color.y);
    EXPECT_LE(toolbar.Right(), color.x - 2);
    EXPECT_GE(toolbar.Right(), color.x - 2 - 10);
  }
}

// Screens too low for the usual column: the windows that do not fit go to
// free places, still whole on the area and covering none.
TEST(ToolWindowLayout, SmallScreensGetAFittingArrangement) {
  const TScreenCase cases[] = {
      {"1366x768 under a window manager", {0, 0, 1366, 768}, 1, 20, 5},
      {"1024x768 less a top panel", {0, 28, 1024, 740}, 1, 24, 4},
      {"1280x800 without frames", {0, 0, 1280, 800}, 0, 0, 0},
  };
  for (const TScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TToolLayoutScreen screen = ScreenOf(c, c.workArea.height);
    const TToolWindowFrames frames = DefaultToolWindowFrames(screen, WindowsOf(c));
    SCOPED_TRACE(DescribeFrames(frames));
    EXPECT_FALSE(FramesOverlapOrLeave(frames, c.workArea));
    for (const NRECT& r : frames) EXPECT_GE(r.y, screen.toolTop) << "over the main menu bar";
    EXPECT_EQ(FrameOf(frames, W::kNavi).Right(), c.workArea.Right() - 2) << "what fits keeps its place";
  }
}

TEST(ToolWindowLayout, WindowsThatKeepTheirPlaceAreAnchorsAndObstacles) {
  const TScreenCase c{"1920x1080", {0, 0, 1920, 1080}, 1, 20, 5};
  const TToolLayoutScreen screen = ScreenOf(c, 1080);
  TToolWindowSlots windows = WindowsOf(c);
  TToolWindowSlot& object = windows[static_cast<std::size_t>(W::kObject)];
  object.keepsPlace = true;
  object.frame = {600, 700, object.width, object.height};
  TToolWindowSlot& navi = windows[static_cast<std::size_t>(W::kNavi)];
  navi.keepsPlace = true;
  navi.frame = {1500, 47, navi.width, navi.height};  // where the colour window would go
  windows[static_cast<std::size_t>(W::kToolbar)] = TToolWindowSlot{};  // no toolbar
  const TToolWindowFrames frames = DefaultToolWindowFrames(screen, windows);
  SCOPED_TRACE(DescribeFrames(frames));
  EXPECT_EQ(FrameOf(frames, W::kObject), object.frame) << "kept as it is";
  EXPECT_EQ(FrameOf(frames, W::kNavi), navi.frame);
  EXPECT_EQ(FrameOf(frames, W::kBrush).x, 600) << "the brush window above the object window where it is";
  EXPECT_EQ(FrameOf(frames, W::kBrush).Bottom(), 700);
  EXPECT_TRUE(FrameOf(frames, W::kToolbar).IsEmpty()) << "a window that is not there takes no place";
  EXPECT_FALSE(FramesOverlapOrLeave(frames, c.workArea));
}

TEST(ToolWindowLayout, OverlapAndLeavingAreSeen) {
  TToolWindowFrames frames{};
  frames[0] = {0, 0, 100, 100};
  frames[1] = {100, 0, 100, 100};
  EXPECT_FALSE(FramesOverlapOrLeave(frames, {0, 0, 200, 100})) << "touching edges share no pixel";
  EXPECT_TRUE(FramesOverlapOrLeave(frames, {0, 0, 199, 100})) << "one pixel off the area";
  frames[1].x = 99;
  EXPECT_TRUE(FramesOverlapOrLeave(frames, {0, 0, 200, 100}));
}

}  // namespace
}  // namespace tesk
