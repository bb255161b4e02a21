// PNG and BMP rows into tiled layers. Each row is built in the target's row
// buffer and stored with SetRow, which allocates only the segments that are
// not all zero. BMP headers, the colour table and the rows are checked
// against the file before the target is sized.
#include "imageio/RowsToTiles.h"

#include "core/ByteAllocation.h"
#include "core/CFileSeek.h"
#include "core/CpuFeatures.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/BitRow.h"
#include "image/CImageTile.h"
#include "imageio/CPngDecoder.h"
#include "imageio/internal/BmpRows.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/LittleEndian.h"
#include "imageio/internal/TileRows.h"

#include <array>
#include <cstring>

#include <png.h>

namespace tesk {
namespace imageio {
namespace {

// Both formats end in the same cycle: clear the target's row buffer, fill it with converted
// pixels, store it at row y. PNG rows are pushed by the decoder into PutPngRow, which finds its
// target and lookup table in the TPngRows passed as context. BMP rows are pulled by ReadBmpRows
// from offsets that ReadBmpHeader has worked out and checked. The public functions at the end only
// choose the target and the table or row kind. Targets are resized before the first row, so a read
// that fails midway returns false and leaves the target at its new size, holding the rows stored
// so far.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// ---- PNG ----

struct TPngRows {
  CPngDecoder* decoder;
  // Exactly one of the two targets is set; PutPngRow and PngRowsToTiles take the 8-bit path when
  // target8 is not null.
  CImageTile8* target8;
  CImageTile32* target32;
  std::array<std::uint32_t, 256> table;  // 8 bits per pixel: index or grey to the stored value
  ProgressCallback progress;
};

// Matches the row callback of ReadRowsTo, so context must be the TPngRows handed over there. It
// returns nothing and so cannot stop the decoding.
void PutPngRow(void* context, int y, const std::uint8_t* row) {
  auto& job = *static_cast<TPngRows*>(context);
  const int h = static_cast<int>(job.decoder->height);
  if (job.target8) {
    std::uint8_t* out = ClearedTileRow(*job.target8);
    // The table holds 255 - v here: grey 200 is stored as 55, and white 255 as 0, which keeps a
    // white row all zero.
    for (int x = 0; x < job.target8->GetWidth(); ++x) out[x] = static_cast<std::uint8_t>(job.table[row[x]]);
    StoreTileRow(*job.target8, y);
  } else {
    auto* out = reinterpret_cast<std::uint32_t*>(ClearedTileRow(*job.target32));
    const int w = job.target32->GetWidth();
    // 8-bit rows hold one index or grey per pixel and go through the table; other rows are taken
    // as four bytes per pixel.
    if (job.decoder->bitsPerPixel == 8) {
      for (int x = 0; x < w; ++x) out[x] = job.table[row[x]];
    } else {
      std::memcpy(out, row, std::size_t{4} * static_cast<std::size_t>(w));  // B, G, R, A: the pixel word
    }
    StoreTileRow(*job.target32, y);
  }
  ReportProgress(job.progress, y, h);
}

bool PngRowsToTiles(TPngRows& job) {
  CPngDecoder& decoder = *job.decoder;
  if (!decoder.readRecord || !decoder.infoRecord) return false;
  const int w = static_cast<int>(decoder.width);
  const int h = static_cast<int>(decoder.height);
  // The resize has to come before ReadRowsTo, because PutPngRow takes its pixel count and its row
  // buffer from the target.
  if (job.target8 ? !job.target8->Resize(w, h) : !job.target32->Resize(w, h)) return false;
  return decoder.ReadRowsTo(PutPngRow, &job);
}

// ---- BMP ----

struct TBmpHeader {
  int width = 0;
  int height = 0;
  bool topDown = false;
  std::uint64_t pixelsAt = 0;
  // For 5 pixels of 24 bits the stride is 16 and rowBytes is 15; for 5 pixels of 1 bit they are 4
  // and 1. The stride locates rows, rowBytes is what gets read.
  std::uint64_t stride = 0;    // bytes of one stored row with its padding
  std::uint64_t rowBytes = 0;  // the pixel bytes of a row
  std::array<std::uint32_t, 256> palette{};
};

// On success every row lies within the source and every palette index is defined. The resolution
// is set before the later checks, so a file refused by them can still have changed it.
bool ReadBmpHeader(CByteSource& in, int bits, TBmpHeader& out, int& resolution) {
  std::array<std::uint8_t, 54> head;
  if (!in.Read(0, head.data(), head.size()) || head[0] != 'B' || head[1] != 'M') return false;
  const std::uint8_t* info = head.data() + 14;
  const std::uint32_t headerSize = LoadU32(info);
  const auto ppm = static_cast<std::int32_t>(LoadU32(info + 24));
  const int dpi = ppm > 0 ? PpmToDpi(ppm) : 0;
  resolution = dpi >= 1 && dpi <= 65535 ? dpi : 0;
  const std::int64_t w = static_cast<std::int32_t>(LoadU32(info + 4));
  // The sign is taken at 32 bits and the value kept in 64, so negating the lowest height,
  // -2147483648, does not overflow.
  const std::int64_t rawHeight = static_cast<std::int32_t>(LoadU32(info + 8));
  if (headerSize < 40 || LoadU16(info + 14) != bits || LoadU32(info + 16) != 0) return false;
  out.topDown = rawHeight < 0;
  const std::int64_t h = out.topDown ? -rawHeight : rawHeight;
  if (!IsImageSizeAccepted(w, h)) return false;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);

  // Entries the file does not supply stay opaque black, so an 8-bit index can be looked up without
  // a bounds check.
  out.palette.fill(kOpaque);
  if (bits <= 8) {
    const std::uint32_t most = 1u << bits;
    const std::uint32_t colors = LoadU32(info + 32);
    // This also bounds the read below: 256 entries of 4 bytes just fill the table buffer.
    if (colors > most) return false;  // the table holds 2^bits entries at most
    const std::uint32_t entries = colors == 0 ? most : colors;
    std::array<std::uint8_t, 4 * 256> table;
    // The colour table follows the information header, whose length varies: at offset 54 for a
    // 40-byte header, at 138 for a 124-byte one.
    if (!in.Read(14 + std::uint64_t{headerSize}, table.data(), std::size_t{4} * entries)) return false;
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = table.data() + 4 * i;
      // Entries are stored blue, green, red and a fourth byte, which is ignored in favour of full
      // opacity.
      out.palette[i] = kOpaque | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
    }
  }
  out.pixelsAt = LoadU32(head.data() + 10);
  if (out.pixelsAt < 14 + std::uint64_t{headerSize}) return false;
  out.stride = (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
  out.rowBytes = (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(bits) + 7) / 8;
  // The last row may come without its padding.
  return in.Has(out.pixelsAt, out.stride * static_cast<std::uint64_t>(h - 1) + out.rowBytes);
}

}  // namespace

bool ReadBmpRows(CByteSource& in, TBmpRowKind kind, CImageTile32* target32, CImageTile8* target8,
                 CImageTile1* target1, int& resolution, ProgressCallback progress) {
  resolution = 96;
  const int bits = kind == TBmpRowKind::kColor24 ? 24 : kind == TBmpRowKind::kMono1 ? 1 : 8;
  const bool to32 = kind == TBmpRowKind::kColor24 || kind == TBmpRowKind::kPalette8;
  if ((to32 && !target32) || (kind == TBmpRowKind::kGray8 && !target8) || (kind == TBmpRowKind::kMono1 && !target1)) {
    return false;
  }
  TBmpHeader header;
  if (!ReadBmpHeader(in, bits, header, resolution)) return false;
  const int w = header.width;
  const int h = header.height;
  // Allocated before the resize, so that running out of memory here leaves the target as it was.
  TByteBlock row = AllocateBytes(static_cast<std::size_t>(header.rowBytes), false);
  if (!row) return false;
  const bool resized = to32 ? target32->Resize(w, h)
                       : kind == TBmpRowKind::kGray8 ? target8->Resize(w, h)
                                                      : target1->Resize(w, h);
  if (!resized) return false;

  std::array<std::uint8_t, 256> ink{};
  for (std::size_t i = 0; i < 256; ++i) {
    // Worked out once per palette entry, so that each pixel costs one lookup. Entries missing from
    // the file are black and give full ink, 255.
    ink[i] = static_cast<std::uint8_t>(255 - GetAverageGray(reinterpret_cast<const std::uint8_t*>(&header.palette[i])));
  }
  const auto* entry0 = reinterpret_cast<const std::uint8_t*>(&header.palette[0]);
  const auto* entry1 = reinterpret_cast<const std::uint8_t*>(&header.palette[1]);
  // With black as entry 0 and white as entry 1 a set bit means paper, so the bits are flipped to
  // make it ink. Equal luminance leaves them alone.
  const bool invert = GetLuminance(entry0) < GetLuminance(entry1);

  for (int i = 0; i < h; ++i) {
    // The file may have changed since its size was taken.
    const std::uint64_t at = header.pixelsAt + header.stride * static_cast<std::uint64_t>(i);
    if (!in.Read(at, row.get(), static_cast<std::size_t>(header.rowBytes))) return false;
    // For a bottom-up file of 3 rows, stored rows 0, 1, 2 go to y = 2, 1, 0. Progress counts i, so
    // it rises in either order.
    const int y = header.topDown ? i : h - 1 - i;
    const std::uint8_t* p = row.get();
    switch (kind) {
      case TBmpRowKind::kColor24: {
        auto* out = reinterpret_cast<std::uint32_t*>(ClearedTileRow(*target32));
        for (int x = 0; x < w; ++x, p += 3) {
          out[x] = kOpaque | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        }
        StoreTileRow(*target32, y);
        break;
      }
      case TBmpRowKind::kPalette8: {
        auto* out = reinterpret_cast<std::uint32_t*>(ClearedTileRow(*target32));
        for (int x = 0; x < w; ++x) out[x] = header.palette[p[x]];
        StoreTileRow(*target32, y);
        break;
      }
      case TBmpRowKind::kGray8: {
        std::uint8_t* out = ClearedTileRow(*target8);
        for (int x = 0; x < w; ++x) out[x] = ink[p[x]];
        StoreTileRow(*target8, y);
        break;
      }
      case TBmpRowKind::kMono1: {
        std::uint8_t* out = ClearedTileRow(*target1);
        for (int b = 0; b < (w + 7) / 8; ++b) {
          out[b] = p[b];
          // BMP keeps the leftmost pixel in the highest bit, the tile row in the lowest: 0x80
          // becomes 0x01.
          ReverseBits(&out[b]);
          // Inverting also sets the unused bits of the last byte, so the mask has to come after
          // this loop. With w = 10 it is 3 and keeps two bits of out[1].
          if (invert) out[b] = static_cast<std::uint8_t>(~out[b]);
        }
        // The bits past the last pixel belong to no pixel: they stay clear.
        if (w % 8 != 0) out[w / 8] &= static_cast<std::uint8_t>((1u << (w % 8)) - 1);
        StoreTileRow(*target1, y);
        break;
      }
    }
    ReportProgress(progress, i, h);
  }
  return true;
}

}  // namespace imageio

bool PngToTiles8(CPngDecoder& decoder, CImageTile8* target, ProgressCallback progress) {
  if (!target || decoder.bitsPerPixel != 8) return false;
  imageio::TPngRows job{&decoder, target, nullptr, {}, progress};
  for (std::uint32_t v = 0; v < 256; ++v) job.table[v] = 255 - v;
  return imageio::PngRowsToTiles(job);
}

bool PngToTiles32(CPngDecoder& decoder, CImageTile32* target, ProgressCallback progress) {
  if (!target) return false;
  imageio::TPngRows job{&decoder, nullptr, target, {}, progress};
  // Multiplying copies the grey into red, green and blue: 0x80 gives 0xFF808080. Paletted images
  // replace this table below.
  for (std::uint32_t v = 0; v < 256; ++v) job.table[v] = imageio::kOpaque | v * 0x010101u;
  // A decoder that is not open skips the palette lookup and is then refused by PngRowsToTiles.
  if (decoder.colorType == PNG_COLOR_TYPE_PALETTE && decoder.readRecord && decoder.infoRecord) {
    // Indices past the palette give opaque black.
    job.table.fill(imageio::kOpaque);
    // The entries belong to libpng's info structure and are not freed here.
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(decoder.readRecord, decoder.infoRecord, &palette, &entries) != 0 && palette) {
      for (int i = 0; i < entries && i < 256; ++i) {
        job.table[static_cast<std::size_t>(i)] = imageio::kOpaque | (std::uint32_t{palette[i].red} << 16) |
                                                 (std::uint32_t{palette[i].green} << 8) | palette[i].blue;
      }
    }
  }
  return imageio::PngRowsToTiles(job);
}

namespace {

bool BmpFileToTiles(imageio::TBmpRowKind kind, CImageTile32* target32, CImageTile8* target8, CImageTile1* target1,
                    const std::string& path, int& resolution, ProgressCallback progress) {
  // Set before the open, so the caller has a usable value even when the file cannot be opened.
  resolution = 96;
  CFileSeek file;
  if (!file.OpenRead(path)) return false;
  // The source reads through the handle of file, which is declared first and therefore outlives
  // it.
  imageio::CStreamSource in(file.GetFile());
  return imageio::ReadBmpRows(in, kind, target32, target8, target1, resolution, progress);
}

}  // namespace

// Each wrapper passes its target in the slot its row kind needs; a null target is refused by
// ReadBmpRows, after the file has been opened.
bool BmpToTiles32(CImageTile32* target, const std::string& path, int& resolution, ProgressCallback progress) {
  return BmpFileToTiles(imageio::TBmpRowKind::kColor24, target, nullptr, nullptr, path, resolution, progress);
}
bool BmpPaletteToTiles32(CImageTile32* target, const std::string& path, int& resolution, ProgressCallback progress) {
  return BmpFileToTiles(imageio::TBmpRowKind::kPalette8, target, nullptr, nullptr, path, resolution, progress);
}
bool BmpGrayToTiles8(CImageTile8* target, const std::string& path, int& resolution, ProgressCallback progress) {
  return BmpFileToTiles(imageio::TBmpRowKind::kGray8, nullptr, target, nullptr, path, resolution, progress);
}
bool Bmp1ToTiles1(CImageTile1* target, const std::string& path, int& resolution, ProgressCallback progress) {
  return BmpFileToTiles(imageio::TBmpRowKind::kMono1, nullptr, nullptr, target, path, resolution, progress);
}

}  // namespace tesk
