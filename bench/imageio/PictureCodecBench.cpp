// Decode and encode of an A4 page at 600 dpi (4960 x 7016, opaque RGB) as
// PNG and as JPEG at quality 90: the program's readers and JPEG writer, the
// PNG encode through libpng at zlib's default level (6, the level the system
// uses for every deflate stream) with libpng's default filters; and the same
// work by ImageMagick's convert, with one thread and with its default
// threads, when convert is installed. ImageMagick's times include starting
// the process and, for encoding, reading a raw PPM of the page. Items are pixels.
#include "image/CImage32.h"
#include "imageio/CPngDecoder.h"
#include "imageio/JpegFile.h"

#include <benchmark/benchmark.h>

#include <png.h>
#include <zlib.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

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

// A private folder for the files, removed at exit.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kw-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// The page as PNG (8-bit RGB) through libpng into a file.
bool WritePng(const CImage32& image, const std::string& path) {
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
    const std::string p = (Folder() / "page.png").string();
    if (!WritePng(Page(), p)) std::abort();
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

const std::string& JpegFile() {
  static const std::string path = [] {
    const std::string p = (Folder() / "page.jpg").string();
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(JpegBytes().data()), static_cast<std::streamsize>(JpegBytes().size()));
    return p;
  }();
  return path;
}

const std::string& PpmFile() {
  static const std::string path = [] {
    const std::string p = (Folder() / "page.ppm").string();
    std::ofstream out(p, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    std::vector<char> row(static_cast<std::size_t>(kWidth) * 3);
    for (int y = 0; y < kHeight; ++y) {
      const std::uint32_t* px = Page().GetPtr(0, y);
      for (int x = 0; x < kWidth; ++x) {
        row[3 * static_cast<std::size_t>(x)] = static_cast<char>(px[x] >> 16);
        row[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(px[x] >> 8);
        row[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>(px[x]);
      }
      out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    return p;
  }();
  return path;
}

void BM_PngDecode(benchmark::State& state) {
  const std::string& path = PngFile();
  CImage32 image;
  for (auto _ : state) {
    CPngDecoder decoder;
    if (!decoder.Open(path) || !decoder.ReadImage(&image, nullptr)) state.SkipWithError("PNG decode failed");
    benchmark::DoNotOptimize(image.GetPtr(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_PngEncode(benchmark::State& state) {
  const std::string path = (Folder() / "out.png").string();
  for (auto _ : state) {
    if (!WritePng(Page(), path)) state.SkipWithError("PNG encode failed");
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_JpegDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = JpegBytes();
  CImage32 image;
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

// --- ImageMagick, when installed ---

// Debian's convert under its versioned name first, then whatever convert the path gives.
std::string FindConvert() {
  const char* path = std::getenv("PATH");
  for (const char* name : {"convert-im6.q16", "convert"}) {
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
      const std::size_t end = dirs.find(':', start);
      const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return {};
}

// Runs convert with the arguments, without a shell; true when it exits with 0.
bool RunConvert(const std::string& convert, bool oneThread, std::vector<std::string> args) {
  std::vector<std::string> all = {convert};
  if (oneThread) all.insert(all.end(), {"-limit", "thread", "1"});
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, convert.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RegisterImageMagick() {
  const std::string convert = FindConvert();
  if (convert.empty()) return;  // not installed: these comparisons are left out
  struct TWork {
    const char* name;
    std::vector<std::string> (*args)();
  };
  static const TWork works[] = {
      {"PngDecode", [] { return std::vector<std::string>{PngFile(), "null:"}; }},
      // -quality 65: zlib level 6 with adaptive filtering, as libpng's defaults.
      {"PngEncode",
       [] { return std::vector<std::string>{PpmFile(), "-quality", "65", (Folder() / "im.png").string()}; }},
      {"JpegDecode", [] { return std::vector<std::string>{JpegFile(), "null:"}; }},
      {"JpegEncode",
       [] { return std::vector<std::string>{PpmFile(), "-quality", "90", (Folder() / "im.jpg").string()}; }},
  };
  for (const TWork& work : works) {
    for (bool oneThread : {true, false}) {
      const std::string name =
          std::string("BM_ImageMagick_") + work.name + (oneThread ? "/threads:1" : "/threads:default");
      benchmark::RegisterBenchmark(name.c_str(), [convert, oneThread, &work](benchmark::State& state) {
        const std::vector<std::string> args = work.args();  // makes the input files outside the timing
        for (auto _ : state) {
          if (!RunConvert(convert, oneThread, args)) state.SkipWithError("convert failed");
        }
        state.SetItemsProcessed(state.iterations() * kPixels);
      })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    }
  }
}

const bool kImageMagickRegistered = (RegisterImageMagick(), true);

}  // namespace
