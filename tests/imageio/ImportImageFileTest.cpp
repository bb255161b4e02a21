// The import entries, from a file and from memory: reader by exact
// extension, the resolution, TIFF ink turned into colour; oversized headers refused without a large allocation,
// and the out-of-memory message of the readers that show it.
#include "imageio/ImportImageFile.h"

#include "core/ByteAllocation.h"
#include "image/CImage32.h"
#include "imageio/JpegFile.h"
#include "imageio/TgaFile.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace tesk {
namespace {

using testing::TBytes;

// The fixture writes tiny pictures into a temporary folder, and the tests import them by path and,
// in several cases, again from the same bytes, expecting matching answers. The size tests use
// files far smaller than the picture their header claims, so a refusal must come before the pixels
// are allocated. Memory use is watched in three ways: a forked child with an address limit, an
// allocation hook that records the largest request, and a hook that turns large requests down. The
// hook outlives the call that sets it, so each test puts the previous one back before checking
// results.
class ImportImageFileTest : public ::testing::Test {
protected:
  // Returns the full path so that a case table can write its file and name it in one expression.
  // The fixture is built anew for each test, so equal names in different tests do not meet.
  std::string Write(const std::string& name, const TBytes& bytes) {
    const std::string path = folder_ / name;
    testing::WriteFile(path, bytes);
    return path;
  }
  // One small file of each kind, every one a 2 x 1 picture whose left pixel is 0xFF102030.
  void MakeFiles() {
    CImage32 image(2, 1);
    // Pixels are 0xAARRGGBB, so this one is red 0x10, green 0x20, blue 0x30. The three values
    // differ so that a reader that swaps channels shows up.
    image.SetPixel(0, 0, 0xFF102030u);
    image.SetPixel(1, 0, 0xFFFFFFFFu);
    ASSERT_TRUE(SaveTgaImage(&image, folder_ / "a.tga"));
    ASSERT_TRUE(WriteJpegImage(&image, folder_ / "a.jpg", 100));
    // BMP stores blue, green, red, so the left pixel is 0x30, 0x20, 0x10. Rows are padded to a
    // multiple of four bytes: two pixels take 6 bytes, and two zeros bring the row to 8.
    Write("a.bmp", testing::MakeBmp({.width = 2, .height = 1, .bits = 24,
                                     .pixels = {0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 0, 0}}));
    Write("a.png", testing::MakePng({.width = 2, .height = 1, .colorType = 2, .bitDepth = 8,
                                     .rows = {{0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF}}}));
    std::vector<testing::TTiffEntry> entries = testing::BaselineTiffEntries(2, 1, 24, 2);
    // Tag 282 is XResolution, here 350/1. It is the one resolution that differs from the 600
    // expected elsewhere, which tells a value read from the file from the fallback.
    entries.push_back(testing::TiffRational(282, 350, 1));
    Write("a.tif", testing::MakeTiff(entries, {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF}));
    // A PNG cut inside its image data: the header opens, the rows do not decode.
    testing::TPngLayout noise{.width = 64, .height = 64, .colorType = 2, .bitDepth = 8};
    for (int y = 0; y < 64; ++y) {
      TBytes row(64 * 3);
      // The quadratic term keeps the rows from being a simple repeat, so they compress poorly and
      // the image data makes up nearly the whole file. Cutting the file at half its length then
      // lands inside that data and not in the header.
      for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 37 + y * 11 + i * i);
      noise.rows.push_back(row);
    }
    const TBytes full = testing::MakePng(noise);
    Write("cut.png", TBytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2)));
    // The same kind of TIFF without the resolution entry, for the case where the importer has to
    // fall back to 600.
    Write("plain.tif", testing::MakeTiff(testing::BaselineTiffEntries(2, 1, 24, 2), {0x10, 0x20, 0x30, 0, 0, 0}));
  }
  testing::CTempFolder folder_;
};

TEST_F(ImportImageFileTest, ExtensionChoosesTheReaderExactly) {
  MakeFiles();
  struct TCase {
    const char* file;
    const char* extension;
    bool result;
    int resolution;
  };
  // The extension alone picks the reader: a.jpg reads as both .jpg and .jpeg, while .BMP and .Jpg
  // are refused because case counts. A valid picture under another format's extension is refused
  // too, so content is not sniffed. Refused rows still expect resolution 600, and only a.tif gives
  // 350.
  const TCase cases[] = {
      {"a.bmp", ".bmp", true, 600},   {"a.jpg", ".jpg", true, 600},     {"a.jpg", ".jpeg", true, 600},
      {"a.png", ".png", true, 600},   {"a.tga", ".tga", true, 600},     {"a.tif", ".tif", true, 350},
      {"a.tif", ".tiff", true, 350},  {"plain.tif", ".tif", true, 600}, {"a.bmp", ".BMP", false, 600},
      {"a.jpg", ".Jpg", false, 600},  {"a.bmp", "", false, 600},        {"a.png", ".gif", false, 600},
      {"a.png", ".psd", false, 600},  {"a.png", ".jpg", false, 600},    {"a.bmp", ".png", false, 600},
      {"a.tga", ".tif", false, 600},   {"cut.png", ".png", false, 600},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as '" + c.extension + "'");
    CImage32 image;
    // Starting from -1 shows that the importer sets the resolution on every path, the refusals
    // included.
    int resolution = -1;
    EXPECT_EQ(ImportImageFile(image, folder_ / c.file, c.extension, resolution), c.result);
    EXPECT_EQ(resolution, c.resolution);
    if (c.result) {
      ASSERT_EQ(image.GetWidth(), 2);
      // Red and blue are the channels compared. Swapped, they would be off by 0x30 - 0x10 = 32,
      // well past the tolerance of 12, so the allowance for JPEG loss cannot hide a swap.
      const std::uint32_t p = image.GetPixel(0, 0);
      EXPECT_EQ(p >> 24, 255u);
      EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x10, 12);  // JPEG error on two pixels
      EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x30, 12);
    }
    // The same file from memory: the same reader, result, resolution and pixels.
    CImage32 fromBytes;
    int bytesResolution = -1;
    EXPECT_EQ(ImportImageBytes(testing::ReadFile(folder_ / c.file), c.extension, fromBytes, bytesResolution),
              c.result);
    EXPECT_EQ(bytesResolution, c.resolution);
    if (c.result) {
      ASSERT_EQ(fromBytes.GetWidth(), 2);
      // Exact equality holds even for the JPEG, since both entries decode the same bytes and the
      // loss happened when the file was written.
      EXPECT_EQ(fromBytes.GetPixel(0, 0), image.GetPixel(0, 0));
      EXPECT_EQ(fromBytes.GetPixel(1, 0), image.GetPixel(1, 0));
    }
  }
  CImage32 image;
  int resolution = -1;
  // An empty buffer has no header to read and must give false rather than be read past its end.
  EXPECT_FALSE(ImportImageBytes({}, ".png", image, resolution));
  EXPECT_FALSE(ImportImageBytes({}, ".bmp", image, resolution));
}

TEST_F(ImportImageFileTest, TiffInkComesInAsOpaqueGrey) {
  // Photometric 0 means that zero is white, so samples count ink and are inverted: 0 gives 255, 55
  // gives 255 - 55 = 200 = 0xC8, and 255 gives 0.
  Write("grey.tif", testing::MakeTiff(testing::BaselineTiffEntries(3, 1, 8, 0), {0, 55, 255}));
  // One-bit samples are packed from the high bit down: the first pixel is 1, full ink and so
  // black, and the second is 0, white. The other six bits are padding.
  Write("bilevel.tif", testing::MakeTiff(testing::BaselineTiffEntries(2, 1, 1, 0), {0b10000000}));
  CImage32 image;
  int resolution = 0;
  ASSERT_TRUE(ImportImageFile(image, folder_ / "grey.tif", ".tif", resolution));
  ASSERT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(image.GetPixel(1, 0), 0xFFC8C8C8u);
  EXPECT_EQ(image.GetPixel(2, 0), 0xFF000000u);
  ASSERT_TRUE(ImportImageFile(image, folder_ / "bilevel.tif", ".tif", resolution));
  ASSERT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(image.GetPixel(1, 0), 0xFFFFFFFFu);
}

// Runs the call in a child whose address space may grow by at most 256 MiB
// beyond what it holds: an attempt at a large allocation fails there (under
// the sanitizers it ends the child). True when the child ran to the end and
// the call answered false.
bool RefusedWithinAddressLimit(const std::function<bool()>& call) {
  const pid_t child = fork();
  if (child == 0) {
    long pages = 0;
    // The first number in statm is the total size of the address space in pages. It is read in the
    // child, so whatever was inherited from the parent counts as already held and only growth is
    // limited.
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
    const rlimit bound{limit, limit};
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(3);
    // _exit skips the exit handlers and stream flushing inherited from the parent, so the child
    // cannot repeat test output. Status 0 stands for a refusal, 1 for a call that answered true,
    // and 3 for a limit that could not be set.
    _exit(call() ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  // A child ended by a signal fails WIFEXITED, so a crash does not pass for a refusal.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A small JPEG whose frame header says width x height.
TBytes JpegClaiming(int width, int height) {
  CImage32 image(16, 16);
  std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
  EXPECT_TRUE(EncodeJpegToMemory(&image, 50, &bytes, &size));
  TBytes out(bytes, bytes + size);
  std::free(bytes);
  // Looks for the baseline frame marker FF C0. After it come a two-byte length and a one-byte
  // precision, so the height is at i + 5 and the width at i + 7, both big-endian: 8000 = 0x1F40 is
  // stored as 1F, 40. The scan still holds 16 x 16 pixels.
  for (std::size_t i = 0; i + 8 < out.size(); ++i) {
    if (out[i] == 0xFF && out[i + 1] == 0xC0) {
      out[i + 5] = static_cast<std::uint8_t>(height >> 8);
      out[i + 6] = static_cast<std::uint8_t>(height);
      out[i + 7] = static_cast<std::uint8_t>(width >> 8);
      out[i + 8] = static_cast<std::uint8_t>(width);
    }
  }
  return out;
}

TEST_F(ImportImageFileTest, OversizedHeadersAreRefusedWithoutALargeAllocation) {
  TBytes tiff = testing::MakeTiff(testing::BaselineTiffEntries(1, 1, 24, 2), {1, 2, 3});
  // The offset skips the 8-byte file header, the 2-byte entry count and the entry's tag, type and
  // count (2 + 2 + 4), which gives 18. The value is past the range of a signed 32-bit integer.
  testing::Set32(tiff, 8 + 2 + 8, 4000000000u);  // the first entry's value: the width
  struct TCase {
    const char* what;
    std::string path;
    const char* extension;
  };
  const TCase cases[] = {
      {"TGA 65535 x 65535",
       Write("big.tga", testing::MakeTga({.type = 10, .width = 65535, .height = 65535, .depth = 32,
                                          .pixels = TBytes(64, 0x80)})),
       ".tga"},
      {"BMP 100000 x 100000",
       Write("big.bmp", testing::MakeBmp({.width = 100000, .height = 100000, .bits = 8, .compression = 1,
                                          .palette = {0}, .colorsUsed = 1, .pixels = {0, 1}})),
       ".bmp"},
      {"TIFF 4e9 x 1", Write("big.tif", tiff), ".tif"},
      {"PNG 1e6 x 1e6", Write("big.png", testing::MakePngHeaderOnly(1000000, 1000000)), ".png"},
      {"JPEG 65500 x 65500", Write("big.jpg", JpegClaiming(65500, 65500)), ".jpg"},
  };
  // Two controls come first, for without them the cases could pass for the wrong reason. This one
  // shows that a plain false gets through the child.
  ASSERT_TRUE(RefusedWithinAddressLimit([] { return false; })) << "the child itself must run";
  // With the limit at work malloc gives null, the call answers true and the helper reports false.
  // Were the limit not applied, the block would be granted and this assertion would fail.
  ASSERT_FALSE(RefusedWithinAddressLimit([] {
    void* p = std::malloc(std::size_t{1} << 30);
    std::free(p);
    return p == nullptr;
  })) << "the limit must stop a 1 GiB block";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(RefusedWithinAddressLimit([&] {
      CImage32 image;
      int resolution = 0;
      return ImportImageFile(image, c.path, c.extension, resolution);
    }));
    // Read before the fork, so the file's bytes belong to the size the child starts from and do
    // not use up its allowance.
    const TBytes bytes = testing::ReadFile(c.path);
    EXPECT_TRUE(RefusedWithinAddressLimit([&] {
      CImage32 image;
      int resolution = 0;
      return ImportImageBytes(bytes, c.extension, image, resolution);
    })) << "from memory";
  }
}

// The largest single request while the hook is in place.
std::size_t g_largestRequest = 0;
// Returning true lets the request go ahead, so the hook only observes and cannot itself cause the
// refusal under test.
bool NoteLargestRequest(std::size_t bytes) {
  g_largestRequest = std::max(g_largestRequest, bytes);
  return true;
}

TEST_F(ImportImageFileTest, PicturesPastTheCallersLimitAreRefusedByTheirHeader) {
  // Small files that claim 8000 x 8000 (within the canvas, 256 MB decoded):
  // a caller that holds pictures to 4096 x 4096 must not pay for them.
  constexpr int kSide = 8000;
  // The limit counts pixels: 4096 x 4096 = 16,777,216, against the 64,000,000 that 8000 x 8000
  // claims.
  constexpr std::int64_t kLimit = 4096 * 4096;
  // At one bit per pixel a row takes 8000 / 8 = 1000 bytes, so this file carries all its 8,000,000
  // bytes of data. It could be decoded in full, which leaves the limit as the reason to refuse it.
  TBytes tiff = testing::MakeTiff(testing::BaselineTiffEntries(kSide, kSide, 1, 0), TBytes(kSide / 8 * kSide, 0));
  struct TCase {
    const char* what;
    TBytes bytes;
    const char* extension;
  };
  const TCase cases[] = {
      {"TGA, run-length", testing::MakeTga({.type = 10, .width = kSide, .height = kSide, .depth = 32,
                                            .pixels = TBytes(64, 0x80)}),
       ".tga"},
      {"BMP, RLE8", testing::MakeBmp({.width = kSide, .height = kSide, .bits = 8, .compression = 1,
                                      .palette = {0}, .colorsUsed = 1, .pixels = {0, 1}}),
       ".bmp"},
      {"PNG", testing::MakePngCut(kSide, kSide, 2), ".png"},
      {"JPEG", JpegClaiming(kSide, kSide), ".jpg"},
      {"TIFF, 1 bit", tiff, ".tif"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    int width = 0, height = 0;
    // Shows that the header is readable and gives the claimed size, so the refusal below is not
    // just a file that failed to parse.
    ASSERT_TRUE(ReadImageSize(c.bytes, c.extension, width, height));
    EXPECT_EQ(width, kSide);
    EXPECT_EQ(height, kSide);
    const std::string path = Write(std::string("claims") + c.extension, c.bytes);
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "from the file" : "from memory");
      platform::testing::CRecordingUiServices ui;
      // Cleared for each pass, or a large request in one case would be charged to the next.
      g_largestRequest = 0;
      const TByteAllocationHook previous = SetByteAllocationHook(NoteLargestRequest);
      CImage32 image;
      int resolution = 0;
      const bool read = fromFile ? ImportImageFile(image, path, c.extension, resolution, kLimit)
                                 : ImportImageBytes(c.bytes, c.extension, image, resolution, kLimit);
      SetByteAllocationHook(previous);
      EXPECT_FALSE(read);
      // The file's own bytes at most: nothing of the picture's size.
      EXPECT_LT(g_largestRequest, c.bytes.size() + (std::size_t{1} << 20));
      // Refusal by the caller's limit is silent, unlike a failed allocation, which shows a
      // message.
      EXPECT_TRUE(ui.messageBoxes.empty());
    }
  }

  // At the limit a picture reads; one pixel past it, it does not.
  MakeFiles();
  // The pictures are 2 x 1, two pixels, so a limit of 2 is met exactly and a limit of 1 is passed
  // by one. The bound is inclusive in all five readers.
  for (const auto& [limit, read] : {std::pair{std::int64_t{2}, true}, std::pair{std::int64_t{1}, false}}) {
    for (const char* extension : {".tga", ".jpg", ".bmp", ".png", ".tif"}) {
      SCOPED_TRACE(::testing::Message() << extension << " within " << limit);
      CImage32 image;
      int resolution = 0;
      EXPECT_EQ(ImportImageFile(image, folder_ / (std::string("a") + extension), extension, resolution, limit), read);
      EXPECT_EQ(ImportImageBytes(testing::ReadFile(folder_ / (std::string("a") + extension)), extension, image,
                                 resolution, limit),
                read);
    }
  }
}

TEST_F(ImportImageFileTest, ImageTooLargeToAllocateShowsTheMemoryMessage) {
  // 10000 x 10000 with hardly any data: RLE8 with only the end code, and a
  // JPEG header over a small scan. The allocator refuses the image itself.
  const std::string bmp = Write("large.bmp", testing::MakeBmp({.width = 10000, .height = 10000, .bits = 8,
                                                               .compression = 1, .palette = {0}, .colorsUsed = 1,
                                                               .pixels = {0, 1}}));
  const std::string jpg = Write("large.jpg", JpegClaiming(10000, 10000));
  for (const auto& [path, extension] : {std::pair{bmp, ".bmp"}, std::pair{jpg, ".jpg"}}) {
    SCOPED_TRACE(extension);
    platform::testing::CRecordingUiServices ui;
    // Requests of 64 MiB and more are refused, which stops the picture but leaves the small
    // buffers needed to reach that point.
    const TByteAllocationHook previous = SetByteAllocationHook([](std::size_t bytes) { return bytes < (64u << 20); });
    CImage32 image;
    int resolution = 0;
    const bool result = ImportImageFile(image, path, extension, resolution);
    SetByteAllocationHook(previous);
    EXPECT_FALSE(result);
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    // The figure is the decoded size: 10000 x 10000 x 4 = 400,000,000 bytes, and divided by
    // 1,048,576 that is 381 after dropping the fraction.
    EXPECT_EQ(ui.messageBoxes[0].text, "Not enough memory\n\n381 MB");
    EXPECT_EQ(ui.messageBoxes[0].icon, platform::msgbox::kIconWarning);
    EXPECT_EQ(ui.messageBoxes[0].buttons, platform::msgbox::kButtonsOk);
    EXPECT_EQ(ui.messageBoxes[0].owner, nullptr);
  }
}

}  // namespace
}  // namespace tesk
