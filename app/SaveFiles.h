// What a save does beside writing the document: the write probe of a network
// folder, the backup of the previous native file, the names and bytes of the
// side files, and the save dialog's filter. Paths are UTF-8 with "/"; folder
// names from the settings are bare names inside the document's folder.
// No Qt. User-interface thread only.
#pragma once

#include "app/DocumentWriters.h"
#include "image/ImageTypes.h"
#include "platform/CUiServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

// Local broken-down time, as the backup stamp reads it.
struct TLocalTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;  // 0 to 23
  int minute = 0;
  int second = 0;
};

// The local time now, or what the source a test installed answers.
TLocalTime GetLocalTimeNow();
using TLocalTimeSource = TLocalTime (*)();
// Returns the source in force before (nullptr for the system's local time).
TLocalTimeSource SetLocalTimeSource(TLocalTimeSource source);

// "20240105-0907-03" for 5 January 2024, 09:07:03.
std::string MakeBackupStamp(const TLocalTime& time);
std::string MakeBackupStamp();

// A name from the settings that may be used as one folder inside the
// document's folder: not empty, no "/", no NUL, not "." or "..".
bool IsBareFolderName(const std::string& name);

// The file name of path without its last extension ("a.b.vkp" gives "a.b").
std::string GetBaseNameOf(const std::string& path);

// folder + backupFolder + "/" + base + "_" + stamp + ".vkp".
std::string BackupPathOf(const std::string& path, const std::string& backupFolder, const std::string& stamp);

// With autoBackup on and something at path: the file copied into the backup
// folder (made when missing, one level) under the stamped name, replacing a
// backup of the same second. False when off, when there is nothing to keep,
// or when the copy failed, after message 11 over owner (a folder name that is
// not a bare name fails that way too).
bool BackupBeforeSave(const std::string& path, bool autoBackup, const std::string& backupFolder,
                      platform::TWindowHandle owner);

// The thumbnail side file: in the thumbnail folder beside the document, or
// beside it with "_t.png"; empty when the folder name is not a bare name.
std::string ThumbnailSidePathOf(const std::string& path, bool inFolder, const std::string& folderName);
// folder + name + "_t.txt".
std::string TextSidePathOf(const std::string& path);

// The side file's bytes from the text objects' lines in document order:
// every non-empty line and a line feed, then one line feed after each object.
// found tells whether any non-empty line was met.
std::string MakeTextSideFile(const std::vector<std::vector<std::string>>& objects, bool& found);

// The side of the square the thumbnail fits in: thumbWidth, lowered to the
// canvas's longer side (at least 1).
int ThumbnailSquareSide(int thumbWidth, int canvasWidth, int canvasHeight);

// A path on a network share: two separators at the start.
bool IsNetworkPath(const std::string& path);
// The write probe: passes at once for other paths; in a network folder a new
// file named by the millisecond clock with ".tmp" is created (never one that
// exists: the next number is tried) and deleted. False when none can be made.
bool CheckWriteAccess(const std::string& path);
// The folder part of path as messages show it: without its trailing "/",
// except for the root.
std::string FolderShownOf(const std::string& path);

// Every lower-cased extension (with its dot) that a branch of the save writes.
bool IsWrittenExt(const std::string& ext);
// Whether the writer of that format is there: the one place that decides
// which formats the save dialog offers and which a save refuses at once.
bool CanWriteFormat(const std::string& ext, const TDocumentWriters& writers);
// What a save of a format without its writer tells the user (engine text).
std::string FormatNotWrittenMessage(const std::string& ext);

// Why a document with a side past kMaxPsdSide is not saved as PSD (engine text).
std::string PsdTooLargeMessage();

// The save dialog: its filter (engine text) of the formats that can be
// written, and the filter index (from 1) among them for the lower-cased
// extension of the document's name (1 for one not offered).
std::string GetSaveFilter(const TDocumentWriters& writers);
int SaveFilterIndexOf(const std::string& ext, const TDocumentWriters& writers);

// The formats that hold the document as it is (lower-cased extension with
// its dot); a save to any other is an export of a flattened or reduced copy.
bool IsNativeDocumentExt(const std::string& ext);

}  // namespace tesk
