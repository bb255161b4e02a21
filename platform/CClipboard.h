// What the engine asks of the system clipboard: text, images as packed DIBs
// and the program's own block. The windows install the real clipboard at
// start-up; until then, and in programs without a desktop, an in-memory one
// answers. Data read back may come from any other program: the readers here
// bound and check it. User-interface thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tesk::platform {

enum class TClipboardFormat : std::uint8_t {
  kText,      // engine text (code page 932); the system sees UTF-8
  kDib,       // a packed DIB (40-byte header, palette, bottom-up rows)
  kOwnBlock,  // the program's own block: TClipboardHeader, then the payload
};

// Largest data the readers accept per format; anything bigger is refused.
inline constexpr std::size_t kMaxClipboardText = std::size_t{4} << 20;
inline constexpr std::size_t kMaxClipboardDib = std::size_t{512} << 20;
inline constexpr std::size_t kMaxClipboardBlock = std::size_t{16} << 20;

class CClipboard {
public:
  virtual ~CClipboard() = default;

  // Empties the clipboard.
  virtual bool Clear() = 0;
  // Puts data under a format; with emptyFirst false the formats already there
  // stay, so one copy can offer several. False when the data cannot be put.
  virtual bool Put(TClipboardFormat format, std::span<const std::uint8_t> data, bool emptyFirst) = 0;
  // The data of a format, or nullopt when it is absent, unreadable or larger
  // than the format's limit.
  virtual std::optional<std::vector<std::uint8_t>> Get(TClipboardFormat format) = 0;
  virtual bool Has(TClipboardFormat format) = 0;
};

// The clipboard in force: the installed one, else the in-memory one.
CClipboard& Clipboard();

// Installs a clipboard (not owned; it must outlive its use) and returns the
// one installed before, or nullptr when that was the in-memory one.
CClipboard* SetClipboard(CClipboard* clipboard);

// No desktop: the data stays inside the process.
class CMemoryClipboard final : public CClipboard {
public:
  bool Clear() override;
  bool Put(TClipboardFormat format, std::span<const std::uint8_t> data, bool emptyFirst) override;
  std::optional<std::vector<std::uint8_t>> Get(TClipboardFormat format) override;
  bool Has(TClipboardFormat format) override;

private:
  std::array<std::optional<std::vector<std::uint8_t>>, 3> data_;
};

// The head of the own block (little-endian, 12 bytes, no padding).
struct TClipboardHeader {
  std::array<char, 4> magic{'T', 'E', 'S', 'K'};
  std::uint32_t type = 0;
  std::uint32_t size = 0;  // payload bytes that follow the header
};
inline constexpr std::size_t kClipboardHeaderBytes = 12;

// Block types.
inline constexpr std::uint32_t kBlockWithdrawn = 0;
inline constexpr std::uint32_t kBlockObjectsCopied = 100;
inline constexpr std::uint32_t kBlockObjectsCut = 101;
inline constexpr std::uint32_t kBlockOwnImage = 0xFF0000;

// Why a block was read or refused.
enum class TBlockResult : std::uint8_t {
  kOk,
  kAbsent,          // no own-block data on the clipboard (or over the limit)
  kShort,           // fewer than 12 bytes
  kBadMagic,        // does not begin with "TESK": another program's data
  kSizeBeyondData,  // the size field promises more payload than there is
  kSizeForType,     // a size its type never has (markers carry none, object lists at most 1024)
};

// Largest payload of an object-reference block: 16 bytes and 1024 indices.
inline constexpr std::uint32_t kMaxObjectBlockPayload = 16 + 4 * 1024;
const char* BlockResultText(TBlockResult result);

// The block as bytes: the header with its size field, then header.size bytes
// of payload (zeros when payload is empty). nullopt when a payload is given
// that is shorter than header.size.
std::optional<std::vector<std::uint8_t>> EncodeClipboardBlock(const TClipboardHeader& header,
                                                              std::span<const std::uint8_t> payload);
// Reads a block. header is filled whenever the magic matches; payload (when
// given) only on kOk, and is left untouched otherwise.
TBlockResult DecodeClipboardBlock(std::span<const std::uint8_t> data, TClipboardHeader& header,
                                  std::vector<std::uint8_t>* payload);

// Puts the block; emptyFirst as CClipboard::Put.
bool PutClipboardBlock(const TClipboardHeader& header, std::span<const std::uint8_t> payload,
                       bool emptyFirst);
TBlockResult ReadClipboardBlock(TClipboardHeader& header, std::vector<std::uint8_t>* payload);
// True exactly when ReadClipboardBlock gives kOk.
bool GetClipboardBlock(TClipboardHeader& header, std::vector<std::uint8_t>* payload);
// Whether the block on the clipboard marks the image there as the program's own.
bool ClipboardHasOwnImage();

// Engine text in and out; PutClipboardText empties the clipboard first.
bool PutClipboardText(const std::string& sjis);
std::optional<std::string> GetClipboardText();

}  // namespace tesk::platform
