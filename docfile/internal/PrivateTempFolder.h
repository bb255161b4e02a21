// CPrivateTempFolder: a folder of this process's own inside the temporary
// folder (mkdtemp, mode 0700), for the two parts of a container while they
// are written or read. Nobody else can create, replace or read names inside
// it, so fixed names are safe there. The destructor removes the folder with
// whatever it holds, on every way out. User-interface thread only.
#pragma once

#include <string>

namespace tesk::internal {

class CPrivateTempFolder {
public:
  // Makes the folder under GetTempFolder(); IsMade() tells whether it worked.
  CPrivateTempFolder();
  ~CPrivateTempFolder();
  CPrivateTempFolder(const CPrivateTempFolder&) = delete;
  CPrivateTempFolder& operator=(const CPrivateTempFolder&) = delete;

  bool IsMade() const { return !path_.empty(); }
  // The folder, ending in "/"; empty when it could not be made.
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

}  // namespace tesk::internal
