// Scanner parameters and frames: the checks before allocating, the frame
// reader on a scripted source, and real scans through SANE's test backend
// enabled by a configuration folder of the test's own.
#include "platform/CScanner.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace tesk::platform {
namespace {

TScanParameters Gray8(int width, int lines) {
  TScanParameters p;
  p.format = 1;
  p.depth = 8;
  p.pixelsPerLine = width;
  p.bytesPerLine = width;
  p.lines = lines;
  return p;
}

TEST(CheckScanParameters, RefusesWhatNoImageCanTake) {
  struct Row {
    const char* what;
    TScanParameters p;
    TScanError expected;
  };
  TScanParameters color = Gray8(10, 10);
  color.format = 2;
  color.bytesPerLine = 30;
  TScanParameters mono = Gray8(10, 10);
  mono.depth = 1;
  mono.bytesPerLine = 2;
  auto with = [](TScanParameters p, auto change) {
    change(p);
    return p;
  };
  const Row rows[] = {
      {"grey 8", Gray8(10, 10), TScanError::kNone},
      {"colour 8", color, TScanError::kNone},
      {"line art 1", mono, TScanError::kNone},
      {"lines unknown", Gray8(10, -1), TScanError::kNone},
      {"padded lines", with(Gray8(10, 10), [](auto& p) { p.bytesPerLine = 12; }), TScanError::kNone},
      {"16 bits", with(Gray8(10, 10), [](auto& p) { p.depth = 16; p.bytesPerLine = 20; }),
       TScanError::kUnsupportedDepth},
      {"colour at 1 bit", with(color, [](auto& p) { p.depth = 1; p.bytesPerLine = 4; }),
       TScanError::kUnsupportedDepth},
      {"three-pass red", with(Gray8(10, 10), [](auto& p) { p.format = 0; }), TScanError::kUnsupportedFormat},
      {"not the last frame", with(Gray8(10, 10), [](auto& p) { p.lastFrame = false; }),
       TScanError::kUnsupportedFormat},
      {"no width", Gray8(0, 10), TScanError::kBadSize},
      {"width past an image", with(Gray8(32761, 10), [](auto& p) { p.bytesPerLine = 32761; }), TScanError::kBadSize},
      {"huge width", with(Gray8(10, 10), [](auto& p) { p.pixelsPerLine = 2000000000; }), TScanError::kBadSize},
      {"no lines", Gray8(10, 0), TScanError::kBadSize},
      {"lines past an image", Gray8(10, 40000), TScanError::kBadSize},
      {"line shorter than its pixels", with(color, [](auto& p) { p.bytesPerLine = 29; }), TScanError::kBadSize},
      {"line far longer than its pixels", with(Gray8(10, 10), [](auto& p) { p.bytesPerLine = 1 << 30; }),
       TScanError::kBadSize},
      {"negative line", with(Gray8(10, 10), [](auto& p) { p.bytesPerLine = -10; }), TScanError::kBadSize},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(CheckScanParameters(row.p), row.expected);
  }
}

// Hands out `total` bytes of value v in pieces of at most `piece`, then the
// end (or the final status).
struct TScript {
  int total = 0;
  int piece = 1000;
  int finalStatus = 1;
  std::uint8_t value = 7;
  int given = 0;
  int Read(std::uint8_t* buffer, int max, int& length) {
    if (given >= total) {
      length = 0;
      return finalStatus;
    }
    length = std::min({piece, max, total - given});
    std::fill(buffer, buffer + length, value);
    given += length;
    return 0;
  }
};

TScanError ReadScripted(const TScanParameters& p, TScript& script, TScanImage& image) {
  return ReadScanFrame(p, [&script](std::uint8_t* b, int m, int& l) { return script.Read(b, m, l); }, image);
}

TEST(ReadScanFrame, TheHeightIsTheLinesDelivered) {
  struct Row {
    const char* what;
    int lines;  // reported
    int bytes;  // delivered
    int finalStatus;
    TScanError expected;
    int height;
  };
  const Row rows[] = {
      {"as reported", 20, 200, 1, TScanError::kNone, 20},
      {"fewer than reported", 20, 125, 1, TScanError::kNone, 12},
      {"more than reported are dropped", 20, 5000, 1, TScanError::kNone, 20},
      {"unknown lines end with the data", -1, 3000, 1, TScanError::kNone, 300},
      {"nothing delivered", 20, 0, 1, TScanError::kBadSize, 0},
      {"not one whole line", -1, 9, 1, TScanError::kBadSize, 0},
      {"unknown lines past an image", -1, 10 * 32761, 1, TScanError::kBadSize, 0},
      {"cancelled", 20, 50, 2, TScanError::kCancelled, 0},
      {"scanner error", 20, 50, 3, TScanError::kFailed, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TScript script;
    script.total = row.bytes;
    script.finalStatus = row.finalStatus;
    TScanImage image;
    EXPECT_EQ(ReadScripted(Gray8(10, row.lines), script, image), row.expected);
    if (row.expected != TScanError::kNone) continue;
    EXPECT_EQ(image.width, 10);
    EXPECT_EQ(image.height, row.height);
    EXPECT_EQ(image.bytes.size(), static_cast<std::size_t>(10 * row.height));
    EXPECT_EQ(image.bytes.back(), 7);
  }
  // A source that claims more than it was asked for is an error, not an overrun.
  TScanImage image;
  EXPECT_EQ(ReadScanFrame(Gray8(10, 10), [](std::uint8_t*, int max, int& length) {
    length = max + 1;
    return 0;
  }, image), TScanError::kFailed);
}

// SANE's test backend loses a read buffer of its own (in its reader thread,
// at every sane_init): the leak check leaves out what that library
// allocates, and the library stays loaded so that the check can name it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane-test.so\n"; }

// SANE's test backend as the only backend, configured in a folder of the
// test's own. SANE reads the folder's name once per process, so every test
// shares one folder and rewrites its files.
class SaneTestBackend : public ::testing::Test {
protected:
  static const std::string& Folder() {
    static const tesk::testing::CTempFolder folder;
    static const bool set = setenv("SANE_CONFIG_DIR", folder.Path().c_str(), 1) == 0;
    EXPECT_TRUE(set);
    static void* const backend = dlopen(KW_SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);
    EXPECT_NE(backend, nullptr) << KW_SANE_TEST_BACKEND;
    return folder.Path();
  }

  void SetUp() override { WriteConfig(""); }

  // A solid black picture 10 x 20 mm; at 254 dpi 100 x 200 pixels.
  static void WriteConfig(const std::string& extra) {
    std::ofstream(Folder() + "dll.conf") << "test\n";
    std::ofstream(Folder() + "test.conf") << "number_of_devices 1\n"
                                             "test-picture \"Solid black\"\n"
                                             "geometry_quant 0.0\n"
                                             "tl_x 0.0\ntl_y 0.0\nbr_x 10.0\nbr_y 20.0\n"
                                          << extra;
  }

  TScanError Scan(TScanMode mode, int depth, TScanImage& image) {
    CScannerSession session;
    EXPECT_TRUE(session.IsOpen());
    const std::vector<TScanDevice> devices = session.Devices();
    EXPECT_EQ(devices.size(), 1u);
    if (devices.empty()) return TScanError::kNoScanner;
    EXPECT_EQ(devices[0].name, "test:0");
    TScanRequest request;
    request.device = devices[0].name;
    request.mode = mode;
    request.depth = depth;
    request.resolution = 254;
    return session.Scan(request, image);
  }
};

TEST_F(SaneTestBackend, GreyColourAndLineArt) {
  struct Row {
    const char* what;
    TScanMode mode;
    int depth;
    bool color;
    int bytesPerLine;
    std::uint8_t black;  // how black arrives
  };
  const Row rows[] = {
      {"grey", TScanMode::kGray, 8, false, 100, 0x00},
      {"colour", TScanMode::kColor, 8, true, 300, 0x00},
      {"line art", TScanMode::kLineart, 1, false, 13, 0xFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TScanImage image;
    ASSERT_EQ(Scan(row.mode, 8, image), TScanError::kNone);
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(image.depth, row.depth);
    EXPECT_EQ(image.color, row.color);
    EXPECT_EQ(image.bytesPerLine, row.bytesPerLine);
    EXPECT_EQ(image.dpi, 254);
    ASSERT_EQ(image.bytes.size(), static_cast<std::size_t>(row.bytesPerLine * 200));
    EXPECT_EQ(image.bytes[0], row.black);
    EXPECT_EQ(image.bytes[image.bytes.size() / 2], row.black);
  }
}

TEST_F(SaneTestBackend, SixteenBitsAreRefused) {
  TScanImage image;
  EXPECT_EQ(Scan(TScanMode::kGray, 16, image), TScanError::kUnsupportedDepth);
  EXPECT_TRUE(image.bytes.empty());
}

TEST_F(SaneTestBackend, AHandScannerEndsWithItsData) {
  // The test backend's hand scanner reports no line count and stops at an
  // end of its own choosing.
  WriteConfig("hand-scanner true\n");
  TScanImage image;
  ASSERT_EQ(Scan(TScanMode::kGray, 8, image), TScanError::kNone);
  // (and a width of its own: 11 inches).
  EXPECT_EQ(image.width, 1100);
  EXPECT_GE(image.height, 1);
  EXPECT_EQ(image.bytes.size(), static_cast<std::size_t>(image.bytesPerLine) * image.height);
}

TEST_F(SaneTestBackend, AnUnknownDeviceIsNoScanner) {
  CScannerSession session;
  TScanRequest request;
  request.device = "test:9";
  TScanImage image;
  EXPECT_EQ(session.Scan(request, image), TScanError::kNoScanner);
}

}  // namespace
}  // namespace tesk::platform
