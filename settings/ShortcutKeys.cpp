/*
 * Translates between the key codes in the global shortcut table, positions in the dialog's key
 * list and key texts, and tests whether an action's key is held. The table is read afresh at each
 * call, so a changed assignment counts from the next call on. PositionOfCode is the shared step
 * from code to list position, and SetShortcutKeyFromComboIndex is the one function here that
 * writes.
 */
#include "settings/ShortcutKeys.h"

#include "core/MessageBox.h"
#include "platform/VirtualKeys.h"
#include "settings/ShortcutTable.h"

namespace tesk {

// Position 0 has to stay the no-key row, because PositionOfCode starts its search at 1 and uses 0
// for "not found".
const std::array<TShortcutKey, kShortcutKeyCount> kShortcutKeyList{{
    {"\x96\xa2\x90\xdd\x92\xe8 (None)", 0},  // 未設定 (None)
    {"A", 0x41}, {"B", 0x42}, {"C", 0x43}, {"D", 0x44}, {"E", 0x45}, {"F", 0x46}, {"G", 0x47},
    {"H", 0x48}, {"I", 0x49}, {"J", 0x4A}, {"K", 0x4B}, {"L", 0x4C}, {"M", 0x4D}, {"N", 0x4E},
    {"O", 0x4F}, {"P", 0x50}, {"Q", 0x51}, {"R", 0x52}, {"S", 0x53}, {"T", 0x54}, {"U", 0x55},
    {"V", 0x56}, {"W", 0x57}, {"X", 0x58}, {"Y", 0x59}, {"Z", 0x5A},
    {"Right", 0x27}, {"Left", 0x25}, {"Up", 0x26}, {"Down", 0x28},
    {"Num0", 0x60}, {"Num1", 0x61}, {"Num2", 0x62}, {"Num3", 0x63}, {"Num4", 0x64},
    {"Num5", 0x65}, {"Num6", 0x66}, {"Num7", 0x67}, {"Num8", 0x68}, {"Num9", 0x69},
    {"[", 0xDB}, {"]", 0xDD},
    {"F5", 0x74}, {"F6", 0x75}, {"F7", 0x76}, {"F8", 0x77}, {"F9", 0x78}, {"F10", 0x79},
    {"F11", 0x7A}, {"F12", 0x7B},
    {"Home", 0x24}, {"End", 0x23}, {"Enter", 0x0D}, {"Back", 0x08}, {"PageUp", 0x21}, {"PageDown", 0x22},
    {"1", 0x31}, {"2", 0x32}, {"3", 0x33}, {"4", 0x34}, {"5", 0x35}, {"6", 0x36}, {"7", 0x37},
    {"8", 0x38}, {"9", 0x39}, {"0", 0x30},
}};

namespace {

namespace vk = platform::vk;

bool IsAction(int action) { return action >= 0 && action < kShortcutActionCount; }

// 0 for no key and for a code the list does not hold.
int PositionOfCode(int code) {
  if (code == 0) return 0;
  for (int p = 1; p < kShortcutKeyCount; ++p) {
    if (kShortcutKeyList[p].code == code) return p;
  }
  // A caller that must tell an unlisted code from no key has to look at vkey itself.
  return 0;
}

}  // namespace

std::string ShortcutKeyText(std::int8_t action) {
  if (!IsAction(action)) return {};
  const int position = PositionOfCode(GlobalShortcuts().vkey[action]);
  return position == 0 ? std::string() : kShortcutKeyList[position].text;
}

std::string ShortcutKeyName(std::int8_t action) {
  if (!IsAction(action) || GlobalShortcuts().vkey[action] == 0) return {};
  // With the default keys, action 37 gives "Shift+Right" here and "Right" from ShortcutKeyText.
  return GlobalShortcuts().shift[action] ? "Shift+" + ShortcutKeyText(action) : ShortcutKeyText(action);
}

int ShortcutKeyToComboIndex(std::int8_t action, bool* shift) {
  const ShortcutTable& table = GlobalShortcuts();
  *shift = false;
  // An unlisted code passes this check, so the result can be position 0 with the flag still set.
  if (!IsAction(action) || table.vkey[action] == 0) return 0;
  *shift = table.shift[action];
  return PositionOfCode(table.vkey[action]);
}

void SetShortcutKeyFromComboIndex(int action, int position, bool shift) {
  if (!IsAction(action) || position < 0 || position >= kShortcutKeyCount) return;
  ShortcutTable& table = GlobalShortcuts();
  // The table receives the code, not the position, so a reordered key list leaves existing
  // assignments intact.
  table.vkey[action] = kShortcutKeyList[position].code;
  table.shift[action] = position != 0 && shift;
}

bool IsShortcutDown(std::int8_t action) {
  if (!IsAction(action)) return false;
  const ShortcutTable& table = GlobalShortcuts();
  const int code = table.vkey[action];
  // A file can hold any number; only a real key code can be down.
  if (code <= 0 || code > 0xFF) return false;
  // Shift has to match both ways: with Right held, action 35 needs Shift up and 37 needs it down,
  // so one press cannot trigger both defaults.
  if (IsKeyDown(vk::kShift) != table.shift[action]) return false;
  if (IsKeyDown(vk::kSpace) || IsKeyDown(vk::kControl) || IsKeyDown(vk::kMenu)) return false;
  return IsKeyDown(static_cast<std::uint16_t>(code));
}

}  // namespace tesk
