// The attached monitors on the virtual desktop, to tell whether a stored
// window position still lies on one and to bring a window back onto one.
// User-interface thread only.
#pragma once

#include "image/NRECT.h"

#include <span>
#include <vector>

namespace tesk {

// One monitor, in virtual-desktop pixels (Qt's device-independent pixels).
struct TMonitorInfo {
  NRECT bounds;
  NRECT workArea;  // bounds less the panels and docks that windows keep clear of
  bool primary = false;
  double pixelRatio = 1.0;  // device pixels per virtual-desktop pixel
};

class CDisplayList {
public:
  CDisplayList();
  ~CDisplayList();

  // Lists the screens Qt knows, in its order. False, with the list empty,
  // when there is no GUI application to ask.
  bool Refresh();
  // Appends one monitor; Refresh calls it for each screen. An empty work
  // area, or one reaching outside the bounds, is taken as the bounds.
  void AddMonitor(TMonitorInfo monitor);
  // A monitor without panels: its work area is its bounds.
  void AddMonitor(const NRECT& bounds) { AddMonitor(TMonitorInfo{bounds, bounds, false, 1.0}); }

  // Whether the point lies on a monitor (x <= px < x + width, and so for y).
  // True for every point while the list is empty: with no monitor known (as
  // under some Wayland compositors) a stored position is not thrown away.
  bool Contains(int x, int y) const;

  // The rectangle moved, by as little as it takes, wholly into the work
  // area of the monitor it overlaps most, or of the nearest one when it
  // overlaps none; a rectangle larger than that work area is cut to its
  // size. Unchanged while the list is empty.
  NRECT FitToWorkArea(const NRECT& rect) const;
  // The monitor the rectangle overlaps most, or the nearest one when it
  // overlaps none; null while the list is empty.
  const TMonitorInfo* MonitorOf(const NRECT& rect) const;

  std::span<const TMonitorInfo> GetMonitors() const { return monitors_; }

private:
  std::vector<TMonitorInfo> monitors_;
};

}  // namespace tesk
