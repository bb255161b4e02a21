// The tool slots, the tool names and the toolbar's pixels.
#include "app/ToolSlots.h"

#include "core/MessageTable.h"
#include "image/CImage32.h"
#include "image/ImageTypes.h"

namespace tesk {

// Translates between toolbar slot numbers and the tool record, a group plus one sub-tool byte per
// group, and draws the toolbar's pixels. WriteToolSlot goes from this table to the record and
// ToolSlotFromState goes back by searching for the slot that matches. Names come from a second
// table that is keyed by group and sub-tool instead of by slot. A picture passes through
// ConvertToolIcon once to become a blendable icon, which PaintToolGrid and BuildToolIconBox then
// lay over a background. An entry's position is its slot number, so moving one changes its place
// in the grid and its shortcut.
const std::array<TToolSlot, kToolSlotCount> kToolSlots{{
    {0, 0, true, 173, "ImageBrushBrush"},
    {0, 3, true, 174, "ImageBrushErase"},
    {0, 1, true, 175, "ImageBrushDot"},
    {0, 2, true, 176, "ImageBrushStamp"},
    {1, 0, true, 177, "ImageFillRect"},
    {1, 1, true, 178, "ImageFillEllipse"},
    {1, 2, true, 179, "ImageFillPoly"},
    {1, 3, true, 180, "ImageFillLine"},
    {1, 4, true, 181, "ImageFillFrame"},
    {1, 7, true, 182, "ImageFillFrameRect"},
    {2, 2, true, 186, "ImageText"},
    // The object tool's sub-tool is its editing mode, which the option
    // window sets and which outlives a change of tool.
    {3, 0, false, 183, "ImagePathObject"},
    {1, 5, true, 184, "ImageFillBucket"},
    {2, 0, true, 185, "ImageMaterialGrad"},
    {5, 0, true, 187, "ImageMove"},
    {5, 1, true, 188, "ImageMoveRot"},
    {4, 0, true, 189, "ImageSelectRect"},
    {4, 1, true, 190, "ImageSelectEllipse"},
    {4, 2, true, 191, "ImageSelectPoly"},
    {4, 3, true, 192, "ImageSelectNawa"},
    {4, 4, true, 193, "ImageSelectWand"},
    {4, 5, true, 194, "ImageSelectRange"},
    {4, 6, true, 195, "ImageSelectPen"},
    {4, 7, true, 196, "ImageSelectErase"},
    {6, 2, true, 197, "ImageViewSpoit"},
    {6, 5, true, 198, "ImageViewRuler"},
    {6, 0, true, 199, "ImageViewMove"},
    {6, 1, true, 200, "ImageViewRot"},
    {6, 3, true, 201, "ImageViewZoomIn"},
    {6, 4, true, 202, "ImageViewZoomOut"},
}};

namespace {

// The sub-tool byte a group keeps; -1 for a group outside 0 .. 6.
int SubToolOfGroup(const TMangaToolState& state, std::uint8_t group) {
  // The return type is int so that -1 stays distinct from every byte value and can never equal a
  // slot's sub-tool.
  switch (group) {
    case 0: return state.sub0;
    case 1: return state.sub1;
    case 2: return state.sub2;
    case 3: return state.sub3;
    case 4: return state.sub4;
    case 5: return state.sub5;
    case 6: return state.sub6;
    default: return -1;
  }
}

bool Shows(const TMangaToolState& state, const TToolSlot& slot) {
  if (state.group != slot.group) return false;
  // A slot that does not write its sub-tool cannot be picky about it either: the object slot shows
  // for group 3 whatever sub3 holds.
  return !slot.writesSubTool || SubToolOfGroup(state, slot.group) == slot.subTool;
}

// The names in the order the option window tests them; group 3 matches any
// sub-tool.
struct TToolName {
  std::uint8_t group;
  std::uint8_t subTool;
  std::uint8_t message;
};
constexpr std::uint8_t kAnySubTool = 0xFF;
// Holds the same 30 tools and message numbers as kToolSlots in another order. The two are not
// linked, so a new tool or a changed number has to be entered in both.
constexpr std::array<TToolName, 30> kToolNames{{
    {0, 0, 173}, {0, 3, 174}, {0, 1, 175}, {0, 2, 176}, {1, 0, 177}, {1, 1, 178},
    {1, 2, 179}, {1, 3, 180}, {1, 4, 181}, {1, 5, 184}, {1, 7, 182}, {3, kAnySubTool, 183},
    {2, 0, 185}, {2, 2, 186}, {5, 0, 187}, {5, 1, 188}, {4, 0, 189}, {4, 1, 190},
    {4, 2, 191}, {4, 3, 192}, {4, 4, 193}, {4, 5, 194}, {4, 6, 195}, {4, 7, 196},
    {6, 0, 199}, {6, 1, 200}, {6, 3, 201}, {6, 4, 202}, {6, 2, 197}, {6, 5, 198},
}};

}  // namespace

bool WriteToolSlot(TMangaToolState& state, int slot) {
  if (slot < 0 || slot >= kToolSlotCount) return false;
  const TToolSlot& s = kToolSlots[static_cast<std::size_t>(slot)];
  // The group goes first because SetSubTool is given only the sub-tool and no group to put it in.
  state.group = s.group;
  if (s.writesSubTool) state.SetSubTool(s.subTool);
  return true;
}

int ToolSlotFromState(const TMangaToolState& state) {
  int result = 0;
  for (int slot = 0; slot < kToolSlotCount; ++slot) {
    // The search runs on after a match, so the last one would win, but no two slots of the table
    // share a group and sub-tool. The result 0 can mean slot 0 or no match at all.
    if (Shows(state, kToolSlots[static_cast<std::size_t>(slot)])) result = slot;
  }
  return result;
}

std::uint8_t ToolNameMessage(const TMangaToolState& state) {
  std::uint8_t message = 0;
  for (const TToolName& name : kToolNames) {
    if (state.group != name.group) continue;
    if (name.subTool == kAnySubTool || SubToolOfGroup(state, name.group) == name.subTool) message = name.message;
  }
  return message;
}

std::string ToolCaptionText(const TMangaToolState& state) {
  const std::uint8_t message = ToolNameMessage(state);
  return message == 0 ? std::string() : GetUiMessage(message);
}

int HitTestToolSlot(int x, int y, int columns, int slotCount) {
  // The test for x and y below 1 cannot be left to the division: (0 - 1) / 24 truncates to 0, so
  // the border pixel would count as the first cell.
  if (x < 1 || x >= 1 + kToolColumns * kToolIconSize || y < 1) return -1;
  const int column = (x - 1) / kToolIconSize;
  const int row = (y - 1) / kToolIconSize;
  // The width test above uses the fixed two columns; this one narrows it to the columns in use and
  // also turns away a count of zero or less.
  if (column >= columns) return -1;
  // Computed in 64 bits so that a large y cannot overflow before the comparison with slotCount.
  // With two columns the point (30, 60) is column 1, row 2 and so slot 5.
  const long long slot = static_cast<long long>(columns) * row + column;
  return slot < 0 || slot >= slotCount ? -1 : static_cast<int>(slot);
}

int ToolGridWidth(int columns) { return columns * kToolIconSize + 2; }

int ToolGridHeight(int columns, int slotCount) {
  // Guards the division below; only the two border pixels remain.
  if (columns <= 0) return 2;
  // Rounds up so that a part-filled last row counts: 30 slots in two columns need 15 rows and 362
  // pixels, 31 slots need 16 rows and 386.
  const int rows = slotCount / columns + (slotCount % columns != 0 ? 1 : 0);
  return rows * kToolIconSize + 2;
}

bool ConvertToolIcon(const CImage32& picture, CImage32& icon) {
  if (!icon.Resize(kToolIconSize, kToolIconSize) || icon.Pixels().empty()) return false;
  for (int y = 0; y < kToolIconSize; ++y) {
    for (int x = 0; x < kToolIconSize; ++x) {
      const std::uint32_t p = picture.GetPixel(x, y);
      const std::uint32_t opacity = p >> 16 & 0xFF;
      const std::uint32_t grey = p >> 8 & 0xFF;
      // The picture's own alpha and blue are dropped: 0xFF804000 has opacity 0x80 and grey 0x40
      // and becomes 0x80404040. The grey is not multiplied by the alpha.
      icon.SetPixel(x, y, opacity << 24 | grey << 16 | grey << 8 | grey);
    }
  }
  return true;
}

void DrawToolSelectionFrame(CImage32& image, int x, int y) {
  const TPaintColor line{kToolFrameColor, 255};
  CImage32::DrawLine(image, x + 2, y, x + 21, y, line);
  CImage32::DrawLine(image, x + 2, y + 23, x + 21, y + 23, line);
  CImage32::DrawLine(image, x, y + 2, x, y + 21, line);
  CImage32::DrawLine(image, x + 23, y + 2, x + 23, y + 21, line);
  // Three pixels for each corner, drawn at about half strength beside the ends of the edges. The
  // outermost pixel, such as (0, 0), is in neither the lines nor this list, which gives the
  // rounded look.
  constexpr int kCorners[12][2] = {{1, 0},   {0, 1},   {1, 1},   {22, 0},  {23, 1},  {22, 1},
                                   {1, 23},  {0, 22},  {1, 22},  {22, 23}, {23, 22}, {22, 22}};
  for (const auto& [cx, cy] : kCorners) image.BlendPixelKeepAlpha(x + cx, y + cy, TPaintColor{kToolFrameColor, 128});
}

// Does not resize back, so the caller must have sized it to match ToolGridWidth and
// ToolGridHeight. Cells start at (1, 1), as HitTestToolSlot expects, and the two must change
// together.
void PaintToolGrid(CImage32& back, std::span<const CImage32> icons, const TToolGridState& grid) {
  back.Fill(grid.background);
  if (grid.columns <= 0) return;
  const int count = static_cast<int>(icons.size());
  for (int i = 0; i < count; ++i) {
    const int x = (i % grid.columns) * kToolIconSize + 1;
    const int y = (i / grid.columns) * kToolIconSize + 1;
    TBltInfo32 blend;
    blend.op = kBltOpPaint;
    blend.opacity = i == grid.hover && i != grid.current ? 128 : 255;
    back.BltImage(blend, x, y, icons[static_cast<std::size_t>(i)]);
    // Drawn after its own icon so that the frame lies on top; later icons have cells of their own
    // and do not cover it.
    if (i == grid.current) DrawToolSelectionFrame(back, x, y);
  }
}

bool BuildToolIconBox(CImage32& box, const CImage32& icon) {
  if (!box.Resize(kToolIconSize, kToolIconSize) || box.Pixels().empty()) return false;
  // The white must come before the icon, whose transparent parts let it show through, and the
  // outline last so that it also darkens the icon's border pixels.
  box.Fill(0xFFFFFFFF);
  TBltInfo32 blend;
  blend.op = kBltOpPaint;
  box.BltImage(blend, 0, 0, icon);
  CImage32::DrawRect(box, 0, 0, kToolIconSize, kToolIconSize, TPaintColor{0xFF000000, 64});
  return true;
}

}  // namespace tesk
