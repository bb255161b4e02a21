// The open dialog's preview of pictures whose headers claim the largest
// size: the preview is decoded reduced, within its memory budget, and never
// puts up a message box.
#include "app/ProgramReaders.h"
#include "app/TFormOpenPreviewGFX.h"
#include "app/TMainForm.h"
#include "core/ByteAllocation.h"
#include "imageio/PreviewImage.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/app/FreshMainForm.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/support/LittleEndianBytes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>

namespace tesk {
namespace {

using testing::TBytes;

// Every request of the program's allocator while a preview is made; those
// past the budget are refused, as a machine short of memory would.
struct TRequests {
  std::uint64_t total = 0;
  std::uint64_t largest = 0;
};
TRequests gRequests;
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

  std::string Write(const std::string& name, const TBytes& bytes) {
    const std::string path = home_.Path() + name;
    testing::WriteFile(path, bytes);
    return path;
  }

  // The preview of path with the allocator watched.
  QImage Preview(const std::string& path, std::string& sizeText) {
    TFormOpenPreviewGFX dialog(*form_, {});
    gRequests = {};
    const TByteAllocationHook before = SetByteAllocationHook(CountRequest);
    QImage preview = dialog.MakePreview(path, sizeText);
    SetByteAllocationHook(before);
    return preview;
  }
};

TEST_F(OpenPreviewTest, AHugeHeaderIsPreviewedWithinTheBudgetAndWithoutAMessage) {
  // 32760 x 32760 in run-length codes: ten red pixels, then the end of the bitmap.
  testing::TBmpLayout bmp;
  bmp.width = 32760;
  bmp.height = 32760;
  bmp.bits = 8;
  bmp.compression = 1;
  bmp.palette = {0x000000, 0xFF0000};
  bmp.colorsUsed = 2;
  bmp.pixels = {10, 1, 0, 1};
  TBytes jpeg = testing::MakeJpeg(64, 64, false, [](int, int) { return 0x808080u; });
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
    ASSERT_LT(c.bytes.size(), 4096u) << "a small file";
    std::string sizeText;
    const QImage preview = Preview(Write(c.name, c.bytes), sizeText);
    EXPECT_LE(gRequests.largest, kPreviewBudgetBytes) << "no request past the budget";
    EXPECT_LE(gRequests.total, kPreviewBudgetBytes) << "nor all of them together";
    EXPECT_TRUE(ui_.messageBoxes.empty()) << "a preview puts up no message";
    ui_.messageBoxes.clear();
    EXPECT_EQ(preview.isNull(), !c.shown);
    if (!c.shown || preview.isNull()) continue;
    EXPECT_EQ(sizeText, "画像サイズ : 32760 * 32760 pixel") << "the file's own size";
    EXPECT_EQ(preview.width(), TFormOpenPreviewGFX::kPreviewSide);
    EXPECT_EQ(preview.pixel(preview.width() / 2, preview.height() / 2), 0xFF000000u) << "black where the codes skip";
  }
}

}  // namespace
}  // namespace tesk
