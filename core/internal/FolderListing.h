// One folder's entries as the enumerators see them: sorted by name (byte
// order) so that every run lists the same order, "." and ".." left out, each
// entry's kind taken without following a link to a folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::internal {

enum class TEntryKind : std::uint8_t {
  File,        // a regular file, or a link to one
  Folder,      // a folder itself, never a link to one
  FolderLink,  // a link to a folder: never descended into
  Other,       // devices, pipes, sockets, dangling links
};

struct TFolderEntry {
  std::string name;
  TEntryKind kind = TEntryKind::Other;
  dev_t device = 0;  // of the folder, for telling loops through mounts
  ino_t inode = 0;
};

// The entries of folder ("" is the current folder); false when it cannot be
// opened. Entries that vanish while the listing is taken are left out.
bool ListFolder(const std::string& folder, std::vector<TFolderEntry>& entries);

// True when the name has a Shift_JIS form, so it can be shown and stored as
// engine text; a name that has none is left out of listings.
bool HasSjisForm(const std::string& name);

}  // namespace tesk::internal
