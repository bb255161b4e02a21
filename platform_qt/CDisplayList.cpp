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
  for (const NRECT& m : monitors_) {
    // NRECT's edges are 64-bit: a rectangle at the end of the int range cannot wrap.
    if (m.Contains(x, y)) return true;
  }
  return false;
}

}  // namespace tesk
