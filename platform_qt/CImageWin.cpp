// The 1-bit text surface: a mono QImage with a painter kept open on it.
#include "platform_qt/CImageWin.h"

#include "image/BitRow.h"
#include "image/CImage1.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <utility>

namespace tesk {

CImageWin::CImageWin() = default;

CImageWin::~CImageWin() { Free(); }

void CImageWin::Free() {
  dc_.reset();  // ends the painter before its image goes
  bitmap_.reset();
}

bool CImageWin::Create(int w, int h) {
  Free();
  width_ = 0;
  height_ = 0;
  if (w < 1 || h < 1) return false;
  auto bitmap = std::make_unique<QImage>(w, h, QImage::Format_MonoLSB);
  if (bitmap->isNull()) return false;
  bitmap->setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Every byte, the row padding included: fill() leaves the padding as it was.
  std::memset(bitmap->bits(), 0, static_cast<std::size_t>(bitmap->sizeInBytes()));
  auto dc = std::make_unique<QPainter>();
  if (!dc->begin(bitmap.get())) return false;
  dc->setRenderHint(QPainter::Antialiasing, false);
  dc->setRenderHint(QPainter::TextAntialiasing, false);
  dc->setPen(QColor(255, 255, 255));
  QFont font = dc->font();
  font.setStyleStrategy(QFont::NoAntialias);
  dc->setFont(font);
  width_ = w;
  height_ = h;
  bitmap_ = std::move(bitmap);
  dc_ = std::move(dc);
  return true;
}

bool CImageWin::ToImage1(CImage1& out) const {
  if (!dc_ || !out.Resize(width_, height_)) return false;
  for (int y = 0; y < height_; ++y) {
    BlendBitRow(bitmap_->constScanLine(y), 0, width_, out.GetRowPtr(y), 0, kBitOpCopy);
  }
  return true;
}

}  // namespace tesk
