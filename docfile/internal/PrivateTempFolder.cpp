// The private folder: made by mkdtemp, emptied and removed without following links.
#include "docfile/internal/PrivateTempFolder.h"

#include "core/FileUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tesk::internal {

CPrivateTempFolder::CPrivateTempFolder() {
  std::string pattern = GetTempFolder() + "kestrawind-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
}

CPrivateTempFolder::~CPrivateTempFolder() {
  if (path_.empty()) return;
  // Only this process writes here, and only plain files.
  if (DIR* dir = opendir(path_.c_str())) {
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        names.emplace_back(entry->d_name);
      }
    }
    closedir(dir);
    for (const std::string& name : names) unlink((path_ + name).c_str());
  }
  rmdir(path_.c_str());
}

}  // namespace tesk::internal
