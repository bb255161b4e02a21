// The frames of the shown tool windows, from the toolkit's top-level widgets.
#include "platform_qt/ToolWindows.h"

#include <QApplication>
#include <QWidget>

namespace tesk {

std::vector<NRECT> ShownToolWindowFrames() {
  std::vector<NRECT> frames;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return frames;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowType() != Qt::Tool || !window->isVisible() || window->isMinimized()) continue;
    const QRect frame = window->frameGeometry();
    frames.emplace_back(frame.x(), frame.y(), frame.width(), frame.height());
  }
  return frames;
}

}  // namespace tesk
