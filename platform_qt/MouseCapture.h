// The mouse as the shell's drags use it: capture, so that one window keeps
// getting the moves and the release of a drag wherever the pointer goes, and
// the pointer position with the mapping between screen and window points.
// Screen points are virtual-desktop pixels (those of CDisplayList); window
// points are relative to the window's top-left corner. User-interface thread only.
#pragma once

#include "platform/CUiServices.h"

namespace tesk {

// From now on the window gets every mouse move and button event of the
// application, wherever the pointer is, until ReleaseCapture or until the
// window is hidden or destroyed. Returns the window that had the capture
// (null for none). A null or hidden window takes nothing: the capture stays
// as it was.
platform::TWindowHandle SetCapture(platform::TWindowHandle window);
// Ends the capture, if any; mouse events go where the pointer is again.
void ReleaseCapture();
// The window holding the capture, or null.
platform::TWindowHandle GetCapture();

// The pointer's position on the screen. False (x, y untouched) without a
// GUI application.
bool GetCursorPos(int& x, int& y);
// Converts a screen point into the window's points, and back. False, with
// the point untouched, for a null window.
bool ScreenToClient(platform::TWindowHandle window, int& x, int& y);
bool ClientToScreen(platform::TWindowHandle window, int& x, int& y);

}  // namespace tesk
