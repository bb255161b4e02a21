// The toolkit's pen events as tablet packets (platform/TabletPacket.h): the
// device record of a connected pen, the screens the packets' positions lie
// on, and one packet per tablet or proximity event. Positions are the toolkit's global positions; angles are in tenths
// of a degree. User-interface thread only.
#pragma once

#include "platform/TabletPacket.h"

class QEvent;

namespace tesk::platform_qt {

// Units of the packets this layer makes.
inline constexpr std::int32_t kPressureUnits = 1024;
inline constexpr std::int32_t kAzimuthUnits = 3600;
inline constexpr std::int32_t kAltitudeUnits = 900;
inline constexpr std::int32_t kTwistUnits = 3600;

// The device record of the pens the toolkit knows; false when none is
// connected (the reader then stays closed).
bool FindPenDevice(platform::TTabletDevice& device);
// The device record for the units above, with every axis present.
platform::TTabletDevice PenDeviceRecord();

// The virtual desktop (the union of the screens, over which the toolkit
// spreads the pen's surface) and the primary screen, as they are now;
// empty areas without a GUI application.
platform::TTabletScreens TabletScreens();

// The packet of a tablet press, move or release, or of a proximity event;
// false for every other event. The eraser end gives a negative altitude.
bool TabletPacketFromEvent(const QEvent& event, platform::TTabletPacket& packet);

}  // namespace tesk::platform_qt
