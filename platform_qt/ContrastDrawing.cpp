// The contrast figures, painted into the window's backing image.
#include "platform_qt/ContrastDrawing.h"

#include "core/MathUtil.h"
#include "platform_qt/CWindowSurface.h"
#include "platform_qt/WindowHandle.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace tesk {
namespace {

QPen OnePixelPen(QRgb color) {
  QPen pen{QColor(color)};
  pen.setWidth(1);
  pen.setCosmetic(true);
  return pen;
}

const QPen& BlackPen() {
  static const QPen pen = OnePixelPen(qRgb(0, 0, 0));
  return pen;
}

const QPen& WhitePen() {
  static const QPen pen = OnePixelPen(qRgb(255, 255, 255));
  return pen;
}

// Runs draw with a painter on the window's backing image and repaints
// bounds, the box of every coordinate the figure uses, plus one pixel.
template <class Draw>
void DrawOnWindow(platform::TWindowHandle window, QRect bounds, Draw draw) {
  platform_qt::CWindowSurface* surface = platform_qt::CWindowSurface::Of(platform_qt::ToWidget(window));
  if (!surface) return;
  {
    QPainter painter(&surface->Image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    draw(painter);
  }
  surface->Changed(bounds.normalized().adjusted(-1, -1, 2, 2));
}

QRect Box(int x0, int y0, int x1, int y1) {
  return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
}

}  // namespace

void DrawContrastLine(platform::TWindowHandle window, int x0, int y0, int x1, int y1) {
  const bool steep = std::abs(std::int64_t{x0} - x1) <= std::abs(std::int64_t{y0} - y1);
  const int dx = steep ? 1 : 0;
  const int dy = steep ? 0 : 1;
  DrawOnWindow(window, Box(x0, y0, x1, y1), [&](QPainter& painter) {
    painter.setPen(BlackPen());
    painter.drawLine(x0, y0, x1, y1);
    painter.setPen(WhitePen());
    painter.drawLine(x0 + dx, y0 + dy, x1 + dx, y1 + dy);
  });
}

void DrawContrastRect(platform::TWindowHandle window, int x, int y, int w, int h) {
  DrawContrastLine(window, x, y, x + w, y);
  DrawContrastLine(window, x, y + h, x + w, y + h);
  DrawContrastLine(window, x, y, x, y + h);
  DrawContrastLine(window, x + w, y, x + w, y + h);
}

void DrawContrastEllipse(platform::TWindowHandle window, int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);  // a box given right to left, as GDI takes it
  if (bottom < top) std::swap(top, bottom);
  // Through the centres of the edge pixels: the arc covers columns left ..
  // right - 1 and rows top .. bottom - 1, the box's right and bottom being exclusive.
  const QRectF box(left + 0.5, top + 0.5, right - left - 1.0, bottom - top - 1.0);
  const bool wide = std::abs(std::int64_t{right} - left) > std::abs(std::int64_t{bottom} - top);
  const QPointF shift = wide ? QPointF(0, 1) : QPointF(1, 0);
  constexpr int kFullTurn = 360 * 16;
  DrawOnWindow(window, Box(left, top, right, bottom), [&](QPainter& painter) {
    painter.setPen(BlackPen());
    painter.drawArc(box, 0, kFullTurn);
    painter.setPen(WhitePen());
    painter.drawArc(box.translated(shift), 0, kFullTurn);
  });
}

void DrawContrastPolyline(platform::TWindowHandle window, std::span<const CVector2<double>> points) {
  if (points.empty()) return;
  QPolygon white;
  white.reserve(static_cast<qsizetype>(points.size()));
  for (const CVector2<double>& p : points) {
    white.append(QPoint(TruncateToInt32(p.x + 1.0), TruncateToInt32(p.y + 1.0)));
  }
  const QPolygon black = white.translated(-1, -1);
  DrawOnWindow(window, white.boundingRect().united(black.boundingRect()), [&](QPainter& painter) {
    painter.setPen(WhitePen());
    painter.drawPolyline(white);
    painter.setPen(BlackPen());
    painter.drawPolyline(black);
  });
}

}  // namespace tesk
