// The caption and status panel texts of a document window.
#include "app/DocumentStatus.h"

#include "core/MessageTable.h"
#include "core/PathText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tesk {
namespace {

// Builds the caption and the four panel texts from one plain input struct and keeps no state.
// MakeDocumentStatus turns the zoom into text once and uses it for both the caption and the first
// panel, so the two always agree. The size panels show the same width and height twice, as pixels
// and converted to centimetres by the resolution.
constexpr std::uint8_t kMirroredSuffix = 75;  // " (反転)"

// Two decimals, whatever the user's locale.
std::string Centimetres(int pixels, int dpi) {
  // A resolution of 0 gives 0.00 instead of a division by zero; 600 pixels at 300 dpi give 5.08.
  const double cm = dpi == 0 ? 0.0 : pixels * 2.54 / dpi;
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, cm, std::chars_format::fixed, 2);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0.00");
}

// The part after the last "/" of a Shift_JIS path.
std::string FilePart(const std::string& name) {
  const int slash = FindLastChar(name, '/');
  return slash < 0 ? name : name.substr(static_cast<std::size_t>(slash) + 1);
}

}  // namespace

int ZoomPercent(double zoom) {
  const double percent = zoom * 100.0 + 1e-9;
  // The range is checked before the cast because converting a double that does not fit an int is
  // undefined; an infinite or NaN zoom shows as 0.
  if (!std::isfinite(percent)) return 0;
  if (percent >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (percent <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(std::trunc(percent));
}

TDocumentStatusTexts MakeDocumentStatus(const TDocumentStatusInput& in) {
  const std::string percent = std::to_string(ZoomPercent(in.zoom));
  TDocumentStatusTexts out;
  // A saved "dir/a.vkp" reads "a.vkp - dir/a.vkp"; the untitled name has no path and stands alone.
  const std::string title = in.name == kUntitledName ? in.name : FilePart(in.name) + " - " + in.name;
  out.caption = title + " ( " + percent + "% )";
  // The mirrored suffix takes the place of the B or V mark, so a mirrored view does not show its
  // rendering priority.
  out.panels[0] = percent + "%" + (in.mirrored ? GetUiMessage(kMirroredSuffix) : in.bitmapPriority ? " B" : " V");
  out.panels[1] = std::to_string(in.width) + " * " + std::to_string(in.height) + " pixel";
  out.panels[2] = Centimetres(in.width, in.dpi) + " * " + Centimetres(in.height, in.dpi) + " cm";
  out.panels[3] = std::to_string(in.dpi) + "dpi";
  return out;
}

}  // namespace tesk
