// The grid setting and the cloud / sand fill.
#include "commands/GridAndNoiseCommands.h"

#include "brush/CMangaControl.h"
#include "commands/CommandSeams.h"
#include "commands/EditCommandSteps.h"
#include "core/MessageBox.h"
#include "core/StringConvert.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EditSteps.h"
#include "engine/RefreshFlags.h"
#include "engine/TileHelpers.h"
#include "image/Clipping.h"
#include "input/CMangaEvent.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tesk {
namespace {

namespace msgbox = platform::msgbox;

// Strips spaces only, at both ends; a tab or an inner space stays and makes the parsers below
// refuse the text. The result views the caller's characters and copies nothing.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A whole decimal integer; a value past int's range clamps later anyway.
bool ParseInt(std::string_view text, int& value) {
  text = Trimmed(text);
  // std::from_chars takes a leading minus but no plus, so a typed "+12" must lose its sign first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Checked before the overflow case: the digits must run to the end of the text, so "12px" is
  // refused, and an empty text never reaches front() below.
  if (text.empty() || ptr != text.data() + text.size()) return false;
  if (ec == std::errc::result_out_of_range) v = text.front() == '-' ? -1 : 1000000;
  else if (ec != std::errc()) return false;
  value = static_cast<int>(std::clamp<long long>(v, -1000000, 1000000));
  return true;
}

// A decimal number in the classic notation, whatever the user's locale;
// "nan" and "inf" are no spacing.
bool ParseReal(std::string_view text, double& value) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0.0;
  const auto [ptr, ec] =
      std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  // The fixed format reads no exponent: "1e3" stops at the "e" and is refused as trailing text.
  // The caller's value is written only on success.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Writes a point whatever the locale, so ParseReal can read the text back; 0.1 gives "0.10". A
// number too long for the buffer falls back to "1.00".
std::string TwoDecimals(double value) {
  char buffer[64];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("1.00");
}

constexpr std::int64_t kWideArea = 2048 * 2048;

}  // namespace

// Both pages are filled whichever unit is active, so switching pages in the dialog shows the
// stored spacing of the other unit.
TGridDialogEntries MakeGridDialogEntries(const TGridSetting& grid) {
  TGridDialogEntries e;
  e.page = grid.unit == TGridSetting::kUnitPixel ? 0 : 1;
  e.pixelX = IntToString(grid.pixelX);
  e.pixelY = IntToString(grid.pixelY);
  e.cmX = TwoDecimals(grid.cmX);
  e.cmY = TwoDecimals(grid.cmY);
  e.zoom = std::clamp(grid.zoomEmphasis, 2, 256);
  return e;
}

// Both texts are parsed before the grid is touched, so one bad field cannot leave a half-changed
// spacing. A page other than 0 or 1 stores the zoom alone.
void StoreGridEntries(TGridSetting& grid, const TGridDialogEntries& e) {
  if (e.page == 0) {
    int x = 0, y = 0;
    if (ParseInt(e.pixelX, x) && ParseInt(e.pixelY, y)) grid.SetPixel(x, y);
  } else if (e.page == 1) {
    double x = 0.0, y = 0.0;
    if (ParseReal(e.cmX, x) && ParseReal(e.cmY, y)) grid.SetCm(x, y);
  }
  grid.zoomEmphasis = std::clamp(e.zoom, 2, 256);
}

std::string WideAreaQuestion(int width, int height) {
  return platform::Utf8ToSjis("広範囲に処理しますが、よろしいですか？") + "\n\n" + IntToString(width) + " * " +
         IntToString(height) + " pixel";
}

std::uint32_t FilterDrawCommand(CMangaEvent& event, platform::TWindowHandle window, int kind,
                                ProgressCallback progress) {
  TEditTarget t;
  if ((kind != kNoiseCloud && kind != kNoiseSand) || !BeginLayerCommand(event, t)) return 0;
  CMangaLayer& layer = *t.layer;
  const TCommandSeams& services = CommandSeams();
  // Each raster depth needs its own drawing service; any other layer kind takes the final true and
  // is refused.
  if (layer.kind == kLayerKind32 ? !services.drawNoise32 : layer.kind == kLayerKind8 ? !services.drawNoise8 : true) {
    return 0;
  }
  CMangaSelect* selection = t.engine->GetSelection();
  // A selection without tiles counts as none, and the whole layer is filled.
  CImageTile8* mask = selection != nullptr && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
  NRECT size(0, 0, layer.GetWidth(), layer.GetHeight());
  TFilterArea area;
  area.progress = progress;
  area.area = size;
  if (mask != nullptr) {
    size = mask->GetContentBounds();
    // Nothing selected: nothing to fill, and nothing to record.
    if (size.IsEmpty()) return 0;
    // The mask's tile squares are in canvas coordinates, so the layer's offset is subtracted:
    // squares starting at x 128 on a layer offset by 100 start at layer x 28. Clipping to the
    // layer can leave nothing, when the selection lies beside it.
    const NRECT squares = TileSquares(*mask);
    area.area = NRECT(squares.x - layer.prop.ofsx, squares.y - layer.prop.ofsy, squares.width, squares.height);
    area.area.Intersect(area.area, NRECT(0, 0, layer.GetWidth(), layer.GetHeight()));
    if (area.area.IsEmpty()) return 0;
    area.mask = mask;
    area.offsetX = layer.prop.ofsx;
    area.offsetY = layer.prop.ofsy;
  }
  // Widened to 64 bits before multiplying, so large sides cannot overflow int. With a selection,
  // size is the bounds of its content, not the tile squares that are drawn.
  if (std::int64_t{size.width} * size.height >= kWideArea &&
      MessageDialog(window, WideAreaQuestion(size.width, size.height), msgbox::kIconInformation,
                    msgbox::kButtonsOkCancel) != msgbox::kAnswerOk) {
    return 0;
  }
  CProgressScope shown;
  // Each run gives another pattern.
  const std::uint32_t seed = GetTickMs();
  // Marked busy only after BeginLayerCommand, which refuses a busy engine; the guard holds until
  // the function returns.
  CEngineBusyGuard busy;
  // Comes after every refusal above, so a declined question leaves no undo step. Once it succeeds,
  // EndLayerFilter must follow the drawing.
  if (!BeginLayerFilter(event, "Filter (Cloud)")) return 0;
  const CMangaControl* control = event.control;
  if (layer.kind == kLayerKind32) {
    const std::uint32_t fore = control != nullptr ? control->GetForeColor() : 0xFF000000u;
    const std::uint32_t back = control != nullptr ? control->GetBackColor() : 0xFFFFFFFFu;
    services.drawNoise32(layer.pixels32, area, fore, back, kind, seed);
  } else {
    const std::uint8_t fore = control != nullptr ? control->GetForeGray() : 255;
    const std::uint8_t back = control != nullptr ? control->GetBackGray() : 0;
    services.drawNoise8(layer.pixels8, area, fore, back, kind, seed);
  }
  EndLayerFilter(event);
  return kRefreshCanvas | kRefreshNavi;
}

}  // namespace tesk
