// CFolderEnum: the sub-folders directly inside a folder, in name order; links
// to folders and names without a Shift_JIS form are left out.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class CFolderEnum {
public:
  CFolderEnum() = default;

  // Appends folder + name, without a trailing "/", for each sub-folder of
  // folder (a path ending in "/"); not recursive.
  void Enumerate(const std::string& folder);

  std::int32_t GetCount() const { return static_cast<std::int32_t>(folders_.size()); }
  // A copy of the path at index, or "" outside 0 .. count - 1.
  std::string GetFolder(std::int32_t index) const;

private:
  std::vector<std::string> folders_;
};

}  // namespace tesk
