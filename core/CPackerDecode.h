// CPackerDecode: finds the blocks of a named block file by name in one
// in-memory copy of the whole file, or in bytes the caller holds. Every
// block size read from the file is checked against the bytes that remain,
// in 64 bits, and no payload larger than the caller expects (nor larger than
// its stored bytes can inflate to) is ever allocated. User-interface thread
// only.
#pragma once

#include "core/ByteAllocation.h"
#include "core/CFileRead.h"
#include "core/CoreTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tesk {

class CPackerDecode {
public:
  CPackerDecode() = default;

  // Loads the whole file; false when it does not exist, is empty or cannot
  // be read.
  bool Open(std::string path);
  // Reads the blocks from bytes already in memory (the block part of a
  // container), which must outlive every lookup; false for no bytes.
  bool OpenBytes(std::span<const std::uint8_t> bytes);

  // The first block with exactly this name (bytes, case-sensitive) and a
  // known mode: its header into header and, when it has a payload, a new
  // block of header.unpacked bytes into data. maxUnpacked is the largest
  // payload the caller expects (for example width x height x 4 of an image).
  // False, data null, for a missing name, a broken chain, a payload that does
  // not fit its block, larger than maxUnpacked, or that does not inflate to
  // exactly its unpacked size, and when memory is short. The file stays
  // usable for other names.
  bool ReadBlock(std::string_view name, TPackerHeader& header, TByteBlock& data,
                 std::uint32_t maxUnpacked) const;
  // True when the chain holds a block of that name and a known mode, whole
  // or not: tells a block that is missing from one that does not decode.
  bool HasBlock(std::string_view name) const;

private:
  // The offset of the named block's header, its block whole or cut short by
  // the end of the file; -1 when it is missing or the chain breaks first.
  std::int64_t FindBlock(std::string_view name, TPackerHeader& header) const;
  CFileRead file_;                       // the loaded file, unless the bytes are the caller's
  std::span<const std::uint8_t> bytes_;  // what the lookups walk
};

}  // namespace tesk
