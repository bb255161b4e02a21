// The release of the tools that drag a shape: the rectangle and ellipse
// tools fill or select the dragged shape, the object tool picks the objects
// in its rectangle, and the panel-division line divides the frames it
// crosses.
#include "input/CMangaEvent.h"

#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "input/PressSeams.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <cmath>

namespace tesk {
namespace {

namespace vk = platform::vk;

// The pick mask is the fill mask without kRefreshLayerList. The release methods return these as
// bits for the caller to combine, and 0 means the tool had nothing to refresh.
constexpr std::uint32_t kShapeFillFlags = kRefreshLayerList | kRefreshObjectLayout | kRefreshFillLayout;
constexpr std::uint32_t kObjectPickFlags = kRefreshObjectLayout | kRefreshFillLayout;
constexpr std::uint32_t kDivisionFlags = kRefreshLayerList | kRefreshNaviLayout | kRefreshObjectLayout |
                                         kRefreshFillLayout;

bool KeyDownNow(std::uint16_t key) { return platform::UiServices().IsKeyDown(key); }

}  // namespace

// Gives the drag in two measures: x, y, width and height on the canvas, where width and height
// keep their sign on an upright view, and viewWidth and viewHeight as unsigned window distances
// divided by the zoom. The adjustments run as square, turned view, centre, because each later step
// starts from the sizes the earlier ones left.
void CMangaEvent::GetDragRectangle(TShapeDrag& drag) const {
  const TMangaToolState& tool = Tool();
  const double zoom = view->GetInfo().zoom;
  drag.x = snapPos.x;
  drag.y = snapPos.y;
  drag.width = moveSnapPos.x - drag.x;
  drag.height = moveSnapPos.y - drag.y;
  drag.viewWidth = std::fabs(snapWinPos.x - moveSnapWinPos.x) / zoom;
  drag.viewHeight = std::fabs(snapWinPos.y - moveSnapWinPos.y) / zoom;
  // The signed window differences are kept beside the unsigned view sizes: on a turned view they
  // place the middle of the drag on the correct side of the press.
  double dx = moveSnapWinPos.x - snapWinPos.x;
  double dy = moveSnapWinPos.y - snapWinPos.y;
  // Tool group 1 reads the fill options and group 4 the select options. Without a control both
  // flags stay false and the drag is used as it is.
  const bool square =
      control && ((tool.group == 1 && control->fillAspect) || (tool.group == 4 && control->selectAspect));
  const bool centre =
      control && ((tool.group == 1 && control->fillCenter) || (tool.group == 4 && control->selectCenter));
  if (square) {
    // Both the canvas and the window differences are matched, because on a turned view they
    // differ. The view sizes were taken from the raw drag above and have to be computed again.
    MatchLargerMagnitude(drag.width, drag.height);
    MatchLargerMagnitude(dx, dy);
    drag.viewWidth = std::fabs(dx) / zoom;
    drag.viewHeight = std::fabs(dy) / zoom;
  }
  // On a turned view the shape is the window-aligned rectangle about the
  // canvas point under the middle of the drag; the command turns it.
  if (view->GetInfo().angle != 0.0) {
    CVector2<double> c;
    view->WindowToCanvas(snapWinPos.x + dx * 0.5, snapWinPos.y + dy * 0.5, &c.x, &c.y);
    // The canvas size is replaced too, so from here width and height are positive and equal to the
    // view sizes.
    drag.x = c.x - drag.viewWidth * 0.5;
    drag.y = c.y - drag.viewHeight * 0.5;
    drag.width = drag.viewWidth;
    drag.height = drag.viewHeight;
  }
  if (centre) {
    // The press becomes the middle, so the sizes double and any earlier corner is replaced. At
    // zoom 2 a window drag of 120 by 40 is 60 by 20, doubled to 120 by 40, with x at snapPos.x -
    // 60.
    drag.viewWidth *= 2.0;
    drag.viewHeight *= 2.0;
    drag.x = snapPos.x - drag.viewWidth * 0.5;
    drag.y = snapPos.y - drag.viewHeight * 0.5;
    drag.width = drag.viewWidth;
    drag.height = drag.viewHeight;
  }
}

std::uint32_t CMangaEvent::ReleaseRectangleTools(platform::TWindowHandle window, const TReleaseGates& gates) {
  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();
  const bool rectTool = tool.IsToolFillRect() || tool.IsToolFillRectFrame() || tool.IsToolSelectRect();
  // The object tools of group 3 also need an unturned view. The rectangle tools do not, since
  // GetDragRectangle handles the angle.
  if (!((rectTool || (tool.group == 3 && gates.unturned)) && gates.dragAllowed && gates.shapeUsable)) return 0;
  std::uint32_t flags = 0;
  const CWaitCursor wait;
  if (rectTool) {
    TShapeDrag drag;
    GetDragRectangle(drag);
    const bool fill = tool.IsToolFillRect() || tool.IsToolFillRectFrame();
    // A drag without area in both measures, such as 40 by 0, fills nothing and only reaches the
    // blit below.
    if (gates.allowed && gates.editable && fill &&
        (drag.width * drag.height != 0.0 || drag.viewWidth * drag.viewHeight != 0.0)) {
      const TPressCommands::TDragFill& command =
          tool.IsToolFillRect() ? commands.fillShapeRect : commands.fillShapeRectFrame;
      // The command may be unset; the redraw and the refresh flags follow either way.
      if (command) command(*this, window, drag, gates.color, gates.opacity);
      view->Draw(window, 1, 0, 0);
      flags |= kShapeFillFlags;
    }
    if (gates.allowed && tool.IsToolSelectRect() && gates.click) {
      if (commands.selectRect) commands.selectRect(*this, window, drag, gates.mode);
      view->Draw(window, 1, 0, 0);
    } else {
      // Reached after a fill as well as when a selection is not allowed, so the window is brought
      // up to date from the back buffer in those cases.
      view->BlitBackBuffer(window);
    }
  }
  // A release that ends an anchor drag or an object change must not pick objects as well.
  if (tool.group == 3 && !tool.IsToolObjectDiv() && gates.allowed && !anchor.IsDragging() && !anchor.objectChanged) {
    const int px = TruncateToInt32(pressPos.x);
    const int py = TruncateToInt32(pressPos.y);
    // The difference is taken from the truncated press: from 10.7 to 20.2 gives 20.2 - 10 = 10.2,
    // so 10. It is negative for a drag to the left or upwards.
    const int dx = TruncateToInt32(cursorPos.x - px);
    const int dy = TruncateToInt32(cursorPos.y - py);
    const double zoom = view->GetInfo().zoom;
    CVector2<double> w;
    // The corner goes through the view, but the size is only scaled by the zoom. That matches the
    // window only while the view is not turned, which the unturned gate ensures.
    view->CanvasToWindow(px, py, &w.x, &w.y);
    if (commands.selectObjectsInRect) {
      commands.selectObjectsInRect(*this, window, TruncateToInt32(w.x), TruncateToInt32(w.y),
                                   TruncateToInt32(dx * zoom), TruncateToInt32(dy * zoom), gates.mode);
    }
    view->Draw(window, 1, 0, 0);
    flags |= kObjectPickFlags;
  }
  return flags;
}

// Works from the raw press and cursor positions, not the snapped ones, and reads Ctrl at the
// moment of release.
std::uint32_t CMangaEvent::ReleaseDivisionLine(platform::TWindowHandle window, const TReleaseGates& gates) {
  const TPressCommands& commands = PressCommands();
  if (!(gates.dragAllowed && Tool().IsToolObjectDiv())) return 0;
  const CWaitCursor wait;
  const bool withCtrl = KeyDownNow(vk::kControl);
  const int px = TruncateToInt32(pressPos.x);
  const int py = TruncateToInt32(pressPos.y);
  int qx = TruncateToInt32(cursorPos.x);
  int qy = TruncateToInt32(cursorPos.y);
  // The end point is constrained before the command receives it, so the division follows the
  // constrained line.
  ConstrainToAxis(px, py, qx, qy);
  if (commands.divideFramesByLine) commands.divideFramesByLine(*this, window, px, py, qx, qy, withCtrl);
  view->Invalidate(1, 0, -1);
  view->Draw(window, 1, 0, 0);
  return kDivisionFlags;
}

// Follows the same path as the rectangle tools, without the object pick. The command receives the
// rectangle of the drag, including the square, centre and turned-view adjustments.
std::uint32_t CMangaEvent::ReleaseEllipseTools(platform::TWindowHandle window, const TReleaseGates& gates) {
  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();
  if (!((tool.IsToolFillEllipse() || tool.IsToolSelectEllipse()) && gates.dragAllowed && gates.shapeUsable)) {
    return 0;
  }
  std::uint32_t flags = 0;
  const CWaitCursor wait;
  TShapeDrag drag;
  GetDragRectangle(drag);
  if (gates.editable && gates.allowed && tool.IsToolFillEllipse() &&
      (drag.width * drag.height != 0.0 || drag.viewWidth * drag.viewHeight != 0.0)) {
    if (commands.fillShapeEllipse) commands.fillShapeEllipse(*this, window, drag, gates.color, gates.opacity);
    view->Draw(window, 1, 0, 0);
    flags |= kShapeFillFlags;
  }
  if (gates.allowed && tool.IsToolSelectEllipse() && gates.click) {
    if (commands.selectEllipse) commands.selectEllipse(*this, window, drag, gates.mode);
    view->Draw(window, 1, 0, 0);
  } else {
    view->BlitBackBuffer(window);
  }
  return flags;
}

}  // namespace tesk
