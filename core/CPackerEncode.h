// CPackerEncode: writes a named block file, blocks back to back in the order
// written, each behind its 132-byte header (core/CoreTypes.h). Every failure
// since Open, a refused or short block as much as a failed write, makes Close
// return false, so a save never reports success with a block missing.
// User-interface thread only.
#pragma once

#include "core/CFileSeek.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tesk {

class CPackerEncode {
public:
  CPackerEncode() = default;
  // Closes the file when it is open.
  ~CPackerEncode() = default;

  // Creates or truncates the file.
  bool Open(std::string path);
  // Writes a new file beside path instead (CFileSeek::OpenReplacing), which
  // only Commit puts in place of the old one; Close discards it.
  bool OpenReplacing(std::string path);
  // Appends the blocks to a file the caller holds open for writing, from its
  // position on (a container's block part); Close leaves that file open.
  bool Attach(CFileSeek& file);
  // Writes nothing: each block is checked as WriteBlock checks it, but not
  // compressed, and counts as written. For a pass that needs only to know
  // that the blocks it names can be written.
  void OpenDiscarding();
  // Appends one block. False, with nothing written, for a name of 64 bytes or
  // more or holding a zero byte, a mode other than 0 and 1, a block too large
  // for the 32-bit header fields, or a compression that memory cannot meet;
  // false too when the write falls short.
  bool WriteBlock(std::span<const std::uint8_t> data, std::string_view name, std::int32_t mode);
  // Closes the file; true only when every block since Open was written whole.
  bool Close();
  // After OpenReplacing: when every block was written whole, flushes the
  // new file and renames it over the old one, true when that worked;
  // otherwise discards it and leaves the old file as it was.
  bool Commit();

private:
  bool WriteBytes(std::span<const std::uint8_t> bytes);

  CFileSeek own_;
  CFileSeek* file_ = &own_;  // own_, or the caller's file after Attach
  bool discarding_ = false;
  bool blockFailed_ = false;
};

}  // namespace tesk
