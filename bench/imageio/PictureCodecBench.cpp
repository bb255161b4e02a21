// Decode and encode of an A4 page at 600 dpi (4960 x 7016, opaque RGB) as
// PNG and as JPEG at quality 90: the program's readers and writers beside
// the same libraries called directly in the same process, doing the same
// work. PNG: a decode from the file into 32-bit BGRA rows (libpng's BGR
// order and filler, as our reader asks), an encode of 8-bit RGB to a file at
// zlib's default level with libpng's default filters. JPEG: libjpeg-turbo
// with the accurate integer DCT, decoding from memory into BGRX rows and
// encoding BGRX rows to memory, one scanline per call as ours. Each side's
// destination image is made before the timing. Items are pixels.
#include "bench/BenchFolder.h"
#include "image/CImage32.h"
#include "imageio/CPngDecoder.h"
#include "imageio/ImageFileWriters.h"
#include "imageio/JpegFile.h"

#include <benchmark/benchmark.h>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace tesk;

constexpr int kWidth = 4960;
constexpr int kHeight = 7016;
constexpr std::int64_t kPixels = std::int64_t{kWidth} * kHeight;

// A page of soft gradients with ink lines and a little grain, so that neither
// codec meets only flat colour.
const CImage32& Page() {
  static const CImage32 page = [] {
    CImage32 image(kWidth, kHeight);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
      std::uint32_t* row = image.GetPtr(0, y);
      for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        const std::uint32_t grain = (noise >> 28) & 7;
        const bool ink = (x + y / 3) % 97 < 3 || (x * 3 + y) % 211 < 2;
        const std::uint32_t r = ink ? 20 : (x * 255 / kWidth + grain) & 0xFF;
        const std::uint32_t g = ink ? 20 : (y * 255 / kHeight + grain) & 0xFF;
        const std::uint32_t b = ink ? 30 : (200 + grain) & 0xFF;
        row[x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    }
    return image;
  }();
  return page;
}

// The page as PNG (8-bit RGB) through libpng into a file: the peer of
// WritePngRgbImage, which also writes an sBIT chunk.
bool LibpngWrite(const CImage32& image, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  std::vector<png_byte> row(static_cast<std::size_t>(image.GetWidth()) * 3);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_compression_level(png, Z_DEFAULT_COMPRESSION);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()), static_cast<png_uint_32>(image.GetHeight()),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.GetHeight(); ++y) {
      const std::uint32_t* p = image.GetPtr(0, y);
      for (int x = 0; x < image.GetWidth(); ++x) {
        row[3 * static_cast<std::size_t>(x)] = static_cast<png_byte>(p[x] >> 16);
        row[3 * static_cast<std::size_t>(x) + 1] = static_cast<png_byte>(p[x] >> 8);
        row[3 * static_cast<std::size_t>(x) + 2] = static_cast<png_byte>(p[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

const std::string& PngFile() {
  static const std::string path = [] {
    const std::string p = bench::BenchFile("page.png");
    if (!WritePngRgbImage(Page(), p)) std::abort();
    return p;
  }();
  return path;
}

const std::vector<std::uint8_t>& JpegBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (!EncodeJpegToMemory(&Page(), 90, &data, &size)) std::abort();
    std::vector<std::uint8_t> copy(data, data + size);
    std::free(data);
    return copy;
  }();
  return bytes;
}

void BM_PngDecode(benchmark::State& state) {
  const std::string& path = PngFile();
  CImage32 image(kWidth, kHeight);  // kept by the reader at this size
  for (auto _ : state) {
    CPngDecoder decoder;
    if (!decoder.Open(path) || !decoder.ReadImage(&image, nullptr)) state.SkipWithError("PNG decode failed");
    benchmark::DoNotOptimize(image.GetPtr(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_PngEncode(benchmark::State& state) {
  const std::string path = bench::BenchFile("out.png");
  for (auto _ : state) {
    if (!WritePngRgbImage(Page(), path)) state.SkipWithError("PNG encode failed");
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_JpegDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = JpegBytes();
  CImage32 image(kWidth, kHeight);  // kept by the reader at this size
  for (auto _ : state) {
    if (!DecodeJpegFromMemory(&image, bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
      state.SkipWithError("JPEG decode failed");
    }
    benchmark::DoNotOptimize(image.GetPtr(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_JpegEncode(benchmark::State& state) {
  std::uint32_t size = 0;
  for (auto _ : state) {
    std::uint8_t* data = nullptr;
    if (!EncodeJpegToMemory(&Page(), 90, &data, &size)) state.SkipWithError("JPEG encode failed");
    std::free(data);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.counters["bytes"] = size;
}

BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// --- The same libraries called directly ---

[[noreturn]] void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng reading the file into BGRA rows of a ready image.
bool LibpngRead(const std::string& path, CImage32& image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.GetHeight()));
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    if (png_get_image_width(png, info) == static_cast<png_uint_32>(image.GetWidth()) &&
        png_get_image_height(png, info) == static_cast<png_uint_32>(image.GetHeight())) {
      png_set_bgr(png);
      png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
      png_read_update_info(png, info);
      for (int y = 0; y < image.GetHeight(); ++y)
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(image.GetPtr(0, y));
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

struct TJpegFailure {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};
[[noreturn]] void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegFailure*>(info->err)->jump, 1); }

// libjpeg-turbo decoding into BGRX rows of a ready image, a row per call.
bool LibjpegDecode(const std::vector<std::uint8_t>& bytes, CImage32& image) {
  jpeg_decompress_struct info;
  TJpegFailure failure;
  info.err = jpeg_std_error(&failure.pub);
  failure.pub.error_exit = JpegFail;
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  const bool fits = info.output_width == static_cast<JDIMENSION>(image.GetWidth()) &&
                    info.output_height == static_cast<JDIMENSION>(image.GetHeight());
  while (fits && info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image.GetPtr(0, static_cast<int>(info.output_scanline)));
    jpeg_read_scanlines(&info, &row, 1);
  }
  if (fits) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return fits;
}

// libjpeg-turbo encoding BGRX rows into its own growing memory buffer.
bool LibjpegEncode(const CImage32& image, int quality, std::uint8_t** data, unsigned long* size) {
  jpeg_compress_struct info;
  TJpegFailure failure;
  info.err = jpeg_std_error(&failure.pub);
  failure.pub.error_exit = JpegFail;
  if (setjmp(failure.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, data, size);
  info.image_width = static_cast<JDIMENSION>(image.GetWidth());
  info.image_height = static_cast<JDIMENSION>(image.GetHeight());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(image.GetPtr(0, static_cast<int>(info.next_scanline))));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

void BM_LibpngDecode(benchmark::State& state) {
  const std::string& path = PngFile();
  CImage32 image(kWidth, kHeight);
  for (auto _ : state) {
    if (!LibpngRead(path, image)) state.SkipWithError("libpng decode failed");
    benchmark::DoNotOptimize(image.GetPtr(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_LibpngEncode(benchmark::State& state) {
  const std::string path = bench::BenchFile("peer.png");
  for (auto _ : state) {
    if (!LibpngWrite(Page(), path)) state.SkipWithError("libpng encode failed");
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_LibjpegDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = JpegBytes();
  CImage32 image(kWidth, kHeight);
  for (auto _ : state) {
    if (!LibjpegDecode(bytes, image)) state.SkipWithError("libjpeg decode failed");
    benchmark::DoNotOptimize(image.GetPtr(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_LibjpegEncode(benchmark::State& state) {
  unsigned long size = 0;
  for (auto _ : state) {
    std::uint8_t* data = nullptr;
    unsigned long bytes = 0;
    if (!LibjpegEncode(Page(), 90, &data, &bytes)) state.SkipWithError("libjpeg encode failed");
    size = bytes;
    std::free(data);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.counters["bytes"] = static_cast<double>(size);
}

BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibpngEncode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibjpegEncode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
