// The backing image of a window, kept as a child object and event filter of
// the widget.
#include "platform_qt/CWindowSurface.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace tesk::platform_qt {
namespace {

// Names the surface for debugging tools that list a widget's children.
constexpr const char* kSurfaceName = "tesk.windowSurface";

}  // namespace

CWindowSurface* CWindowSurface::Find(const QWidget* widget) {
  if (!widget) return nullptr;
  for (QObject* child : widget->children()) {
    if (auto* surface = dynamic_cast<CWindowSurface*>(child)) return surface;
  }
  return nullptr;
}

CWindowSurface* CWindowSurface::Of(QWidget* widget) {
  if (!widget) return nullptr;
  CWindowSurface* surface = Find(widget);
  if (!surface) surface = new CWindowSurface(widget);  // owned by the widget
  surface->FitTo(widget->size());
  return surface;
}

CWindowSurface::CWindowSurface(QWidget* widget) : QObject(widget), widget_(widget) {
  setObjectName(QLatin1String(kSurfaceName));
  widget->installEventFilter(this);
}

void CWindowSurface::FitTo(const QSize& size) {
  const QSize wanted = size.expandedTo(QSize(1, 1));
  if (image_.size() == wanted) return;
  QImage grown(wanted, QImage::Format_RGB32);
  if (grown.isNull()) return;  // memory is short: keep the old image
  grown.fill(widget_ ? widget_->palette().color(widget_->backgroundRole()) : QColor(Qt::white));
  if (!image_.isNull()) {
    QPainter painter(&grown);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), image_);
  }
  image_ = std::move(grown);
}

void CWindowSurface::Changed(const QRect& area) {
  if (widget_ && !area.isEmpty()) widget_->update(area);
}

bool CWindowSurface::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return false;
  if (event->type() == QEvent::Resize) {
    FitTo(widget_->size());
  } else if (event->type() == QEvent::Paint) {
    const QRect area = static_cast<QPaintEvent*>(event)->rect();
    QPainter painter(widget_);
    painter.drawImage(area.topLeft(), image_, area);
  }
  return false;
}

}  // namespace tesk::platform_qt
