// CPackerEncode: the header, then the payload as it stands or as one zlib
// stream compressed into a buffer of zlib's worst-case bound.
#include "core/CPackerEncode.h"

#include "core/ByteAllocation.h"
#include "core/Compression.h"
#include "core/internal/PackerHeader.h"

#include <algorithm>
#include <array>

namespace tesk {
namespace {

// CFileSeek counts are signed 32-bit: payloads go out in pieces.
constexpr std::size_t kWritePiece = std::size_t{1} << 30;
// The largest payload whose total, header included, still fits the 32-bit field: 4294967295 - 132
// = 4294967163.
constexpr std::size_t kMaxStored = 0xFFFFFFFFu - kPackerHeaderSize;

}  // namespace

bool CPackerEncode::Open(std::string path) {
  file_ = &own_;
  // Both flags start afresh with each way of opening, so a failure in an earlier file does not
  // count against this one.
  discarding_ = blockFailed_ = false;
  return own_.OpenWrite(std::move(path));
}

bool CPackerEncode::OpenReplacing(std::string path) {
  file_ = &own_;
  discarding_ = blockFailed_ = false;
  return own_.OpenReplacing(std::move(path));
}

bool CPackerEncode::Attach(CFileSeek& file) {
  // The encoder's own file is closed before switching, since file_ will no longer lead to it.
  own_.Close();
  file_ = &file;
  discarding_ = blockFailed_ = false;
  return file.IsOpen();
}

void CPackerEncode::OpenDiscarding() {
  own_.Close();
  file_ = &own_;
  discarding_ = true;
  blockFailed_ = false;
}

bool CPackerEncode::WriteBytes(std::span<const std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    // A piece is at most 2^30 bytes, so the cast to a signed 32-bit count holds. A failure ends
    // the loop, but pieces already written stay in the file.
    const std::size_t n = std::min(kWritePiece, bytes.size() - done);
    if (!file_->Write(bytes.data() + done, static_cast<std::int32_t>(n))) return false;
    done += n;
  }
  return true;
}

bool CPackerEncode::WriteBlock(std::span<const std::uint8_t> data, std::string_view name,
                               std::int32_t mode) {
  TPackerHeader header;
  // The name must be shorter than the field, leaving a byte for the zero that ends it; a zero
  // inside would cut the name short on reading.
  const bool nameFits = name.size() < header.name.size() && name.find('\0') == std::string_view::npos;
  const bool modeKnown = mode == kPackerModeStored || mode == kPackerModeZlib;
  if ((!discarding_ && !file_->IsOpen()) || !nameFits || !modeKnown || data.size() > kMaxStored) {
    // The flag stays set until the next opening, so later good blocks cannot hide this one from
    // Close or Commit.
    blockFailed_ = true;
    return false;
  }
  // Placed after the checks, so a discarding pass refuses the same names, modes and sizes, yet
  // needs no open file.
  if (discarding_) return true;
  header.tag = internal::kPackerTag;
  header.mode = static_cast<std::uint32_t>(mode);
  std::copy(name.begin(), name.end(), header.name.begin());
  header.unpacked = static_cast<std::uint32_t>(data.size());

  std::span<const std::uint8_t> payload = data;
  // Declared outside the branch because payload may point into it until the write is done.
  TByteBlock packed;
  if (mode == kPackerModeZlib) {
    const std::size_t capacity = ZlibCompressBound(data.size());
    packed = AllocateBytes(capacity, false);
    std::size_t produced = 0;
    // Compression can make data that does not shrink slightly larger, so the result is checked
    // against the limit again.
    if (!packed || !ZlibCompress(data, {packed.get(), capacity}, produced) || produced > kMaxStored) {
      blockFailed_ = true;
      return false;
    }
    payload = {packed.get(), produced};
  }
  header.stored = static_cast<std::uint32_t>(payload.size());
  // Cannot wrap: both paths have kept the payload within kMaxStored.
  header.total = header.stored + kPackerHeaderSize;

  std::array<std::uint8_t, kPackerHeaderSize> bytes;
  internal::EncodePackerHeader(header, bytes);
  if (!WriteBytes(bytes) || !WriteBytes(payload)) {
    blockFailed_ = true;
    return false;
  }
  return true;
}

bool CPackerEncode::Close() {
  if (discarding_) return !blockFailed_;
  // An attached file stays open for its owner, but its write failures still count in the result.
  if (file_ == &own_) own_.Close();
  return !file_->WriteFailed() && !blockFailed_;
}

bool CPackerEncode::Commit() {
  if (discarding_ || file_ != &own_) return false;  // nothing of its own to put in place
  // After any failed block the new file is closed without being renamed, so an incomplete file
  // never replaces the old one.
  if (blockFailed_ || own_.WriteFailed()) {
    own_.Close();
    return false;
  }
  return own_.Commit();
}

}  // namespace tesk
