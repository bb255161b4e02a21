// The view drags and clicks of the held-key modes: the hand scroll, the hand
// rotate, and the temporary zoom's drag and click.
#include "core/MathUtil.h"
#include "engine/RefreshFlags.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk::testing_input {
namespace {

// Key and mouse events go through the same handlers a window would call, and the tests judge the
// result by what the view then maps and shows. Held keys choose the mode, the press fixes a
// reference point, and moves scroll, turn or zoom relative to it. The mouse handlers return
// refresh flags; this set is what a zoom step reports, so its absence means that no step took
// place. Keys must go down before the press, as the mode is already decided by then.
constexpr std::uint32_t kZoomFlags = kRefreshScrollBars | kRefreshNavi | kRefreshBrushSize;

struct TViewDoc : TPressDoc {
  // The key state is set before the event is sent, so a handler that asks for the live state
  // already finds the key down.
  void Down(std::uint16_t key) {
    ui.SetKeyDown(key, true);
    event.OnKeyDown(nullptr, key);
  }
  void Up(std::uint16_t key) {
    ui.SetKeyDown(key, false);
    event.OnKeyUp(nullptr, key);
  }
  // The answer depends on the current scroll, zoom, angle and mirroring. The same window point
  // read before and after a drag therefore shows what the drag did to the view.
  CVector2<double> CanvasAt(int x, int y) const {
    CVector2<double> c;
    view.WindowToCanvas(x, y, &c.x, &c.y);
    return c;
  }
};

TEST(ViewDrag, SpaceDragScrollsTheCanvasWithThePointer) {
  TViewDoc t;
  t.Down(vk::kSpace);
  t.PressWindow(100, 100);
  const CVector2<double> grabbed = t.CanvasAt(100, 100);
  t.event.OnMouseMove(nullptr, 0, 130, 110);
  // Two moves in different directions show that the steps add up to the pointer's whole path, (60,
  // -10) from the press.
  t.event.OnMouseMove(nullptr, 0, 160, 90);
  // The canvas point under the press moved with the pointer.
  const CVector2<double> now = t.CanvasAt(160, 90);
  EXPECT_NEAR(now.x, grabbed.x, 1e-9);
  EXPECT_NEAR(now.y, grabbed.y, 1e-9);
  EXPECT_EQ(t.event.OnMouseUp(nullptr, 0, 160, 90) & kRefreshNavi, kRefreshNavi);
  // Without Space the same drag leaves the view alone.
  t.Up(vk::kSpace);
  t.UseTool(1, 0);
  t.PressWindow(100, 100);
  // Without the hand mode the same window point must still map to the same canvas point after the
  // drag.
  const CVector2<double> before = t.CanvasAt(100, 100);
  t.event.OnMouseMove(nullptr, 0, 160, 90);
  t.event.OnMouseUp(nullptr, 0, 160, 90);
  EXPECT_EQ(t.CanvasAt(100, 100).x, before.x);
}

TEST(ViewDrag, HandRotateFollowsThePointersSweepAndTurnsBackOnAMirroredView) {
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    TViewDoc t;
    if (mirrored) t.view.GetInfo().flip.x = -1.0;
    t.Down(vk::kSpace);
    t.Down(vk::kShift);
    ASSERT_EQ(t.event.keyMode, kKeyModeHandRotate);
    // A quarter turn about the window centre (200, 150).
    t.PressWindow(300, 150);
    t.event.OnMouseMove(nullptr, 0, 200, 250);
    const double degrees = RadToDeg(t.view.GetInfo().angle);
    // The pointer goes from right of the centre to below it, clockwise on the screen. That lowers
    // the angle by 90, which is kept as 270 instead of -90; mirroring reverses the sign and gives
    // 90.
    EXPECT_NEAR(degrees, mirrored ? 90.0 : 270.0, 1e-6);
    t.event.OnMouseUp(nullptr, 0, 200, 250);
  }
}

TEST(ViewDrag, ZoomDragStepsOncePerStretchOfVerticalMotion) {
  TViewDoc t;
  t.Down(vk::kSpace);
  t.Down(vk::kControl);
  ASSERT_EQ(t.event.keyMode, kKeyModeZoomIn);
  const double z0 = t.view.GetInfo().zoom;
  t.PressWindow(200, 100);
  // The pointer also moves 60 sideways here, about 85 in a straight line, so only the vertical
  // part can be what counts.
  EXPECT_EQ(t.event.OnMouseMove(nullptr, 0, 260, 160), 0u) << "60 pixels: not yet";
  EXPECT_EQ(t.view.GetInfo().zoom, z0);
  EXPECT_EQ(t.event.OnMouseMove(nullptr, 0, 200, 161), kZoomFlags) << "61 down: one step in";
  const double z1 = t.view.GetInfo().zoom;
  EXPECT_GT(z1, z0);
  t.event.OnMouseMove(nullptr, 0, 200, 191);
  EXPECT_EQ(t.view.GetInfo().zoom, z1) << "30 more is not past the second threshold";
  // After the first step the threshold drops from 60 to 30, measured from where the last step
  // happened: 192 - 161 = 31 is enough, 30 was not.
  t.event.OnMouseMove(nullptr, 0, 200, 192);
  const double z2 = t.view.GetInfo().zoom;
  EXPECT_GT(z2, z1);
  t.event.OnMouseMove(nullptr, 0, 200, 161);
  EXPECT_EQ(t.view.GetInfo().zoom, z1) << "31 back up: one step out";
  t.event.OnMouseMove(nullptr, 0, 200, 0);
  EXPECT_EQ(t.view.GetInfo().zoom, z0) << "a long jump is still one step";
  // The release after a stepped drag does not step again.
  EXPECT_EQ(t.event.OnMouseUp(nullptr, 0, 200, 0) & kZoomFlags, 0u);
  EXPECT_EQ(t.view.GetInfo().zoom, z0);
  EXPECT_EQ(t.event.zoomDragStepped, 0);
}

// In the centred mode the drag's steps are the quick frames from the cached
// tiles (a whole redraw would empty the cache); its end shows the whole view
// as a fresh redraw at that zoom and place does.
TEST(ViewDrag, ZoomDragStepsShowCachedTilesAndItsEndTheWholeView) {
  TViewDoc t;
  t.system.view.newView = true;
  t.view.SetClientSize(400, 300);
  CMangaLayer& layer = t.Layer();
  for (int y = 0; y < 100; ++y) {
    // The largest sum is 199 * 977 + 99 * 31 = 197492, which fits in 24 bits and leaves the alpha
    // at full. Each pixel gets its own colour, so a shifted or scaled picture cannot pass for the
    // right one.
    for (int x = 0; x < 200; ++x) layer.pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 977 + y * 31));
  }
  layer.UpdateRect(0, 0, 200, 100);
  // A whole redraw first, so that the tile count starts from zero and later tiles can only come
  // from the drag.
  t.view.Invalidate(1, 0, -1);
  t.view.Draw(nullptr, 1, 0, 0);
  ASSERT_EQ(t.view.GetTileCache().GetTileCount(), 0);
  t.Down(vk::kSpace);
  t.Down(vk::kControl);
  t.PressWindow(200, 100);
  const double z0 = t.view.GetInfo().zoom;
  t.event.OnMouseMove(nullptr, 0, 200, 161);
  EXPECT_GT(t.view.GetInfo().zoom, z0);
  EXPECT_GT(t.view.GetTileCache().GetTileCount(), 0) << "a quick frame";
  t.event.OnMouseMove(nullptr, 0, 200, 192);
  t.event.OnMouseUp(nullptr, 0, 200, 192);
  const auto pixels = [](const CImage32& image) {
    return std::vector<std::uint32_t>(image.Pixels().begin(), image.Pixels().end());
  };
  // Copied out, because the fresh redraw below paints over the same buffer.
  const std::vector<std::uint32_t> ended = pixels(*t.view.backBuffer);
  EXPECT_EQ(t.view.GetTileCache().GetTileCount(), 0) << "drawn whole";
  t.view.Invalidate(1, 0, -1);
  t.view.Draw(nullptr, 1, 0, 0);
  EXPECT_EQ(ended, pixels(*t.view.backBuffer));
}

TEST(ViewDrag, TemporaryZoomClickKeepsThePointUnderThePointer) {
  struct TCase {
    std::vector<std::uint16_t> keys;
    int direction;
  } cases[] = {{{vk::kSpace, vk::kControl}, 1}, {{vk::kSpace, vk::kControl, vk::kMenu}, -1}, {{vk::kSpace}, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.direction);
    TViewDoc t;
    // With centring off, the zoom is anchored at the pointer instead of the middle of the view.
    t.system.view.zoomCenter = false;
    for (std::uint16_t k : c.keys) t.Down(k);
    const double z0 = t.view.GetInfo().zoom;
    // A window point over the canvas.
    const CVector2<double> w = t.ToWindow({50.0, 30.0});
    // The cut to whole pixels moves the point slightly, so the canvas position is read back from
    // wx and wy instead of taken as (50, 30).
    const int wx = static_cast<int>(w.x);
    const int wy = static_cast<int>(w.y);
    t.PressWindow(wx, wy);
    const CVector2<double> under = t.CanvasAt(wx, wy);
    const std::uint32_t flags = t.event.OnMouseUp(nullptr, 0, wx, wy);
    const double z1 = t.view.GetInfo().zoom;
    // Turns the change of zoom into 1, -1 or 0, to match the case's direction; Space alone must
    // leave it at 0.
    EXPECT_EQ(z1 > z0 ? 1 : z1 < z0 ? -1 : 0, c.direction);
    EXPECT_EQ((flags & kZoomFlags) == kZoomFlags, c.direction != 0);
    if (c.direction != 0) {
      const CVector2<double> after = t.CanvasAt(wx, wy);
      EXPECT_NEAR(after.x, under.x, 1.0);
      EXPECT_NEAR(after.y, under.y, 1.0);
      EXPECT_EQ(t.event.zoomAnchorX, wx);
    }
  }
}

}  // namespace
}  // namespace tesk::testing_input
