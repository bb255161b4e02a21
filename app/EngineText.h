// The windows' Japanese texts are written in UTF-8 in the sources and held as
// engine text (Shift_JIS) from the moment they are made.
#pragma once

#include "platform/TextConvert.h"

#include <string>
#include <string_view>

namespace tesk {

// A UTF-8 source text as engine text; a character without a Shift_JIS code
// becomes "?" (never used for paths: they keep their own bytes).
inline std::string Sjis(std::string_view utf8) { return platform::Utf8ToSjis(utf8); }

}  // namespace tesk
