// What the layer window decides without a window: which items of its Layer,
// Edit and Convert menus may act on the active document, the captions of the
// preset items, the cursor over the list for the held keys, and the memory
// line of its status bar. The window applies these; tests check them alone.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

class CMangaEngine;

struct TLayerMenuState {
  bool add = false;  // the four add items, the custom add item and duplicate
  bool remove = false;
  bool property = false;
  bool raster = false;
  bool clipping = false, clippingChecked = false;
  bool mask = false, maskChecked = false;  // both mask items share "mask"
  bool maskInverseChecked = false;
};

struct TLayerEditMenuState {
  bool combine = false;
  bool zoom = false;
  bool rotate = false;       // the submenu, mirror and flip
  bool rotateSteps = false;  // right, left, 180 degrees and by an angle
  bool extendShrink = false;
  bool homogen = false;
  bool colorTransfer = false;  // foreground colour to and from the layer colour
};

struct TLayerConvertMenuState {
  bool to1 = false, to8 = false, to32 = false;
  bool halftone = false, alpha = false, bright = false;
};

// editable: a document window is active and no selection transform runs in
// it. A null document or one without a current layer enables nothing.
TLayerMenuState LayerMenuState(const CMangaEngine* document, bool editable);
TLayerEditMenuState LayerEditMenuState(const CMangaEngine* document, bool editable);
TLayerConvertMenuState LayerConvertMenuState(const CMangaEngine* document, bool editable);

// "&<i+1> <name>" for a named preset, "Undefined<i>" for an empty one.
std::string PresetItemCaption(int index, const std::string& name);

// The cursor over the list: kListCursorDefault, kListCursorNoEntry or a
// cursor slot the main window registered (21, 22, 60 to 65). x is the
// pointer's x in the list, layer the index under it (-1 none).
inline constexpr int kListCursorDefault = 0;
inline constexpr int kListCursorNoEntry = -1;
int LayerListCursor(const CMangaEngine* document, int layer, int x, bool shift, bool ctrl, bool alt);

// "Undo <undo>MB / Total <total>MB"; the undo part has two decimals when it
// lies above 0 and below 10 MiB.
std::string LayerMemoryText(std::uint64_t undoBytes, std::uint64_t totalBytes);

}  // namespace tesk
