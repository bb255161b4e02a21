// The default brushes.
#include "library/DefaultBrushes.h"

#include "platform/TextConvert.h"

#include <array>

namespace tesk {
namespace {

// Fills a brush list from a constant table. A row carries the numbers handed to SetBasics and a
// preset tag, which ApplyPreset turns into one call of a CBrushInfo preset method. Basics come
// first, then the preset, then name, alpha and edge, so the later steps have the last word.
enum class TPreset { kPen, kAirbrush, kWatercolour, kEdgePen, kRound, kBlur, kEraser };

struct TDefaultBrush {
  const char* name;  // UTF-8
  TPreset preset;
  double size;
  double minR;
  bool pressWidth;
  bool pressTrans;
};

// The first two rows share kPen and differ in name and settings: 15.0, 0.0 and no pressTrans
// against 10.0, 0.3 and pressTrans.
constexpr std::array<TDefaultBrush, 8> kDefaults{{
    {"ペン", TPreset::kPen, 15.0, 0.0, true, false},
    {"鉛筆", TPreset::kPen, 10.0, 0.3, true, true},
    {"エアブラシ", TPreset::kAirbrush, 50.0, 0.8, true, true},
    {"水彩", TPreset::kWatercolour, 40.0, 0.7, true, true},
    {"ふちペン", TPreset::kEdgePen, 20.0, 0.2, true, false},
    {"丸筆", TPreset::kRound, 80.0, 0.65, true, false},
    {"ぼかし", TPreset::kBlur, 40.0, 0.7, true, true},
    {"消しゴム", TPreset::kEraser, 8.5, 0.6, true, true},
}};

void ApplyPreset(CBrushInfo& brush, TPreset preset) {
  switch (preset) {
    case TPreset::kPen: brush.SetPenPreset(); break;
    case TPreset::kAirbrush: brush.SetAirbrushPreset(); break;
    case TPreset::kWatercolour: brush.SetWatercolourPreset(); break;
    case TPreset::kEdgePen: brush.SetEdgePenPreset(); break;
    case TPreset::kRound: brush.SetRoundPreset(); break;
    case TPreset::kBlur: brush.SetBlurPreset(); break;
    case TPreset::kEraser: brush.SetEraserPreset(); break;
  }
}

}  // namespace

void CreateDefaultBrushes(std::vector<CBrushInfo>& brushes) {
  for (const TDefaultBrush& row : kDefaults) {
    // The reference holds for one turn of the loop: the next emplace_back may move the elements.
    CBrushInfo& brush = brushes.emplace_back();
    brush.SetBasics(row.size, row.pressWidth, row.pressTrans, row.minR);
    ApplyPreset(brush, row.preset);
    brush.name = platform::Utf8ToSjis(row.name);
    brush.alpha = 1.0;
    // Brushes of the other presets keep the softEdge they have at this point.
    if (row.preset == TPreset::kWatercolour) brush.softEdge = true;
    if (row.preset == TPreset::kEraser) brush.softEdge = false;
  }
}

}  // namespace tesk
