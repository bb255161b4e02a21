// The pen tablet reader: device maxima, the mapping and the packet queue.
#include "input/CTablet.h"

#include <algorithm>

namespace tesk {
namespace {

// An orientation axis: a missing one (maximum 0) keeps the divisor 65535
// and reads as absent.
void TakeAxis(std::int32_t reported, int& maximum, bool& present) {
  present = reported > 0;
  maximum = present ? reported : 65535;
}

}  // namespace

bool CTablet::Init(const platform::TTabletDevice* device, int mode, const platform::TTabletScreens& screens) {
  if (device == nullptr) return contextOpen;
  device_ = *device;
  // A device that reports no pressure range keeps 1, so that a raw value
  // never divides by zero.
  pressureMax = device_.pressureMax > 0 ? device_.pressureMax : 1;
  TakeAxis(device_.azimuthMax, azimuthMax, hasAzimuth);
  TakeAxis(device_.altitudeMax, altitudeMax, hasAltitude);
  TakeAxis(device_.twistMax, twistMax, hasTwist);
  azimuth = altitude = twist = 0.0;
  OpenContext(mode, screens);
  return contextOpen;
}

void CTablet::OpenContext(int mode, const platform::TTabletScreens& screens) {
  scaleX = scaleY = 1.0;
  offsetX = offsetY = 0.0;
  mapping = mode == kMapPrimaryScreen ? kMapPrimaryScreen : kMapVirtualScreen;
  // The packets come spread over the whole desktop (the standard mapping);
  // the primary display takes the same surface onto its own area.
  const platform::TScreenArea& from = screens.desktop;
  const platform::TScreenArea& to = screens.primary;
  if (mapping == kMapPrimaryScreen && from.width > 0 && from.height > 0 && to.width > 0 && to.height > 0) {
    scaleX = static_cast<double>(to.width) / from.width;
    scaleY = static_cast<double>(to.height) / from.height;
    offsetX = to.x - from.x * scaleX;
    offsetY = to.y - from.y * scaleY;
  }
  queue_.clear();
  contextOpen = true;
  ++contextNumber;
}

void CTablet::Reopen(int mode, const platform::TTabletScreens& screens) {
  if (!contextOpen) return;
  OpenContext(mode, screens);
  inProximity = false;
}

void CTablet::FlushQueue() {
  if (contextOpen) queue_.clear();
}

void CTablet::QueuePacket(const platform::TTabletPacket& packet) {
  if (!contextOpen) return;
  if (queue_.size() >= kQueueLimit) queue_.pop_front();
  queue_.push_back(packet);
}

bool CTablet::HandleMessage(std::uint32_t message) {
  if (!contextOpen) return false;
  if (message != kTabletPacketMessage) {
    // Every other message drops one packet: the queue stays short and the
    // samples follow the pen's latest state.
    if (!queue_.empty()) queue_.pop_front();
    return false;
  }
  if (queue_.empty()) return false;  // nothing to read, nothing dropped
  const platform::TTabletPacket packet = queue_.front();
  queue_.pop_front();
  Apply(packet);
  return true;
}

void CTablet::Apply(const platform::TTabletPacket& packet) {
  using platform::TTabletPacketKind;
  if (packet.kind != TTabletPacketKind::kSample) {
    inProximity = packet.kind == TTabletPacketKind::kProximityEnter;
    return;
  }
  rawX = static_cast<int>(packet.screenX);
  rawY = static_cast<int>(packet.screenY);
  x = packet.screenX * scaleX + offsetX;
  y = packet.screenY * scaleY + offsetY;
  timeMs = packet.timeMs;
  rawPressure = packet.pressure;
  if (rawPressure > 0) inProximity = true;
  pressure = std::clamp(static_cast<double>(rawPressure) / pressureMax, 0.0, 1.0);
  if (hasAzimuth) azimuth = std::clamp(static_cast<double>(packet.azimuth) / azimuthMax, 0.0, 1.0);
  // A glitch past the range keeps its sign: only a pen turned over reads
  // as the tail end.
  if (hasAltitude) altitude = std::clamp(static_cast<double>(packet.altitude) / altitudeMax, -1.0, 1.0);
  if (hasTwist) twist = std::clamp(static_cast<double>(packet.twist) / twistMax, 0.0, 1.0);
}

}  // namespace tesk
