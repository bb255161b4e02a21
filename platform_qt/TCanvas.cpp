// The canvas over QPainter and direct pixel writes: one-pixel lines are
// stepped here so that their pixels are GDI's, wider pens go to QPainter.
#include "platform_qt/TCanvas.h"

#include "image/CImage32.h"
#include "platform_qt/internal/VclColor.h"
#include "platform_qt/internal/VclText.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <utility>

namespace tesk {
namespace {

using platform_qt::ToQColor;

// Draws into a QImage fetched through the image_ callback and reports the touched area through
// changed_. Fill is the shared clipped path for solid areas, used by rectangles, single pixels and
// text backgrounds. MoveTo, LineTo and TextOut share one pen position. Direct writes treat pixels
// as 32-bit words, so the image needs a 32-bit format. Fonts get a pixel height of at least 1,
// since Qt does not accept zero.
QFont ToQFont(const TFont& f) {
  QFont font(platform_qt::ToQt(f.Name));
  font.setPixelSize(std::max(f.Height, 1));
  font.setBold(f.Bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace

TCanvas::TCanvas(std::function<QImage&()> image, std::function<void(const QRect&)> changed)
    : image_(std::move(image)), changed_(std::move(changed)) {}

// Empty rectangles are dropped here, so callers can pass on a fully clipped area without testing
// it.
void TCanvas::Changed(const QRect& r) const {
  if (changed_ && !r.isEmpty()) changed_(r);
}

void TCanvas::Fill(const QRect& r, TColor color) {
  QImage& image = image_();
  // Clipping comes first because the row writes below have no bounds check. QRect's right() and
  // bottom() are inclusive, hence the <= in the loops.
  const QRect clipped = r.intersected(image.rect());
  if (clipped.isEmpty()) return;
  const QRgb word = ToQColor(color).rgb();
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = clipped.left(); x <= clipped.right(); ++x) row[x] = word;
  }
  Changed(clipped);
}

void TCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
  // The pen moves before any return, so a psClear line still sets the start of the next one.
  const int x0 = std::exchange(penX_, x);
  const int y0 = std::exchange(penY_, y);
  if (Pen.Style == TPenStyle::psClear) return;
  if (Pen.Width > 1) {
    QImage& image = image_();
    QPainter painter(&image);
    painter.setPen(QPen(ToQColor(Pen.Color), Pen.Width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(x0, y0, x, y);
    // Half the width plus one covers the round caps and rounding: a pen 5 wide reports 3 extra
    // pixels on each side.
    const int half = Pen.Width / 2 + 1;
    Changed(QRect(QPoint(std::min(x0, x), std::min(y0, y)), QPoint(std::max(x0, x), std::max(y0, y)))
                .adjusted(-half, -half, half, half));
    return;
  }
  // Bresenham from (x0, y0), stopping before (x, y).
  QImage& image = image_();
  const QRgb word = ToQColor(Pen.Color).rgb();
  // dy is kept negative, so err holds the balance of both axes. From (0, 0) to (3, 1), err starts
  // at 3 - 1 = 2 and the pixels are (0, 0), (1, 0) and (2, 1); the end point stays unpainted, so
  // joined lines do not paint it twice.
  const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy, px = x0, py = y0;
  while (px != x || py != y) {
    // Tested per pixel instead of clipping the end points, which could shift the steps of the
    // visible part.
    if (image.rect().contains(px, py)) reinterpret_cast<QRgb*>(image.scanLine(py))[px] = word;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      px += sx;
    }
    if (e2 <= dx) {
      err += dx;
      py += sy;
    }
  }
  Changed(QRect(QPoint(std::min(x0, x), std::min(y0, y)), QPoint(std::max(x0, x), std::max(y0, y))));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  // 0 stands for no frame; a pen width of 0 or less still draws one pixel.
  const int w = Pen.Style == TPenStyle::psClear ? 0 : std::max(Pen.Width, 1);
  // Right and bottom are exclusive, while a QRect made from two points includes both, hence the -
  // 1.
  if (Brush.Style != TBrushStyle::bsClear) Fill(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), Brush.Color);
  if (w == 0) return;
  // The frame lies inside the box: with bottom 10 and a width of 2, the lower edge takes rows 8
  // and 9.
  Fill(QRect(left, top, right - left, w), Pen.Color);
  Fill(QRect(left, bottom - w, right - left, w), Pen.Color);
  Fill(QRect(left, top, w, bottom - top), Pen.Color);
  Fill(QRect(right - w, top, w, bottom - top), Pen.Color);
}

void TCanvas::FillRect(const TRect& r) {
  Fill(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), Brush.Color);
}

int TCanvas::TextWidth(const std::string& sjis) const {
  return QFontMetrics(ToQFont(Font)).horizontalAdvance(platform_qt::ToQt(sjis));
}

void TCanvas::TextOut(int x, int y, const std::string& sjis) {
  const QString text = platform_qt::ToQt(sjis);
  const QFont font = ToQFont(Font);
  const QFontMetrics metrics(font);
  const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
  if (Brush.Style != TBrushStyle::bsClear) Fill(cell, Brush.Color);
  {
    // The inner scope ends the painter before the change is reported.
    QImage& image = image_();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(ToQColor(Font.Color));
    // Qt places text by its baseline, so the ascent is added to make y the top of the cell.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
  }
  MoveTo(x + cell.width(), y);
  Changed(cell);
}

void TCanvas::Draw(int x, int y, const CImage32& image) {
  if (image.Pixels().empty()) return;
  QImage& target = image_();
  // Clipped to the target; subtracting x and y below finds the source pixel again. With x = -3,
  // target column 0 reads source column 3.
  const QRect r = QRect(x, y, image.GetWidth(), image.GetHeight()).intersected(target.rect());
  // By words, made opaque: a picture's alpha is not drawn.
  for (int ty = r.top(); ty <= r.bottom(); ++ty) {
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(ty));
    for (int tx = r.left(); tx <= r.right(); ++tx) row[tx] = image.GetPixel(tx - x, ty - y) | 0xFF000000u;
  }
  Changed(r);
}

TColor TCanvas::GetPixel(int x, int y) const {
  const QImage& image = image_();
  if (!image.rect().contains(x, y)) return 0xFFFFFFFFu;  // CLR_INVALID, as outside a device context
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Through Fill, so a point outside the image is ignored and not reported.
void TCanvas::SetPixel(int x, int y, TColor color) { Fill(QRect(x, y, 1, 1), color); }

}  // namespace tesk
