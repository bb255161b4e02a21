// The printer device over QPrinter.
#include "platform_qt/CQtPrinter.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace tesk::platform_qt {

// Prints strips of pixels through a painter opened on a QPrinter that the caller owns and must
// keep alive longer than this object. BeginJob opens the painter, DrawStrip draws with it and
// EndJob closes it; outside a job painter_ is null, so DrawStrip does nothing and EndJob returns
// false.
CQtPrinter::CQtPrinter(QPrinter& printer) : printer_(printer) {}

CQtPrinter::~CQtPrinter() {
  if (painter_ && painter_->isActive()) painter_->end();
}

bool CQtPrinter::GetCaps(platform::TPrinterCaps& caps) {
  if (!printer_.isValid()) return false;
  const int resolution = printer_.resolution();
  if (resolution <= 0) return false;
  const QPageLayout layout = printer_.pageLayout();
  const QRect paper = layout.fullRectPixels(resolution);
  // Both rectangles are in pixels at the same resolution, so the printable one's corner is the
  // margin: 5 mm at 600 dpi is about 118 pixels.
  const QRect printable = layout.paintRectPixels(resolution);
  caps.name = printer_.outputFormat() == QPrinter::PdfFormat ? printer_.outputFileName().toStdString()
                                                             : printer_.printerName().toStdString();
  caps.dpiX = printer_.logicalDpiX();
  caps.dpiY = printer_.logicalDpiY();
  caps.paperWidth = paper.width();
  caps.paperHeight = paper.height();
  caps.offsetX = printable.x();
  caps.offsetY = printable.y();
  caps.printableWidth = printable.width();
  caps.printableHeight = printable.height();
  return true;
}

void CQtPrinter::SetCopies(int copies) { printer_.setCopyCount(copies); }

bool CQtPrinter::BeginJob() {
  painter_ = std::make_unique<QPainter>();
  if (painter_->begin(&printer_)) return true;
  // Dropping the painter keeps later DrawStrip and EndJob calls from taking the failed start for a
  // job.
  painter_.reset();
  return false;
}

void CQtPrinter::DrawStrip(int x, int y, const platform::TPixelRows& rows) {
  if (!painter_ || rows.pixels == nullptr || rows.width <= 0 || rows.height <= 0) return;
  // Words 0xAARRGGBB are RGB32's layout; the image only borrows the rows.
  const QImage strip(reinterpret_cast<const uchar*>(rows.pixels), rows.width, rows.height,
                     static_cast<qsizetype>(rows.stride) * 4, QImage::Format_RGB32);
  painter_->drawImage(QPoint(x, y), strip);
}

bool CQtPrinter::EndJob() {
  if (!painter_) return false;
  const bool ended = painter_->end();
  painter_.reset();
  return ended;
}

}  // namespace tesk::platform_qt
