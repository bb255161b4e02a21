// CPatternLibrary: the pattern library on disk and the pattern list of the
// group shown. Six writable groups under "pattern/" ("--", "A" .. "E"),
// each with "thumb/" and "loop/" side folders, and read-only screentone
// groups, one per sub-folder of "tone/". Side files are a cache: made only
// when missing, otherwise used as they stand. The brush window owns the one
// instance. User-interface thread only.
#pragma once

#include "library/CTextureInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

inline constexpr int kPatternGroupCount = 6;
// The group list and tree hold at most this many entries: six pattern
// groups and at most 244 tone groups.
inline constexpr int kMaxPatternGroupEntries = 250;

// The small images of an entry, from its thumbnail and repeat image.
void MakeSmallImages(CTextureInfo& entry);

// How a command that changes the library on disk ended. Nothing of the
// user's is lost by one that fails: the disk and the list stay as they were.
enum class TPatternCommandResult : std::uint8_t {
  kDone,
  kNothing,       // no such entry, a tone group or the group itself: nothing to do
  kNameTaken,     // a file or folder of the name exists at the target
  kBadName,       // not a plain name inside the library folder
  kNotAPattern,   // an extension the group listing does not show
  kDiskFailed,    // the copy, rename, move or delete failed (error gives why)
};
struct TPatternCommand {
  TPatternCommandResult result = TPatternCommandResult::kNothing;
  std::string error;  // why kDiskFailed: the system's reason, or a link out of the library (UTF-8)
};

// A name that stays inside the folder it is joined to: not empty, not "."
// or "..", no "/" or "\\" and no control byte. File-system bytes.
bool IsPlainFileName(const std::string& name);
// One of the extensions a pattern group lists (any case).
bool IsPatternFileExtension(const std::string& extension);

class CPatternLibrary {
public:
  // settingsFolder ends with "/".
  explicit CPatternLibrary(std::string settingsFolder);

  // Groups 0 .. 5: "pattern/--/", "pattern/A/" .. "pattern/E/"; 6 and up the
  // tone sub-folder of that group entry; below 0 the settings folder. An
  // unknown tone group gives "" (nothing to list).
  std::string GetPatternFolder(std::int32_t group) const;
  std::string GetToneFolder() const { return settingsFolder_ + "tone/"; }

  // The group texts from the labels (empty: "--", "A" .. "E") and the
  // sub-folders of "tone/" in listing order, at most 250 entries in all.
  // Returns current when it is still an entry, else -1.
  std::int32_t RebuildGroups(const std::array<std::string, kPatternGroupCount>& labels, std::int32_t current);
  // Shown texts (engine text) and the tone folders' own names (file-system bytes).
  const std::vector<std::string>& GroupTexts() const { return groupTexts_; }
  std::int32_t GroupCount() const { return static_cast<std::int32_t>(groupTexts_.size()); }

  // Re-lists a group into Patterns: tone groups (6 and up) by
  // ScanToneFolder, others by ScanPatternFolder. Selects entry 0, or none
  // for an empty group.
  void RescanPatternGroup(std::int32_t group);
  void ScanPatternFolder(std::int32_t group);
  void ScanToneFolder(std::int32_t group);

  // The commands of the pattern menu on the list of group (0 .. 5; the list
  // is the group's). Import copies the file at path (image: its picture)
  // into the group, writes its side files, appends its entry and selects
  // it. Rename gives entry index the name newName + its old extension
  // (newName in file-system bytes), move puts it into group target; both
  // carry or drop the side files and list the group again. Delete removes
  // the file, its side files and its entry.
  TPatternCommand ImportPatternFile(std::int32_t group, const CImage32& image, const std::string& path);
  TPatternCommand RenamePattern(std::int32_t group, int index, const std::string& newName);
  TPatternCommand MovePatternToGroup(std::int32_t group, int index, std::int32_t target);
  TPatternCommand DeletePattern(std::int32_t group, int index);

  // Opens a group's folder with the desktop's file manager (never through
  // a command line); the answer is not reported.
  void OpenGroupFolder(std::int32_t group) const;

  std::vector<CTextureInfo> Patterns;
  std::int32_t Selected = -1;

private:
  // ToneName and ToneImage of a ".tq2" entry from the header of the file at path.
  static void ReadToneHeader(CTextureInfo& entry, const std::string& path);

  // The library's writes stay in it. A folder it writes into or removes from
  // (a group's, or a side folder of one) must, with its links resolved, lie
  // inside "pattern/" resolved the same way; a side folder that does not is
  // neither read nor written, and its pictures are drawn in memory.
  bool IsLibraryFolder(const std::string& folder) const;
  // A side file of the group folder's side folder ("thumb/" or "loop/") that
  // the library may write or remove: the folder is the library's and the
  // entry of that name is no link. Empty when it may not.
  std::string WritableSidePath(const std::string& folder, const char* side, const std::string& fileName) const;
  // Removes the pattern's side files where the library may.
  void RemoveSideFiles(const std::string& folder, const std::string& fileName) const;

  std::string settingsFolder_;
  std::vector<std::string> groupTexts_{"--", "A", "B", "C", "D", "E"};
  std::vector<std::string> toneFolders_;  // of groups 6 and up, in order
};

}  // namespace tesk
