/*
 * Turns a snapshot of the document, clipboard and recent lists into File menu states, and builds
 * the captions of the recent entries.
 */
#include "app/FileMenuRules.h"

namespace tesk {

TFileMenuState ComputeFileMenu(const TFileMenuInput& in) {
  TFileMenuState s;
  s.newFromClipboard = in.clipboardImage;
  if (in.hasDocument && !in.progressShown) {
    // A name the program cannot write back goes out only through Save As.
    const bool other = !in.pendingTransform;
    const bool save = other && (in.untitled || in.writableName);
    s.save = save;
    s.saveAs = s.saveAsFolder = s.close = s.rasterNew = s.rasterCopy = s.print = other;
  }
  s.recentFiles = in.recentFiles > 0;
  s.recentFolders = in.recentFolders > 0;
  // Has to follow the document block, which may just have switched this item on.
  if (in.recentFolders <= 0) s.saveAsFolder = false;
  return s;
}

std::string RecentFileCaption(int index, const std::string& path) {
  static constexpr char kKeys[] = "1234567890qwerty";
  // The range matches the 16 keys: index 9 gives "0", 10 gives "q", 15 gives "y".
  if (index < 0 || index >= 16) return {};
  return std::string("&") + kKeys[index] + "  " + path;
}

std::string RecentFolderCaption(int index, const std::string& folder) {
  return "&" + std::to_string(index + 1) + "  " + folder;
}

}  // namespace tesk
