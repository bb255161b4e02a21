// The VCL's colour words (0x00BBGGRR) as Qt colours.
#pragma once

#include "platform_qt/TCanvas.h"

#include <QColor>

namespace tesk::platform_qt {

inline QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace tesk::platform_qt
