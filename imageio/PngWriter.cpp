// The PNG writers over libpng 1.6: 8 bits a sample, not interlaced, the
// library's default compression and filters, and an sBIT chunk. Rows are
// converted one at a time and handed to png_write_row, which gives the same
// file as writing the whole image at once with one row of memory.
#include "imageio/ImageFileWriters.h"

#include "core/ByteAllocation.h"
#include "core/CFileSeek.h"
#include "core/MessageBox.h"
#include "image/CImage32.h"
#include "imageio/internal/TileRows.h"

#include <csetjmp>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace tesk {
namespace {

// Fills row y of the file (width x samples bytes) from the source.
using TPngRowFill = void (*)(const void* source, int y, png_bytep row);

struct TPngJob {
  int width = 0;
  int height = 0;
  int colorType = 0;
  const void* source = nullptr;
  TPngRowFill fill = nullptr;
  ProgressCallback progress = nullptr;
};

// Every libpng call runs here, behind the recovery point; nothing in this
// frame has a destructor, so the jump back skips no clean-up. Without a file
// the caller has set the library's write function.
bool WritePngRows(png_structp png, png_infop info, std::FILE* file, const TPngJob& job, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (file != nullptr) png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height), 8,
               job.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color_8 significant{8, 8, 8, 8, 8};  // red, green, blue, grey, alpha
  png_set_sBIT(png, info, &significant);
  png_write_info(png, info);
  png_set_packing(png);
  for (int y = 0; y < job.height; ++y) {
    job.fill(job.source, y, row);
    png_write_row(png, row);
    ReportProgress(job.progress, y, job.height);
  }
  png_write_end(png, info);
  return true;
}

bool WritePng(const std::string& path, const TPngJob& job) {
  if (job.width < 1 || job.height < 1) return false;
  const int samples = job.colorType == PNG_COLOR_TYPE_RGBA ? 4 : job.colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  TByteBlock row = AllocateArray<std::uint8_t>(static_cast<std::size_t>(job.width) * samples, false);
  if (!row) return false;
  CFileSeek file;
  if (!file.OpenReplacing(path)) return false;
  // The library's own version string: another one makes libpng refuse.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  const bool written = info && WritePngRows(png, info, file.GetFile(), job, row.get());
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return written && file.Commit();
}

// The bytes of a PNG made in memory; a growth that memory cannot meet is the
// library's error, which ends the write.
void AppendToMemory(png_structp png, png_bytep data, png_size_t n) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    bytes->insert(bytes->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    grown = false;
  } catch (const std::length_error&) {
    grown = false;
  }
  if (!grown) png_error(png, "out of memory");
}
void FlushMemory(png_structp) {}

bool EncodePng(const TPngJob& job, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (job.width < 1 || job.height < 1) return false;
  const int samples = job.colorType == PNG_COLOR_TYPE_RGBA ? 4 : job.colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  TByteBlock row = AllocateArray<std::uint8_t>(static_cast<std::size_t>(job.width) * samples, false);
  if (!row) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (info) png_set_write_fn(png, &bytes, &AppendToMemory, &FlushMemory);
  const bool written = info && WritePngRows(png, info, nullptr, job, row.get());
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!written) bytes.clear();
  return written;
}

void FillGray8(const void* source, int y, png_bytep row) {
  const auto& image = *static_cast<const CImageTile8*>(source);
  const std::uint8_t* ink = imageio::FetchTileRow(image, y);
  for (int x = 0; x < image.GetWidth(); ++x) row[x] = static_cast<png_byte>(255 - ink[x]);
}

void FillMono(const void* source, int y, png_bytep row) {
  const auto& image = *static_cast<const CImageTile1*>(source);
  const std::uint8_t* bits = imageio::FetchTileRow(image, y);
  for (int x = 0; x < image.GetWidth(); ++x) row[x] = (bits[x >> 3] >> (x & 7)) & 1 ? 0 : 255;
}

void FillRgbaPixels(const std::uint32_t* pixels, int width, bool alpha, png_bytep row) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t p = pixels[x];
    *row++ = static_cast<png_byte>(p >> 16);
    *row++ = static_cast<png_byte>(p >> 8);
    *row++ = static_cast<png_byte>(p);
    if (alpha) *row++ = static_cast<png_byte>(p >> 24);
  }
}

void FillRgba(const void* source, int y, png_bytep row) {
  const auto& image = *static_cast<const CImageTile32*>(source);
  FillRgbaPixels(reinterpret_cast<const std::uint32_t*>(imageio::FetchTileRow(image, y)), image.GetWidth(), true,
                 row);
}

void FillRgb(const void* source, int y, png_bytep row) {
  const auto& image = *static_cast<const CImageTile32*>(source);
  FillRgbaPixels(reinterpret_cast<const std::uint32_t*>(imageio::FetchTileRow(image, y)), image.GetWidth(), false,
                 row);
}

void FillRgbImage(const void* source, int y, png_bytep row) {
  const auto& image = *static_cast<const CImage32*>(source);
  FillRgbaPixels(image.GetPtr(0, y), image.GetWidth(), false, row);
}

}  // namespace

bool WritePngGray8(const CImageTile8& image, const std::string& path, ProgressCallback progress) {
  return WritePng(path, {image.GetWidth(), image.GetHeight(), PNG_COLOR_TYPE_GRAY, &image, FillGray8, progress});
}

bool WritePngMono(const CImageTile1& image, const std::string& path, ProgressCallback progress) {
  return WritePng(path, {image.GetWidth(), image.GetHeight(), PNG_COLOR_TYPE_GRAY, &image, FillMono, progress});
}

bool WritePngRgba(const CImageTile32& image, const std::string& path, ProgressCallback progress) {
  return WritePng(path, {image.GetWidth(), image.GetHeight(), PNG_COLOR_TYPE_RGBA, &image, FillRgba, progress});
}

bool WritePngRgb(const CImageTile32& image, const std::string& path, ProgressCallback progress) {
  return WritePng(path, {image.GetWidth(), image.GetHeight(), PNG_COLOR_TYPE_RGB, &image, FillRgb, progress});
}

void FillRgbaImage(const void* source, int y, png_bytep row) {
  const auto& image = *static_cast<const CImage32*>(source);
  FillRgbaPixels(image.GetPtr(0, y), image.GetWidth(), true, row);
}

bool WritePngRgbImage(const CImage32& image, const std::string& path, ProgressCallback progress) {
  if (!image.GetPtr(0, 0)) return false;
  return WritePng(path, {image.GetWidth(), image.GetHeight(), PNG_COLOR_TYPE_RGB, &image, FillRgbImage, progress});
}

bool EncodePngRgbaImage(const CImage32& image, std::vector<std::uint8_t>& bytes) {
  if (!image.GetPtr(0, 0)) {
    bytes.clear();
    return false;
  }
  return EncodePng({image.GetWidth(), image.GetHeight(), PNG_COLOR_TYPE_RGBA, &image, FillRgbaImage, nullptr}, bytes);
}

}  // namespace tesk
