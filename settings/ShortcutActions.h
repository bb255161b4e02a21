// The 53 keyboard-shortcut actions: their fixed order (the action index, the
// slot number of every per-action table), the identifiers under which
// shortcut.xml stores them, their default keys and their display names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

inline constexpr int kShortcutActionCount = 53;

struct TShortcutAction {
  const char* identifier;   // ASCII, compared byte for byte
  int defaultKey;           // virtual-key code, 0 = no key
  bool defaultShift;
  const char* displayName;  // UTF-8; what the user sees the action as
};

// Indexed by action index. Tools 0 to 29 follow the tool palette's slots;
// 44 to 50 are snap modes 0 to 6.
extern const std::array<TShortcutAction, kShortcutActionCount> kShortcutActions;

// The identifier of an action; an index outside 0..52 is clamped into it, so
// the result is never empty.
std::string ShortcutActionIdentifier(int index);

// The action's display name as engine text; "" for an index outside 0..52.
std::string ActionNameJapanese(std::int8_t index);

// The action whose identifier equals the text exactly (same length, same
// bytes; no case folding, trimming or prefix match); nullopt for any other
// text.
std::optional<int> FindShortcutAction(std::string_view identifier);

}  // namespace tesk
