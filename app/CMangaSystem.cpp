// The application's settings object and the program's file types.
#include "app/CMangaSystem.h"

#include "core/MessageTable.h"
#include "core/PathText.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "engine/CMangaCore.h"
#include "platform/CClipboard.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace tesk {
namespace {

constexpr std::uint8_t kImageFilesMessage = 100;  // "画像ファイル"

// One accepted extension, lower case with its dot; savable is false for the types that are opened
// but not written.
struct TFileType {
  std::string_view ext;
  bool savable;
};

// In the order the tests answer. ".qvl" and ".hdr" are accepted here, but the
// open operation has no reader for them and reports the failure.
constexpr std::array<TFileType, 15> kFileTypes{{
    {".jpg", true},
    {".jpeg", true},
    {".png", true},
    {".tga", true},
    {".tif", true},
    {".tiff", true},
    {".bmp", true},
    {".qvl", false},
    {".vkp", true},
    {".vkl", true},
    {".kw2", false},
    {".kwx", false},
    {".psd", true},
    {".hdr", false},
    {".vkps", false},
}};

// Both texts start with the separator, so they can be appended directly to a description or to a
// finished entry.
constexpr std::string_view kImagePatterns = "|*.bmp;*.png;*.jpeg;*.jpg;*.tga;*.tif;*.tiff";
constexpr std::string_view kImageEntries =
    "|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg;*.jpeg|TGA (*.tga)|*.tga|TIFF (*.tif)|*.tif;*.tiff";

}  // namespace

// Sets the defaults that hold until something else writes to the public grid and view members.
CMangaSystem::CMangaSystem() {
  grid.SetPixel(100, 100);
  grid.SetCm(1.0, 1.0);
  grid.SetInch(1.0, 1.0);
  grid.zoomEmphasis = 8;
  grid.show = true;
  grid.zoomGrid = true;
  grid.unit = TGridSetting::kUnitCm;

  view.activeEmphasis = false;
  view.checkerBG = true;
  view.antsAllowed = true;
  view.quickMask = false;
  view.quickMaskColor = 0xFFFF0000;
  view.quickMaskAlpha = 96;
  // The value 1 is the ants bit, as in ApplySelectDisplay.
  view.selectDisplay = 1;
  view.selectColorValue = 0xFF0000FF;
  view.selectColorAlpha = 96;
  view.rulerShow = true;
  view.rotAA = false;
  view.skipGrid = false;
  view.newView = false;  // the main window sets it before the settings load
  view.scrollMargin = true;
  view.frameMarginX = 2;
  view.frameMarginY = 6;
  view.frameMarginUnit = 0;
  view.zoomCenter = false;
}

int CMangaSystem::GetLayerThumbSize() const { return layerThumbSize; }

// Zero alone is replaced; any other value is stored unchanged.
void CMangaSystem::SetCopyDpi(int dpi) { copyDpi = dpi == 0 ? 600 : dpi; }

void CMangaSystem::GetPasteOrigin(int& x, int& y, const CMangaCore* target) const {
  // The test for 0 comes before the serials are compared, so without a recorded copy no document
  // can match and the paste goes to 0, 0.
  const bool fromTarget = target != nullptr && copySource != 0 && target->GetSerial() == copySource;
  x = fromTarget ? copyOriginX : 0;
  y = fromTarget ? copyOriginY : 0;
}

// The pieces with Japanese text are converted from UTF-8 to Shift-JIS before they are joined; the
// plain ASCII pieces read the same in both encodings and are appended as they are. Six entries are
// written here and kImageEntries adds five.
std::string CMangaSystem::GetOpenFilter() const {
  std::string filter = GetUiMessageText(kImageFilesMessage);
  filter += "|*.bmp;*.png;*.jpeg;*.jpg;*.tga;*.tif;*.tiff;*.vkp;*.vkl;*.vkps;*.kw2;*.kwx;*.psd;*.mwl";
  filter += platform::Utf8ToSjis("|ケストラウィンドZEL標準 (*.vkp)|*.vkp");
  filter += platform::Utf8ToSjis("|ケストラウィンドZELプロジェクト (*.vkps)|*.vkps");
  filter += "|Kestrawind2 (*.kw2)|*.kw2|Kestrawind (*.kwx)|*.kwx|PSD (*.psd)|*.psd";
  filter += kImageEntries;
  return filter;
}

std::string CMangaSystem::GetImageFilter() const {
  std::string filter = GetUiMessageText(kImageFilesMessage);
  filter += kImagePatterns;
  filter += kImageEntries;
  return filter;
}

// Compares exactly, so ".PNG" is refused where ".png" is accepted; pass the result of
// GetLowerFileExt. Read-only types count as openable too.
bool CMangaSystem::IsOpenableExt(std::string ext) const {
  return std::any_of(kFileTypes.begin(), kFileTypes.end(), [&](const TFileType& t) { return t.ext == ext; });
}

// Needs both the match and the flag: ".psd" answers true, ".kw2" false although it can be opened.
bool CMangaSystem::IsSavableExt(std::string ext) const {
  return std::any_of(kFileTypes.begin(), kFileTypes.end(),
                     [&](const TFileType& t) { return t.savable && t.ext == ext; });
}

void CMangaSystem::ApplySelectDisplay(bool ants, bool color) {
  // Bit 0 stands for the ants and bit 1 for the colour: colour alone stores 2, both store 3. With
  // neither, the previous value stays.
  if (ants || color) view.selectDisplay = static_cast<std::uint8_t>((ants ? 1 : 0) | (color ? 2 : 0));
}

bool ClipboardHasXml() {
  // Asked each time the Edit menu opens: the start of the text only; the
  // paste parses it whole.
  const std::optional<std::string> text = platform::GetClipboardText();
  // The optional is tested first, so a clipboard without text answers false and is not
  // dereferenced.
  return text && XmlRootName(*text) == "VL";
}

// Lower-cases the extracted extension and leaves the path alone: "Page.PNG" gives ".png".
std::string GetLowerFileExt(const std::string& path) {
  std::string ext = GetFileExtOf(path);
  ToLowerInPlace(ext);
  return ext;
}

}  // namespace tesk
