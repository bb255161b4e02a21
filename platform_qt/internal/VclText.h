// Engine text (Shift_JIS) to and from Qt's strings, for the controls' texts.
#pragma once

#include "platform/TextConvert.h"

#include <QString>

#include <string>

namespace tesk::platform_qt {

inline QString ToQt(const std::string& sjis) { return QString::fromStdString(platform::SjisToUtf8(sjis)); }
inline std::string FromQt(const QString& text) { return platform::Utf8ToSjis(text.toStdString()); }

}  // namespace tesk::platform_qt
