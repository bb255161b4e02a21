// The rectangles of the attached monitors on the virtual desktop, to tell
// whether a stored window position still lies on one. User-interface thread only.
#pragma once

#include "image/NRECT.h"

#include <span>
#include <vector>

namespace tesk {

class CDisplayList {
public:
  CDisplayList();
  ~CDisplayList();

  // Lists the screens Qt knows, in its order. False, with the list empty,
  // when there is no GUI application to ask.
  bool Refresh();
  // Appends one monitor (its top-left corner on the virtual desktop and its
  // size); Refresh calls it for each screen.
  void AddMonitor(const NRECT& monitor) { monitors_.push_back(monitor); }

  // Whether the point lies on a monitor (x <= px < x + width, and so for y).
  // True for every point while the list is empty: with no monitor known (as
  // under some Wayland compositors) a stored position is not thrown away.
  bool Contains(int x, int y) const;

  std::span<const NRECT> GetMonitors() const { return monitors_; }

private:
  std::vector<NRECT> monitors_;
};

}  // namespace tesk
