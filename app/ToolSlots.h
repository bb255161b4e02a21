// The toolbar's 30 tool slots and what they mean without a window: the tool
// record each slot writes and the slot a record shows, the tool's name, the
// icon format, the grid's geometry and its painting into a back buffer, and
// the icon box of the tool option window. User-interface thread only.
#pragma once

#include "engine/TMangaToolState.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CImage32;

// One toolbar slot. The slot number is the grid position (row = slot / 2,
// column = slot % 2), the icon's index and the tool's shortcut action.
struct TToolSlot {
  std::uint8_t group;
  std::uint8_t subTool;
  bool writesSubTool;       // false: the group's sub-tool is left as it is
  std::uint8_t nameMessage; // message number of the tool's name
  const char* iconName;     // the picture's name among the program's icons
};

inline constexpr int kToolSlotCount = 30;
inline constexpr int kToolSlotSelectPen = 22;
inline constexpr int kToolSlotSelectErase = 23;
extern const std::array<TToolSlot, kToolSlotCount> kToolSlots;

// Writes the slot's group and sub-tool into state; false (nothing written)
// for a slot outside 0 .. 29.
bool WriteToolSlot(TMangaToolState& state, int slot);
// The slot that shows state; 0 for a state no slot shows.
int ToolSlotFromState(const TMangaToolState& state);
// The message number of the state's name, 0 when it has none.
std::uint8_t ToolNameMessage(const TMangaToolState& state);
// The state's name as engine text, "" when it has none.
std::string ToolCaptionText(const TMangaToolState& state);

// The grid: 24-pixel cells from (1, 1) of the client.
inline constexpr int kToolIconSize = 24;
inline constexpr int kToolColumns = 2;
// The slot under client point (x, y), -1 for none.
int HitTestToolSlot(int x, int y, int columns, int slotCount);
// The client size the grid needs above the status bar, and with it.
int ToolGridWidth(int columns);
int ToolGridHeight(int columns, int slotCount);

// Icon pictures hold the opacity in red and the grey level in green; icon
// becomes a 24 x 24 image of grey (green, green, green) at alpha red, so it
// blends onto any background. False when icon cannot be sized.
bool ConvertToolIcon(const CImage32& picture, CImage32& icon);

// The current slot's frame at (x, y): a 24 x 24 outline with softened corners.
inline constexpr std::uint32_t kToolFrameColor = 0xFF316AC5;
void DrawToolSelectionFrame(CImage32& image, int x, int y);

// What the grid shows: current and hover are slots or -1.
struct TToolGridState {
  int columns = kToolColumns;
  int current = 0;
  int hover = -1;
  std::uint32_t background = 0xFFF0F0F0;
};
// Paints the grid of icons into back: the background, each icon at its cell
// (half opacity when hovered and not current), the frame on the current one.
void PaintToolGrid(CImage32& back, std::span<const CImage32> icons, const TToolGridState& grid);

// The tool option window's icon box: opaque white, the icon over it, and a
// black outline at alpha 64.
bool BuildToolIconBox(CImage32& box, const CImage32& icon);

}  // namespace tesk
