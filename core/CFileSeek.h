// CFileSeek: a file opened for reading or writing bytes, with its own byte
// position and sticky error flags that a reader or writer checks once at the
// end of a run. Only regular files open. User-interface thread only.
#pragma once

#include "core/FileUtil.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tesk {

class CFileSeek {
public:
  // No file; both flags set.
  CFileSeek() = default;
  ~CFileSeek();
  CFileSeek(const CFileSeek&) = delete;
  CFileSeek& operator=(const CFileSeek&) = delete;

  // Closes the file; the position becomes 0. Data that a write stream could
  // not flush at the close set the write flag, so it is never lost unseen.
  void Close();
  // Close, then open for reading (no text translation) at byte 0; success
  // clears the read flag. A failed open leaves the flags as they were.
  bool OpenRead(std::string path);
  // The same for writing: the file is created, or truncated when it exists;
  // success clears the write flag.
  bool OpenWrite(std::string path);
  // Opens for writing too, but the bytes go to a new file beside path
  // (WriteFileReplacing's way), which only Commit puts in its place: a Close
  // without Commit deletes it, so a failed writer leaves the old file as it was.
  bool OpenReplacing(std::string path);
  // Closes the file; true when it was opened by OpenReplacing, no write came
  // up short and the new file replaced the old one.
  bool Commit();
  // Pushes what was written so far to the disk (the stream's buffer, then
  // the file's own): a failure there sets the write flag. For a writer that
  // must know its bytes are safe before it commits another file.
  bool Flush();

  // Each needs an open file and returns false without one. The position
  // advances by the requested count whether or not the stream could follow.
  bool Skip(std::int32_t count);  // negative moves back
  bool Rewind();
  // To byte `position` from the start (0 or more), for a writer that fills in
  // a length it wrote as zeros once what it counts is written.
  bool SeekTo(std::int64_t position);
  // count below 1 returns false at once, touching nothing; a short read
  // sets the read flag, a short write the write flag.
  bool Read(void* buffer, std::int32_t count);
  bool Write(const void* buffer, std::int32_t count);
  // The low byteCount (1 to 4) bytes of value, least significant first.
  bool WriteValue(std::uint32_t value, int byteCount);
  // Skip, or write zero bytes (n from 1 to 4), to the next multiple of n;
  // true when already there.
  bool SkipToAlign(int n);
  bool PadToAlign(int n);

  bool IsOpen() const { return file_ != nullptr; }
  // 64 bits: a position past 2 GiB is counted, not wrapped.
  std::int64_t GetPosition() const { return position_; }
  bool ReadFailed() const { return readFailed_; }
  bool WriteFailed() const { return writeFailed_; }
  // The open stream (or null), for readers that take whole runs from it.
  std::FILE* GetFile() const { return file_; }

private:
  bool Open(const std::string& path, bool forWriting);

  std::FILE* file_ = nullptr;
  std::int64_t position_ = 0;
  bool readFailed_ = true;
  bool writeFailed_ = true;
  bool writing_ = false;
  // The new file of OpenReplacing (its descriptor; -1 otherwise) until Close or Commit.
  TReplacingWrite replacing_;
  int replacingFd_ = -1;
};

}  // namespace tesk
