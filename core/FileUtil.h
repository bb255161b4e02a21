// Path tests (size, exists, is a folder), the temporary folder, and the one
// way every user file is written: into a temporary file beside it, then
// renamed over it, so that a failed write leaves the old file as it was.
// Paths are this system's (UTF-8, "/"). User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

// The size of a regular file (a link to one counts); 0 for anything else and
// when the path does not exist. 64 bits: nothing is truncated.
std::uint64_t FileSizeOf(const std::string& path);

// True when the path names an entry, files and folders alike (a link counts
// as what it points to). The one existence test of the program: the path is
// taken as it is, so "*" and "?" are plain characters of a name, never
// patterns that another file could answer for.
bool IsFileExists(const std::string& path);
// The same test, true only for a folder.
bool IsFolderExists(const std::string& path);

// The entry's real path (links and "." or ".." parts resolved), so that one
// file reached two ways is one document with one lock; the path as given
// when it names nothing.
std::string GetCanonicalPath(const std::string& path);

// $TMPDIR when set, else /tmp, ending in "/".
std::string GetTempFolder();

// Replaces the file's content with bytes: they go to a new file in the same
// folder, which is flushed to disk and then renamed over the old one (whose
// permission bits it takes); a link is replaced at its target. False, with
// the old file untouched and no temporary left, when any step fails, and
// at once for a file that is not writable: one without its owner's write
// bit (also for root) or that access() says this user may not write.
bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

// The same replacing write for writers that stream their bytes: Begin
// creates the new file beside the target and gives its descriptor (-1 when
// the target is not a regular file, is not writable or nothing can be
// created); End, with that descriptor still open, flushes it to disk, closes
// it and renames it over the target when ok is true, and otherwise, or when
// a step fails, deletes it and leaves the target untouched.
struct TReplacingWrite {
  std::string target;
  std::string temporary;
  bool exists = false;
  unsigned mode = 0;
};
int BeginReplacingWrite(const std::string& path, TReplacingWrite& write);
bool EndReplacingWrite(int fd, const TReplacingWrite& write, bool ok);

// Copies a regular file of any size the same way, in pieces (holes stay
// holes). False when the source cannot be read in full or the copy cannot be
// written.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// A free name beside a damaged file, to keep its bytes under: "<file>.bad",
// then "<file>.bad2" and on; empty when a thousand are taken.
std::string FreeAsideName(const std::string& path);

// Deletes what replacing writes cut short by a kill left in the folder (not
// in its subfolders): regular files of this user named as those writes name
// their temporaries, "." target "." pid "-" count "-" nanoseconds ".tmp",
// whose process is gone or started after the file was last written (so its
// pid was given out again). Anything else stays. Gives how many went.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace tesk
