// The open dialog's preview of pictures whose headers claim the largest
// size: the preview is decoded reduced, within its memory budget, and never
// puts up a message box.
#include "app/OpenPreviewThread.h"
#include "program/ProgramReaders.h"
#include "app/TFormOpenPreviewGFX.h"
#include "app/TMainForm.h"
#include "image/CImage32.h"
#include "core/ByteAllocation.h"
#include "imageio/PreviewImage.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/app/FreshMainForm.h"
#include "tests/core/TestFiles.h"
#include "tests/docfile/LegacyFixtures.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PsdFixtures.h"
#include "imageio/JpegFile.h"
#include "tests/support/LittleEndianBytes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::TBytes;

// Every request of the program's allocator while a preview is made; those
// past the budget are refused, as a machine short of memory would.
struct TRequests {
  // Every request is added and nothing is taken off when memory is released, so a bound on total
  // is stricter than one on the peak in use.
  std::uint64_t total = 0;
  std::uint64_t largest = 0;
};
// Global because the hook is a free function that receives only a byte count and so has no fixture
// to write to.
TRequests gRequests;
// A refused request is counted before the answer is given, so a decoder that asks for too much and
// then recovers still shows in largest. The answer looks at each request alone; the sum is left to
// the test.
bool CountRequest(std::size_t bytes) {
  gRequests.total += bytes;
  gRequests.largest = std::max<std::uint64_t>(gRequests.largest, bytes);
  return bytes <= kPreviewBudgetBytes;
}

class OpenPreviewTest : public testing::FreshMainFormTest {
protected:
  OpenPreviewTest() {
    form_ = std::make_unique<TMainForm>(startup_);
    form_->Readers() = ProgramReaders();
  }

  // The name is appended to the home path as it is, and tests build their expected paths by the
  // same joining.
  std::string Write(const std::string& name, const TBytes& bytes) {
    const std::string path = home_.Path() + name;
    testing::WriteFile(path, bytes);
    return path;
  }

  // The preview of path with the allocator watched.
  QImage Preview(const std::string& path, std::string& sizeText) {
    TFormOpenPreviewGFX dialog(*form_, {});
    // Cleared after the dialog is built, so only what MakePreview requests is counted.
    gRequests = {};
    const TByteAllocationHook before = SetByteAllocationHook(CountRequest);
    QImage preview = dialog.MakePreview(path, sizeText);
    // The earlier hook goes back before returning, so what the test allocates afterwards is
    // neither counted nor refused.
    SetByteAllocationHook(before);
    return preview;
  }
};

TEST_F(OpenPreviewTest, AHugeHeaderIsPreviewedWithinTheBudgetAndWithoutAMessage) {
  // 32760 x 32760 in run-length codes: ten red pixels, then the end of the bitmap.
  testing::TBmpLayout bmp;
  // At four bytes a pixel this size would take 32760 * 32760 * 4 = 4292870400 bytes, just under
  // 2^32, so a full decode fails the budget checks without the byte count wrapping in 32 bits.
  bmp.width = 32760;
  bmp.height = 32760;
  bmp.bits = 8;
  bmp.compression = 1;
  bmp.palette = {0x000000, 0xFF0000};
  bmp.colorsUsed = 2;
  // Two pairs: a run of 10 pixels of palette entry 1, then the escape 0, 1 that ends the bitmap.
  // All other pixels are left unset by the codes.
  bmp.pixels = {10, 1, 0, 1};
  TBytes jpeg = testing::MakeJpeg(64, 64, false, [](int, int) { return 0x808080u; });
  // Only the claimed size changes; the scan still holds the data of 64 x 64 pixels, so it runs out
  // early.
  ASSERT_TRUE(testing::SetJpegSize(jpeg, 32760, 32760));

  struct TCase {
    const char* what;
    std::string name;
    TBytes bytes;
    bool shown;  // the file decodes to its end
  };
  const TCase cases[] = {
      {"a PNG whose rows stop early", "huge.png", testing::MakePngCut(32760, 32760, 4), false},
      {"a run-length BMP that ends at once", "huge.bmp", testing::MakeBmp(bmp), true},
      {"a JPEG whose scan stops early", "huge.jpg", jpeg, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Keeps the case meaningful: with under 4096 bytes of input, large requests can only come from
    // the size the header claims.
    ASSERT_LT(c.bytes.size(), 4096u) << "a small file";
    std::string sizeText;
    const QImage preview = Preview(Write(c.name, c.bytes), sizeText);
    EXPECT_LE(gRequests.largest, kPreviewBudgetBytes) << "no request past the budget";
    EXPECT_LE(gRequests.total, kPreviewBudgetBytes) << "nor all of them together";
    EXPECT_TRUE(ui_.messageBoxes.empty()) << "a preview puts up no message";
    // The check above does not end the loop, so a message left here would fail the following cases
    // as well.
    ui_.messageBoxes.clear();
    EXPECT_EQ(preview.isNull(), !c.shown);
    // The null test matters when the expectation above has failed: the size and pixel checks below
    // need an image.
    if (!c.shown || preview.isNull()) continue;
    EXPECT_EQ(sizeText, "画像サイズ : 32760 * 32760 pixel") << "the file's own size";
    EXPECT_EQ(preview.width(), TFormOpenPreviewGFX::kPreviewSide);
    EXPECT_EQ(preview.pixel(preview.width() / 2, preview.height() / 2), 0xFF000000u) << "black where the codes skip";
  }
}

TEST_F(OpenPreviewTest, AWideImageLiesCentredInAFrameOverTheCheckerboard) {
  testing::TPngLayout png;
  png.width = 3000;
  png.height = 1000;
  png.colorType = 0;  // grey
  png.rows.assign(1000, TBytes(3000, 0x20));
  const std::string path = Write("wide.png", testing::MakePng(png));
  TFormOpenPreviewGFX dialog(*form_, {});
  CImage32 preview;
  std::string sizeText;
  ASSERT_TRUE(dialog.RenderPreview(path, preview, sizeText));
  EXPECT_EQ(sizeText, "画像サイズ : 3000 * 1000 pixel");
  // The scale is 150 / 3000 = 1/20, so 1000 rows become 50, and (150 - 50) / 2 = 50 rows stay free
  // on each side.
  ASSERT_EQ(preview.GetWidth(), 150);
  ASSERT_EQ(preview.GetHeight(), 150);
  // 150 × 50 at (0, 50): checkerboard above and below, the picture between,
  // its outermost rows darkened by the half-transparent black frame.
  EXPECT_EQ(preview.GetPixel(1, 49), 0xFFFFFFFFu);
  // The samples fit squares of four pixels, white where x / 4 + y / 4 is even: 0 + 12 for (1, 49)
  // and 1 + 25 for (4, 100). Both rows touch the picture, so a shift by one row either way would
  // be noticed.
  EXPECT_EQ(preview.GetPixel(4, 100), 0xFFFFFFFFu);
  EXPECT_EQ(preview.GetPixel(75, 75), 0xFF202020u);
  const std::uint32_t frame = preview.GetPixel(75, 50);
  // Half of 0x20 is 0x10; the open range from 0x08 to 0x20 leaves room for rounding in the blend
  // while still excluding an untouched or fully black row.
  EXPECT_LT(frame & 0xFFu, 0x20u) << "black at half opacity over the picture";
  EXPECT_GT(frame & 0xFFu, 0x08u);
  // Row 99 is the last of the picture, 50 + 50 - 1, and gets the same frame as the first.
  EXPECT_EQ(preview.GetPixel(75, 99), frame);
}

TEST_F(OpenPreviewTest, DocumentsShowTheirThumbnailAndOtherKindsNone) {
  std::vector<std::string> asked;
  // Stands in for the real reader and notes the path it is given. It holds asked by reference, so
  // it may be called only while this test body runs.
  form_->Readers().LoadDocumentXmlThumbnail = [&](CImage32& thumbnail, const std::string& path, int& width,
                                                  int& height) {
    asked.push_back(path);
    width = 800;
    height = 600;
    return thumbnail.Resize(8, 6) && thumbnail.Fill(0xFF0000FFu);
  };
  TFormOpenPreviewGFX dialog(*form_, {});
  CImage32 preview;
  std::string sizeText;
  // The test writes no such file: the replaced reader opens nothing, so only the change of
  // extension from .vklbin to .vkl is exercised.
  ASSERT_TRUE(dialog.RenderPreview(home_.Path() + "page.vklbin", preview, sizeText));
  EXPECT_EQ(asked, std::vector<std::string>{home_.Path() + "page.vkl"}) << "the block file's description";
  EXPECT_EQ(sizeText, "画像サイズ : 800 * 600 pixel") << "the document's size, not the thumbnail's";
  EXPECT_EQ(preview.GetPixel(75, 75), 0xFF0000FFu);

  // The image and text of the successful call are passed in again, so these checks also show that
  // a failed call overwrites both instead of leaving the blue picture and 800 * 600 behind.
  for (const char* name : {"old.kwx", "book.vkps", "notes.txt"}) {
    const std::string file = Write(name, TBytes(64, 1));
    EXPECT_FALSE(dialog.RenderPreview(file, preview, sizeText)) << name;
    EXPECT_EQ(sizeText, "画像サイズ : ") << name;
    EXPECT_EQ(preview.GetPixel(0, 0), 0xFFFFFFFFu) << name << ": the bare checkerboard";
    EXPECT_EQ(preview.GetPixel(4, 0), 0xFFE0E0E0u) << name;
  }
}

// An older ".kw2" document shows the preview it stores, with the size of
// the document; one without a preview, or damaged, shows nothing.
TEST_F(OpenPreviewTest, AnOlderDocumentShowsItsStoredPreview) {
  CImageTile32 stored;
  ASSERT_TRUE(stored.Resize(40, 30));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) stored.SetPixel(x, y, 0xFF3060C0u);
  }
  const std::string shown = Write("old.kw2", testing::MakeKw2({testing::Kw2DocumentChunk(600, 800, 600),
                                                              testing::Kw2PreviewChunk(40, 30, testing::Kw2BlocksOf(stored))}));
  TFormOpenPreviewGFX dialog(*form_, {});
  CImage32 preview;
  std::string sizeText;
  ASSERT_TRUE(dialog.RenderPreview(shown, preview, sizeText));
  EXPECT_EQ(sizeText, "画像サイズ : 800 * 600 pixel") << "the document's size, not the preview's";
  EXPECT_EQ(preview.GetPixel(75, 75), 0xFF3060C0u);

  // The first file has a valid document chunk but no preview chunk, and even so its 800 * 600 is
  // not reported; the second is not a document at all.
  for (const TBytes& file : {testing::MakeKw2({testing::Kw2DocumentChunk(600, 800, 600)}), TBytes(64, 1)}) {
    EXPECT_FALSE(dialog.RenderPreview(Write("bare.kw2", file), preview, sizeText));
    EXPECT_EQ(sizeText, "画像サイズ : ");
    EXPECT_EQ(preview.GetPixel(0, 0), 0xFFFFFFFFu) << "the bare checkerboard";
  }
}

// A PSD shows the JPEG thumbnail it stores, or else its merged image; both
// with the canvas size.
TEST_F(OpenPreviewTest, APsdShowsItsThumbnailOrElseItsMergedImage) {
  CImage32 small(16, 12);
  small.Fill(0xFF2040F0u);
  std::uint8_t* jpeg = nullptr;
  std::uint32_t jpegSize = 0;
  ASSERT_TRUE(EncodeJpegToMemory(&small, 100, &jpeg, &jpegSize));
  // The encoder hands over a buffer that the caller must release with free, so the bytes are
  // copied out first.
  const TBytes jpegBytes(jpeg, jpeg + jpegSize);
  std::free(jpeg);
  testing::TPsdBuild build;
  build.width = 80;
  build.height = 60;
  build.planes = {TBytes(80 * 60, 255), TBytes(80 * 60, 0), TBytes(80 * 60, 0)};  // a red canvas
  TFormOpenPreviewGFX dialog(*form_, {});
  CImage32 preview;
  std::string sizeText;
  ASSERT_TRUE(dialog.RenderPreview(Write("plain.psd", testing::BuildPsd(build)), preview, sizeText));
  EXPECT_EQ(sizeText, "画像サイズ : 80 * 60 pixel");
  EXPECT_EQ(preview.GetPixel(75, 75), 0xFFFF0000u) << "the merged image";

  // The red planes stay in the build, so the colour at the centre tells which of the two sources
  // was used.
  build.resources = testing::ThumbnailBlock(1, 16, 12, 48, jpegSize, jpegBytes);
  ASSERT_TRUE(dialog.RenderPreview(Write("thumb.psd", testing::BuildPsd(build)), preview, sizeText));
  EXPECT_EQ(sizeText, "画像サイズ : 80 * 60 pixel") << "the canvas, not the thumbnail";
  const std::uint32_t shown = preview.GetPixel(75, 75);
  // JPEG is lossy, so the blue of 0xF0 is checked against a lower bound; the merged image has 0
  // there.
  EXPECT_GT(shown & 0xFF, 0xD0u) << "the thumbnail's blue, not the merged red";
}

TEST_F(OpenPreviewTest, APictureTooLargeToPreviewSaysSoWithItsSize) {
  // Several scans of 32760 x 32760: every coefficient at once, far past the budget.
  TBytes progressive = testing::MakeJpeg(64, 64, true, [](int, int) { return 0x808080u; });
  ASSERT_TRUE(testing::SetJpegSize(progressive, 32760, 32760));
  TFormOpenPreviewGFX dialog(*form_, {});
  CImage32 preview;
  std::string sizeText;
  bool overBudget = false;
  // The result is false as for a damaged file; overBudget and the size in the text are what tell
  // the two apart.
  EXPECT_FALSE(dialog.RenderPreview(Write("scans.jpg", progressive), preview, sizeText, nullptr, &overBudget));
  EXPECT_TRUE(overBudget);
  EXPECT_EQ(sizeText, "画像サイズ : 32760 * 32760 pixel");
  // A damaged picture is only not previewed.
  EXPECT_FALSE(dialog.RenderPreview(Write("cut.png", testing::MakePngCut(64, 64, 1)), preview, sizeText, nullptr,
                                    &overBudget));
  // The flag was still true from the call before, so this also checks that RenderPreview resets
  // it.
  EXPECT_FALSE(overBudget);
  EXPECT_EQ(sizeText, "画像サイズ : ");
}

// Runs the interface thread's events until done holds or 20 s have passed.
template <class Done>
bool ProcessEventsUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < until) {
    // Results reach the receiver through this thread's events, so sleeping alone would wait out
    // the whole time.
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Asked once more, so a condition met just at the deadline still counts; done must therefore
  // bear repeated calls.
  return done();
}

// Previews are made on a thread of their own; a new request stops the one
// being made, whose result never comes back, and closing stops it too.
TEST_F(OpenPreviewTest, ANewRequestStopsThePreviewBeingMade) {
  QObject receiver;
  // The flags are set on the preview thread and read here, hence atomic. The vector below has no
  // lock and relies on results being delivered on the thread that processes the events.
  std::atomic<bool> slowStarted{false};
  std::atomic<bool> slowStopped{false};
  std::atomic<bool> madeHere{false};
  const std::thread::id interfaceThread = std::this_thread::get_id();
  std::vector<std::pair<int, std::string>> delivered;
  const auto make = [&](const std::string& path, TTaskWatch& watch, COpenPreviewThread::TResult& result) {
    if (std::this_thread::get_id() == interfaceThread) madeHere = true;
    if (path == "slow") {
      // Set before slowStarted, so whoever sees that flag can already read 30 from Percent.
      watch.SetPercent(30);
      slowStarted = true;
      while (!watch.Stopped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      slowStopped = true;
    }
    // A stopped preview fills in its result like any other, so it is COpenPreviewThread, not this
    // function, that has to drop it.
    result.shown = true;
    result.sizeText = path;
  };
  {
    COpenPreviewThread previews(receiver, make, [&](COpenPreviewThread::TResult& result) {
      delivered.emplace_back(result.request, result.sizeText);
    });
    const int slow = previews.Request("slow");
    // Without this wait the next request could replace "slow" before it began, and slowStopped
    // would never be set.
    ASSERT_TRUE(ProcessEventsUntil([&] { return slowStarted.load(); }));
    EXPECT_EQ(previews.Percent(), 30) << "the progress of the preview being made";
    const int fast = previews.Request("fast");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !delivered.empty(); }));
    EXPECT_TRUE(slowStopped);
    EXPECT_NE(slow, fast);
    EXPECT_EQ(delivered, (std::vector<std::pair<int, std::string>>{{fast, "fast"}})) << "only the newest comes back";

    // Cleared while nothing is being made; otherwise the wait below would end at once on the value
    // of the first round.
    slowStarted = slowStopped = false;
    previews.Request("slow");
    ASSERT_TRUE(ProcessEventsUntil([&] { return slowStarted.load(); }));
  }  // closing waits for the thread, which the stop ends
  EXPECT_TRUE(slowStopped);
  // Gives a result posted just before closing its chance to arrive, so that the count below would
  // reveal it.
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered.size(), 1u) << "nothing of a stopped preview comes back";
  EXPECT_FALSE(madeHere) << "no preview is made on the interface thread";
}

}  // namespace
}  // namespace tesk
