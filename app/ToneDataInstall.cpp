// Installing the tone data.
#include "app/ToneDataInstall.h"

#include "core/PathText.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tesk {

namespace fs = std::filesystem;

// Walks the data folder and recreates its folders and regular files under the settings folder, and
// separately writes the marker file. A failed copy or folder only clears the result, so the
// remaining files still get their chance.
bool InstallToneData(const std::string& programFolder, const std::string& settingsFolder) {
  std::error_code error;
  const fs::path source = fs::path(AddTrailingBackslash(programFolder)) / "data";
  if (!fs::is_directory(fs::symlink_status(source, error))) return false;
  const fs::path target(settingsFolder);

  bool complete = true;
  fs::recursive_directory_iterator it(source, fs::directory_options::none, error);
  if (error) return false;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return false;
    const fs::file_status status = it->symlink_status(error);
    if (error) return false;
    const fs::path destination = target / fs::relative(it->path(), source, error);
    if (error) return false;
    if (fs::is_directory(status)) {
      fs::create_directories(destination, error);
      if (error) complete = false;
    } else if (fs::is_regular_file(status)) {
      // The link itself is examined, so even a dangling link counts as present and is kept.
      if (fs::exists(fs::symlink_status(destination, error))) continue;  // the user's own file stays
      // A file that appears after the test above is not overwritten, but counts as not copied.
      if (!fs::copy_file(it->path(), destination, fs::copy_options::skip_existing, error) || error) {
        complete = false;
      }
    }
  }
  return complete;
}

// An existing marker is emptied; its folder must already exist.
bool WriteInstalledMarker(const std::string& path) {
  std::ofstream marker(path, std::ios::binary | std::ios::trunc);
  return marker.good();
}

}  // namespace tesk
