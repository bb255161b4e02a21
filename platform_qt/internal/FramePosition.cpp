// Frame positions through Qt's widget and window geometry.
#include "platform_qt/internal/FramePosition.h"

#include <QWidget>
#include <QWindow>

namespace tesk::platform_qt::internal {
namespace {

// A window that has its window-system window but no frame yet (shown, not
// yet decorated) reads its frame as its client: Qt then takes a new
// position, and the one it keeps through a resize, for the client's, so
// the window lands a title bar lower than asked and is stored that much
// higher at the next save. Such a window is placed by its frame explicitly.
bool AwaitsItsFrame(const QWidget& w) {
  return w.isWindow() && w.testAttribute(Qt::WA_WState_Created) && w.windowHandle() != nullptr &&
         w.frameGeometry() == w.geometry();
}

}  // namespace

void MoveFrame(QWidget& widget, const QPoint& at) {
  widget.move(at);
  if (AwaitsItsFrame(widget)) widget.windowHandle()->setFramePosition(at);
}

void ResizeKeepingFrame(QWidget& widget, const QSize& size) {
  const bool awaits = AwaitsItsFrame(widget);
  const QPoint at = widget.pos();
  // A window of a fixed size takes the new one as fixed.
  if (widget.isWindow() && widget.minimumSize() == widget.maximumSize()) {
    widget.setFixedSize(size);
  } else {
    widget.resize(size);
  }
  if (awaits) MoveFrame(widget, at);
}

}  // namespace tesk::platform_qt::internal
