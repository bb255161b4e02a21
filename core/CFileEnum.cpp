// CFileEnum over the sorted folder listing. The folders on the way down are
// remembered by device and inode, so that not even a mount that shows a
// folder inside itself makes the walk endless.
#include "core/CFileEnum.h"

#include "core/PathText.h"
#include "core/StringConvert.h"
#include "core/internal/FolderListing.h"

#include <sys/stat.h>

#include <algorithm>

namespace tesk {

// Walks a folder tree depth first and gathers the paths whose extension passes the filter list.
// Enumerate seeds a chain of folder identities with the start folder, and EnumerateFolder extends
// it by one on each descent and shortens it on return. Results are appended to those of earlier
// runs until Clear.
struct CFileEnum::TVisited {
  dev_t device;
  ino_t inode;
};

void CFileEnum::AddExtension(std::string extension) { extensions_.push_back(std::move(extension)); }

bool CFileEnum::MatchesExtension(const std::string& extension) const {
  return extensions_.empty() ||
         std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

void CFileEnum::Enumerate(const std::string& folder, bool recursive) {
  struct stat st {};
  // The empty name means the current folder, but stat needs a real name for it.
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return;
  std::vector<TVisited> path{{st.st_dev, st.st_ino}};
  EnumerateFolder(folder, recursive, path);
}

void CFileEnum::EnumerateFolder(const std::string& folder, bool recursive,
                                std::vector<TVisited>& path) {
  std::vector<internal::TFolderEntry> entries;
  if (!internal::ListFolder(folder, entries)) return;
  for (const auto& entry : entries) {
    if (!internal::HasSjisForm(entry.name)) continue;
    if (entry.kind == internal::TEntryKind::Folder) {
      if (!recursive) continue;
      // The chain holds only the folders above this entry: with A and B on it, an A met again
      // inside B is skipped, while a folder reached by two separate branches is listed twice.
      const bool seen = std::any_of(path.begin(), path.end(), [&](const TVisited& v) {
        return v.device == entry.device && v.inode == entry.inode;
      });
      if (seen) continue;
      path.push_back({entry.device, entry.inode});
      EnumerateFolder(folder + entry.name + "/", recursive, path);
      path.pop_back();
    } else if (entry.kind == internal::TEntryKind::File) {
      std::string extension = GetFileExtOf(entry.name);
      // Only the file's extension is lowered, so a filter of ".PNG" matches nothing; the stored
      // path keeps its own case.
      ToLowerInPlace(extension);
      if (MatchesExtension(extension)) files_.push_back(folder + entry.name);
    }
  }
}

std::string CFileEnum::GetFile(std::int32_t index) const {
  if (index < 0 || index >= GetCount()) return {};
  return files_[static_cast<std::size_t>(index)];
}

}  // namespace tesk
