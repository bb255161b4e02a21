// Tablet and proximity events of Qt as pen packets.
#include "platform_qt/TabletPackets.h"

#include "platform/Clock.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tesk::platform_qt {
namespace {

// Turns one Qt pen event into one packet of integer values, and describes the pen and the screens
// to match. TabletPacketFromEvent stamps the time, answers proximity events at once, and for
// press, move and release converts position, pressure, tilt and rotation. PenDeviceRecord reports
// the same unit constants that scale or cap those values, so the two must change together.
constexpr double kDegree = std::numbers::pi / 180.0;

std::int32_t Tenths(double degrees) { return static_cast<std::int32_t>(std::lround(degrees * 10.0)); }

}  // namespace

platform::TTabletDevice PenDeviceRecord() {
  return {kPressureUnits, kAzimuthUnits, kAltitudeUnits, kTwistUnits};
}

// One stylus, airbrush or puck is enough, and the record is the same for each; device is left as
// it was when none is found.
bool FindPenDevice(platform::TTabletDevice& device) {
  for (const QInputDevice* input : QInputDevice::devices()) {
    const QInputDevice::DeviceType type = input->type();
    if (type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush ||
        type == QInputDevice::DeviceType::Puck) {
      device = PenDeviceRecord();
      return true;
    }
  }
  return false;
}

platform::TTabletScreens TabletScreens() {
  platform::TTabletScreens screens;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return screens;
  const auto area = [](const QRect& r) { return platform::TScreenArea{r.x(), r.y(), r.width(), r.height()}; };
  QRect desktop;
  // Uniting with the empty starting rectangle yields the other one. Screens of 1920x1080 at 0,0
  // and 1280x1024 at 1920,0 give 3200x1080.
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  screens.desktop = area(desktop);
  if (const QScreen* primary = QGuiApplication::primaryScreen()) screens.primary = area(primary->geometry());
  return screens;
}

bool TabletPacketFromEvent(const QEvent& event, platform::TTabletPacket& packet) {
  using platform::TTabletPacketKind;
  // Cleared before the event type is known, so the caller's packet is overwritten even when the
  // result is false.
  packet = {};
  packet.timeMs = platform::TickMs();
  switch (event.type()) {
    case QEvent::TabletEnterProximity: packet.kind = TTabletPacketKind::kProximityEnter; return true;
    case QEvent::TabletLeaveProximity: packet.kind = TTabletPacketKind::kProximityLeave; return true;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: break;
    default: return false;
  }
  const auto& tablet = static_cast<const QTabletEvent&>(event);
  packet.kind = TTabletPacketKind::kSample;
  // Global coordinates: the toolkit maps them to any window, whatever its frame.
  packet.screenX = tablet.globalPosition().x();
  packet.screenY = tablet.globalPosition().y();
  // A release counts as no pressure whatever the event reports; otherwise 0.5 becomes 512.
  const double pressure = event.type() == QEvent::TabletRelease ? 0.0 : std::clamp(tablet.pressure(), 0.0, 1.0);
  packet.pressure = static_cast<std::int32_t>(std::lround(pressure * kPressureUnits));
  // The pen's direction from its tilts: azimuth clockwise from the tablet's
  // top, altitude 90 degrees when the pen stands upright.
  const double tx = std::tan(std::clamp(tablet.xTilt(), -89.0, 89.0) * kDegree);
  const double ty = std::tan(std::clamp(tablet.yTilt(), -89.0, 89.0) * kDegree);
  double azimuth = std::atan2(tx, -ty) / kDegree;
  if (azimuth < 0.0) azimuth += 360.0;
  // An x tilt of 60 degrees with no y tilt gives a lean of about 1.73, so altitude 30 degrees
  // (300) and azimuth 90 (900). The clamp to 89 keeps the tangents off their pole, and a zero lean
  // is taken apart to avoid dividing by it.
  const double lean = std::hypot(tx, ty);
  const double altitude = lean > 0.0 ? std::atan(1.0 / lean) / kDegree : 90.0;
  packet.azimuth = std::min(Tenths(azimuth), kAzimuthUnits);
  const bool eraser = tablet.pointerType() == QPointingDevice::PointerType::Eraser;
  // The tail end reads below 0 even with the pen lying flat.
  packet.altitude = eraser ? -std::max(Tenths(altitude), 1) : Tenths(altitude);
  double twist = std::fmod(tablet.rotation(), 360.0);
  if (twist < 0.0) twist += 360.0;
  packet.twist = std::min(Tenths(twist), kTwistUnits);
  return true;
}

}  // namespace tesk::platform_qt
