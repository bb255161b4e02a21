// The BMP writers: a BITMAPINFOHEADER file of 24, 8 or 1 bits, rows bottom-up,
// each converted in one row buffer and written with one call, from a tiled
// layer or (24 bits) from a plain image.
#include "imageio/ImageFileWriters.h"

#include "core/ByteAllocation.h"
#include "core/CFileSeek.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/BitRow.h"
#include "image/CImage32.h"
#include "image/kernels/PixelKernels.h"
#include "imageio/internal/TileRows.h"

#include <array>
#include <cstdint>

namespace tesk {
namespace {

// One row of file bytes (without padding) from the tiled row.
template <class TTiles>
void ConvertBmpRow(const TTiles& image, int y, std::uint8_t* out) {
  const int w = image.GetWidth();
  const std::uint8_t* row = imageio::FetchTileRow(image, y);
  if constexpr (TTiles::kIs32) {
    imageio::BlendRowOverWhite<BlendPixelOverOpaque, true>(reinterpret_cast<const std::uint32_t*>(row), w, out);
  } else if constexpr (TTiles::kIs8) {
    for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(255 - row[x]);
  } else {
    // Palette entry 0 is black, so ink (a set bit) becomes a clear one.
    for (int i = 0; i < (w + 7) / 8; ++i) {
      std::uint8_t b = row[i];
      ReverseBits(&b);
      out[i] = static_cast<std::uint8_t>(~b);
    }
  }
}

// The file of a w x h image of kBits bits a pixel; convertRow(y, out) gives
// row y's bytes without the padding.
template <int kBits, class TConvertRow>
bool WriteBmpRows(int w, int h, const std::string& path, int dpi, ProgressCallback progress,
                  TConvertRow convertRow) {
  constexpr std::uint32_t kColors = kBits == 8 ? 256 : kBits == 1 ? 2 : 0;
  constexpr std::uint32_t kPixelsAt = 54 + 4 * kColors;
  if (w < 1 || h < 1) return false;
  int rowBytes = 0;
  int padBits = 0;
  GetDibRowBytes(kBits * w, rowBytes, padBits);
  const std::uint64_t imageBytes = std::uint64_t{static_cast<std::uint32_t>(rowBytes)} * static_cast<std::uint32_t>(h);
  if (kPixelsAt + imageBytes > 0xFFFFFFFFu) return false;  // the size fields are 32 bits
  TByteBlock row = AllocateBytes(static_cast<std::size_t>(rowBytes), true);  // the pad stays zero
  if (!row) return false;

  CFileSeek file;
  if (!file.OpenReplacing(path)) return false;
  const std::uint32_t ppm = static_cast<std::uint32_t>(DpiToPpm(dpi));
  file.Write("BM", 2);
  file.WriteValue(static_cast<std::uint32_t>(kPixelsAt + imageBytes), 4);
  file.WriteValue(0, 4);
  file.WriteValue(kPixelsAt, 4);
  file.WriteValue(40, 4);
  file.WriteValue(static_cast<std::uint32_t>(w), 4);
  file.WriteValue(static_cast<std::uint32_t>(h), 4);  // positive: bottom-up
  file.WriteValue(1, 2);
  file.WriteValue(kBits, 2);
  file.WriteValue(0, 4);
  file.WriteValue(kBits == 1 ? 0 : static_cast<std::uint32_t>(imageBytes), 4);
  file.WriteValue(ppm, 4);
  file.WriteValue(ppm, 4);
  file.WriteValue(kColors, 4);
  file.WriteValue(kColors, 4);
  if constexpr (kColors != 0) {
    std::array<std::uint8_t, 4 * kColors> palette{};
    for (std::uint32_t i = 0; i < kColors; ++i) {
      const auto v = static_cast<std::uint8_t>(kColors == 2 ? i * 255 : i);
      palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = v;
    }
    file.Write(palette.data(), static_cast<std::int32_t>(palette.size()));
  }
  for (int r = 0; r < h && !file.WriteFailed(); ++r) {
    convertRow(h - 1 - r, row.get());
    file.Write(row.get(), rowBytes);
    ReportProgress(progress, r, h);
  }
  return file.Commit();
}

template <class TTiles>
bool WriteBmp(const TTiles& image, const std::string& path, int dpi, ProgressCallback progress) {
  constexpr int kBits = TTiles::kIs32 ? 24 : TTiles::kIs8 ? 8 : 1;
  return WriteBmpRows<kBits>(image.GetWidth(), image.GetHeight(), path, dpi, progress,
                             [&image](int y, std::uint8_t* out) { ConvertBmpRow(image, y, out); });
}

}  // namespace

bool WriteBmp32(const CImageTile32& image, const std::string& path, int dpi, ProgressCallback progress) {
  return WriteBmp(image, path, dpi, progress);
}
bool WriteBmp8(const CImageTile8& image, const std::string& path, int dpi, ProgressCallback progress) {
  return WriteBmp(image, path, dpi, progress);
}
bool WriteBmp1(const CImageTile1& image, const std::string& path, int dpi, ProgressCallback progress) {
  return WriteBmp(image, path, dpi, progress);
}

bool WriteBmpImage(const CImage32& image, const std::string& path, int dpi, ProgressCallback progress) {
  if (image.Pixels().empty()) return false;
  return WriteBmpRows<24>(image.GetWidth(), image.GetHeight(), path, dpi, progress,
                          [&image](int y, std::uint8_t* out) {
                            imageio::BlendRowOverWhite<BlendPixelOverOpaque, true>(image.GetPtr(0, y),
                                                                                   image.GetWidth(), out);
                          });
}

}  // namespace tesk
