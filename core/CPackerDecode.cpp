// CPackerDecode: a walk over the chain of headers from byte 0 per lookup.
#include "core/CPackerDecode.h"

#include "core/Compression.h"
#include "core/internal/PackerHeader.h"

#include <algorithm>
#include <cstring>

namespace tesk {
namespace {

// Deflate cannot expand one stored byte to more than 1032 (258-byte matches
// at two bits each), so a larger claim is a damaged or hostile header.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// The view points into the header and is valid only as long as that header. A name without a zero
// byte takes the whole field.
std::string_view NameOf(const TPackerHeader& header) {
  const auto end = std::find(header.name.begin(), header.name.end(), '\0');
  return {header.name.data(), static_cast<std::size_t>(end - header.name.begin())};
}

}  // namespace

bool CPackerDecode::Open(std::string path) {
  // Dropped before loading, so that a failed load leaves no blocks to find instead of a view of
  // the former file's bytes.
  bytes_ = {};
  if (!file_.Load(std::move(path))) return false;
  bytes_ = file_.GetBytes();
  return true;
}

bool CPackerDecode::OpenBytes(std::span<const std::uint8_t> bytes) {
  file_ = CFileRead();
  bytes_ = bytes;
  return !bytes.empty();
}

std::int64_t CPackerDecode::FindBlock(std::string_view name, TPackerHeader& header) const {
  const std::span<const std::uint8_t> file = bytes_;
  std::uint64_t at = 0;
  // at never passes the end, because each total is checked against remaining before it is added;
  // the subtraction therefore cannot wrap.
  while (file.size() - at >= kPackerHeaderSize) {
    const std::uint64_t remaining = file.size() - at;
    const TPackerHeader found =
        internal::DecodePackerHeader(file.subspan(at).first<kPackerHeaderSize>());
    // A total of at least one header also makes every step move forward, so a zero total cannot
    // loop forever.
    if (found.tag != internal::kPackerTag || found.total < kPackerHeaderSize) return -1;
    // A block of the right name but an unknown mode is passed over, and a later block of that name
    // can still match.
    const bool knownMode = found.mode == static_cast<std::uint32_t>(kPackerModeStored) ||
                           found.mode == static_cast<std::uint32_t>(kPackerModeZlib);
    if (knownMode && NameOf(found) == name) {
      header = found;
      return static_cast<std::int64_t>(at);
    }
    // Tested after the name, so a matching last block that is cut short is still found: HasBlock
    // reports it, while ReadBlock refuses it.
    if (found.total > remaining) return -1;
    at += found.total;
  }
  return -1;
}

bool CPackerDecode::HasBlock(std::string_view name) const {
  TPackerHeader header;
  return FindBlock(name, header) >= 0;
}

bool CPackerDecode::ReadBlock(std::string_view name, TPackerHeader& header, TByteBlock& data,
                              std::uint32_t maxUnpacked) const {
  data.reset();
  TPackerHeader found;
  const std::int64_t at = FindBlock(name, found);
  if (at < 0) return false;
  // Filled in before the payload checks, so the caller gets the header even when the payload is
  // then refused.
  header = found;
  if (found.total > bytes_.size() - static_cast<std::uint64_t>(at)) return false;  // cut short
  // An empty payload succeeds with data left null, so callers cannot take a null block alone as
  // failure.
  if (found.unpacked == 0) return true;
  const std::uint64_t room = found.total - kPackerHeaderSize;
  const std::span<const std::uint8_t> payload =
      bytes_.subspan(static_cast<std::uint64_t>(at) + kPackerHeaderSize, room);
  if (found.unpacked > maxUnpacked) return false;
  if (found.mode == static_cast<std::uint32_t>(kPackerModeStored)) {
    // A stored payload is measured by its unpacked size; the header's stored field plays no part
    // here.
    if (found.unpacked > room) return false;
    TByteBlock block = AllocateBytes(found.unpacked, false);
    if (!block) return false;
    std::memcpy(block.get(), payload.data(), found.unpacked);
    data = std::move(block);
    return true;
  }
  // The product is formed in 64 bits and cannot wrap. Ten stored bytes allow at most 10320
  // unpacked ones.
  if (found.stored > room || found.unpacked > found.stored * kMaxInflateRatio) return false;
  TByteBlock block = AllocateBytes(found.unpacked, false);
  std::size_t produced = 0;
  // The buffer holds exactly the claimed size, and comparing produced catches a stream that ends
  // early. data is set only after both checks, so it stays null on failure.
  if (!block || !ZlibDecompress(payload.first(found.stored), {block.get(), found.unpacked}, produced) ||
      produced != found.unpacked) {
    return false;
  }
  data = std::move(block);
  return true;
}

}  // namespace tesk
