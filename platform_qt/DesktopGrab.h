// Copies of what the monitors show, for the desktop capture. Pixels are in
// virtual-desktop coordinates (those of CDisplayList), one image pixel per
// desktop pixel. User-interface thread only.
#pragma once

#include "image/NRECT.h"

namespace tesk {

class CImage32;

// The union of the monitors' bounds; empty without a screen. Its origin is
// negative when a monitor lies left of or above the primary one.
NRECT GetVirtualDesktop();

// Resizes image (virtually) to the virtual desktop and fills it with what
// the monitors show; gaps between monitors of different sizes are opaque
// black, every pixel is opaque. False, with the image untouched, when there
// is no screen or a screen cannot be read (Wayland, or an offscreen screen
// where no window covers the area).
bool GrabDesktop(CImage32& image);

// The same for the part of rect that lies on the virtual desktop; grabbed
// (may be null) receives that part. False as above and when no part of rect
// lies on the desktop.
bool GrabDesktopRect(CImage32& image, const NRECT& rect, NRECT* grabbed = nullptr);

}  // namespace tesk
