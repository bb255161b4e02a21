// What the window manager lets the user do with a top-level window's frame.
// User-interface thread only.
#pragma once

class QWidget;

namespace tesk::platform_qt::internal {

// A window whose flags ask for a title bar without a close, minimise or
// maximise button gets a frame that offers none of those actions. Qt's X11
// backend then tells the window manager "every action" instead, so a close
// box appears and the window can be closed where the program gives no way
// back. Call it when the window is about to be shown (its native window
// exists); it does nothing for other windows or on other window systems.
void RestrictFrameFunctions(QWidget& window);

}  // namespace tesk::platform_qt::internal
