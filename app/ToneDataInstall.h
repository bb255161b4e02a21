// The tone data (screentones, brushes, palettes shipped in the program's
// "data" folder) copied into the settings folder on the user's request.
#pragma once

#include <string>

namespace tesk {

// Copies everything under programFolder/data into settingsFolder, keeping
// the folder structure. A file the user already has is never replaced, and
// symbolic links are not followed out of the data folder. True when every
// file that was missing has been copied; false when the data folder is
// missing or a copy failed (what was copied stays).
bool InstallToneData(const std::string& programFolder, const std::string& settingsFolder);

// Creates the empty marker whose presence stops the installation question
// for good. False when it could not be written.
bool WriteInstalledMarker(const std::string& path);

}  // namespace tesk
