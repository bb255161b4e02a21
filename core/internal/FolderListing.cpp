// Folder listing over opendir/readdir and fstatat.
#include "core/internal/FolderListing.h"

#include "platform/TextConvert.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace tesk::internal {
namespace {

// st: the entry itself, not what a link points to.
TEntryKind KindOf(int folderFd, const char* name, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return TEntryKind::Folder;
  if (S_ISREG(st.st_mode)) return TEntryKind::File;
  if (!S_ISLNK(st.st_mode)) return TEntryKind::Other;
  struct stat target {};
  // With flags 0 fstatat follows the link, so target describes what it points to; a dangling link
  // fails here and counts as Other.
  if (fstatat(folderFd, name, &target, 0) != 0) return TEntryKind::Other;
  if (S_ISDIR(target.st_mode)) return TEntryKind::FolderLink;
  if (S_ISREG(target.st_mode)) return TEntryKind::File;
  return TEntryKind::Other;
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<TFolderEntry>& entries) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  // The descriptor belongs to dir and is closed by closedir, so it must not be closed separately.
  const int fd = dirfd(dir);
  // Cleared only after the folder has opened, so a failed open leaves the caller's list as it was.
  entries.clear();
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Without AT_SYMLINK_NOFOLLOW a link would be reported as its target and KindOf could not tell
    // FolderLink from Folder. For a link, device and inode are therefore the link's own.
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    TFolderEntry entry;
    entry.name = name;
    entry.kind = KindOf(fd, e->d_name, st);
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
  return true;
}

bool HasSjisForm(const std::string& name) { return platform::PathToSjis(name).has_value(); }

}  // namespace tesk::internal
