// The key and Shift flag of each shortcut action, by action index, and the
// program's one global table, which holds the default assignment from before
// main runs until shortcut.xml is read.
#pragma once

#include "settings/ShortcutActions.h"

#include <array>
#include <cstdint>
#include <string>

namespace tesk {

class ShortcutTable {
 public:
  ShortcutTable() { SetDefaults(); }

  void Clear();
  void SetDefaults();
  void CopyTo(ShortcutTable* other) const;
  void CopyFrom(const ShortcutTable* other);

  // Stores key and flag in the slot of the action with exactly this
  // identifier. A text that names no action (a hand-edited file) changes
  // nothing. The key is kept bit for bit, unchecked, so a file round-trips.
  void SetByIdentifier(std::string identifier, std::uint32_t key, bool shift);

  std::array<int, kShortcutActionCount> vkey{};  // virtual-key code, 0 = no key
  std::array<bool, kShortcutActionCount> shift{};
};

// Only the main thread touches it.
ShortcutTable& GlobalShortcuts();
void ClearShortcuts();
void ResetShortcuts();

// The identifier of the action at the index (clamped into 0..52), with that
// slot's key and flag of the global table; a null out-pointer is skipped.
std::string ActionIdentifier(std::int8_t index, std::uint32_t* key, bool* shift);

}  // namespace tesk
