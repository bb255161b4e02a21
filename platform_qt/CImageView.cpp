// The image view's pixel memory, its copies to painters and windows, and the
// grab of a window's pixels.
#include "platform_qt/CImageView.h"

#include "image/Clipping.h"
#include "platform_qt/CWindowSurface.h"
#include "platform_qt/WindowHandle.h"
#include "platform_qt/internal/ScreenPixels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tesk {
namespace {

// Copies the clipped rectangle of the view into target (Format_RGB32) with
// every alpha byte 255: Qt reads an RGB32 word's top byte as alpha when it
// draws onto images with alpha.
void CopyOpaque(const CImage32& view, const TCopyRect& r, QImage& target) {
  // The rectangle must already be clipped to both images, as the loops write r.w by r.h pixels
  // without checking.
  for (int row = 0; row < r.h; ++row) {
    const std::uint32_t* src = view.GetPtr(r.sx, r.sy + row);
    auto* dst = reinterpret_cast<std::uint32_t*>(target.scanLine(r.dy + row)) + r.dx;
    for (int i = 0; i < r.w; ++i) dst[i] = src[i] | 0xFF000000u;
  }
}

}  // namespace

CImageView::CImageView() : CImage32(TNoPixels{}) { Resize(8, 8); }

// The result of Resize is dropped here, so a caller learns of a failure from the view having no
// pixels, as CopyFromDC checks.
CImageView::CImageView(int w, int h) : CImage32(TNoPixels{}) { Resize(w, h); }

CImageView::~CImageView() { Free(); }

void CImageView::Free() {
  // The base lets go of the pointer before the memory is released, so it never points at freed
  // pixels. The memory itself lives on while a presented frame still shares it. The size is left
  // as it was.
  AttachPixels(nullptr);
  section_.reset();
}

bool CImageView::Resize(int w, int h) {
  // An unchanged size keeps the memory and its pixels. section_ is tested too because the size can
  // be set while there is no memory, after Free or a failed allocation. The comparison comes
  // before the minimum of 1 is applied, so Resize(0, 0) on a 1 by 1 view allocates again.
  if (w == width_ && h == height_ && section_) return true;
  Free();
  w = std::max(w, 1);
  h = std::max(h, 1);
  // The bytes of one row must fit a 32-bit int: a width of 536870911 gives 2147483644 and passes,
  // one more is refused. The product is taken in double so that it cannot overflow first.
  if (std::ceil(w * 4.0) > INT32_MAX) {
    ClearSize();
    return false;
  }
  SetSize(w, h, 4.0);
  // Widened before multiplying: 50000 by 50000 is beyond a 32-bit int.
  const std::size_t words = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  section_ = std::shared_ptr<std::uint32_t[]>(AllocateArray<std::uint32_t>(words, true).release(), TFreeDeleter{});
  AttachPixels(section_.get());
  return section_ != nullptr;
}

void CImageView::BitBltTo(QPainter& painter, int x, int y) const {
  BitBltRectTo(painter, x, y, 0, 0, width_, height_);
}

void CImageView::BitBltRectTo(QPainter& painter, int x, int y, int sx, int sy, int w, int h) const {
  if (!section_) return;
  // sx and sy stay as asked while the copies are clipped, because the difference moves the target:
  // drawing at x 100 from sx -10 clips cx to 0 and lands at 110.
  int cx = sx;
  int cy = sy;
  if (!ClipRectToBounds(GetSize(), cx, cy, w, h)) return;
  QImage strip(w, h, QImage::Format_RGB32);
  if (strip.isNull()) return;
  CopyOpaque(*this, TCopyRect{cx, cy, w, h, 0, 0}, strip);
  // What clipping took off the source's left and top moves the target alike.
  painter.drawImage(QPoint(static_cast<int>(std::int64_t{x} + cx - sx),
                           static_cast<int>(std::int64_t{y} + cy - sy)),
                    strip);
}

void CImageView::DrawToWindow(platform::TWindowHandle window) const {
  DrawToWindowRect(window, 0, 0, 0, 0, width_, height_);
}

void CImageView::DrawToWindowAt(platform::TWindowHandle window, int x, int y) const {
  DrawToWindowRect(window, x, y, 0, 0, width_, height_);
}

// Copies the pixels into the surface's own image, so later changes to the view show only after
// another draw. PresentToWindowAt shares the memory instead.
void CImageView::DrawToWindowRect(platform::TWindowHandle window, int x, int y, int sx, int sy,
                                  int w, int h) const {
  if (!section_) return;
  platform_qt::CWindowSurface* surface = platform_qt::CWindowSurface::Of(platform_qt::ToWidget(window));
  if (!surface) return;
  QImage& target = surface->Image();
  TCopyRect r{sx, sy, w, h, x, y};
  // Clipped against the view and the target together, so afterwards r also gives the exact part of
  // the window to report as changed.
  if (!ClipCopyRect(GetSize(), TImageSize{target.width(), target.height()}, r)) return;
  CopyOpaque(*this, r, target);
  surface->Changed(QRect(r.dx, r.dy, r.w, r.h));
}

void CImageView::PresentToWindowAt(platform::TWindowHandle window, int x, int y) const {
  if (!section_) return;
  platform_qt::CWindowSurface* surface = platform_qt::CWindowSurface::Of(platform_qt::ToWidget(window));
  if (!surface) return;
  // The image holds a reference to the memory, dropped when Qt lets it go.
  using TShared = std::shared_ptr<std::uint32_t[]>;
  // A reference of its own on the heap, since Qt hands the cleanup function just a plain pointer.
  // With it, resizing or destroying the view does not free pixels a frame still uses.
  auto* keep = new TShared(section_);
  const QImage frame(
      reinterpret_cast<const uchar*>(section_.get()), width_, height_, static_cast<qsizetype>(width_) * 4,
      QImage::Format_RGB32, [](void* p) { delete static_cast<TShared*>(p); }, keep);
  // A null image has not taken over the reference, so it is deleted here and the pixels are copied
  // instead.
  if (frame.isNull()) {
    delete keep;
    DrawToWindowAt(window, x, y);
    return;
  }
  surface->Present(frame, QPoint(x, y));
}

void CImageView::PresentRectToWindow(platform::TWindowHandle window, int x, int y, int sx, int sy, int w,
                                     int h) const {
  if (!section_) return;
  platform_qt::CWindowSurface* surface = platform_qt::CWindowSurface::Find(platform_qt::ToWidget(window));
  // Where the view's pixel (0, 0) falls in the window: drawing at x 30 from sx 10 puts it at 20.
  const QPoint corner(static_cast<int>(std::int64_t{x} - sx), static_cast<int>(std::int64_t{y} - sy));
  // When the surface already presents this very memory at this corner, the new pixels are in place
  // and reporting the changed part is enough. In other cases, as after a Resize gave the view new
  // memory, they are copied.
  if (!surface || !surface->IsPresenting(section_.get(), corner)) {
    DrawToWindowRect(window, x, y, sx, sy, w, h);
    return;
  }
  TCopyRect r{sx, sy, w, h, x, y};
  if (ClipCopyRect(GetSize(), TImageSize{surface->Size().width(), surface->Size().height()}, r)) {
    surface->Changed(QRect(r.dx, r.dy, r.w, r.h));
  }
}

bool CopyFromDC(CImage32& image, platform::TWindowHandle window, int w, int h) {
  // Resized before anything is grabbed, so a later false leaves the image at its new size. From
  // here on the size is read back from the image and not taken from w and h.
  if (!image.Resize(w, h)) return false;
  QWidget* widget = platform_qt::ToWidget(window);
  QPixmap shown;
  if (widget) {
    // Only the window's own area: what lies beyond it stays black.
    const QRect area = QRect(0, 0, image.GetWidth(), image.GetHeight()).intersected(widget->rect());
    if (!area.isEmpty()) shown = widget->grab(area);
  } else {
    // Without a widget the pixels come from the primary screen, starting at its top left corner.
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    if (!screen) return false;
    shown = screen->grabWindow(0, 0, 0, image.GetWidth(), image.GetHeight());
  }
  CImageView view(image.GetWidth(), image.GetHeight());
  if (view.Pixels().empty()) return false;
  // A high-density screen grabs more pixels than the window has.
  const QImage pixels = platform_qt::internal::ToLogicalRgb32(shown);
  // The grab can be smaller than the view, when the window is, so the copy stops at the smaller of
  // the two in each direction.
  const int rows = std::min(pixels.height(), view.GetHeight());
  const int columns = std::min(pixels.width(), view.GetWidth());
  for (int y = 0; y < rows; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y));
    std::copy_n(src, columns, view.GetPtr(0, y));
  }
  image.BltCopy(0, 0, view);
  image.MaskPixels(1, 0xFF000000u);
  return true;
}

}  // namespace tesk
