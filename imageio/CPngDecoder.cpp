// CPngDecoder over libpng 1.6. Every libpng call runs inside a function that
// set the recovery point and holds nothing with a destructor; the library's
// allocations go through the program's allocator, and the side limit is
// given to the library, so an oversized header is refused before rows exist.
#include "imageio/CPngDecoder.h"

#include "core/ByteAllocation.h"
#include "core/CFileSeek.h"
#include "core/MessageBox.h"
#include "image/CImage32.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/ImageLimits.h"

#include <array>
#include <csetjmp>
#include <cstring>

#include <png.h>

namespace tesk {
namespace {

// Ancillary chunks are skipped, so no chunk needs much memory.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}
png_voidp PngAllocate(png_structp, png_alloc_size_t bytes) { return AllocateBlock(bytes, 1, false); }
void PngFree(png_structp, png_voidp p) { std::free(p); }

// From the file when there is one, else from memory.
bool ReadInfo(png_structp png, png_infop info, std::FILE* file) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, static_cast<png_uint_32>(imageio::kMaxImageSide),
                      static_cast<png_uint_32>(imageio::kMaxImageSide));
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_check_for_invalid_index(png, 0);  // out-of-range indices are mapped to black, not refused
  if (file != nullptr) png_init_io(png, file);
  png_read_info(png, info);
  return true;
}

// The decoded row layout: one byte per pixel for 8 bits per pixel; B, G, R,
// A for the colour types with 24 or 32 bits. False when libpng would give
// rows longer than rowBytes.
// Without combinePasses an interlaced image's rows come pass by pass, each
// pass a smaller picture of its own.
bool SetRowLayout(png_structp png, png_infop info, int bitsPerPixel, int colorType, std::size_t rowBytes,
                  bool combinePasses = true) {
  if (bitsPerPixel != 8) {
    png_set_bgr(png);
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  }
  if (combinePasses) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) <= rowBytes;
}

// Rows straight into the caller's row pointers.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows, int bitsPerPixel, int colorType,
              std::size_t rowBytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (!SetRowLayout(png, info, bitsPerPixel, colorType, rowBytes)) return false;
  png_read_image(png, rows);
  return true;
}

// A non-interlaced image, or the first pass of an interlaced one, row by
// row through one buffer.
bool ReadRowByRow(png_structp png, png_infop info, png_bytep row, int height, int bitsPerPixel, int colorType,
                  std::size_t rowBytes, CPngDecoder::TRowSink put, void* context, bool firstPass = false) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (!SetRowLayout(png, info, bitsPerPixel, colorType, rowBytes, !firstPass)) return false;
  for (int y = 0; y < height; ++y) {
    png_read_row(png, row, nullptr);
    put(context, y, row);
  }
  return true;
}

void FinishRead(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return;
  png_read_end(png, info);
}

}  // namespace

CPngDecoder::CPngDecoder() = default;

CPngDecoder::~CPngDecoder() {
  // After the first pass only, the rest of the data is left unread.
  if (readRecord && decoded_ && !firstPassOnly_) FinishRead(readRecord, infoRecord);
  Release();
}

void CPngDecoder::Release() {
  if (readRecord) png_destroy_read_struct(&readRecord, infoRecord ? &infoRecord : nullptr, nullptr);
  readRecord = nullptr;
  infoRecord = nullptr;
  if (file) std::fclose(file);
  file = nullptr;
  bytes_ = {};
  bytesRead_ = 0;
  stream_.reset();
  decoded_ = false;
  firstPassOnly_ = false;
}

bool CPngDecoder::Open(const std::string& path) {
  Release();
  {
    CFileSeek probe;
    png_byte signature[8];
    if (!probe.OpenRead(path) || !probe.Read(signature, sizeof signature) ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
      return false;
    }
  }
  file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  return Start();
}

bool CPngDecoder::OpenBytes(std::span<const std::uint8_t> bytes) {
  Release();
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
  bytes_ = bytes;
  return Start();
}

bool CPngDecoder::OpenSource(imageio::CByteSource& source) {
  Release();
  png_byte signature[8];
  if (!source.Read(0, signature, sizeof signature) || png_sig_cmp(signature, 0, sizeof signature) != 0) return false;
  stream_ = std::make_unique<imageio::CByteStream>(source, 0);
  return Start();
}

void CPngDecoder::ReadStream(png_structp png, png_bytep out, std::size_t n) {
  auto* decoder = static_cast<CPngDecoder*>(png_get_io_ptr(png));
  while (n > 0) {
    const std::span<const std::uint8_t> bytes = decoder->stream_->Next(n);
    if (bytes.empty()) png_error(png, "read past the end of the data");
    std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size();
    n -= bytes.size();
  }
}

void CPngDecoder::ReadBytes(png_structp png, png_bytep out, std::size_t n) {
  auto* decoder = static_cast<CPngDecoder*>(png_get_io_ptr(png));
  if (n > decoder->bytes_.size() - decoder->bytesRead_) png_error(png, "read past the end of the data");
  std::memcpy(out, decoder->bytes_.data() + decoder->bytesRead_, n);
  decoder->bytesRead_ += n;
}

bool CPngDecoder::Start() {
  readRecord = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning, nullptr, PngAllocate,
                                        PngFree);
  if (readRecord) infoRecord = png_create_info_struct(readRecord);
  if (readRecord && !file) {
    png_set_read_fn(readRecord, this, stream_ ? &CPngDecoder::ReadStream : &CPngDecoder::ReadBytes);
  }
  if (!infoRecord || !ReadInfo(readRecord, infoRecord, file) || !ReadHeader()) {
    Release();
    width = height = 0;
    bitsPerPixel = colorType = 0;
    return false;
  }
  return true;
}

bool CPngDecoder::ReadHeader() {
  png_uint_32 w = 0;
  png_uint_32 h = 0;
  int bitDepth = 0;
  int type = 0;
  int interlace = 0;
  if (png_get_IHDR(readRecord, infoRecord, &w, &h, &bitDepth, &type, &interlace, nullptr, nullptr) == 0) return false;
  if (!imageio::IsImageSizeAccepted(w, h)) return false;
  width = w;
  height = h;
  colorType = type;
  // These only set flags; they cannot raise a library error.
  png_set_strip_16(readRecord);
  png_set_packing(readRecord);
  switch (type) {
    case PNG_COLOR_TYPE_GRAY:
      png_set_expand_gray_1_2_4_to_8(readRecord);
      bitsPerPixel = 8;
      break;
    case PNG_COLOR_TYPE_PALETTE:
      bitsPerPixel = 8;
      break;
    case PNG_COLOR_TYPE_RGB:
      bitsPerPixel = 24;
      break;
    default:
      bitsPerPixel = 32;
      break;
  }
  return true;
}

bool CPngDecoder::ReadImage(CImage32* image, ProgressCallback progress) {
  if (!readRecord || !infoRecord || !image || decoded_) return false;
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  if (!image->Resize(w, h)) return false;
  TBlock<png_bytep> rows = AllocateArray<png_bytep>(static_cast<std::size_t>(h), false);
  if (!rows) return false;
  for (int y = 0; y < h; ++y) rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(image->GetPtr(0, y));
  if (!ReadRows(readRecord, infoRecord, rows.get(), bitsPerPixel, colorType, std::size_t{4} * width)) return false;
  decoded_ = true;

  if (bitsPerPixel == 8) {
    const std::array<std::uint32_t, 256> table = GetIndexColours();
    // Index x sits at byte x of the row; pixel x takes bytes 4x .. 4x + 3,
    // so going from the right end reads every index before it is overwritten.
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = image->GetPtr(0, y);
      const auto* index = reinterpret_cast<const std::uint8_t*>(row);
      for (int x = w - 1; x >= 0; --x) row[x] = table[index[x]];
      ReportProgress(progress, y, h);
    }
  } else {
    for (int y = 0; y < h; ++y) ReportProgress(progress, y, h);
  }
  return true;
}

std::array<std::uint32_t, 256> CPngDecoder::GetIndexColours() const {
  std::array<std::uint32_t, 256> table;
  table.fill(0xFF000000u);
  if (!readRecord || !infoRecord) return table;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(readRecord, infoRecord, &palette, &entries) != 0 && palette) {
      for (int i = 0; i < entries && i < 256; ++i) {
        table[static_cast<std::size_t>(i)] = 0xFF000000u | (std::uint32_t{palette[i].red} << 16) |
                                             (std::uint32_t{palette[i].green} << 8) | palette[i].blue;
      }
    }
  } else {
    for (std::uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | i * 0x010101u;
  }
  return table;
}

bool CPngDecoder::IsInterlaced() const {
  return readRecord && infoRecord && png_get_interlace_type(readRecord, infoRecord) != PNG_INTERLACE_NONE;
}

bool CPngDecoder::ReadFirstPassTo(TRowSink put, void* context) {
  if (!readRecord || !infoRecord || !put || decoded_ || !IsInterlaced()) return false;
  const std::size_t rowBytes = bitsPerPixel == 8 ? std::size_t{width} : std::size_t{4} * width;
  TByteBlock row = AllocateBytes(rowBytes, false);
  if (!row || !ReadRowByRow(readRecord, infoRecord, row.get(), static_cast<int>(FirstPassSide(height)), bitsPerPixel,
                            colorType, rowBytes, put, context, true)) {
    return false;
  }
  decoded_ = true;
  firstPassOnly_ = true;
  return true;
}

bool CPngDecoder::ReadRowsTo(TRowSink put, void* context) {
  if (!readRecord || !infoRecord || !put || decoded_) return false;
  const int h = static_cast<int>(height);
  const std::size_t rowBytes = bitsPerPixel == 8 ? std::size_t{width} : std::size_t{4} * width;
  if (png_get_interlace_type(readRecord, infoRecord) == PNG_INTERLACE_NONE) {
    TByteBlock row = AllocateBytes(rowBytes, false);
    if (!row || !ReadRowByRow(readRecord, infoRecord, row.get(), h, bitsPerPixel, colorType, rowBytes, put, context)) {
      return false;
    }
    decoded_ = true;
    return true;
  }
  TByteBlock pixels = AllocateBytes(rowBytes * static_cast<std::size_t>(h), false);
  TBlock<png_bytep> rows = AllocateArray<png_bytep>(static_cast<std::size_t>(h), false);
  if (!pixels || !rows) return false;
  for (int y = 0; y < h; ++y) rows[static_cast<std::size_t>(y)] = pixels.get() + rowBytes * static_cast<std::size_t>(y);
  if (!ReadRows(readRecord, infoRecord, rows.get(), bitsPerPixel, colorType, rowBytes)) return false;
  decoded_ = true;
  for (int y = 0; y < h; ++y) put(context, y, rows[static_cast<std::size_t>(y)]);
  return true;
}

}  // namespace tesk
