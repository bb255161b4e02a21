/*
 * Keeps key codes and Shift flags in two parallel arrays with one slot per action, so the two
 * values of a slot have to change together. The constructor fills in the defaults, and the free
 * functions work on the single global instance.
 */
#include "settings/ShortcutTable.h"

#include <algorithm>
#include <bit>

namespace tesk {

void ShortcutTable::Clear() {
  vkey.fill(0);
  shift.fill(false);
}

void ShortcutTable::SetDefaults() {
  Clear();
  for (int i = 0; i < kShortcutActionCount; ++i) {
    vkey[i] = kShortcutActions[i].defaultKey;
    shift[i] = kShortcutActions[i].defaultShift;
  }
}

void ShortcutTable::CopyTo(ShortcutTable* other) const {
  if (other == nullptr) return;
  other->vkey = vkey;
  other->shift = shift;
}

void ShortcutTable::CopyFrom(const ShortcutTable* other) {
  if (other == nullptr) return;
  vkey = other->vkey;
  shift = other->shift;
}

void ShortcutTable::SetByIdentifier(std::string identifier, std::uint32_t key, bool shiftFlag) {
  const std::optional<int> index = FindShortcutAction(identifier);
  if (!index) return;
  // The value 4294967295 is stored as -1, and ActionIdentifier turns it back into the same
  // unsigned number.
  vkey[*index] = std::bit_cast<int>(key);
  shift[*index] = shiftFlag;
}

// Built on first use, so a static initialiser elsewhere already sees the
// defaults.
ShortcutTable& GlobalShortcuts() {
  static ShortcutTable table;
  return table;
}

void ClearShortcuts() { GlobalShortcuts().Clear(); }

void ResetShortcuts() { GlobalShortcuts().SetDefaults(); }

std::string ActionIdentifier(std::int8_t index, std::uint32_t* key, bool* shift) {
  // The clamp has to come before the reads below, which index the arrays directly; -1 gives the
  // key and flag of "ToolBrush".
  const int i = std::clamp<int>(index, 0, kShortcutActionCount - 1);
  const ShortcutTable& table = GlobalShortcuts();
  if (key != nullptr) *key = std::bit_cast<std::uint32_t>(table.vkey[i]);
  if (shift != nullptr) *shift = table.shift[i];
  return ShortcutActionIdentifier(i);
}

}  // namespace tesk
