// CTablet: the pen tablet reader. The windowing layer queues the pen's
// events as packets (platform/TabletPacket.h); every message the application
// hook sees passes HandleMessage, which turns the packet message into the
// pen state the input controller, the cursor choice and the pen-tail switch
// read: screen position, pressure 0 .. 1, azimuth and twist 0 .. 1, altitude
// -1 .. 1 (below 0: the tail end) and proximity. Without a pen device the
// reader stays closed and every operation does nothing. Owned by the main
// window; user-interface thread only.
#pragma once

#include "input/CTabletBase.h"
#include "platform/TabletPacket.h"

#include <cstdint>
#include <deque>

namespace tesk {

// The message that says a packet is waiting; any other number is a message
// the reader only counts against the queue.
inline constexpr std::uint32_t kTabletPacketMessage = 0x7FF0;

class CTablet final : public CTabletBase {
public:
  // Mapping modes of the "TabletMode" setting.
  static constexpr int kMapVirtualScreen = 0;
  static constexpr int kMapPrimaryScreen = 1;
  // Packets kept at most; older ones are dropped first.
  static constexpr std::size_t kQueueLimit = 64;

  CTablet() = default;

  // Opens the reader for a device (null: no pen device, stays closed) and
  // the mapping mode over the screens as they are now; returns whether it
  // is open. The primary-display mode takes the pen's surface, which the
  // packets spread over the desktop, onto the primary monitor; without the
  // screens' areas positions stay as they come.
  bool Init(const platform::TTabletDevice* device, int mode, const platform::TTabletScreens& screens = {});
  // Only when open: a fresh context with the mode; the pen counts as away.
  void Reopen(int mode, const platform::TTabletScreens& screens = {});
  // Only when open: drops every queued packet.
  void FlushQueue();
  // The windowing layer's side: a packet arrived. Ignored while closed.
  void QueuePacket(const platform::TTabletPacket& packet);
  // True when the message was a packet that updated the pen state.
  bool HandleMessage(std::uint32_t message);

  bool IsContextOpen() const override { return contextOpen; }
  double GetAltitude() const override { return altitude; }
  std::size_t QueuedPackets() const { return queue_.size(); }
  // The latest sample, for the controller's pen samples.
  bool IsPenInProximity() const override { return inProximity; }
  double GetPressure() const override { return pressure; }
  double GetAzimuth() const override { return azimuth; }
  double GetTwist() const override { return twist; }
  double GetX() const { return x; }
  double GetY() const { return y; }

  // Packet position to screen pixels: position * scale + offset.
  double scaleX = 1.0;
  double scaleY = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  bool contextOpen = false;
  // Counts the contexts opened, 1 for the first: the status bar names the
  // context a reopen made.
  int contextNumber = 0;
  int mapping = kMapVirtualScreen;
  int pressureMax = 1;
  int azimuthMax = 65535;
  int altitudeMax = 65535;
  int twistMax = 65535;
  bool hasAzimuth = false;
  bool hasAltitude = false;
  bool hasTwist = false;
  bool inProximity = false;
  double x = 0.0;  // screen pixels
  double y = 0.0;
  int rawX = 0;
  int rawY = 0;
  double pressure = 0.0;
  double azimuth = 0.0;
  double altitude = 0.0;
  double twist = 0.0;
  int rawPressure = 0;
  std::uint32_t timeMs = 0;  // of the latest packet

private:
  void OpenContext(int mode, const platform::TTabletScreens& screens);
  void Apply(const platform::TTabletPacket& packet);

  platform::TTabletDevice device_;
  std::deque<platform::TTabletPacket> queue_;
};

}  // namespace tesk
