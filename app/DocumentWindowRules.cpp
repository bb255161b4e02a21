// Cursor numbers, popup choice, transform turns and panel, and the fitting zoom.
#include "app/DocumentWindowRules.h"

#include "engine/TMangaToolState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// Cursor number and the screen slot of its cursor.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 54> kCursorSlots{{
    {1, 5},   {2, 52},  {3, 57},  {4, 53},  {6, 15},  {7, 16},  {8, 29},  {10, 6},  {12, 8},  {13, 9},
    {14, 10}, {15, 12}, {16, 13}, {17, 14}, {18, 11}, {19, 17}, {20, 18}, {22, 19}, {23, 20}, {24, 21},
    {25, 22}, {26, 23}, {27, 24}, {28, 25}, {29, 26}, {30, 27}, {31, 28}, {32, 30}, {33, 31}, {34, 32},
    {35, 33}, {37, 34}, {38, 35}, {39, 36}, {40, 37}, {41, 38}, {42, 39}, {43, 40}, {44, 41}, {45, 42},
    {46, 43}, {47, 44}, {48, 45}, {49, 46}, {50, 47}, {51, 48}, {52, 49}, {53, 50}, {54, 51}, {55, 54},
    {56, 55}, {58, 56}, {59, 58}, {64, 66},
}};

constexpr std::uint8_t kCursorNotAllowed = 21;
constexpr std::uint8_t kCursorHourglass = 36;
constexpr std::uint8_t kCursorIBeam = 57;

constexpr std::uint32_t kMiddleClickMs = 300;
constexpr int kMiddleClickSlop = 10;

}  // namespace

TToolCursor ToolCursorFor(std::uint8_t cursorId) {
  using K = TToolCursor::TKind;
  // The three system cursors have no entry in the slot table, so they are answered before the
  // search.
  if (cursorId == kCursorNotAllowed) return {K::kNotAllowed, 0};
  if (cursorId == kCursorHourglass) return {K::kHourglass, 0};
  if (cursorId == kCursorIBeam) return {K::kIBeam, 0};
  for (const auto& [id, slot] : kCursorSlots) {
    if (id == cursorId) return {K::kSlot, slot};
  }
  // A number found nowhere, such as 5 or 9, gives the ordinary arrow.
  return {};
}

TDocumentPopup ChooseDocumentPopup(const TPopupInput& in, const TMangaToolState& tool) {
  // Compared as doubles: a release even a fraction away is a drag.
  const bool samePlace = in.x == in.pressWinPos.x && in.y == in.pressWinPos.y;
  const bool rightClick = in.button == 1 && samePlace;
  // The unsigned difference stays right when the millisecond clock wraps: pressed at 4294967290
  // and released at 10 counts as 16 ms. Both limits are exclusive, so 300 ms or 10 pixels is
  // already too much.
  const bool middleClick = in.button == 2 && in.now - in.middleDownTime < kMiddleClickMs &&
                           std::abs(in.mouseDownX - in.x) < kMiddleClickSlop &&
                           std::abs(in.mouseDownY - in.y) < kMiddleClickSlop;
  // A left release fails both tests and so never opens a menu.
  if ((!rightClick && !middleClick) || !in.noKeyDown) return TDocumentPopup::kNone;
  switch (tool.group) {
    case 0:
      // The curve snap takes its direction from the clicks.
      return in.brushSnap == 6 && in.directionInput ? TDocumentPopup::kNone : TDocumentPopup::kBrush;
    case 1:
    case 4:
      // These tools use the right click themselves.
      if (tool.IsToolSelectPolygon() || tool.IsToolFillPolygon() || tool.IsToolFillLine() ||
          tool.IsToolFillFrame()) {
        return TDocumentPopup::kNone;
      }
      return TDocumentPopup::kShape;
    case 6:
      return TDocumentPopup::kNone;
    default:
      return TDocumentPopup::kDivision;
  }
}

double TurnTransformAngle90(double angle, bool right) {
  // The allowance keeps an angle stored a hair below a right angle (90 degrees
  // through radians) from counting as 89.
  const int a = static_cast<int>(std::trunc(angle * 180.0 / 3.141592653589793 + 1e-7));
  // With a = 100, r is 10: right gives 180 and left gives 90. An angle already on a right angle
  // moves a full step, so 90 becomes 180 or 0.
  const int r = a % 90;
  if (right) return a + (90 - r);
  return r == 0 ? a - 90 : a - r;
}

NRECT PlaceTransformPanel(const NRECT& canvas, int height, int width, std::span<const NRECT> covers) {
  const int right = canvas.x + canvas.width;
  // A canvas lower than the bar puts the bar at the canvas top instead of above it.
  const int bottom = canvas.y + std::max(0, canvas.height - height);
  // The bottom edge is tried first; the top edge counts only when no stretch at the bottom is wide
  // enough.
  for (const int y : {bottom, canvas.y}) {
    std::vector<std::pair<int, int>> taken;  // the covers' spans across the bar
    for (const NRECT& cover : covers) {
      // Only covers that share some height with the bar block it. One that merely touches its edge
      // does not, and an empty rectangle is ignored.
      if (cover.width > 0 && cover.height > 0 && cover.y < y + height && y < cover.y + cover.height) {
        taken.emplace_back(cover.x, cover.x + cover.width);
      }
    }
    // The sweep below needs the spans ordered by their left end; x is then the point up to which
    // everything is covered or already offered.
    std::sort(taken.begin(), taken.end());
    int x = canvas.x;
    int foundLeft = 0;
    int foundRight = 0;
    // Each later fit replaces the earlier one, so the rightmost remains. On a canvas from 0 to
    // 1000 with covers at 300-400 and 700-900 and a width of 200, 0-300 is taken, then 400-700;
    // 900-1000 is too narrow, so the bar lies at 400 and is 300 wide.
    const auto offer = [&](int left, int end) {
      if (end - left >= width && end - left > 0) {
        foundLeft = left;
        foundRight = end;
      }
    };
    for (const auto& [left, end] : taken) {
      if (x >= right) break;
      offer(x, std::min(left, right));
      // A cover may end inside an earlier, longer one, so x must not move back.
      x = std::max(x, end);
    }
    if (x < right) offer(x, right);
    if (foundRight > foundLeft) return NRECT(foundLeft, y, foundRight - foundLeft, height);
  }
  return NRECT(canvas.x, bottom, canvas.width, height);
}

bool FitZoomFor(int availableWidth, int availableHeight, double canvasWidth, double canvasHeight, double& zoom) {
  if (availableWidth < 10 || availableHeight < 10) return false;
  // Written as negated comparisons so that NaN is refused too. On every false answer zoom keeps
  // its old value.
  if (!(canvasWidth > 0.0) || !(canvasHeight > 0.0)) return false;
  // The tighter side decides: 800 x 600 available for a 1600 x 2400 canvas gives 0.99 * min(0.5,
  // 0.25) = 0.2475.
  zoom = 0.99 * std::min(availableWidth / canvasWidth, availableHeight / canvasHeight);
  return true;
}

}  // namespace tesk
