// The persistent backing image of a window that is drawn into outside its
// paint events (image views copied to it, rubber bands): drawing writes into
// the image and asks for a repaint, and the window's paint events copy the
// image out, so nothing drawn that way is lost when Qt repaints.
// User-interface thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tesk::platform_qt {

class CWindowSurface final : public QObject {
public:
  // The widget's surface, made on first use: a child of the widget that lives
  // as long as it does. Null for a null widget.
  static CWindowSurface* Of(QWidget* widget);
  // The widget's surface when it has one, else null.
  static CWindowSurface* Find(const QWidget* widget);

  // Opaque pixels (Format_RGB32, 0xFFRRGGBB) of the widget's size, in its
  // coordinates. What has never been drawn shows the widget's background.
  // A presented frame is copied in first, so drawing lands on top of it.
  QImage& Image();
  QSize Size() const { return image_.size(); }
  // Asks for a repaint of the part of the image that changed; nothing while
  // the widget's own paint event runs, which shows the image as it is then.
  void Changed(const QRect& area);

  // Shows frame with its top-left corner at `at`, painted from the frame's
  // own memory at every repaint (no copy per frame), over the image, until
  // another frame is presented or Image() is asked for. The frame should
  // share the memory its owner keeps drawing into and keep it alive.
  void Present(const QImage& frame, const QPoint& at);
  // The presented frame shows the memory at bits with its corner at `at`.
  bool IsPresenting(const void* bits, const QPoint& at) const {
    return !frame_.isNull() && frame_.constBits() == bits && frameAt_ == at;
  }

  // Paints first, then lets the widget's own paint event run; resizes the
  // image with the widget, keeping what it held.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit CWindowSurface(QWidget* widget);
  void FitTo(const QSize& size);
  void TakeInFrame();

  QPointer<QWidget> widget_;
  QImage image_;
  QImage frame_;  // null when no frame is presented
  QPoint frameAt_;
};

}  // namespace tesk::platform_qt
