// The monitor list from Qt's screens.
#include "platform_qt/CDisplayList.h"

#include <QGuiApplication>
#include <QScreen>

namespace tesk {

CDisplayList::CDisplayList() = default;
CDisplayList::~CDisplayList() = default;

bool CDisplayList::Refresh() {
  monitors_.clear();
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    AddMonitor({area.x(), area.y(), area.width(), area.height()});
  }
  return true;
}

bool CDisplayList::Contains(int x, int y) const {
  if (monitors_.empty()) return true;
  for (const TMonitorRect& m : monitors_) {
    // In 64 bits, so that a rectangle at the end of the int range cannot wrap.
    if (x >= m.x && std::int64_t{x} < std::int64_t{m.x} + m.width && y >= m.y &&
        std::int64_t{y} < std::int64_t{m.y} + m.height) {
      return true;
    }
  }
  return false;
}

}  // namespace tesk
