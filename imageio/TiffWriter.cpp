// The TIFF writers: "II", one directory of 11 entries at offset 8, the values
// that do not fit in an entry right after it, then one uncompressed strip.
#include "imageio/ImageFileWriters.h"

#include "core/ByteAllocation.h"
#include "core/CFileSeek.h"
#include "core/MessageBox.h"
#include "image/BitRow.h"
#include "image/kernels/PixelKernels.h"
#include "imageio/internal/TileRows.h"

#include <cstdint>

namespace tesk {
namespace {

// Writes a tiled image as a TIFF file in one forward pass. The public writers all go to one
// template, where the tile type fixes the sample layout and the offsets, so the whole header can
// be written before a pixel is fetched. Rows then pass one at a time through ConvertTiffRow and a
// single row buffer to the file.
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kRational = 5;

// Fills out with one row as the file stores it; out must hold the rowBytes that WriteTiff
// computes. 32-bit pixels are blended over white because the file has three samples and no alpha.
template <class TTiles>
void ConvertTiffRow(const TTiles& image, int y, std::uint8_t* out) {
  const int w = image.GetWidth();
  const std::uint8_t* row = imageio::FetchTileRow(image, y);
  if constexpr (TTiles::kIs32) {
    imageio::BlendRowOverWhite<BlendPixelOverOpaqueRounded, false>(reinterpret_cast<const std::uint32_t*>(row), w,
                                                                    out);
  } else if constexpr (TTiles::kIs8) {
    for (int x = 0; x < w; ++x) out[x] = row[x];
  } else {
    // WhiteIsZero: a set bit stays ink; only the bit order changes.
    for (int i = 0; i < (w + 7) / 8; ++i) {
      out[i] = row[i];
      // Tiles keep the leftmost pixel in the lowest bit, the file in the highest: 0x01 becomes
      // 0x80.
      ReverseBits(&out[i]);
    }
  }
}

template <class TTiles>
bool WriteTiff(const TTiles& image, const std::string& path, int dpi, ProgressCallback progress) {
  constexpr bool kRgb = TTiles::kIs32;
  constexpr std::uint32_t kBits = TTiles::kIs1 ? 1 : 8;
  // 32 bits: three SHORT 8 at 146, the rationals at 152 and 160, pixels at
  // 168; otherwise the rationals at 146 and 154, pixels at 162.
  constexpr std::uint32_t kXAt = kRgb ? 152 : 146;
  // The directory ends at 8 + 2 + 11 * 12 + 4 = 146 and the two rationals take 16 bytes, so
  // another entry would shift all of these offsets.
  constexpr std::uint32_t kPixelsAt = kXAt + 16;
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  if (w < 1 || h < 1) return false;
  const std::uint32_t rowBytes = TTiles::kIs1 ? (static_cast<std::uint32_t>(w) + 7) / 8
                                              : static_cast<std::uint32_t>(w) * (kRgb ? 3 : 1);
  const std::uint64_t stripBytes = std::uint64_t{rowBytes} * static_cast<std::uint32_t>(h);
  if (kPixelsAt + stripBytes > 0xFFFFFFFFu) return false;  // offsets and counts are 32 bits
  // Had before the file is opened, so that running out of memory leaves the path untouched.
  TByteBlock row = AllocateBytes(rowBytes, false);
  if (!row) return false;

  CFileSeek file;
  if (!file.OpenReplacing(path)) return false;
  file.Write("II", 2);
  file.WriteValue(42, 2);
  file.WriteValue(8, 4);
  file.WriteValue(11, 2);
  WriteIfdEntry(file, 256, kLong, 1, static_cast<std::uint32_t>(w));
  WriteIfdEntry(file, 257, kLong, 1, static_cast<std::uint32_t>(h));
  // Must stay ahead of entry 273: WalkTiff goes by directory order and needs the depth before it
  // meets the strip. Three SHORTs take 6 bytes, too many for the 4-byte field, hence the offset.
  WriteIfdEntry(file, 258, kShort, kRgb ? 3 : 1, kRgb ? 146 : kBits);
  WriteIfdEntry(file, 259, kShort, 1, 1);
  WriteIfdEntry(file, 262, kShort, 1, kRgb ? 2 : 0);
  // No rows-per-strip entry (278) is written; WalkTiff then takes all rows as one strip.
  WriteIfdEntry(file, 273, kLong, 1, kPixelsAt);
  WriteIfdEntry(file, 277, kShort, 1, kRgb ? 3 : 1);
  WriteIfdEntry(file, 279, kLong, 1, static_cast<std::uint32_t>(stripBytes));
  WriteIfdEntry(file, 282, kRational, 1, kXAt);
  WriteIfdEntry(file, 283, kRational, 1, kXAt + 8);
  WriteIfdEntry(file, 296, kShort, 1, 2);
  // A next-directory offset of zero ends the chain.
  file.WriteValue(0, 4);
  if constexpr (kRgb) {
    for (int i = 0; i < 3; ++i) file.WriteValue(8, 2);
  }
  for (int i = 0; i < 2; ++i) {
    file.WriteValue(static_cast<std::uint32_t>(dpi), 4);
    file.WriteValue(1, 4);
  }
  for (int y = 0; y < h && !file.WriteFailed(); ++y) {
    ConvertTiffRow(image, y, row.get());
    file.Write(row.get(), static_cast<std::int32_t>(rowBytes));
    ReportProgress(progress, y, h);
  }
  return file.Commit();
}

}  // namespace

// Writes the 12 bytes of one entry. A SHORT goes out as 4 bytes too, its value landing in the
// first two, where ScalarValue looks for it.
bool WriteIfdEntry(CFileSeek& file, std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
  file.WriteValue(tag, 2);
  file.WriteValue(type, 2);
  file.WriteValue(count, 4);
  file.WriteValue(value, 4);
  return !file.WriteFailed();
}

bool WriteTiff32(const CImageTile32& image, const std::string& path, int dpi, ProgressCallback progress) {
  return WriteTiff(image, path, dpi, progress);
}
bool WriteTiff8(const CImageTile8& image, const std::string& path, int dpi, ProgressCallback progress) {
  return WriteTiff(image, path, dpi, progress);
}
bool WriteTiff1(const CImageTile1& image, const std::string& path, int dpi, ProgressCallback progress) {
  return WriteTiff(image, path, dpi, progress);
}

}  // namespace tesk
