// The balloon both text benchmarks draw: a vertical text of 400 characters
// (20 columns of 20) in 10 pt IPAGothic, 83 pixels a character at 600 dpi.
#pragma once

#include "platform/TextConvert.h"
#include "vector/CTextBalloon.h"

#include <string>

namespace tesk::bench {

inline constexpr int kTextColumns = 20;
inline constexpr char kTextColumnUtf8[] = "吹き出しのテキストを縦に二十文字書いた列";

inline CTextBalloon VerticalText() {
  CTextBalloon balloon;
  balloon.SetFont("IPAGothic", 128);
  balloon.unit = kTextUnitPoint;
  balloon.charSize = 10.0;
  balloon.column = 1;
  const std::string column = platform::Utf8ToSjis(kTextColumnUtf8);
  for (int i = 0; i < kTextColumns; ++i) balloon.AddLine(column);
  return balloon;
}

}  // namespace tesk::bench
