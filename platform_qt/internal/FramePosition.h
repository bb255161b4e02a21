// Moving and resizing a top-level window by its frame's position, also in
// the moment between its show and the window manager's decoration.
// User-interface thread only.
#pragma once

class QPoint;
class QSize;
class QWidget;

namespace tesk::platform_qt::internal {

// Puts the window's frame (its client, for a control inside a window) at
// the point, as x() and y() read it back.
void MoveFrame(QWidget& widget, const QPoint& at);
// Resizes the widget; a window's frame stays where it was, and a window of
// a fixed size keeps the new size fixed.
void ResizeKeepingFrame(QWidget& widget, const QSize& size);

}  // namespace tesk::platform_qt::internal
