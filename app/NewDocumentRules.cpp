/*
 * Supplies the new-document dialog's texts and turns its entries into a creation request. A paper
 * row gives sizes in centimetres as text, CmToPixels converts such a size at the chosen
 * resolution, and the unrounded pixels go both to the status text and to CheckNewDocument. Both
 * round in the same way, so the size shown is the size created. The functions share only the
 * constant paper table and keep no state between calls.
 */
#include "app/NewDocumentRules.h"

#include "core/MathUtil.h"
#include "core/XmlAccess.h"
#include "engine/EngineTypes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <sstream>

namespace tesk {
namespace {

struct TPaper {
  const char* item;
  const char* width;
  const char* height;
};

// The position in this table is the paper row's index, so reordering it changes what a given index
// means. kPaperSizeCount must change along with the rows: a missing row would compile but leave
// null texts, which cannot become a std::string.
constexpr std::array<TPaper, kPaperSizeCount> kPapers{{
    {"投稿漫画 ( 25.8 x 36.4 cm )", "25.8", "36.4"},
    {"同人漫画 ( 21.0 x 29.8 cm )", "21.0", "29.8"},
    {"投稿漫画・見開き", "51.6", "36.4"},
    {"同人漫画・見開き", "42.0", "29.8"},
    {"はがき ( 10.0 x 14.8 cm )", "10.0", "14.8"},
    {"A0 ( 84.1 x 118.9 cm )", "84.1", "118.9"},
    {"A1 ( 59.4 x 84.1 cm )", "59.4", "84.1"},
    {"A2 ( 42.0 x 59.4 cm )", "42.0", "59.4"},
    {"A3 ( 29.7 x 42.0 cm )", "29.7", "42.0"},
    {"A4 ( 21.0 x 29.7 cm )", "21.0", "29.7"},
    {"A5 ( 14.8 x 21.0 cm )", "14.8", "21.0"},
    {"A6 ( 10.5 x 14.8 cm )", "10.5", "14.8"},
    {"A7 ( 7.4 x 10.5 cm )", "7.4", "10.5"},
    {"A8 ( 5.2 x 7.4 cm )", "5.2", "7.4"},
    {"B0 ( 103.0 x 145.6 cm )", "103.0", "145.6"},
    {"B1 ( 72.8 x 103.0 cm )", "72.8", "103.0"},
    {"B2 ( 51.5 x 72.8 cm )", "51.5", "72.8"},
    {"B3 ( 36.4 x 51.5 cm )", "36.4", "51.5"},
    {"B4 ( 25.7 x 36.4 cm )", "25.7", "36.4"},
    {"B5 ( 18.2 x 25.7 cm )", "18.2", "25.7"},
    {"B6 ( 12.8 x 18.2 cm )", "12.8", "18.2"},
    {"B7 ( 9.1 x 12.8 cm )", "9.1", "12.8"},
    {"B8 ( 6.4 x 9.1 cm )", "6.4", "9.1"},
}};

bool Inside(int index) { return index >= 0 && index < kPaperSizeCount; }

std::string ValueText(double value, std::int32_t unit) {
  // Only units 1 and 2 keep their fraction; any other unit counts as pixels here and in UnitText.
  if (unit != 1 && unit != 2) return std::to_string(static_cast<long long>(value));
  std::ostringstream out;  // the shortest form that reads back the same
  // The classic locale keeps the decimal point a point whatever the program's locale. Fifteen
  // digits print 25.8 as "25.8", where seventeen would show the binary remainder.
  out.imbue(std::locale::classic());
  out.precision(15);
  out << value;
  return out.str();
}

const char* UnitText(std::int32_t unit) {
  if (unit == 1) return " cm";
  if (unit == 2) return " inch";
  return " pixel";
}

}  // namespace

std::string PaperSizeItem(int index) { return Inside(index) ? kPapers[static_cast<std::size_t>(index)].item : ""; }

void PaperSizeTexts(int index, std::string& width, std::string& height) {
  if (!Inside(index)) {
    width = height = "10.0";
    return;
  }
  width = kPapers[static_cast<std::size_t>(index)].width;
  height = kPapers[static_cast<std::size_t>(index)].height;
}

// 25.8 cm at 600 dpi is 6094.49 pixels, which the callers round to 6094.
double CmToPixels(double cm, int dpi) { return cm * dpi / 2.54; }

std::string NewDocumentStatusText(double widthPixels, double heightPixels) {
  const auto side = [](double v) { return std::to_string(static_cast<long long>(RoundHalfAway(v))); };
  return side(widthPixels) + " * " + side(heightPixels) + " pixel";
}

std::string StyleListLine(const TMangaStyle& style) {
  return ValueText(style.width, style.widthUnit) + UnitText(style.widthUnit) + " * " +
         ValueText(style.height, style.heightUnit) + UnitText(style.heightUnit) + " / " +
         std::to_string(style.dpi) + " dpi";
}

// Does not check the range, so 0 and negative numbers come back as values; CheckNewDocument limits
// them.
std::optional<int> ParseResolutionText(const std::string& text) {
  std::int32_t value = 0;
  if (!TryStrToInt(text, value)) return std::nullopt;
  return value;
}

std::optional<TNewDocumentRequest> CheckNewDocument(double widthPixels, double heightPixels,
                                                    const std::string& dpiText, int layerItem,
                                                    std::string& message) {
  const auto side = [](double v) -> std::optional<int> {
    // NaN would pass both range comparisons below, since each is false for it, and its cast to int
    // would be undefined.
    if (!std::isfinite(v)) return std::nullopt;
    const double r = RoundHalfAway(v);
    // The range is tested after rounding: 0.5 becomes 1 and is accepted, 0.4 becomes 0 and is
    // refused.
    if (r < 1.0 || r > kMaxCanvasSide) return std::nullopt;
    return static_cast<int>(r);
  };
  const std::optional<int> width = side(widthPixels);
  const std::optional<int> height = side(heightPixels);
  const std::optional<int> dpi = ParseResolutionText(dpiText);
  // Sides come before the resolution, so when both are wrong only the size message is shown. On
  // success message keeps what it held.
  if (!width || !height) {
    message = "幅と高さは 1 から " + std::to_string(kMaxCanvasSide) + " ピクセルの範囲で指定してください";
    return std::nullopt;
  }
  if (!dpi || *dpi < 1 || *dpi > kMaxDpi) {
    message = "解像度は 1 から " + std::to_string(kMaxDpi) + " dpi の整数で指定してください";
    return std::nullopt;
  }
  TNewDocumentRequest request;
  request.width = *width;
  request.height = *height;
  request.dpi = *dpi;
  // The item number is the kind itself, so the dialog's list must keep the order of the kinds; -1
  // falls back to kLayerKind1.
  request.kind = layerItem >= 0 && layerItem <= 3 ? layerItem : kLayerKind1;
  return request;
}

}  // namespace tesk
