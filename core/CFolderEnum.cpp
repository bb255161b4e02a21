// CFolderEnum over the sorted folder listing.
#include "core/CFolderEnum.h"

#include "core/internal/FolderListing.h"

namespace tesk {

// Lists one folder per call and keeps the paths of its sub-folders for GetFolder to hand out by
// index. A failed listing adds nothing, and further calls add to the paths already held.
void CFolderEnum::Enumerate(const std::string& folder) {
  std::vector<internal::TFolderEntry> entries;
  if (!internal::ListFolder(folder, entries)) return;
  for (const auto& entry : entries) {
    if (entry.kind == internal::TEntryKind::Folder && internal::HasSjisForm(entry.name)) {
      folders_.push_back(folder + entry.name);
    }
  }
}

std::string CFolderEnum::GetFolder(std::int32_t index) const {
  if (index < 0 || index >= GetCount()) return {};
  return folders_[static_cast<std::size_t>(index)];
}

}  // namespace tesk
