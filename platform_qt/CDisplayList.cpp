// The monitor list from Qt's screens.
#include "platform_qt/CDisplayList.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>

namespace tesk {
namespace {

// Turns Qt's screens into a list of monitor rectangles and answers questions about positions from
// that list alone. Refresh refills it through AddMonitor, which settles each entry's work area and
// pixel ratio, so a change of screens shows only after another Refresh. FitToWorkArea lets
// MonitorOf choose the monitor, then cuts the size and fits each axis separately.
NRECT FromQRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

std::int64_t OverlapArea(const NRECT& a, const NRECT& b) {
  const std::int64_t w = std::min(a.Right(), b.Right()) - std::max<std::int64_t>(a.x, b.x);
  const std::int64_t h = std::min(a.Bottom(), b.Bottom()) - std::max<std::int64_t>(a.y, b.y);
  // Both sides must be positive before they are multiplied: rectangles apart on both axes give two
  // negative numbers, whose product would look like an overlap.
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between the centres (doubled coordinates). In double:
// the square of a difference near 2^34 does not fit 64 bits.
double CentreDistance(const NRECT& a, const NRECT& b) {
  // Twice the centre is 2x + width, which keeps the half of an odd width: x 10 and width 5 give 25
  // for a centre of 12.5.
  const auto dx = static_cast<double>((std::int64_t{a.x} * 2 + a.width) - (std::int64_t{b.x} * 2 + b.width));
  const auto dy = static_cast<double>((std::int64_t{a.y} * 2 + a.height) - (std::int64_t{b.y} * 2 + b.height));
  return dx * dx + dy * dy;
}

// One axis: the start that keeps [start, start + size) inside [lo, lo + room).
std::int32_t FitAxis(std::int32_t start, std::int32_t size, std::int32_t lo, std::int32_t room) {
  const std::int64_t last = std::int64_t{lo} + room - size;
  // With lo 0, room 1000 and size 300, last is 700: a start of 900 becomes 700 and -50 becomes 0.
  // The max keeps the bounds of the clamp in order, as std::clamp requires, when size exceeds
  // room.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(start, lo, std::max<std::int64_t>(lo, last)));
}

}  // namespace

CDisplayList::CDisplayList() = default;
CDisplayList::~CDisplayList() = default;

bool CDisplayList::Refresh() {
  monitors_.clear();
  // The cast also turns away a plain QCoreApplication, which has no screens.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    AddMonitor({FromQRect(screen->geometry()), FromQRect(screen->availableGeometry()), screen == primary,
                screen->devicePixelRatio()});
  }
  return true;
}

void CDisplayList::AddMonitor(TMonitorInfo monitor) {
  if (monitor.workArea.width <= 0 || monitor.workArea.height <= 0 ||
      !monitor.bounds.ContainsRect(monitor.workArea)) {
    monitor.workArea = monitor.bounds;
  }
  // Written as a negation so that NaN is replaced as well.
  if (!(monitor.pixelRatio > 0.0)) monitor.pixelRatio = 1.0;
  monitors_.push_back(monitor);
}

bool CDisplayList::Contains(int x, int y) const {
  if (monitors_.empty()) return true;
  for (const TMonitorInfo& m : monitors_) {
    // NRECT's edges are 64-bit: a rectangle at the end of the int range cannot wrap.
    if (m.bounds.Contains(x, y)) return true;
  }
  return false;
}

// The pointer goes into the list and ends with the next Refresh or AddMonitor.
const TMonitorInfo* CDisplayList::MonitorOf(const NRECT& rect) const {
  const TMonitorInfo* best = nullptr;
  std::int64_t bestOverlap = -1;
  double bestDistance = 0.0;
  for (const TMonitorInfo& m : monitors_) {
    const std::int64_t overlap = OverlapArea(rect, m.bounds);
    const double distance = CentreDistance(rect, m.bounds);
    // Starting from -1, the first monitor is taken even without overlap. Distance decides only
    // among monitors with no overlap, and equal positive overlaps keep the earlier one. Overlaps
    // of 0 at distance 90, 0 at 40 and then 500 choose the first, the second and finally the
    // third.
    if (overlap > bestOverlap || (overlap == bestOverlap && overlap == 0 && distance < bestDistance)) {
      best = &m;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  return best;
}

NRECT CDisplayList::FitToWorkArea(const NRECT& rect) const {
  const TMonitorInfo* best = MonitorOf(rect);
  if (best == nullptr) return rect;
  const NRECT& area = best->workArea;
  // The size is cut before the position is fitted: a width of 2500 on an area of 1920 becomes
  // 1920, which leaves the area's left edge as the only start.
  const std::int32_t w = std::clamp(rect.width, 0, area.width);
  const std::int32_t h = std::clamp(rect.height, 0, area.height);
  return {FitAxis(rect.x, w, area.x, area.width), FitAxis(rect.y, h, area.y, area.height), w, h};
}

}  // namespace tesk
