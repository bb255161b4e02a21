// The pattern menu's commands on disk: import, rename, move and delete. Every
// step on the user's files is checked; side files are a cache, so a side file
// that cannot be carried along is dropped and made anew by the next listing.
#include "library/CPatternLibrary.h"

#include "core/FileUtil.h"
#include "core/PathText.h"
#include "library/PatternFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesk {
namespace {

TPatternCommand Done() { return {TPatternCommandResult::kDone, {}}; }
TPatternCommand Refused(TPatternCommandResult result) { return {result, {}}; }
TPatternCommand DiskFailed(int error) { return {TPatternCommandResult::kDiskFailed, std::strerror(error)}; }

bool IsPatternGroup(std::int32_t group) { return group >= 0 && group < kPatternGroupCount; }

// A group folder that leads out of the library through a link takes no writes.
TPatternCommand Outside() {
  return {TPatternCommandResult::kDiskFailed, "パターンフォルダの外を指すリンクには書き込みません"};
}

// True when an entry of the name is there, a link that points nowhere included.
bool IsEntryThere(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Renames without ever replacing an existing entry at to; errno on failure.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: test, then rename.
  if (IsFileExists(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// A move that may cross file systems: a copy that is complete before the
// source goes, so a failure at any step leaves the source where it was.
bool MoveNoReplace(const std::string& from, const std::string& to) {
  if (RenameNoReplace(from, to)) return true;
  if (errno != EXDEV) return false;
  if (!CopyFileReplacing(from, to)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  if (::unlink(from.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(to.c_str());
  errno = error;
  return false;
}

}  // namespace

TPatternCommand CPatternLibrary::ImportPatternFile(std::int32_t group, const CImage32& image,
                                                   const std::string& path) {
  if (!IsPatternGroup(group)) return Refused(TPatternCommandResult::kNothing);
  const std::string name = GetFileNameOf(path);
  if (!IsPlainFileName(name)) return Refused(TPatternCommandResult::kBadName);
  // A file the listing would not show would vanish from the list and block its name.
  if (!IsPatternFileExtension(GetFileExtOf(name))) return Refused(TPatternCommandResult::kNotAPattern);
  const std::string folder = GetPatternFolder(group);
  const std::string target = folder + name;
  // A link of the name, also one to nowhere, is taken: the copy would go where it points.
  if (IsEntryThere(target)) return Refused(TPatternCommandResult::kNameTaken);
  if (!IsLibraryFolder(folder)) return Outside();
  errno = 0;
  if (!CopyFileReplacing(path, target)) return DiskFailed(errno != 0 ? errno : EIO);

  CTextureInfo& entry = Patterns.emplace_back();
  entry.FileName = name;
  entry.FilePath = target;
  const std::string thumb = WritableSidePath(folder, "thumb/", name);
  const std::string loop = WritableSidePath(folder, "loop/", name);
  if (thumb.empty()) {
    DrawPatternThumbnail(image, entry.Thumbnail);
  } else {
    WritePatternThumbnail(image, entry.Thumbnail, thumb);
  }
  if (loop.empty()) {
    DrawPatternLoopImage(image, entry.LoopImage);
  } else {
    WritePatternLoopImage(image, entry.LoopImage, loop);
  }
  MakeSmallImages(entry);
  ReadToneHeader(entry, path);
  Selected = static_cast<int>(Patterns.size()) - 1;
  return Done();
}

TPatternCommand CPatternLibrary::RenamePattern(std::int32_t group, int index, const std::string& newName) {
  if (!IsPatternGroup(group) || index < 0 || index >= static_cast<int>(Patterns.size())) {
    return Refused(TPatternCommandResult::kNothing);
  }
  if (!IsPlainFileName(newName)) return Refused(TPatternCommandResult::kBadName);
  const CTextureInfo& entry = Patterns[static_cast<std::size_t>(index)];
  const std::string oldName = entry.FileName;
  const std::string from = entry.FilePath;
  // The extension stays: the kind of the pattern file is not the user's to change here.
  const std::string name = newName + GetFileExtOf(oldName);
  const std::string to = GetFolderOf(from) + name;
  if (IsEntryThere(to)) return Refused(TPatternCommandResult::kNameTaken);
  if (!IsLibraryFolder(GetFolderOf(from))) return Outside();
  if (!RenameNoReplace(from, to)) return DiskFailed(errno);

  const std::string folder = GetPatternFolder(group);
  for (const char* side : {"thumb/", "loop/"}) {
    const std::string oldSide = WritableSidePath(folder, side, oldName);
    const std::string newSide = WritableSidePath(folder, side, name);
    if (oldSide.empty() || newSide.empty()) continue;  // not the library's to change
    // A stale picture left under the new name would stand for this pattern.
    ::unlink(newSide.c_str());
    if (IsFileExists(oldSide) && std::rename(oldSide.c_str(), newSide.c_str()) != 0) ::unlink(oldSide.c_str());
  }
  RescanPatternGroup(group);
  return Done();
}

TPatternCommand CPatternLibrary::MovePatternToGroup(std::int32_t group, int index, std::int32_t target) {
  if (!IsPatternGroup(group) || !IsPatternGroup(target) || target == group || index < 0 ||
      index >= static_cast<int>(Patterns.size())) {
    return Refused(TPatternCommandResult::kNothing);
  }
  const CTextureInfo& entry = Patterns[static_cast<std::size_t>(index)];
  const std::string name = entry.FileName;
  const std::string from = entry.FilePath;
  const std::string targetFolder = GetPatternFolder(target);
  const std::string to = targetFolder + name;
  if (IsEntryThere(to)) return Refused(TPatternCommandResult::kNameTaken);
  if (!IsLibraryFolder(GetFolderOf(from)) || !IsLibraryFolder(targetFolder)) return Outside();
  if (!MoveNoReplace(from, to)) return DiskFailed(errno);
  // The side files are not carried along; stale ones in the target would be
  // taken for this pattern, so the next listing there makes them anew.
  RemoveSideFiles(GetFolderOf(from), name);
  RemoveSideFiles(targetFolder, name);
  RescanPatternGroup(group);
  return Done();
}

TPatternCommand CPatternLibrary::DeletePattern(std::int32_t group, int index) {
  if (!IsPatternGroup(group) || index < 0 || index >= static_cast<int>(Patterns.size())) {
    return Refused(TPatternCommandResult::kNothing);
  }
  const std::string path = Patterns[static_cast<std::size_t>(index)].FilePath;
  if (!IsLibraryFolder(GetFolderOf(path))) return Outside();
  // Only a file the user has not removed already keeps its entry on failure.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return DiskFailed(errno);
  Patterns.erase(Patterns.begin() + index);
  RemoveSideFiles(GetPatternFolder(group), GetFileNameOf(path));
  const int count = static_cast<int>(Patterns.size());
  // The entry that followed takes the place; past the end, the first one.
  if (count <= index) {
    Selected = count > 0 ? 0 : -1;
  } else {
    Selected = index;
  }
  return Done();
}

}  // namespace tesk
