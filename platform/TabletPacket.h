// One pen event as the tablet reader takes it: the windowing layer turns the
// toolkit's tablet and proximity events into these, in the units of the
// device record below, so that the reader's arithmetic is the same whatever
// delivered the event; and the screens a mapping of the pen's surface
// chooses between. Plain data; user-interface thread only.
#pragma once

#include <cstdint>

namespace tesk::platform {

// What the pen reported.
enum class TTabletPacketKind : std::uint8_t {
  kSample,          // a move, press or release with its axes
  kProximityEnter,  // the pen came over the tablet
  kProximityLeave,  // the pen left it
};

// The axes' maxima as a device reports them; 0 means the axis is missing.
struct TTabletDevice {
  std::int32_t pressureMax = 0;
  std::int32_t azimuthMax = 0;
  std::int32_t altitudeMax = 0;
  std::int32_t twistMax = 0;
};

// A rectangle of the virtual desktop, in its pixels.
struct TScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where the packets' positions lie and where a mapping may take them: the
// virtual desktop, over which the windowing layer spreads the pen's whole
// surface, and the primary monitor.
struct TTabletScreens {
  TScreenArea desktop;
  TScreenArea primary;
};

struct TTabletPacket {
  TTabletPacketKind kind = TTabletPacketKind::kSample;
  // Screen position in virtual-desktop pixels, sub-pixel.
  double screenX = 0.0;
  double screenY = 0.0;
  // Raw axes in the device's units: pressure 0 .. pressureMax, azimuth and
  // twist 0 .. their maxima, altitude -altitudeMax .. altitudeMax with a
  // negative value for the pen's tail end.
  std::int32_t pressure = 0;
  std::int32_t azimuth = 0;
  std::int32_t altitude = 0;
  std::int32_t twist = 0;
  std::uint32_t timeMs = 0;
};

}  // namespace tesk::platform
