// Qt's tablet and proximity events as pen packets.
#include "platform_qt/TabletPackets.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include <memory>

namespace tesk::platform_qt {
namespace {

using platform::TTabletPacket;
using platform::TTabletPacketKind;

// Both ends of one pen, made for each event and gone before the application.
std::unique_ptr<QPointingDevice> PenEnd(QPointingDevice::PointerType end) {
  // The type is Stylus for both ends; only the pointer type tells pen from eraser. The event keeps
  // a bare pointer to the device, so the caller must hold the result until the conversion is done.
  return std::make_unique<QPointingDevice>("pen", 101, QInputDevice::DeviceType::Stylus, end,
                                           QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                           1, 3);
}

TTabletPacket Convert(QEvent::Type type, QPointingDevice::PointerType end, double pressure, float xTilt = 0.0f,
                      float yTilt = 0.0f, double rotation = 0.0) {
  // The local position lies elsewhere: only the global one may be used.
  const auto pen = PenEnd(end);
  QTabletEvent event(type, pen.get(), QPointF(3.0, 4.0), QPointF(1200.5, 700.25), pressure, xTilt, yTilt, 0.0f,
                     rotation, 0.0f, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
  TTabletPacket packet;
  // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
  // function that returns a packet.
  EXPECT_TRUE(TabletPacketFromEvent(event, packet));
  return packet;
}

TEST(TabletPackets, SamplesCarryTheGlobalPositionAndScaledAxes) {
  const TTabletPacket packet = Convert(QEvent::TabletMove, QPointingDevice::PointerType::Pen, 0.5);
  EXPECT_EQ(packet.kind, TTabletPacketKind::kSample);
  EXPECT_DOUBLE_EQ(packet.screenX, 1200.5);
  EXPECT_DOUBLE_EQ(packet.screenY, 700.25);
  // Qt gives pressure from 0 to 1, so 0.5 becomes half of the full scale.
  EXPECT_EQ(packet.pressure, kPressureUnits / 2);
  EXPECT_EQ(packet.altitude, kAltitudeUnits) << "an upright pen";

  // Angles come out in tenths of a degree. A tilt of 45 leaves 45 degrees above the tablet, 450;
  // leaning right is 90 degrees clockwise from the top, 900; a rotation of -90 is brought into the
  // positive turn as 270, 2700.
  const TTabletPacket tilted = Convert(QEvent::TabletPress, QPointingDevice::PointerType::Pen, 1.0, 45.0f, 0.0f, -90.0);
  EXPECT_EQ(tilted.pressure, kPressureUnits);
  EXPECT_EQ(tilted.altitude, 450);
  EXPECT_EQ(tilted.azimuth, 900) << "leaning right: a quarter turn from the top";
  EXPECT_EQ(tilted.twist, 2700);

  // The event itself still reports 0.7, which must not reach the packet.
  EXPECT_EQ(Convert(QEvent::TabletRelease, QPointingDevice::PointerType::Pen, 0.7).pressure, 0)
      << "a release lifts the pen";
}

TEST(TabletPackets, TheEraserEndReadsAsANegativeAltitude) {
  EXPECT_EQ(Convert(QEvent::TabletMove, QPointingDevice::PointerType::Eraser, 0.3).altitude, -kAltitudeUnits);
  // Tilted 89 degrees both ways, the altitude comes close to 0, which has no sign. It must stay
  // below 0 or the eraser would read as the pen.
  EXPECT_LT(Convert(QEvent::TabletMove, QPointingDevice::PointerType::Eraser, 0.3, 89.0f, 89.0f).altitude, 0)
      << "even lying flat";
}

TEST(TabletPackets, ProximityEventsAndOthers) {
  TTabletPacket packet;
  const auto pen = PenEnd(QPointingDevice::PointerType::Pen);
  // One packet is used for both events, so the leave has to overwrite the kind that the enter
  // wrote.
  QTabletEvent enter(QEvent::TabletEnterProximity, pen.get(), QPointF(), QPointF(), 0,
                     0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
  ASSERT_TRUE(TabletPacketFromEvent(enter, packet));
  EXPECT_EQ(packet.kind, TTabletPacketKind::kProximityEnter);
  QTabletEvent leave(QEvent::TabletLeaveProximity, pen.get(), QPointF(), QPointF(), 0,
                     0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
  ASSERT_TRUE(TabletPacketFromEvent(leave, packet));
  EXPECT_EQ(packet.kind, TTabletPacketKind::kProximityLeave);
  // A plain QEvent, not a tablet one: the converter has to decide by type before reading any
  // tablet field.
  QEvent other(QEvent::MouseMove);
  EXPECT_FALSE(TabletPacketFromEvent(other, packet));
}

TEST(TabletPackets, TheDeviceRecordHasEveryAxis) {
  const platform::TTabletDevice device = PenDeviceRecord();
  // The same constant that scales the samples, so full pressure equals the device's stated
  // maximum.
  EXPECT_EQ(device.pressureMax, kPressureUnits);
  EXPECT_GT(device.azimuthMax, 0);
  EXPECT_GT(device.altitudeMax, 0);
  EXPECT_GT(device.twistMax, 0);
}

}  // namespace
}  // namespace tesk::platform_qt
