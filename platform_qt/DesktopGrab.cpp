// The desktop copy, one grab per monitor.
#include "platform_qt/DesktopGrab.h"

#include "image/CImage32.h"
#include "platform_qt/internal/ScreenPixels.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace tesk {
namespace {

bool HaveScreens() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

NRECT FromQRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

NRECT GetVirtualDesktop() {
  NRECT desktop;
  if (!HaveScreens()) return desktop;
  // From every screen, not from the primary's virtual geometry: screens Qt
  // does not count as siblings (separate X screens) still show the desktop.
  for (const QScreen* screen : QGuiApplication::screens()) desktop.Union(FromQRect(screen->geometry()));
  return desktop;
}

bool GrabDesktop(CImage32& image) { return GrabDesktopRect(image, GetVirtualDesktop()); }

bool GrabDesktopRect(CImage32& image, const NRECT& rect, NRECT* grabbed) {
  if (grabbed) grabbed->Clear();
  NRECT area;
  area.Intersect(rect, GetVirtualDesktop());
  if (area.IsEmpty()) return false;
  std::vector<platform_qt::internal::TScreenGrab> grabs;
  for (QScreen* screen : QGuiApplication::screens()) {
    const NRECT bounds = FromQRect(screen->geometry());
    NRECT part;
    part.Intersect(bounds, area);
    if (part.IsEmpty()) continue;
    // The grab's coordinates are the screen's own, from its top-left corner.
    const QPixmap shown = screen->grabWindow(0, part.x - bounds.x, part.y - bounds.y, part.width, part.height);
    grabs.push_back({part, platform_qt::internal::ToLogicalRgb32(shown)});
  }
  if (!platform_qt::internal::ComposeGrabs(image, area, grabs)) return false;
  if (grabbed) *grabbed = area;
  return true;
}

}  // namespace tesk
