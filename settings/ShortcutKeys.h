// The keys a shortcut action can be given, in the order of the preferences
// dialog's key list; the texts the menus, status bars and the conflict
// report show for an action's key; and whether an action's key is down.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tesk {

struct TShortcutKey {
  const char* text;  // the list's item text; the key text too, except at 0
  int code;          // virtual-key code, 0 = no key
};

inline constexpr int kShortcutKeyCount = 67;

// Position 0 is "no key". The order is the dialog's and does not follow the
// codes; no two entries share a code.
extern const std::array<TShortcutKey, kShortcutKeyCount> kShortcutKeyList;

// Actions are indices 0..52; any other index has no key, and setting it
// changes nothing.

// The text of the action's key, "Shift+" in front when its Shift flag is
// set; "" for an action without a key. A code outside the list has no text
// of its own, so it shows as "" or "Shift+".
std::string ShortcutKeyName(std::int8_t action);

// The text of the action's key alone, without "Shift+" (what the toolbar
// shows); "" for an action without a key or with a code outside the list.
std::string ShortcutKeyText(std::int8_t action);

// The list position of the action's key (0 for none, or for a code outside
// the list); *shift receives the action's Shift flag, false when it has no
// key at all.
int ShortcutKeyToComboIndex(std::int8_t action, bool* shift);

// Gives the action the key at the list position with the flag; position 0
// takes the key away and clears the flag.
void SetShortcutKeyFromComboIndex(int action, int position, bool shift);

// The action's key is down now, with Shift down exactly when the action
// asks for it, and Space, Ctrl and Alt all up (those keys belong to the
// canvas modes). Never for an action without a key, or with a code that is
// no key (0 or above 0xFF, which a hand-edited file can hold).
bool IsShortcutDown(std::int8_t action);

}  // namespace tesk
