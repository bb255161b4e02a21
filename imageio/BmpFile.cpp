// The BMP decoder and header probe. Header sizes, bit counts, compressions,
// the palette, the pixel offset and the rows are checked against the file
// before use; run-length codes are clipped to the image and stop at its end.
#include "imageio/BmpFile.h"

#include "core/ByteAllocation.h"
#include "core/CFileRead.h"
#include "core/CFileSeek.h"
#include "image/CImage32.h"
#include "imageio/internal/BmpDecode.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/CRowSink32.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/LittleEndian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

namespace tesk {
namespace imageio {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kBlack = 0xFF000000u;
// The longest header, the bit-field masks and a palette of 256 entries.
constexpr std::size_t kHeadBytes = 14 + 124 + 12 + 256 * 4;

// A channel of a bit-field mask, scaled to 8 bits with rounding.
struct TChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t max = 0;

  explicit TChannel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = (std::uint64_t{1} << std::bit_width(m >> shift)) - 1;
  }
  std::uint32_t Get(std::uint32_t v) const {
    if (max == 0) return 0;
    return static_cast<std::uint32_t>((((v & mask) >> shift) * 255 + max / 2) / max);
  }
};

// Runs of RLE8 or RLE4 from the stream, rows from the bottom, built one row
// at a time in row (width pixels); what the codes skip is black. False when
// the codes end before the image or the end-of-bitmap code.
bool DecodeRunLength(CByteStream& data, bool rle8, const std::array<std::uint32_t, 256>& palette, int w, int h,
                     std::uint32_t* row, CRowSink32& sink) {
  int x = 0;
  int y = 0;
  std::fill_n(row, w, kBlack);
  // The row being built goes out; the next one starts black.
  auto endRow = [&] {
    if (y < h) sink.PutRow(h - 1 - y, row);
    std::fill_n(row, w, kBlack);
    ++y;
  };
  auto put = [&](int index) {
    if (x < w) row[x] = palette[static_cast<std::size_t>(index)];
    if (x <= w) ++x;
  };
  while (y < h) {
    const std::uint8_t* code = data.Take(2);
    if (code == nullptr) return false;
    const int count = code[0];
    const int value = code[1];
    if (count > 0) {
      for (int i = 0; i < count && x < w; ++i) put(rle8 ? value : (i & 1 ? value & 15 : value >> 4));
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      endRow();
    } else if (value == 1) {  // end of bitmap: the rows left are black
      endRow();
      if (y < h) sink.PutSolidRows(0, h - y, kBlack);
      return true;
    } else if (value == 2) {  // move right and up
      const std::uint8_t* move = data.Take(2);
      if (move == nullptr) return false;
      x = std::min(x + move[0], w);
      const int up = move[1];
      if (up > 0) {
        endRow();
        const int skipped = std::min(up - 1, h - y);
        if (skipped > 0) sink.PutSolidRows(h - y - skipped, skipped, kBlack);
        y += skipped;
      }
    } else {  // a literal run, padded to a 16-bit boundary
      const std::size_t bytes = rle8 ? static_cast<std::size_t>(value) : (static_cast<std::size_t>(value) + 1) / 2;
      const std::uint8_t* run = data.Take((bytes + 1) & ~std::size_t{1});
      if (run == nullptr) return false;
      for (int i = 0; i < value && x < w; ++i) {
        const int b = run[rle8 ? i : i / 2];
        put(rle8 ? b : (i & 1 ? b & 15 : b >> 4));
      }
    }
  }
  return true;
}

}  // namespace

TBmpResult DecodeBmpRows(CByteSource& in, CRowSink32& sink, int& width, int& height) {
  // The headers, masks and palette lie within the first bytes; the rows are
  // read from the source one at a time.
  std::array<std::uint8_t, kHeadBytes> head{};
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(in.Size(), kHeadBytes));
  if (!in.Read(0, head.data(), size)) return TBmpResult::kRefused;
  const std::uint8_t* f = head.data();
  if (size < 18 || f[0] != 'B' || f[1] != 'M') return TBmpResult::kRefused;
  const std::uint32_t pixelOffset = LoadU32(f + 10);
  const std::uint32_t headerSize = LoadU32(f + 14);
  const bool core = headerSize == 12;
  const bool known = core || headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
                     headerSize == 124;
  if (!known || size < 14 + std::size_t{headerSize}) return TBmpResult::kRefused;

  const std::uint8_t* ih = f + 14;
  const std::int64_t w = core ? LoadU16(ih + 4) : static_cast<std::int32_t>(LoadU32(ih + 4));
  const std::int64_t rawHeight = core ? LoadU16(ih + 6) : static_cast<std::int32_t>(LoadU32(ih + 8));
  const int planes = core ? LoadU16(ih + 8) : LoadU16(ih + 12);
  const int bits = core ? LoadU16(ih + 10) : LoadU16(ih + 14);
  const std::uint32_t compression = core ? kRgb : LoadU32(ih + 16);
  const std::uint32_t colorsUsed = core ? 0 : LoadU32(ih + 32);
  const bool topDown = rawHeight < 0;
  const std::int64_t h = topDown ? -rawHeight : rawHeight;

  const bool depthFits = compression == kRgb ? (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ||
                                                bits == 32)
                         : compression == kRle8      ? bits == 8
                         : compression == kRle4      ? bits == 4
                         : compression == kBitfields ? bits == 16 || bits == 32
                                                     : false;
  if (planes != 1 || !depthFits || !IsImageSizeAccepted(w, h)) return TBmpResult::kRefused;
  if (topDown && (compression == kRle8 || compression == kRle4)) return TBmpResult::kRefused;

  // Bit-field masks sit after a 40-byte header, inside the longer ones.
  std::size_t tableAt = 14 + std::size_t{headerSize};
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16-bit BI_RGB is 5-5-5
  if (bits == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  if (compression == kBitfields) {
    const std::uint8_t* m = headerSize == 40 ? f + tableAt : ih + 40;
    if (headerSize == 40) {
      if (size < tableAt + 12) return TBmpResult::kRefused;
      tableAt += 12;
    }
    for (int i = 0; i < 3; ++i) masks[i] = LoadU32(m + 4 * i);
  }

  // The palette: colours used (0 or too many: all 2^bits), black beyond it.
  std::array<std::uint32_t, 256> palette;
  palette.fill(kBlack);
  if (bits <= 8) {
    const std::uint32_t most = 1u << bits;
    const std::uint32_t entries = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
    const std::size_t entryBytes = core ? 3 : 4;
    if ((size - tableAt) / entryBytes < entries) return TBmpResult::kRefused;
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = f + tableAt + i * entryBytes;
      palette[i] = kBlack | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
    }
  }

  if (pixelOffset < 14 + headerSize || pixelOffset > in.Size()) return TBmpResult::kRefused;
  const std::uint64_t dataBytes = in.Size() - pixelOffset;
  const std::uint64_t stride = (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
  const bool runLength = compression == kRle8 || compression == kRle4;
  // The last row may come without its padding.
  const std::uint64_t lastRow = (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(bits) + 7) / 8;
  if (!runLength && dataBytes < stride * static_cast<std::uint64_t>(h - 1) + lastRow) return TBmpResult::kRefused;

  width = static_cast<int>(w);
  height = static_cast<int>(h);
  const TBlock<std::uint32_t> out = AllocateArray<std::uint32_t>(static_cast<std::size_t>(width), false);
  if (!out || !sink.Begin(width, height)) return TBmpResult::kOutOfMemory;
  if (runLength) {
    CByteStream data(in, pixelOffset);
    return DecodeRunLength(data, compression == kRle8, palette, width, height, out.get(), sink) ? TBmpResult::kOk
                                                                                               : TBmpResult::kRefused;
  }
  const TByteBlock bytes = AllocateBytes(static_cast<std::size_t>(stride), false);
  if (!bytes) return TBmpResult::kOutOfMemory;

  const TChannel red(masks[0]);
  const TChannel green(masks[1]);
  const TChannel blue(masks[2]);
  for (int r = 0; r < height; ++r) {
    const std::uint64_t at = pixelOffset + stride * static_cast<std::uint64_t>(r);
    // The file may have changed since its size was taken.
    if (!in.Read(at, bytes.get(), static_cast<std::size_t>(r + 1 < height ? stride : lastRow))) {
      return TBmpResult::kRefused;
    }
    const std::uint8_t* row = bytes.get();
    switch (bits) {
      case 1:
      case 4:
      case 8: {
        const int perByte = 8 / bits;
        const int mask = (1 << bits) - 1;
        for (int x = 0; x < width; ++x) {
          const int shift = 8 - bits * (x % perByte + 1);
          out[x] = palette[static_cast<std::size_t>((row[x / perByte] >> shift) & mask)];
        }
        break;
      }
      case 24:
        for (int x = 0; x < width; ++x, row += 3) {
          out[x] = kBlack | (std::uint32_t{row[2]} << 16) | (std::uint32_t{row[1]} << 8) | row[0];
        }
        break;
      default:  // 16 and 32 bits through the masks
        for (int x = 0; x < width; ++x) {
          const std::uint32_t v = bits == 16 ? LoadU16(row + 2 * x) : LoadU32(row + 4 * x);
          out[x] = kBlack | (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
        }
        break;
    }
    sink.PutRow(topDown ? r : height - 1 - r, out.get());
  }
  return TBmpResult::kOk;
}

TBmpResult DecodeBmpRows(std::span<const std::uint8_t> file, CRowSink32& sink, int& width, int& height) {
  CMemorySource in(file);
  return DecodeBmpRows(in, sink, width, height);
}

TBmpResult DecodeBmp(std::span<const std::uint8_t> file, CImage32& image, int& width, int& height) {
  CImageRowSink rows(image);
  return DecodeBmpRows(file, rows, width, height);
}

}  // namespace imageio

bool ReadBmpImage(CImage32* image, const std::string& path) {
  if (!image) return false;
  CFileRead file;
  if (!file.Load(path)) return false;
  int width = 0;
  int height = 0;
  const imageio::TBmpResult result = imageio::DecodeBmp(file.GetBytes(), *image, width, height);
  if (result == imageio::TBmpResult::kOutOfMemory) imageio::ShowNotEnoughMemory(width, height);
  return result == imageio::TBmpResult::kOk;
}

bool ProbeBmpFile(const std::string& path, int& bitCount, bool& compressed, bool& hasColor) {
  CFileSeek file;
  if (!file.OpenRead(path)) return false;
  std::uint8_t headers[54];
  if (!file.Read(headers, sizeof headers)) return false;
  if (imageio::LoadU16(headers) != 0x4D42) return false;
  const std::uint32_t headerSize = imageio::LoadU32(headers + 14);
  const bool core = headerSize == 12;
  bitCount = core ? imageio::LoadU16(headers + 24) : imageio::LoadU16(headers + 28);
  compressed = !core && imageio::LoadU32(headers + 30) != 0;
  if ((bitCount != 1 && bitCount != 8 && bitCount != 24) || compressed) return false;
  hasColor = false;
  if (bitCount != 8) return true;

  // The palette follows the info header, whatever its length.
  const std::uint32_t colorsUsed = core ? 0 : imageio::LoadU32(headers + 46);
  const std::uint32_t entries = colorsUsed == 0 || colorsUsed > 256 ? 256 : colorsUsed;
  const int entryBytes = core ? 3 : 4;
  if (headerSize < 12 || headerSize > 0xFFFF || !file.Skip(static_cast<std::int32_t>(headerSize) - 40)) return false;
  std::uint8_t table[256 * 4];
  if (!file.Read(table, static_cast<std::int32_t>(entries) * entryBytes)) return false;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = table + i * static_cast<std::uint32_t>(entryBytes);
    if (e[2] != e[1] || e[1] != e[0]) hasColor = true;
  }
  return true;
}

}  // namespace tesk
