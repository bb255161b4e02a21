// Backups, side-file names and bytes, the write probe and the save filter.
#include "app/SaveFiles.h"

#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "platform/Clock.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

namespace tesk {
namespace {

// Supplies the steps around a document save: path and stamp building, the backup copy, the write
// probe, and the format list for the save dialog. The path helpers work on text alone, while
// BackupBeforeSave and CheckWriteAccess touch the disk. BackupBeforeSave must run before the
// document is overwritten, as it copies what is at the path now. CanWriteFormat is the shared gate
// that keeps the filter text and the filter index in step.
constexpr std::uint8_t kMsgBackupFailed = 11;  // "バックアップに失敗しました …"
constexpr int kProbeAttempts = 100;

// Null means the system clock; GetLocalTimeNow asks it on each call, so a change takes effect at
// once.
TLocalTimeSource g_localTimeSource = nullptr;

// Padding gives the fields after the year a fixed width, so stamps of four-digit years sort by
// time as text: 7 gives 07, 12 stays 12.
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

TLocalTime GetLocalTimeNow() {
  if (g_localTimeSource != nullptr) return g_localTimeSource();
  const std::time_t now = std::time(nullptr);
  std::tm parts {};
  localtime_r(&now, &parts);
  // The C library counts years from 1900 and months from 0, so January 2024 arrives as 124 and 0.
  return TLocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                    parts.tm_sec};
}

// The caller can pass the returned source back in to restore the former state.
TLocalTimeSource SetLocalTimeSource(TLocalTimeSource source) {
  const TLocalTimeSource previous = g_localTimeSource;
  g_localTimeSource = source;
  return previous;
}

std::string MakeBackupStamp(const TLocalTime& t) {
  return std::to_string(t.year) + TwoDigits(t.month) + TwoDigits(t.day) + "-" + TwoDigits(t.hour) +
         TwoDigits(t.minute) + "-" + TwoDigits(t.second);
}

std::string MakeBackupStamp() { return MakeBackupStamp(GetLocalTimeNow()); }

// A slash would lead out of the document's folder, and a NUL would cut the path short at c_str.
bool IsBareFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Only the file name is searched, so a dot in a folder name does no harm. A name without a dot
// comes back whole, and ".vkp" gives an empty string.
std::string GetBaseNameOf(const std::string& path) {
  const std::string name = GetFileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// For "/a/b.vkp", "bak" and the stamp "20240105-0907-03" this gives
// "/a/bak/b_20240105-0907-03.vkp".
std::string BackupPathOf(const std::string& path, const std::string& backupFolder, const std::string& stamp) {
  return GetFolderOf(path) + backupFolder + "/" + GetBaseNameOf(path) + "_" + stamp + ".vkp";
}

bool BackupBeforeSave(const std::string& path, bool autoBackup, const std::string& backupFolder,
                      platform::TWindowHandle owner) {
  // These two cases return false without a message, so false alone does not mean that a backup
  // failed.
  if (!autoBackup || !IsFileExists(path)) return false;
  bool ok = false;
  // A name that is not bare leaves ok false and so reaches the warning below without touching the
  // disk.
  if (IsBareFolderName(backupFolder)) {
    // An existing folder is simply used; anything else in the way makes the copy fail.
    mkdir((GetFolderOf(path) + backupFolder).c_str(), 0777);
    ok = CopyFileReplacing(path, BackupPathOf(path, backupFolder, MakeBackupStamp()));
  }
  if (!ok) {
    MessageDialog(owner, GetUiMessage(kMsgBackupFailed), platform::msgbox::kIconWarning,
                  platform::msgbox::kButtonsOk);
  }
  return ok;
}

// Only builds the name and creates no folder. "/a/b.vkp" gives "/a/thumb/b.png" with the folder
// "thumb", or "/a/b_t.png" beside the document, where folderName is not looked at.
std::string ThumbnailSidePathOf(const std::string& path, bool inFolder, const std::string& folderName) {
  const std::string folder = GetFolderOf(path);
  const std::string name = GetBaseNameOf(path);
  if (!inFolder) return folder + name + "_t.png";
  if (!IsBareFolderName(folderName)) return std::string();
  return folder + folderName + "/" + name + ".png";
}

std::string TextSidePathOf(const std::string& path) { return GetFolderOf(path) + GetBaseNameOf(path) + "_t.txt"; }

// The objects {"A", "", "B"} and {} give "A\nB\n\n\n". Objects without text still add line feeds,
// so callers have to test found and not whether the result is empty.
std::string MakeTextSideFile(const std::vector<std::vector<std::string>>& objects, bool& found) {
  found = false;
  std::string text;
  for (const auto& lines : objects) {
    for (const std::string& line : lines) {
      if (line.empty()) continue;
      text += line;
      text += '\n';
      found = true;
    }
    text += '\n';
  }
  return text;
}

// With thumbWidth 200, a 120 by 80 canvas gives 120 and a 400 by 300 one gives 200.
int ThumbnailSquareSide(int thumbWidth, int canvasWidth, int canvasHeight) {
  return std::max(1, std::min(thumbWidth, std::max(canvasWidth, canvasHeight)));
}

bool IsNetworkPath(const std::string& path) { return path.size() >= 2 && path[0] == '/' && path[1] == '/'; }

bool CheckWriteAccess(const std::string& path) {
  // True here means only that nothing was probed, not that the folder can be written.
  if (!IsNetworkPath(path)) return true;
  const CWaitCursor wait;
  std::uint32_t stamp = platform::TickMs();
  // Created exclusively: a file of another user that bears the name is never
  // truncated or deleted; the next number is tried instead.
  for (int attempt = 0; attempt < kProbeAttempts; ++attempt, ++stamp) {
    const std::string probe = GetFolderOf(path) + std::to_string(stamp) + ".tmp";
    // O_EXCL makes open fail with EEXIST when the name is taken, even by a symbolic link.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      unlink(probe.c_str());
      return true;
    }
    // Only a taken name is worth another try; an error such as a missing permission would meet the
    // next number too.
    if (errno != EEXIST) return false;
  }
  return false;
}

// "/a/b.vkp" gives "/a", and "/b.vkp" keeps "/".
std::string FolderShownOf(const std::string& path) {
  std::string folder = GetFolderOf(path);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

namespace {

// The save dialog's formats in its order: the name shown and the patterns.
struct TSaveFormat {
  const char* name;  // UTF-8
  const char* ext;   // the pattern's extension; the alias below selects it too
  const char* alias;
};
// The row order sets both the dialog's order and the index that SaveFilterIndexOf counts.
constexpr std::array<TSaveFormat, 7> kSaveFormats{{
    {"ケストラウィンドZEL", ".vkp", nullptr},
    {"PSD", ".psd", nullptr},
    {"PNG", ".png", nullptr},
    {"BMP", ".bmp", nullptr},
    {"TARGA", ".tga", nullptr},
    {"JPEG", ".jpg", ".jpeg"},
    {"TIFF", ".tif", ".tiff"},
}};

// Holds ".vkl" too, which has no row above: it can be written but is not offered in the dialog.
constexpr std::array<const char*, 10> kWrittenExts{".vkp", ".vkl", ".psd", ".png", ".bmp",
                                                  ".tif", ".tiff", ".jpg", ".jpeg", ".tga"};

// The alias is tested for null first, because comparing a string with a null pointer is undefined.
// The comparison is exact, so ext has to be lower-cased already.
bool IsFormatOf(const TSaveFormat& format, const std::string& ext) {
  return ext == format.ext || (format.alias != nullptr && ext == format.alias);
}

}  // namespace

bool IsWrittenExt(const std::string& ext) {
  return std::any_of(kWrittenExts.begin(), kWrittenExts.end(), [&](const char* e) { return ext == e; });
}

bool CanWriteFormat(const std::string& ext, const TDocumentWriters& writers) {
  // PSD needs its options dialog and its writer, which the program installs.
  if (ext == ".psd") return writers.ShowPsdOptions && writers.WritePsdFile;
  // ".psd" is in this list as well, so it has to be decided before this line.
  return IsWrittenExt(ext);
}

// A known extension shows its dialog name, so ".jpeg" becomes JPEG; an unknown one such as ".gif"
// shows as gif.
std::string FormatNotWrittenMessage(const std::string& ext) {
  std::string name = ext.size() > 1 ? ext.substr(1) : ext;
  for (const TSaveFormat& format : kSaveFormats) {
    if (IsFormatOf(format, ext)) name = format.name;
  }
  return platform::Utf8ToSjis(name + " 形式での保存にはまだ対応していません");
}

std::string PsdTooLargeMessage() {
  return platform::Utf8ToSjis("PSD 形式で保存できるのは幅と高さが " + std::to_string(kMaxPsdSide) +
                              " ピクセルまでの画像です");
}

std::string GetSaveFilter(const TDocumentWriters& writers) {
  std::string filter;
  for (const TSaveFormat& format : kSaveFormats) {
    if (!CanWriteFormat(format.ext, writers)) continue;
    const std::string pattern = std::string("*") + format.ext;
    if (!filter.empty()) filter += "|";
    // Each format adds a label and a pattern, as in "PNG (*.png)|*.png". The alias is not part of
    // the pattern.
    filter += std::string(format.name) + " (" + pattern + ")|" + pattern;
  }
  return platform::Utf8ToSjis(filter);
}

bool IsNativeDocumentExt(const std::string& ext) { return ext == ".vkp" || ext == ".vkl"; }

// Skips the same formats as GetSaveFilter, so the index fits the filter shown: ".png" is 3 with
// the PSD writer installed and 2 without it.
int SaveFilterIndexOf(const std::string& ext, const TDocumentWriters& writers) {
  int index = 0;
  for (const TSaveFormat& format : kSaveFormats) {
    if (!CanWriteFormat(format.ext, writers)) continue;
    ++index;
    if (IsFormatOf(format, ext)) return index;
  }
  return 1;
}

}  // namespace tesk
