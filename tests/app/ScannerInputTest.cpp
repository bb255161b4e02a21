// Scanned frames into images and documents: the conversions, the options
// dialog's choice, the refusals and their messages, on a scripted source.
#include "program/DeviceCommands.h"
#include "app/ScanImages.h"
#include "app/TFormScanner.h"

#include "app/TMDIChild.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "platform/TextConvert.h"
#include "tests/app/FreshMainForm.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using platform::TScanError;
using platform::TScanImage;
using platform::TScanMode;
using platform::TScanRequest;

// A frame of w x h with its rows as given (one string of bytes per row).
TScanImage Frame(int depth, bool color, int width, int bytesPerLine, std::vector<std::vector<std::uint8_t>> rows,
                 int dpi = 75) {
  // The height is the number of rows, but width and bytesPerLine are stored as given and never
  // checked against the bytes, so a test can build a frame that contradicts itself. Depth counts
  // the bits of one sample, so colour at depth 8 takes three bytes a pixel.
  TScanImage scan;
  scan.width = width;
  scan.height = static_cast<int>(rows.size());
  scan.depth = depth;
  scan.color = color;
  scan.bytesPerLine = bytesPerLine;
  scan.dpi = dpi;
  for (const auto& row : rows) scan.bytes.insert(scan.bytes.end(), row.begin(), row.end());
  return scan;
}

TEST(ScanToImage, EachDepthIntoItsImage) {
  CImage32 i32;
  CImage8 i8;
  CImage1 i1;
  int bpp = 0;
  // Line art: 1 is black, most significant bit first; a padded line.
  ASSERT_TRUE(ScanToImage(Frame(1, false, 10, 3, {{0x80, 0x40, 0xEE}, {0x00, 0x01, 0x00}}), &i32, &i8, &i1, bpp));
  EXPECT_EQ(bpp, 1);
  ASSERT_EQ(i1.GetWidth(), 10);
  ASSERT_EQ(i1.GetHeight(), 2);
  EXPECT_TRUE(i1.GetPixel(0, 0));
  EXPECT_FALSE(i1.GetPixel(1, 0));
  // The second byte covers pixels 8 to 15; 0x40 has only its second highest bit set, which is
  // pixel 9 and leaves pixel 8 clear. The 0xEE after it is padding.
  EXPECT_TRUE(i1.GetPixel(9, 0));
  EXPECT_FALSE(i1.GetPixel(8, 0));
  // The set bit of 0x01 in this row is pixel 15, past the width of 10, so it must not show up in
  // the image.
  EXPECT_FALSE(i1.GetPixel(9, 1));

  // Grey: 0 is black, the image holds ink.
  ASSERT_TRUE(ScanToImage(Frame(8, false, 3, 4, {{0, 255, 200, 9}}), &i32, &i8, &i1, bpp));
  EXPECT_EQ(bpp, 8);
  ASSERT_EQ(i8.GetWidth(), 3);
  // Each value is inverted as 255 minus the grey, so 200 becomes 55. The fourth byte, 9, only pads
  // the line and adds no pixel.
  EXPECT_EQ(*i8.GetPtr(0, 0), 255);
  EXPECT_EQ(*i8.GetPtr(1, 0), 0);
  EXPECT_EQ(*i8.GetPtr(2, 0), 55);

  // Colour: R, G, B into opaque words.
  ASSERT_TRUE(ScanToImage(Frame(8, true, 2, 6, {{1, 2, 3, 250, 128, 0}}), &i32, &i8, &i1, bpp));
  EXPECT_EQ(bpp, 32);
  EXPECT_EQ(i32.GetPixel(0, 0), 0xFF010203u);
  // The word holds alpha, red, green, blue from the top byte down: 250 is FA, 128 is 80 and 0 is
  // 00, under an alpha of FF.
  EXPECT_EQ(i32.GetPixel(1, 0), 0xFFFA8000u);
}

TEST(ScanToImage, FramesThatDoNotHoldTheirRowsAreRefused) {
  struct Row {
    const char* what;
    TScanImage scan;
  };
  // Two lines of 4 bytes need 8, and dropping the last leaves 7.
  TScanImage shortBytes = Frame(8, false, 4, 4, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  shortBytes.bytes.pop_back();
  TScanImage tall = Frame(8, false, 4, 4, {{1, 2, 3, 4}});
  // The frame now claims 1000 lines of 4 bytes but carries only 4 bytes, so a conversion that
  // trusted the height would read far past the data.
  tall.height = 1000;
  // The colour row fails by a single byte: 4 pixels of 3 bytes need 12, and the line has 11. The
  // 16 bit row has all the bytes it claims, so only its depth can refuse it.
  const Row rows[] = {
      {"bytes short of the rows", shortBytes},
      {"height larger than the data", tall},
      {"line shorter than the pixels", Frame(8, true, 4, 11, {std::vector<std::uint8_t>(11)})},
      {"16 bits", Frame(16, false, 2, 4, {{0, 0, 0, 0}})},
      {"no width", Frame(8, false, 0, 0, {{}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CImage32 i32;
    CImage8 i8;
    CImage1 i1;
    int bpp = 0;
    EXPECT_FALSE(ScanToImage(row.scan, &i32, &i8, &i1, bpp));
    // A refusal must leave the outputs as they were: bpp keeps its 0, and the grey image keeps the
    // width of 1 it was constructed with.
    EXPECT_EQ(bpp, 0);
    EXPECT_EQ(i8.GetWidth(), 1) << "images untouched";
  }
}

TEST(ScanDocumentDpi, RaisedToTen) {
  // The result is held between 10 and 10000, so an unset resolution of 0 becomes 10 and 20000 is
  // lowered to 10000.
  for (auto [scanned, dpi] : {std::pair{0, 10}, {5, 10}, {10, 10}, {75, 75}, {20000, 10000}}) {
    TScanImage scan;
    scan.dpi = scanned;
    EXPECT_EQ(ScanDocumentDpi(scan), dpi) << scanned;
  }
}

class ScannerInputTest : public testing::FreshMainFormTest {
protected:
  ScannerInputTest() {
    form_ = std::make_unique<TMainForm>(startup_, DefaultShellSeams());
    form_->Show();
    source.devices = [] { return std::vector<platform::TScanDevice>{{"test:0", "Noname frontend-tester"}}; };
    // The lambda reads error and frame when the scan runs, so a test can change them between
    // commands. The request is recorded before the error is returned, so failed scans are counted
    // too, and the image is filled only on success.
    source.scan = [this](const TScanRequest& request, TScanImage& image) {
      requests.push_back(request);
      if (error != TScanError::kNone) return error;
      image = frame;
      return TScanError::kNone;
    };
  }

  // The dialog's choice: mode index and resolution text, then OK.
  std::function<bool(TFormScanner&)> Choose(int mode, const char* resolution) {
    // The values are captured by copy because the dialog callback runs after Choose has returned.
    // Returning true stands for OK, which the button check first shows to be available.
    return [mode, resolution](TFormScanner& dialog) {
      EXPECT_TRUE(dialog.BitBtnOk.GetEnabled());
      dialog.ComboBoxMode.SetItemIndex(mode);
      dialog.EditReso.SetText(resolution);
      return true;
    };
  }

  TScanSource source;
  TScanError error = TScanError::kNone;
  TScanImage frame;
  std::vector<TScanRequest> requests;
};

TEST_F(ScannerInputTest, ADocumentAtTheScannersDepthAndResolution) {
  struct Row {
    const char* what;
    int mode;
    TScanMode asked;
    TScanImage frame;
    std::int8_t kind;
    int dpi;
  };
  // The resolution asked for is 75 in each row, while the frames report 75, 300 and 5. This shows
  // that the document takes its dpi from the delivered frame, with 5 raised to 10.
  const Row rows[] = {
      {"grey", 1, TScanMode::kGray, Frame(8, false, 3, 3, {{0, 1, 2}, {3, 4, 5}}, 75), kLayerKind8, 75},
      {"colour", 2, TScanMode::kColor, Frame(8, true, 1, 3, {{9, 9, 9}, {1, 1, 1}}, 300), kLayerKind32, 300},
      {"line art under 10 dpi", 0, TScanMode::kLineart, Frame(1, false, 9, 2, {{0, 0}, {0, 0}}, 5), kLayerKind1, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    frame = row.frame;
    // Without this the requests of earlier rows would add up and the count of one below would
    // fail.
    requests.clear();
    TMDIChild* window = ScannerInputCommand(*form_, source, Choose(row.mode, "75"));
    // The later checks go through this pointer, so the test has to stop here when no window came
    // back.
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].device, "test:0");
    EXPECT_EQ(requests[0].mode, row.asked);
    EXPECT_EQ(requests[0].resolution, 75);
    ASSERT_TRUE(window->Engine);
    EXPECT_EQ(window->Engine->GetWidth(), row.frame.width) << "the delivered size";
    EXPECT_EQ(window->Engine->GetHeight(), row.frame.height);
    EXPECT_EQ(window->Engine->GetDpi(), row.dpi);
    const CMangaLayer* layer = window->Engine->GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->kind, row.kind);
    EXPECT_EQ(layer->GetName(), platform::Utf8ToSjis("TWAIN32機器からの入力"));
  }
  EXPECT_TRUE(ui_.messageBoxes.empty());
}

TEST_F(ScannerInputTest, RefusalsMakeNoDocument) {
  struct Row {
    const char* what;
    TScanError error;
    bool chosen;
    const char* resolution;
    const char* message;  // null: none
    bool scanned;
  };
  // The first four rows fail in the scanner after it was asked. The last three end at the dialog,
  // so their error stays kNone and the scan must not start.
  const Row rows[] = {
      {"16 bits", TScanError::kUnsupportedDepth, true, "75", "TWAIN Failed...", true},
      {"scanner error", TScanError::kFailed, true, "75", "TWAIN Failed...", true},
      {"too large", TScanError::kBadSize, true, "75", "TWAIN Failed...", true},
      {"cancelled while scanning", TScanError::kCancelled, true, "75", nullptr, true},
      {"options cancelled", TScanError::kNone, false, "75", nullptr, false},
      {"no number", TScanError::kNone, true, "7x", "'7x' は正しい数値ではありません", false},
      {"zero", TScanError::kNone, true, "0", "'0' は正しい数値ではありません", false},
  };
  // This frame is valid by itself, so no row can be refused because of its data.
  frame = Frame(8, false, 3, 3, {{0, 1, 2}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ui_.messageBoxes.clear();
    requests.clear();
    error = row.error;
    // A callback returning false stands for a cancelled dialog. In the other rows the mode is
    // always grey, and only the resolution text varies.
    auto choose = row.chosen ? Choose(1, row.resolution) : [](TFormScanner&) { return false; };
    EXPECT_EQ(ScannerInputCommand(*form_, source, choose), nullptr);
    // A resolution such as 7x or 0 is rejected before the scanner is reached, so no request is
    // recorded.
    EXPECT_EQ(requests.size(), row.scanned ? 1u : 0u);
    if (row.message == nullptr) {
      EXPECT_TRUE(ui_.messageBoxes.empty());
    } else {
      ASSERT_EQ(ui_.messageBoxes.size(), 1u);
      EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis(row.message));
    }
  }
  // Checked once after the loop, since a window left by any row would still be listed.
  EXPECT_TRUE(form_->DocumentWindowsInOrder().empty());
}

TEST_F(ScannerInputTest, WithoutDevicesTheListSaysSoAndOkStaysOff) {
  // Only the device list is replaced; the scripted scan stays, so a scan started by mistake would
  // appear in requests.
  source.devices = [] { return std::vector<platform::TScanDevice>{}; };
  // The checks inside the callback count only if it runs, so the flag proves that the dialog was
  // reached.
  bool shown = false;
  EXPECT_EQ(ScannerInputCommand(*form_, source, [&shown](TFormScanner& dialog) {
    shown = true;
    EXPECT_FALSE(dialog.BitBtnOk.GetEnabled());
    EXPECT_EQ(dialog.ComboBoxDevice.GetText(), platform::Utf8ToSjis("スキャナが見つかりません")) << "the list says so";
    EXPECT_FALSE(dialog.ComboBoxDevice.GetEnabled());
    platform::TScanRequest request;
    EXPECT_FALSE(dialog.Request(request)) << "the text is no device";
    return false;
  }), nullptr);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(requests.empty());
}

}  // namespace
}  // namespace tesk
