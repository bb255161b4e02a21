// The engine's opaque window handles are the windows' QWidget pointers; these
// two casts are the only place where one becomes the other.
#pragma once

#include "platform/CUiServices.h"

class QWidget;

namespace tesk::platform_qt {

inline QWidget* ToWidget(platform::TWindowHandle handle) {
  return reinterpret_cast<QWidget*>(handle);
}

inline platform::TWindowHandle ToWindowHandle(QWidget* widget) {
  return reinterpret_cast<platform::TWindowHandle>(widget);
}

}  // namespace tesk::platform_qt
