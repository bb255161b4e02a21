// The libraries this build of the program uses, for the about box: each
// with the version it runs with (read from the library itself where it can
// tell, else the version it was built against), its address and licence.
#pragma once

#include <string>
#include <vector>

namespace tesk {

struct TLibraryInfo {
  std::string name;
  std::string version;
  std::string address;
  std::string licence;
};

std::vector<TLibraryInfo> GetLibraryVersions();

// One line per library: "name version - address (licence)".
std::string FormatLibraryLine(const TLibraryInfo& library);

}  // namespace tesk
