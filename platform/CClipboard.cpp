// The clipboard in force, the in-memory one, and the own block's encoding.
#include "platform/CClipboard.h"

#include <algorithm>
#include <cstring>

namespace tesk::platform {
namespace {

// Sends clipboard traffic through one replaceable pointer, with a process-local store answering
// while none is installed. The program's own data travels as a block: the encoder writes a 12-byte
// header and the payload, and the decoder checks length, magic, declared size and type in that
// order before handing out payload. The Put and Get helpers below combine that encoding with
// whichever clipboard is in force at the moment of the call.
CMemoryClipboard g_memory;
CClipboard* g_installed = nullptr;

std::size_t Index(TClipboardFormat format) { return static_cast<std::size_t>(format); }

// Writes the lowest byte first whatever the machine's own byte order: 101 becomes 65 00 00 00 in
// hex. GetU32 is the exact reverse.
void PutU32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{at[i]} << (8 * i);
  return v;
}

// Markers carry nothing and object lists name at most 1024 objects; other
// types are bounded by the block limit alone.
bool SizeSuitsType(const TClipboardHeader& header) {
  switch (header.type) {
    case kBlockWithdrawn:
    case kBlockOwnImage: return header.size == 0;
    case kBlockObjectsCopied:
    // The limit is 16 + 4 * 1024 = 4112 bytes; a size of 4113 is refused.
    case kBlockObjectsCut: return header.size <= kMaxObjectBlockPayload;
    default: return true;
  }
}

}  // namespace

CClipboard& Clipboard() { return g_installed ? *g_installed : g_memory; }

// Passing null brings the in-memory clipboard back, so a caller can hand the returned pointer to a
// second call to restore the earlier state.
CClipboard* SetClipboard(CClipboard* clipboard) {
  CClipboard* previous = g_installed;
  g_installed = clipboard;
  return previous;
}

bool CMemoryClipboard::Clear() {
  for (auto& d : data_) d.reset();
  return true;
}

bool CMemoryClipboard::Put(TClipboardFormat format, std::span<const std::uint8_t> data, bool emptyFirst) {
  // Tested before the clearing below, so a refused format leaves the stored data as it was.
  if (Index(format) >= data_.size()) return false;
  if (emptyFirst) Clear();
  // Empty data still makes the format present: Has then answers true and Get returns an empty
  // vector, not nullopt.
  data_[Index(format)].emplace(data.begin(), data.end());
  return true;
}

std::optional<std::vector<std::uint8_t>> CMemoryClipboard::Get(TClipboardFormat format) {
  if (Index(format) >= data_.size()) return std::nullopt;
  return data_[Index(format)];
}

bool CMemoryClipboard::Has(TClipboardFormat format) {
  return Index(format) < data_.size() && data_[Index(format)].has_value();
}

const char* BlockResultText(TBlockResult result) {
  switch (result) {
    case TBlockResult::kOk: return "block read";
    case TBlockResult::kAbsent: return "no block on the clipboard";
    case TBlockResult::kShort: return "block shorter than its header";
    case TBlockResult::kBadMagic: return "data is not a block of this program";
    case TBlockResult::kSizeBeyondData: return "block declares more payload than it holds";
    case TBlockResult::kSizeForType: return "block size does not suit its type";
  }
  return "unknown block result";
}

std::optional<std::vector<std::uint8_t>> EncodeClipboardBlock(const TClipboardHeader& header,
                                                              std::span<const std::uint8_t> payload) {
  // An empty payload passes with a nonzero size and yields that many zero bytes. A payload longer
  // than header.size passes too, and its tail is dropped by the copy below.
  if (!payload.empty() && payload.size() < header.size) return std::nullopt;
  // Comparing against the limit less the header avoids an overflow in the sum; the largest size
  // accepted is 16777216 - 12 = 16777204.
  if (header.size > kMaxClipboardBlock - kClipboardHeaderBytes) return std::nullopt;
  std::vector<std::uint8_t> block(kClipboardHeaderBytes + header.size, 0);
  std::memcpy(block.data(), header.magic.data(), header.magic.size());
  PutU32(block.data() + 4, header.type);
  PutU32(block.data() + 8, header.size);
  if (!payload.empty()) std::copy_n(payload.begin(), header.size, block.begin() + kClipboardHeaderBytes);
  return block;
}

TBlockResult DecodeClipboardBlock(std::span<const std::uint8_t> data, TClipboardHeader& header,
                                  std::vector<std::uint8_t>* payload) {
  // This must come first: the header reads need 12 bytes, and the unsigned subtraction in the
  // payload check would wrap on shorter data.
  if (data.size() < kClipboardHeaderBytes) return TBlockResult::kShort;
  const TClipboardHeader fresh;
  if (!std::equal(fresh.magic.begin(), fresh.magic.end(), data.begin(),
                  [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; })) {
    return TBlockResult::kBadMagic;
  }
  // Assigned after the magic has matched, so the caller's header is untouched on kShort and
  // kBadMagic but holds the declared type and size on the later refusals.
  header = fresh;
  header.type = GetU32(data.data() + 4);
  header.size = GetU32(data.data() + 8);
  // Checked even when no payload is wanted: a lying size is never handed on.
  if (data.size() - kClipboardHeaderBytes < header.size) return TBlockResult::kSizeBeyondData;
  if (!SizeSuitsType(header)) return TBlockResult::kSizeForType;
  // Bytes after the declared size are ignored: 20 bytes of data declaring 5 give a payload of 5,
  // though 8 follow the header.
  if (payload) payload->assign(data.begin() + kClipboardHeaderBytes,
                               data.begin() + kClipboardHeaderBytes + header.size);
  return TBlockResult::kOk;
}

bool PutClipboardBlock(const TClipboardHeader& header, std::span<const std::uint8_t> payload,
                       bool emptyFirst) {
  const auto block = EncodeClipboardBlock(header, payload);
  // A block the encoder refuses does not reach Put, so what the clipboard held stays even with
  // emptyFirst set.
  return block && Clipboard().Put(TClipboardFormat::kOwnBlock, *block, emptyFirst);
}

TBlockResult ReadClipboardBlock(TClipboardHeader& header, std::vector<std::uint8_t>* payload) {
  const auto data = Clipboard().Get(TClipboardFormat::kOwnBlock);
  if (!data) return TBlockResult::kAbsent;
  return DecodeClipboardBlock(*data, header, payload);
}

bool GetClipboardBlock(TClipboardHeader& header, std::vector<std::uint8_t>* payload) {
  return ReadClipboardBlock(header, payload) == TBlockResult::kOk;
}

bool ClipboardHasOwnImage() {
  TClipboardHeader header;
  // The result counts as well as the type, because the header is also filled for refused blocks,
  // such as an image marker that declares a payload.
  return ReadClipboardBlock(header, nullptr) == TBlockResult::kOk && header.type == kBlockOwnImage;
}

bool PutClipboardText(const std::string& sjis) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sjis.data());
  return Clipboard().Put(TClipboardFormat::kText, {bytes, sjis.size()}, true);
}

std::optional<std::string> GetClipboardText() {
  const auto data = Clipboard().Get(TClipboardFormat::kText);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

}  // namespace tesk::platform
