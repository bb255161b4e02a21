// The rules of the snap window and the Snap menu that need no window: the
// status text, which pad cell picks which mode, when the centre/angle button
// is usable, and the document's list of stored snaps (captions, storing,
// applying), plus the value rules of the homogenise dialog. Engine text
// (Shift_JIS) throughout. User-interface thread only.
#pragma once

#include "engine/CSnapData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class CMangaAlign;

inline constexpr int kSnapPadCell = 18;       // one pad button, square
inline constexpr std::size_t kMaxSnapPresets = 10;

// "ブラシ: <brush mode> / 図形: <shape mode>"; a mode outside its table reads "off".
std::string SnapStatusText(int brushSnap, int shapeSnap);

// The mode a press at x of a row picks: the brush row's cells 0 .. 5 are
// modes 1 .. 6, the shape row's cells 0 .. 2 modes 1 .. 3; a press past the
// last cell (the pads are drawn wider than their cells by a pixel or so)
// picks the last, one left of 0 the first.
int BrushPadMode(int x);
int ShapePadMode(int x);

// The consequences of a mode change for the guide placement; answers
// whether the centre/angle button is usable.
bool ApplySnapModeRules(CMangaAlign& snap, bool hasDocument);

// Snap > store: a document is active, its mode can be stored (parallel,
// radial, concentric, curve) and no guide is being placed.
bool CanStoreSnapPreset(const CMangaAlign& snap, bool hasDocument);

// The caption of the preset shown at index (0 .. 9): "&n type : name", n
// being index + 1 and 0 for the tenth; an "&" of the name is shown as
// itself, not as an access key.
std::string SnapPresetCaption(int index, const CSnapData& preset);

// A new first preset from the snap state's brush snap named name; the
// oldest goes beyond ten.
void StoreSnapPreset(std::vector<CSnapData>& presets, const CMangaAlign& snap, std::string name);
// Preset index becomes the first and the live snap; false (nothing
// changed) for an index the list does not have.
bool ApplySnapPreset(std::vector<CSnapData>& presets, int index, CMangaAlign& snap);

// Homogenise: the opacity the edit's text stands for (0 .. 255; 255 when it
// is not a number), its percentage label ("N%"), and the start value for a
// foreground colour (0xAARRGGBB).
int HomoValueFromText(const std::string& text);
std::string HomoPercentText(int value);
int HomoStartValue(std::uint32_t foreColor);

}  // namespace tesk
