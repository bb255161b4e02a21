// The pen tablet reader: device maxima, packet arithmetic, the mappings, proximity and the queue.
#include "input/CTablet.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using platform::TTabletDevice;
using platform::TTabletPacket;
using platform::TTabletPacketKind;

// The maxima come in the order pressure, azimuth, altitude, twist. A raw value divided by its
// maximum gives the reading, so an altitude of 900 reads 1.0.
constexpr TTabletDevice kPen{1024, 3600, 900, 3600};

// The defaults describe an upright pen: altitude 900 / 900 = 1.0, azimuth 900 / 3600 = 0.25, twist
// 1800 / 3600 = 0.5.
TTabletPacket Sample(std::int32_t pressure, std::int32_t altitude = 900, double x = 10.5, double y = 20.25) {
  TTabletPacket packet;
  packet.screenX = x;
  packet.screenY = y;
  packet.pressure = pressure;
  packet.azimuth = 900;
  packet.altitude = altitude;
  packet.twist = 1800;
  return packet;
}

TTabletPacket Proximity(bool enter) {
  TTabletPacket packet;
  packet.kind = enter ? TTabletPacketKind::kProximityEnter : TTabletPacketKind::kProximityLeave;
  return packet;
}

// One message takes one packet, the oldest waiting. The helper therefore handles the packet it was
// given only if the queue was empty before.
bool Feed(CTablet& tablet, const TTabletPacket& packet) {
  tablet.QueuePacket(packet);
  return tablet.HandleMessage(kTabletPacketMessage);
}

// A failed Init is final for Reopen. Packets are refused at the queue as well, so none can wait
// there for a context that never opens.
TEST(CTablet, WithoutAPenDeviceEverythingStaysClosed) {
  CTablet tablet;
  EXPECT_FALSE(tablet.Init(nullptr, 0));
  tablet.Reopen(1);
  EXPECT_FALSE(tablet.IsContextOpen()) << "the pen does not come back after a failed start";
  tablet.QueuePacket(Sample(512));
  EXPECT_EQ(tablet.QueuedPackets(), 0u);
  EXPECT_FALSE(tablet.HandleMessage(kTabletPacketMessage));
  EXPECT_EQ(tablet.pressure, 0.0);
}

TEST(CTablet, PacketsGivePositionPressureAndOrientation) {
  CTablet tablet;
  ASSERT_TRUE(tablet.Init(&kPen, CTablet::kMapVirtualScreen));
  ASSERT_TRUE(Feed(tablet, Sample(512)));
  EXPECT_DOUBLE_EQ(tablet.x, 10.5);
  EXPECT_DOUBLE_EQ(tablet.y, 20.25);
  // The raw position drops the fraction that x keeps: 10.5 becomes 10.
  EXPECT_EQ(tablet.rawX, 10);
  EXPECT_EQ(tablet.rawPressure, 512);
  EXPECT_DOUBLE_EQ(tablet.pressure, 0.5);
  EXPECT_DOUBLE_EQ(tablet.azimuth, 0.25);
  EXPECT_DOUBLE_EQ(tablet.altitude, 1.0);
  EXPECT_DOUBLE_EQ(tablet.twist, 0.5);
  ASSERT_TRUE(Feed(tablet, Sample(256, -450)));
  EXPECT_DOUBLE_EQ(tablet.altitude, -0.5) << "the tail end";
}

TEST(CTablet, DeviceMaximaAndGlitchesAreBounded) {
  struct TRow {
    const char* fault;
    TTabletDevice device;
    TTabletPacket packet;
    double pressure;
    double altitude;
    double azimuth;
  };
  // Readings are clamped after the division. With a pressure maximum of 0 the divisor is 1 and 5 /
  // 1 is held to 1.0; an altitude of 1800 / 900 = 2 is held to 1.0, and its negative to -1.0.
  const TRow rows[] = {
      {"a pressure maximum of 0 divides by 1, and the result stays within 0 .. 1", {0, 3600, 900, 3600},
       Sample(5), 1.0, 1.0, 0.25},
      {"a raw pressure above the maximum reads as full pressure", kPen, Sample(4096), 1.0, 1.0, 0.25},
      {"an altitude glitch above the range stays the tip end", kPen, Sample(100, 1800), 100.0 / 1024, 1.0, 0.25},
      {"an altitude glitch below the range is the tail end", kPen, Sample(100, -1800), 100.0 / 1024, -1.0, 0.25},
      {"an orientation axis the device lacks stays 0; the others update", {1024, 0, 900, 3600}, Sample(1024, 450),
       1.0, 0.5, 0.0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.fault);
    CTablet tablet;
    ASSERT_TRUE(tablet.Init(&row.device, 0));
    ASSERT_TRUE(Feed(tablet, row.packet));
    EXPECT_DOUBLE_EQ(tablet.pressure, row.pressure);
    EXPECT_DOUBLE_EQ(tablet.altitude, row.altitude);
    EXPECT_DOUBLE_EQ(tablet.azimuth, row.azimuth);
  }
  CTablet missing;
  // Index 4 is the row whose device has no azimuth; keep it in that place when adding rows. The
  // missing axis gets a nonzero maximum, and hasAzimuth is what tells that it is absent.
  ASSERT_TRUE(missing.Init(&rows[4].device, 0));
  EXPECT_FALSE(missing.hasAzimuth);
  EXPECT_EQ(missing.azimuthMax, 65535);
  EXPECT_TRUE(missing.hasAltitude);
}

// The pen counts as near after an enter event or any sample with pressure. Only a leave event or a
// reopened context ends it; pressure 0 leaves the state as it was.
TEST(CTablet, ProximityFollowsTheProximityEventsAndPressure) {
  CTablet tablet;
  ASSERT_TRUE(tablet.Init(&kPen, 0));
  ASSERT_TRUE(Feed(tablet, Sample(0)));
  EXPECT_FALSE(tablet.inProximity) << "a hovering sample alone does not say the pen is there";
  ASSERT_TRUE(Feed(tablet, Proximity(true)));
  EXPECT_TRUE(tablet.inProximity);
  ASSERT_TRUE(Feed(tablet, Sample(0)));
  EXPECT_TRUE(tablet.inProximity) << "pressure 0 keeps proximity";
  ASSERT_TRUE(Feed(tablet, Proximity(false)));
  EXPECT_FALSE(tablet.inProximity);
  ASSERT_TRUE(Feed(tablet, Sample(1)));
  EXPECT_TRUE(tablet.inProximity) << "any pressure brings it back";
  tablet.Reopen(CTablet::kMapPrimaryScreen);
  EXPECT_TRUE(tablet.IsContextOpen());
  EXPECT_FALSE(tablet.inProximity);
  EXPECT_EQ(tablet.mapping, CTablet::kMapPrimaryScreen);
  // No screens were passed to Reopen, so even the primary mapping has nothing to scale by and
  // stays at 1.
  EXPECT_DOUBLE_EQ(tablet.scaleX, 1.0);
}

// A monitor of 1280 x 1024 left of the primary one of 1920 x 1080: the
// desktop the packets spread the pen's surface over runs from -1280 to 1920.
TEST(CTablet, ThePrimaryDisplayMappingTakesThePensSurfaceOntoThePrimaryMonitor) {
  platform::TTabletScreens twoScreens;
  // Rectangles are left, top, width and height, so the desktop ends at -1280 + 3200 = 1920.
  twoScreens.desktop = {-1280, 0, 3200, 1080};
  twoScreens.primary = {0, 0, 1920, 1080};
  platform::TTabletScreens oneScreen;
  oneScreen.desktop = oneScreen.primary = {0, 0, 1920, 1080};
  struct TRow {
    const char* what;
    int mode;
    platform::TTabletScreens screens;
    double packetX, packetY;
    double x, y;
  };
  const TRow rows[] = {
      {"standard: the left edge of the desktop stays", CTablet::kMapVirtualScreen, twoScreens, -1280, 10, -1280, 10},
      {"standard: the right edge stays", CTablet::kMapVirtualScreen, twoScreens, 1919.5, 1079, 1919.5, 1079},
      {"primary: the surface's left edge is the primary's", CTablet::kMapPrimaryScreen, twoScreens, -1280, 10, 0, 10},
      {"primary: the surface's middle is the primary's middle", CTablet::kMapPrimaryScreen, twoScreens, 320, 540,
       960, 540},
      {"primary: the surface's right edge is the primary's", CTablet::kMapPrimaryScreen, twoScreens, 1920, 1080,
       1920, 1080},
      {"primary on a single screen changes nothing", CTablet::kMapPrimaryScreen, oneScreen, 100.25, 200, 100.25, 200},
      {"primary without screens changes nothing", CTablet::kMapPrimaryScreen, {}, 100.25, 200, 100.25, 200},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    CTablet tablet;
    ASSERT_TRUE(tablet.Init(&kPen, row.mode, row.screens));
    // In primary mode the offset from the desktop's left edge is scaled by 1920 / 3200 = 0.6 and
    // added to the primary's left edge: (320 + 1280) * 0.6 = 960. The heights are equal, so y does
    // not change. With empty screens the width is 0 and no scaling may take place.
    ASSERT_TRUE(Feed(tablet, Sample(512, 900, row.packetX, row.packetY)));
    EXPECT_DOUBLE_EQ(tablet.x, row.x);
    EXPECT_DOUBLE_EQ(tablet.y, row.y);
  }

  // The menu's mode changes reopen the context with the mapping.
  CTablet tablet;
  ASSERT_TRUE(tablet.Init(&kPen, CTablet::kMapVirtualScreen, twoScreens));
  tablet.Reopen(CTablet::kMapPrimaryScreen, twoScreens);
  ASSERT_TRUE(Feed(tablet, Sample(512, 900, -1280, 0)));
  EXPECT_DOUBLE_EQ(tablet.x, 0.0);
  // Going back must also undo the scale and offset of the primary mapping, or -1280 would still
  // come out as 0.
  tablet.Reopen(CTablet::kMapVirtualScreen, twoScreens);
  ASSERT_TRUE(Feed(tablet, Sample(512, 900, -1280, 0)));
  EXPECT_DOUBLE_EQ(tablet.x, -1280.0);
}

TEST(CTablet, TheQueueStaysShort) {
  CTablet tablet;
  ASSERT_TRUE(tablet.Init(&kPen, 0));
  EXPECT_FALSE(tablet.HandleMessage(kTabletPacketMessage)) << "no packet waiting";
  tablet.QueuePacket(Sample(100));
  tablet.QueuePacket(Sample(200));
  // A message of another kind takes a packet off the queue without reading it, so packets and
  // messages stay in step. The 100 is lost and the 200 comes next.
  EXPECT_FALSE(tablet.HandleMessage(0x200)) << "another message drops the oldest packet";
  ASSERT_TRUE(tablet.HandleMessage(kTabletPacketMessage));
  EXPECT_EQ(tablet.rawPressure, 200);
  // Ten packets more than the limit push out the ones with pressure 0 to 9, which leaves 10 as the
  // oldest. A slow reader thus loses old samples and not the latest.
  for (std::size_t i = 0; i < CTablet::kQueueLimit + 10; ++i) tablet.QueuePacket(Sample(static_cast<int>(i)));
  EXPECT_EQ(tablet.QueuedPackets(), CTablet::kQueueLimit);
  ASSERT_TRUE(tablet.HandleMessage(kTabletPacketMessage));
  EXPECT_EQ(tablet.rawPressure, 10) << "the oldest were dropped";
  tablet.FlushQueue();
  EXPECT_EQ(tablet.QueuedPackets(), 0u);
}

}  // namespace
}  // namespace tesk
