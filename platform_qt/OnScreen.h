// Work that must wait until a window is on screen: started from the window's
// show, it runs from the event loop once the window system has mapped the
// window and its first picture is painted, so that what it shows (a
// message box, say) appears over the window, not over an empty screen.
// User-interface thread only.
#pragma once

#include <functional>

class QWidget;

namespace tesk::platform_qt {

// Runs action once the top-level window of widget is on screen (queued at
// once when it is already). Nothing runs when the window goes away first.
void RunWhenOnScreen(QWidget& widget, std::function<void()> action);

}  // namespace tesk::platform_qt
