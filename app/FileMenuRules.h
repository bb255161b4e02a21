// Which items of the File menu are enabled and what the recent lists show,
// worked out from what the menu sees each time it opens. Pure, so that the
// rules are one table to test; the main window gathers the inputs and sets
// the items.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

struct TFileMenuInput {
  bool hasDocument = false;
  bool progressShown = false;     // an operation is running
  bool pendingTransform = false;  // the view holds a selection transform not yet applied
  bool untitled = false;          // the document was never saved
  bool writableName = false;      // its name's extension is one the program writes
  bool clipboardImage = false;    // the clipboard offers an image
  int recentFiles = 0;
  int recentFolders = 0;
};

struct TFileMenuState {
  bool newFromClipboard = false;
  bool save = false;
  bool saveAs = false;
  bool saveAsFolder = false;
  bool close = false;
  bool rasterNew = false;
  bool rasterCopy = false;
  bool print = false;
  bool recentFiles = false;
  bool recentFolders = false;

  bool operator==(const TFileMenuState&) const = default;
};

TFileMenuState ComputeFileMenu(const TFileMenuInput& in);

// The caption of recent file index (0 .. 15): "&1  " .. "&9  ", "&0  ",
// "&q  " .. "&y  ", then the path; "" outside the range.
std::string RecentFileCaption(int index, const std::string& path);
// The caption of recent folder index: "&" + (index + 1) + two blanks + folder.
std::string RecentFolderCaption(int index, const std::string& folder);

}  // namespace tesk
