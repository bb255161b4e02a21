// The backing image of a window, kept as a child object and event filter of
// the widget.
#include "platform_qt/CWindowSurface.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cstdint>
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

QImage& CWindowSurface::Image() {
  TakeInFrame();
  return image_;
}

void CWindowSurface::Present(const QImage& frame, const QPoint& at) {
  const QRect old = frame_.isNull() ? QRect() : QRect(frameAt_, frame_.size());
  frame_ = frame;
  frameAt_ = at;
  Changed(old.united(QRect(at, frame.size())));
}

void CWindowSurface::TakeInFrame() {
  if (frame_.isNull()) return;
  // By words, making each opaque: a frame's alpha bytes need not be 255.
  const QRect r = QRect(frameAt_, frame_.size()).intersected(image_.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(frame_.constScanLine(y - frameAt_.y()));
    auto* dst = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) dst[x] = src[x - frameAt_.x()] | 0xFF000000u;
  }
  frame_ = QImage();
}

void CWindowSurface::Changed(const QRect& area) {
  // Drawn from the widget's own paint handler: the paint event copies the
  // image out next. Asking for another paint there would repaint forever.
  if (widget_ && !area.isEmpty() && !widget_->testAttribute(Qt::WA_WState_InPaintEvent)) widget_->update(area);
}

bool CWindowSurface::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return false;
  if (event->type() == QEvent::Resize) {
    FitTo(widget_->size());
  } else if (event->type() == QEvent::Paint) {
    const QRect area = static_cast<QPaintEvent*>(event)->rect();
    QPainter painter(widget_);
    painter.drawImage(area.topLeft(), image_, area);
    if (!frame_.isNull()) {
      const QRect shown = area.intersected(QRect(frameAt_, frame_.size()));
      if (!shown.isEmpty()) painter.drawImage(shown.topLeft(), frame_, shown.translated(-frameAt_));
    }
  }
  return false;
}

}  // namespace tesk::platform_qt
