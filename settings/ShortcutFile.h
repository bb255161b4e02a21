// shortcut.xml: the shortcut table's stored form. Each action is named by its
// identifier, never by its index, so the file survives a change of order.
#pragma once

#include "settings/ShortcutTable.h"

#include <cstdint>
#include <string>

namespace tesk {

// A file written from the table is about 3 KB; anything past this is not a
// shortcut file and is left alone rather than parsed.
inline constexpr std::uint64_t kMaxShortcutFileBytes = 1 << 20;

// Writes one "Data" element for each action that has a key, in action order,
// through a replacing write: false, with the previous file untouched, when
// the file cannot be written.
bool SaveShortcuts(const ShortcutTable& table, const std::string& path);

// Replaces the whole table with the file's entries. False, with the table
// untouched, when there is no file or it cannot be read, is too large or is
// not well-formed XML. Entries whose "vkey" is no whole decimal number, and
// identifiers that name no action, are skipped; a later entry for the same
// action wins.
bool LoadShortcuts(ShortcutTable& table, const std::string& path);

// The global table at start-up and shut-down. A shortcut.xml that is there
// but cannot be read is still the user's: closing does not write the
// built-in keys over it. Only when the shortcuts were changed since is the
// file written anew, and the unreadable one is first kept as
// shortcut.xml.bad.
void LoadGlobalShortcuts(const std::string& path);
bool SaveGlobalShortcuts(const std::string& path);

}  // namespace tesk
