// The default places of the tool windows, worked out on their outer frames
// (decoration included) over the screen's available area: each window takes
// its usual place beside the windows placed before it; where that place
// leaves the area or covers a window placed before, the window goes to the
// free spot nearest the area's right edge (then nearest its top). Pure: no
// window is touched, so the arrangement can be checked for any screen.
#pragma once

#include "app/MainWindowSeams.h"
#include "image/NRECT.h"

#include <array>

namespace tesk {

// What the places stand on.
struct TToolLayoutScreen {
  NRECT workArea;   // the monitor less its panels: every frame stays inside it
  NRECT mainFrame;  // the main window's outer rectangle
  int toolTop = 0;     // the lowest top a tool window takes (below the main menu bar)
  int toolBottom = 0;  // where the lower windows rest (above the main status bar)
  bool tallScreen = false;  // the screens are 1000 pixels high or more: the palette goes under the colour window
};

// A tool window as the arrangement takes it: its outer size, decoration
// included (0 × 0: the window does not exist and takes no place), and,
// for a window that keeps where it is, its outer rectangle there, which the
// others then keep clear of and sit beside as they would beside it placed.
struct TToolWindowSlot {
  int width = 0;
  int height = 0;
  bool keepsPlace = false;
  NRECT frame;
};

using TToolWindowSlots = std::array<TToolWindowSlot, kTabWindowCount>;
using TToolWindowFrames = std::array<NRECT, kTabWindowCount>;  // by TTabWindow; empty for an absent window

// The outer rectangle of every tool window, indexed by TTabWindow.
TToolWindowFrames DefaultToolWindowFrames(const TToolLayoutScreen& screen, const TToolWindowSlots& windows);

// Whether any two of the frames share a pixel, or one leaves the area.
bool FramesOverlapOrLeave(const TToolWindowFrames& frames, const NRECT& area);

}  // namespace tesk
