// The window registry and its two orders.
#include "app/WindowRegistry.h"

#include <algorithm>

namespace tesk {

// Keeps callbacks under fixed names and runs them in the order of two tables. Registering checks
// the name against its table and stores the callback in a map; running walks the table and looks
// each name up, passing over those without a callback. So with TFormLayer registered before
// TMainForm, TMainForm still runs first. Running leaves the maps as they were, so a second
// CreateWindows would call every factory again.
const std::array<std::string_view, 78> kWindowCreationOrder{
    "TMainForm", "TFormProgress", "TFormResource", "TAboutBox", "TFormNavi", "TFormLayer", "TFormObject",
    "TFormColor", "TFormPalette", "TFormToolbar", "TFormAlign", "TFormControl", "TFormBrush",
    "TFormBrushControl", "TFormObjectProperty", "TFormLayerProperty", "TFormGridSet", "TFormBrushDesign",
    "TFormResize2", "TFormResample", "TFormExport", "TFormObjectText", "TFormObjectImg", "TFormNew",
    "TFormRasterizeOption", "TFormPrintOut", "TFormSelectMode", "TFormCapture", "TFormDither",
    "TFormSelectExtend", "TFormObjectFiller", "TFormSelectRange", "TFormRot", "TFormPaletteProp",
    "TFormTextureProperty", "TFormLayerHalftone", "TFormPSDOption", "TFormMove", "TFormZoom", "TFormObjectAdd",
    "TFormObjectAddPolygon", "TFormObjectComic", "TFormSelectBorder", "TFormObject3D", "TFormObject3DProperty",
    "TFormEnv", "TFormTextureName", "TFormTab", "TFormFilterHSV", "TFormFilterLevel", "TFormFilterContrast",
    "TFormFilterGauss", "TFormFilterMosaic", "TFormFilterPoster", "TFormFillerProperty", "TFormFilterBalance",
    "TFormFilterChannel", "TFormFilterTonecurve", "TFormFilterMotion", "TFormFilterRadial", "TFormFilterNoise",
    "TFormFilterConcent", "TFormFilterRyusen", "TFormFilterUni", "TFormPatternPreview", "TFormNewProject",
    "TFormPageAdd", "TFormProjectExport", "TFormProjectInsert", "TFormProjectDelete", "TFormPagePreview",
    "TFormNombreAdjust", "TFormKomaDiv", "TFormProjectWeb", "TFormCustomLayer", "TFormHomo", "TFormSnapName",
    "TFormLast",
};

// The size in the type must match the list: a name too many does not compile, but one too few
// leaves an empty name at the end, which Register would accept.
const std::array<std::string_view, 15> kSettingsSaveOrder{
    "NaviWindow",   "LayerWindow",  "ObjectWindow",  "ObjectTextWindow", "ObjectFillerWindow",
    "BrushWindow",  "BrushSets",    "BrushControlWindow", "AlignWindow", "ControlWindow",
    "ColorWindow",  "PaletteWindow", "ToolWindow",   "NewWindow",        "PSDOptionWindow",
};

namespace {

// Serves both maps, so windows and settings writers are refused on the same terms.
template <typename TOrder, typename TMap, typename TValue>
bool Register(const TOrder& order, TMap& map, std::string_view name, TValue value) {
  // An empty std::function is turned away here, since calling it later would throw.
  if (!value || std::find(order.begin(), order.end(), name) == order.end()) return false;
  // The map holds its own copy of the name, so the caller's view need not outlive the call. For a
  // duplicate, emplace keeps the first callback and returns false.
  return map.emplace(std::string(name), std::move(value)).second;
}

}  // namespace

bool CWindowRegistry::RegisterWindow(std::string_view className, TFactory create) {
  return Register(kWindowCreationOrder, factories_, className, std::move(create));
}

bool CWindowRegistry::RegisterSettingsWriter(std::string_view section, TSettingsWriter write) {
  return Register(kSettingsSaveOrder, writers_, section, std::move(write));
}

void CWindowRegistry::CreateWindows() const {
  for (std::string_view name : kWindowCreationOrder) {
    // The map's std::less<> lets a string_view be looked up without building a string.
    if (const auto it = factories_.find(name); it != factories_.end()) it->second();
  }
}

void CWindowRegistry::WriteSettings(CConfigFile& config) const {
  for (std::string_view section : kSettingsSaveOrder) {
    if (const auto it = writers_.find(section); it != writers_.end()) it->second(config);
  }
}

}  // namespace tesk
