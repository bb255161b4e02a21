// Packed DIBs built from tiled images, and the clipboard's DIB read back.
#include "commands/ClipboardImages.h"

#include "image/CDIB.h"
#include "image/CImageTile.h"
#include "platform/CClipboard.h"

#include <cstddef>
#include <cstring>

namespace tesk {
namespace {

// At 32 bits the largest sides give 4 x 32760 x 32760 = 4,292,870,400 bytes, just under 2^32, so
// an image size that DibLayout accepts fits the header's 4-byte field.
constexpr int kMaxDibSide = 32760;
constexpr std::size_t kInfoHeaderBytes = 40;

// Lowest byte first whatever the host's byte order: 40 in 4 bytes becomes 28 00 00 00 in hex.
// bytes must not pass 4, since v has no more to shift out.
void PutLe(std::uint8_t* at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

int PaletteEntries(int bits) { return bits == 8 ? 256 : bits == 1 ? 2 : 0; }

// The rows' stride and the block's size in 64 bits; false for sides the
// DIB form does not take.
bool DibLayout(int width, int height, int bits, std::uint64_t& padded, std::uint64_t& image, std::uint64_t& total) {
  if (width < 1 || height < 1 || width > kMaxDibSide || height > kMaxDibSide) return false;
  // Bits rounded up to whole bytes, then to a multiple of 4: 33 pixels at 1 bit take 5 bytes and
  // are padded to 8.
  const std::uint64_t rowBytes = (std::uint64_t(width) * std::uint64_t(bits) + 7) / 8;
  padded = (rowBytes + 3) / 4 * 4;
  image = padded * std::uint64_t(height);
  total = kInfoHeaderBytes + 4 * std::uint64_t(PaletteEntries(bits)) + image;
  return true;
}

// The zeroed block with its header and palette written; rows follow at
// kInfoHeaderBytes + 4 x paletteEntries. Sizes checked against the
// clipboard's limit before anything is allocated.
std::optional<std::vector<std::uint8_t>> StartDib(int width, int height, int bits, int paletteEntries,
                                                  std::size_t& stride) {
  std::uint64_t padded = 0, image = 0, total = 0;
  // The first call only answers yes or no; the second fills the sizes used below.
  if (!ClipboardDibFits(width, height, bits) || !DibLayout(width, height, bits, padded, image, total)) {
    return std::nullopt;
  }
  // The zero fill is relied on later: header fields not written here (compression among them),
  // black palette entries, row padding and the rows the 32- and 8-bit builders skip all keep it.
  std::vector<std::uint8_t> dib(static_cast<std::size_t>(total), 0);
  std::uint8_t* h = dib.data();
  PutLe(h + 0, kInfoHeaderBytes, 4);
  PutLe(h + 4, static_cast<std::uint32_t>(width), 4);
  PutLe(h + 8, static_cast<std::uint32_t>(height), 4);
  PutLe(h + 12, 1, 2);
  PutLe(h + 14, static_cast<std::uint32_t>(bits), 2);
  PutLe(h + 20, static_cast<std::uint32_t>(image), 4);
  PutLe(h + 32, static_cast<std::uint32_t>(paletteEntries), 4);
  PutLe(h + 36, static_cast<std::uint32_t>(paletteEntries), 4);
  stride = static_cast<std::size_t>(padded);
  return dib;
}

// Image row y's place in the bottom-up rows.
std::uint8_t* DibRow(std::vector<std::uint8_t>& dib, int paletteEntries, std::size_t stride, int height, int y) {
  // Row 0 comes last: with height 3 it starts 2 strides into the pixels and row 2 starts at 0. y
  // must lie in 0 to height - 1.
  return dib.data() + kInfoHeaderBytes + 4 * std::size_t(paletteEntries) + stride * std::size_t(height - 1 - y);
}

// Swaps the nibbles, then the pairs, then the neighbouring bits: 0x01 becomes 0x10, 0x40 and at
// last 0x80. The tiled rows hold their leftmost pixel in the lowest bit, the DIB in the highest.
std::uint8_t ReverseBits(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

bool PutDib(const std::optional<std::vector<std::uint8_t>>& dib) {
  // Built first: a copy that yields nothing leaves the user's clipboard alone.
  if (!dib) return false;
  // The own-image block goes in only after the DIB was taken, so a refused DIB is never marked as
  // this program's.
  if (!platform::Clipboard().Put(platform::TClipboardFormat::kDib, *dib, true)) return false;
  platform::TClipboardHeader own;
  own.type = platform::kBlockOwnImage;
  platform::PutClipboardBlock(own, {}, false);
  return true;
}

// A 32-bit DIB of this program whose fourth bytes are all 0 is a wholly
// transparent copy; the reader takes such DIBs of other programs as opaque.
bool OwnDibIsTransparent(const std::vector<std::uint8_t>& dib, const CDIB& parsed) {
  if (parsed.GetBitCount() != 32 || dib.size() < kInfoHeaderBytes) return false;
  std::uint32_t headerSize = 0, compression = 0;
  std::memcpy(&headerSize, dib.data(), 4);
  std::memcpy(&compression, dib.data() + 16, 4);
  // Only a plain 40-byte header without compression puts the pixels right at byte 40, where the
  // loop below looks for them.
  if (headerSize != kInfoHeaderBytes || compression != 0) return false;
  const std::size_t pixels = std::size_t(parsed.GetWidth()) * std::size_t(parsed.GetHeight());
  // Keeps the loop inside the block. Rows of 32-bit pixels have no padding, so width x height
  // pixels lie in one run, and their row order does not matter to this test.
  if (dib.size() < kInfoHeaderBytes + 4 * pixels) return false;
  for (std::size_t i = 0; i < pixels; ++i) {
    if (dib[kInfoHeaderBytes + 4 * i + 3] != 0) return false;
  }
  return true;
}

}  // namespace

bool ClipboardDibFits(int width, int height, int bits) {
  std::uint64_t padded = 0, image = 0, total = 0;
  return DibLayout(width, height, bits, padded, image, total) && total <= platform::kMaxClipboardDib;
}

std::optional<std::vector<std::uint8_t>> BuildClipboardDib32(const CImageTile32& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  std::size_t stride = 0;
  auto dib = StartDib(w, h, 32, 0, stride);
  if (!dib) return std::nullopt;
  const std::span<std::uint8_t> row = image.GetRowBuffer();
  for (int y = 0; y < h; ++y) {
    // A skipped row stays zero, which at 32 bits is fully transparent.
    if (!image.HasTileInRow(y) || !image.GetRow(row, 0, y, w)) continue;
    std::memcpy(DibRow(*dib, 0, stride, h, y), row.data(), std::size_t(w) * 4);
  }
  return dib;
}

std::optional<std::vector<std::uint8_t>> BuildClipboardDib8(const CImageTile8& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  std::size_t stride = 0;
  auto dib = StartDib(w, h, 8, 256, stride);
  if (!dib) return std::nullopt;
  // The inverted grey ramp: no ink shows white to other programs.
  for (int i = 0; i < 256; ++i) {
    std::uint8_t* entry = dib->data() + kInfoHeaderBytes + 4 * std::size_t(i);
    // Ink 200 shows as grey 55. The entry's fourth byte stays 0.
    entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(255 - i);
  }
  const std::span<std::uint8_t> row = image.GetRowBuffer();
  for (int y = 0; y < h; ++y) {
    // A skipped row stays at index 0, no ink, which the ramp shows as white.
    if (!image.HasTileInRow(y) || !image.GetRow(row, 0, y, w)) continue;
    std::memcpy(DibRow(*dib, 256, stride, h, y), row.data(), std::size_t(w));
  }
  return dib;
}

std::optional<std::vector<std::uint8_t>> BuildClipboardDib1(const CImageTile1& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  std::size_t stride = 0;
  auto dib = StartDib(w, h, 1, 2, stride);
  if (!dib) return std::nullopt;
  // Entry 1 lies 4 bytes into the palette; entry 0 stays black from the zero fill.
  std::uint8_t* white = dib->data() + kInfoHeaderBytes + 4;
  white[0] = white[1] = white[2] = 255;
  // Width 10 takes 2 bytes, and the mask below keeps the top 2 bits of the second (0xC0).
  const std::size_t bytes = (std::size_t(w) + 7) / 8;
  const std::span<std::uint8_t> row = image.GetRowBuffer();
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = DibRow(*dib, 2, stride, h, y);
    // Rows without ink cannot be skipped as at the other depths: left at zero they would read as
    // index 0, black. A stored byte 0x01 turns into 0x80 and then 0x7F, so its leftmost pixel
    // alone is black.
    const bool any = image.HasTileInRow(y) && image.GetRow(row, 0, y, w);
    // Clear bits are white (index 1), also on rows without tiles.
    for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(~ReverseBits(any ? row[i] : 0));
    // Bits past the width are padding and stay 0.
    if (w % 8 != 0) out[bytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - w % 8));
  }
  return dib;
}

bool CopyImageToClipboard(const CImageTile32& image) { return PutDib(BuildClipboardDib32(image)); }
bool CopyImageToClipboard(const CImageTile8& image) { return PutDib(BuildClipboardDib8(image)); }
bool CopyImageToClipboard(const CImageTile1& image) { return PutDib(BuildClipboardDib1(image)); }

// Asks only whether a DIB is offered; PasteClipboardAsNew may still refuse it.
bool ClipboardHasDib() { return platform::Clipboard().Has(platform::TClipboardFormat::kDib); }

// A null image pointer skips the conversion for that depth, so a caller can pass nulls to learn
// the depth first. depth is written only on the way to returning true.
bool PasteClipboardAsNew(CImage32* image32, CImage8* image8, CImage1* image1, int& depth) {
  const auto dib = platform::Clipboard().Get(platform::TClipboardFormat::kDib);
  if (!dib) return false;
  const CDIB parsed(*dib);
  if (!parsed.IsValid()) return false;
  const int w = parsed.GetWidth(), h = parsed.GetHeight();
  switch (parsed.GetBitCount()) {
    case 1: {
      if (image1) {
        CImage1& read = *image1;
        if (!read.Resize(w, h) || !parsed.ToImage1(read)) return false;
      }
      depth = 1;
      return true;
    }
    case 8: {
      if (image8) {
        CImage8& read = *image8;
        if (!read.Resize(w, h) || !parsed.ToImage8(read)) return false;
      }
      depth = 8;
      return true;
    }
    case 16:
    case 24:
    case 32: {
      if (image32) {
        CImage32& read = *image32;
        if (!read.Resize(w, h) || !parsed.ToImage32(read)) return false;
        // The own-image test comes first, so the pixel scan is spent only on this program's
        // copies. The conversion has made such a picture opaque; clearing the top byte restores
        // its transparency and keeps the colour: 0xFF102030 becomes 0x00102030.
        if (platform::ClipboardHasOwnImage() && OwnDibIsTransparent(*dib, parsed)) {
          for (std::uint32_t& p : read.Pixels()) p &= 0x00FFFFFFu;
        }
      }
      depth = 32;
      return true;
    }
    default: return false;
  }
}

}  // namespace tesk
