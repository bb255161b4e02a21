// The 53 keyboard-shortcut actions: their fixed order (the action index, the
// slot number of every per-action table), the identifiers under which
// shortcut.xml stores them and their default keys.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

inline constexpr int kShortcutActionCount = 53;

struct TShortcutAction {
  const char* identifier;  // ASCII, compared byte for byte
  int defaultKey;          // virtual-key code, 0 = no key
  bool defaultShift;
};

// Indexed by action index. Tools 0 to 29 follow the tool palette's slots;
// 44 to 50 are snap modes 0 to 6.
extern const std::array<TShortcutAction, kShortcutActionCount> kShortcutActions;

// The identifier of an action; an index outside 0..52 is clamped into it, so
// the result is never empty.
std::string ShortcutActionIdentifier(int index);

// The action whose identifier equals the text exactly (same length, same
// bytes; no case folding, trimming or prefix match); nullopt for any other
// text.
std::optional<int> FindShortcutAction(std::string_view identifier);

}  // namespace tesk
