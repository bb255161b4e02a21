// The rectangles of the attached monitors on the virtual desktop, to tell
// whether a stored window position still lies on one. User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tesk {

// One monitor: its top-left corner on the virtual desktop and its size.
struct TMonitorRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class CDisplayList {
public:
  CDisplayList();
  ~CDisplayList();

  // Lists the screens Qt knows, in its order. False, with the list empty,
  // when there is no GUI application to ask.
  bool Refresh();
  // Appends one monitor; Refresh calls it for each screen.
  void AddMonitor(const TMonitorRect& monitor) { monitors_.push_back(monitor); }

  // Whether the point lies on a monitor (x <= px < x + width, and so for y).
  // True for every point while the list is empty: with no monitor known (as
  // under some Wayland compositors) a stored position is not thrown away.
  bool Contains(int x, int y) const;

  std::span<const TMonitorRect> GetMonitors() const { return monitors_; }

private:
  std::vector<TMonitorRect> monitors_;
};

}  // namespace tesk
