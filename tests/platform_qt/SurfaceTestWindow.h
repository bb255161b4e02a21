// A plain widget with a grey background, drawn into through its window
// handle and grabbed as the user would see it; for the image-surface tests.
#pragma once

#include "platform/CUiServices.h"
#include "platform_qt/WindowHandle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QWidget>

namespace tesk::testing_qt {

inline const QColor kGrey(128, 128, 128);

inline bool IsGrey(QRgb pixel) { return QColor(pixel) == kGrey; }

class CSurfaceWindow : public QWidget {
public:
  CSurfaceWindow(int w, int h) {
    setPalette(QPalette(kGrey));
    resize(w, h);
  }
  platform::TWindowHandle Handle() { return platform_qt::ToWindowHandle(this); }
  QImage Grab() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// A 40 x 30 window per test.
class SurfaceWindowTest : public ::testing::Test {
protected:
  platform::TWindowHandle Handle() { return widget_.Handle(); }
  QImage Grab() { return widget_.Grab(); }

  CSurfaceWindow widget_{40, 30};
};

}  // namespace tesk::testing_qt
