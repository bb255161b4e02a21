// Targa (TGA 2.0) decoding and run-length encoding. Every size in the header
// is checked against the guard and against the bytes of the file before the
// image is allocated; run-length packets are checked against the image end.
#include "imageio/internal/TgaCodec.h"

#include "core/ByteAllocation.h"
#include "image/CImage32.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/CRowSink32.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/LittleEndian.h"

#include <array>
#include <cstddef>
#include <new>

namespace tesk::imageio {
namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::array<std::uint8_t, 26> kFooter = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                                                  'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};


constexpr std::uint32_t Opaque(std::uint32_t b, std::uint32_t g, std::uint32_t r) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// One stored value (8, 16, 24 or 32 bits, file byte order) as a 32-bit pixel.
std::uint32_t Unpack(const std::uint8_t* p, int bits) {
  switch (bits) {
    case 8:
      return Opaque(p[0], p[0], p[0]);
    case 16: {
      const std::uint32_t w = LoadU16(p);  // the attribute bit (15) is ignored
      return Opaque((w & 31) * 8, ((w >> 5) & 31) * 8, ((w >> 10) & 31) * 8);
    }
    case 24:
      return Opaque(p[0], p[1], p[2]);
    default:
      return (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[2]) << 16) |
             (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
  }
}

// Gathers pixels in file order into rows and hands each full row to the
// sink at the place the origin bits give it.
class CPixelRows {
public:
  CPixelRows(CRowSink32& sink, std::uint32_t* row, int width, int height, bool topDown, bool rightToLeft)
      : sink_(sink), row_(row), width_(width), height_(height), topDown_(topDown), rightToLeft_(rightToLeft),
        left_(static_cast<std::int64_t>(width) * height) {}
  std::int64_t Left() const { return left_; }
  // Unchecked: the caller keeps within Left().
  void Put(std::uint32_t v) {
    row_[rightToLeft_ ? width_ - 1 - column_ : column_] = v;
    --left_;
    if (++column_ == width_) {
      sink_.PutRow(topDown_ ? rowsDone_ : height_ - 1 - rowsDone_, row_);
      ++rowsDone_;
      column_ = 0;
    }
  }

private:
  CRowSink32& sink_;
  std::uint32_t* row_;
  int width_;
  int height_;
  bool topDown_;
  bool rightToLeft_;
  std::int64_t left_;
  int column_ = 0;
  int rowsDone_ = 0;
};

}  // namespace

bool ReadTgaSize(std::span<const std::uint8_t> file, int& width, int& height) {
  if (file.size() < kHeaderSize) return false;
  width = LoadU16(file.data() + 12);
  height = LoadU16(file.data() + 14);
  return true;
}

TTgaResult DecodeTgaRows(CByteSource& in, CRowSink32& sink, int& width, int& height) {
  std::uint8_t h[kHeaderSize];
  if (!in.Read(0, h, kHeaderSize)) return TTgaResult::kEndOfFile;
  const int idLength = h[0];
  const int mapType = h[1];
  const int type = h[2];
  const int mapFirst = LoadU16(h + 3);
  const int mapLength = LoadU16(h + 5);
  int mapBits = h[7];
  const int w = LoadU16(h + 12);
  const int ht = LoadU16(h + 14);
  int depth = h[16];
  const std::uint8_t descriptor = h[17];

  if (mapType > 1) return TTgaResult::kBadColorMapType;
  if (type == 0) return TTgaResult::kNoImageData;
  const int baseType = type & 7;
  if ((type & ~8) < 1 || (type & ~8) > 3) return TTgaResult::kBadImageType;
  const bool mapped = baseType == 1;
  if (mapped != (mapType == 1)) return TTgaResult::kColorMapMismatch;
  if (mapped && mapLength == 0) return TTgaResult::kEmptyColorMap;
  if (mapBits == 15) mapBits = 16;  // the same 5-5-5 layout without its attribute bit
  if (mapped && mapBits != 16 && mapBits != 24 && mapBits != 32) return TTgaResult::kBadEntrySize;
  if (!IsImageSizeAccepted(w, ht)) return TTgaResult::kBadSize;
  if (depth == 15) depth = 16;
  const bool depthFits = baseType == 2 ? (depth == 16 || depth == 24 || depth == 32) : depth == 8;
  if (!depthFits) return TTgaResult::kBadPixelDepth;

  std::uint64_t at = kHeaderSize + static_cast<std::uint64_t>(idLength);
  std::vector<std::uint32_t> map;
  if (mapped) {
    const std::size_t entryBytes = static_cast<std::size_t>(mapBits) / 8;
    const std::size_t mapBytes = entryBytes * static_cast<std::size_t>(mapLength);
    if (!in.Has(at, mapBytes)) return TTgaResult::kEndOfFile;
    const TByteBlock entries = AllocateBytes(mapBytes, false);
    if (!entries) return TTgaResult::kOutOfMemory;
    if (!in.Read(at, entries.get(), mapBytes)) return TTgaResult::kEndOfFile;
    map.resize(static_cast<std::size_t>(mapLength));
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = Unpack(entries.get() + i * entryBytes, mapBits);
    at += mapBytes;
  }
  if (in.Size() < at) return TTgaResult::kEndOfFile;

  // Bytes one pixel takes, and the least the data can hold for the whole image:
  // a run-length packet covers at most 128 pixels in 1 + pixel bytes.
  const std::size_t pixelBytes = static_cast<std::size_t>(depth) / 8;
  const auto count = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(ht);
  const bool runLength = (type & 8) != 0;
  const std::uint64_t least = runLength ? (count + 127) / 128 * (1 + pixelBytes) : count * pixelBytes;
  if (in.Size() - at < least) return TTgaResult::kEndOfFile;
  width = w;
  height = ht;
  const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(w);
  const TBlock<std::uint32_t> row = AllocateArray<std::uint32_t>(static_cast<std::size_t>(w), false);
  const TByteBlock bytes = AllocateBytes(runLength ? 0 : rowBytes, false);
  if (!row || (!runLength && !bytes) || !sink.Begin(w, ht)) return TTgaResult::kOutOfMemory;

  bool indexBad = false;
  auto pixelAt = [&](const std::uint8_t* p) -> std::uint32_t {
    if (!mapped) return Unpack(p, depth);
    const int index = p[0] - mapFirst;
    if (index < 0 || index >= mapLength) {
      indexBad = true;
      return 0;
    }
    return map[static_cast<std::size_t>(index)];
  };

  CPixelRows pixels(sink, row.get(), w, ht, (descriptor & 0x20) != 0, (descriptor & 0x10) != 0);
  if (!runLength) {
    for (int r = 0; r < ht; ++r, at += rowBytes) {
      // The file may have changed since its size was taken.
      if (!in.Read(at, bytes.get(), rowBytes)) return TTgaResult::kEndOfFile;
      const std::uint8_t* p = bytes.get();
      for (int x = 0; x < w; ++x, p += pixelBytes) pixels.Put(pixelAt(p));
      if (indexBad) return TTgaResult::kIndexOutOfRange;
    }
    return TTgaResult::kOk;
  }
  // One pixel sequence over the whole image: packets may cross row ends but
  // not the last pixel.
  CByteStream data(in, at);
  while (pixels.Left() > 0) {
    const std::uint8_t* header = data.Take(1);
    if (header == nullptr) return TTgaResult::kEndOfFile;
    const int packet = *header;
    const int n = (packet & 0x7F) + 1;
    if (n > pixels.Left()) return TTgaResult::kCorruptRunLength;
    const std::uint8_t* p = data.Take(packet & 0x80 ? pixelBytes : pixelBytes * static_cast<std::size_t>(n));
    if (p == nullptr) return TTgaResult::kEndOfFile;
    if (packet & 0x80) {
      const std::uint32_t v = pixelAt(p);
      for (int i = 0; i < n; ++i) pixels.Put(v);
    } else {
      for (int i = 0; i < n; ++i, p += pixelBytes) pixels.Put(pixelAt(p));
    }
    if (indexBad) return TTgaResult::kIndexOutOfRange;
  }
  return TTgaResult::kOk;
}

TTgaResult DecodeTga(std::span<const std::uint8_t> file, CImage32& image) {
  CMemorySource in(file);
  CImageRowSink rows(image);
  int width = 0;
  int height = 0;
  return DecodeTgaRows(in, rows, width, height);
}

std::vector<std::uint8_t> EncodeTga(const CImage32& image) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  std::vector<std::uint8_t> out;
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF || image.Pixels().empty()) return out;
  try {
    // Worst case: literal packets of 128 pixels, one header byte each.
    const std::size_t rowMost = static_cast<std::size_t>(width) * 4 + (static_cast<std::size_t>(width) + 127) / 128;
    out.reserve(kHeaderSize + rowMost * static_cast<std::size_t>(height) + kFooter.size());
    out.assign(kHeaderSize, 0);
    out[2] = 10;  // run-length true colour
    out[12] = static_cast<std::uint8_t>(width);
    out[13] = static_cast<std::uint8_t>(width >> 8);
    out[14] = static_cast<std::uint8_t>(height);
    out[15] = static_cast<std::uint8_t>(height >> 8);
    out[16] = 32;
    out[17] = 0x20;  // top row first, no attribute bits
    auto putPixel = [&out](std::uint32_t v) {
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
      out.insert(out.end(), bytes, bytes + 4);
    };
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = image.GetPtr(0, y);
      int x = 0;
      while (x < width) {
        int run = 1;
        while (x + run < width && run < 128 && row[x + run] == row[x]) ++run;
        if (run >= 2) {
          out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
          putPixel(row[x]);
          x += run;
          continue;
        }
        // A literal packet ends where a run of two begins.
        int n = 1;
        while (x + n < width && n < 128 && !(x + n + 1 < width && row[x + n] == row[x + n + 1])) ++n;
        out.push_back(static_cast<std::uint8_t>(n - 1));
        for (int i = 0; i < n; ++i) putPixel(row[x + i]);
        x += n;
      }
    }
    out.insert(out.end(), kFooter.begin(), kFooter.end());
  } catch (const std::bad_alloc&) {
    out.clear();
    out.shrink_to_fit();
  }
  return out;
}

}  // namespace tesk::imageio
