/*
 * Compares each pair of actions in the global shortcut table once and writes a text line for those
 * with equal key and Shift flag.
 */
#include "settings/ShortcutConflicts.h"

#include "settings/ShortcutActions.h"
#include "settings/ShortcutKeys.h"
#include "settings/ShortcutTable.h"

namespace tesk {

void ReportShortcutConflicts(std::vector<std::string>* lines) {
  const ShortcutTable& table = GlobalShortcuts();
  for (int a = 0; a < kShortcutActionCount; ++a) {
    if (table.vkey[a] == 0) continue;  // no key conflicts with nothing
    // Starting at a + 1 leaves out self-matches and mirrored pairs; three actions on one key give
    // three lines.
    for (int b = a + 1; b < kShortcutActionCount; ++b) {
      if (table.vkey[b] != table.vkey[a] || table.shift[b] != table.shift[a]) continue;
      const auto high = static_cast<std::int8_t>(b);
      lines->push_back(ShortcutKeyName(high) + " / " + ActionNameJapanese(high) + ", " +
                       ActionNameJapanese(static_cast<std::int8_t>(a)));
    }
  }
}

}  // namespace tesk
