// CFileEnum: the files of a folder, optionally through its sub-folders, whose
// lower-cased extension passes a filter list. Each folder is listed in name
// order, depth first; links to folders are never followed, and names that
// have no Shift_JIS form (they could not be shown or stored) are left out.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class CFileEnum {
public:
  CFileEnum() = default;

  // Extensions with their dot, lower case (".png"), compared byte for byte.
  void AddExtension(std::string extension);
  // True for an empty filter list, else when an entry equals the text.
  bool MatchesExtension(const std::string& extension) const;

  // Appends the regular files of folder (a path ending in "/"; "" is the
  // current folder) as folder + name; recursive descends into sub-folders
  // at once, so their files stand before the later entries of the outer one.
  // A folder that cannot be listed adds nothing.
  void Enumerate(const std::string& folder, bool recursive);

  std::int32_t GetCount() const { return static_cast<std::int32_t>(files_.size()); }
  // A copy of the path at index, or "" outside 0 .. count - 1.
  std::string GetFile(std::int32_t index) const;
  // Empties the found list; the filter list stays.
  void Clear() { files_.clear(); }

private:
  struct TVisited;
  void EnumerateFolder(const std::string& folder, bool recursive, std::vector<TVisited>& path);

  std::vector<std::string> files_;
  std::vector<std::string> extensions_;
};

}  // namespace tesk
