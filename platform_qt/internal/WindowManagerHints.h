// What top-level windows tell the window manager beyond what Qt's X11
// backend tells it. User-interface thread only; on other window systems the
// calls do nothing.
#pragma once

class QWidget;

namespace tesk::platform_qt::internal {

// A window whose flags ask for a title bar without a close, minimise or
// maximise button gets a frame that offers none of those actions. Qt's X11
// backend then tells the window manager "every action" instead, so a close
// box appears and the window can be closed where the program gives no way
// back. Call it when the window is about to be shown (its native window
// exists); it does nothing for other windows.
void RestrictFrameFunctions(QWidget& window);

// Writes the window's transient parent again. A window manager links a
// window to its owner when it reads the property, and a window mapped before
// its owner names a window it does not manage yet: it is then stacked as a
// window of its own, and a click on the owner covers it. Call it once the
// owner is mapped.
void AnnounceTransientParent(QWidget& window);

}  // namespace tesk::platform_qt::internal
