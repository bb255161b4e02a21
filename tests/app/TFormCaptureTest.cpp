// The capture command on a scripted camera: no device, the preview taking
// the newest frame, OK and Cancel.
#include "app/TFormCapture.h"

#include "app/TMDIChild.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "tests/app/FreshMainForm.h"

#include <gtest/gtest.h>

#include <deque>

namespace tesk {
namespace {

// Grab hands out the queued frames front to back. Once the queue is empty it returns false and
// leaves the caller's picture untouched, which is how a tick without a new frame looks to the
// dialog.
class CScriptedCamera final : public platform::CVideoSource {
public:
  bool Open() override {
    ++opens;
    return present;
  }
  int Width() const override { return 4; }
  int Height() const override { return 3; }
  bool Grab(platform::TVideoPicture& picture, int) override {
    if (frames.empty()) return false;
    picture = frames.front();
    frames.pop_front();
    return true;
  }
  void Close() override { ++closes; }

  // Clearing this makes Open fail; the attempt is still counted in opens.
  bool present = true;
  int opens = 0;
  int closes = 0;
  std::deque<platform::TVideoPicture> frames;
};

// The size and the 12 pixels (4 x 3) have to agree with the Width and Height that the scripted
// camera reports.
platform::TVideoPicture Picture(std::uint32_t pixel) {
  return {4, 3, std::vector<std::uint32_t>(12, pixel)};
}

class TFormCaptureTest : public testing::FreshMainFormTest {
protected:
  TFormCaptureTest() {
    form_ = std::make_unique<TMainForm>(startup_, DefaultShellSeams());
    form_->Show();
  }
  CScriptedCamera camera;
};

TEST_F(TFormCaptureTest, NoDeviceSaysSo) {
  camera.present = false;
  bool shown = false;
  // The callback stands in for the user: true is OK, false is Cancel. The assignment also returns
  // true, so a dialog run by mistake would count as OK and break the nullptr check too.
  EXPECT_EQ(CaptureCommand(*form_, camera, [&shown](TFormCapture&) { return shown = true; }), nullptr);
  EXPECT_FALSE(shown) << "no dialog without a device";
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("キャプチャデバイスが見つかりません"));
  EXPECT_EQ(ui_.messageBoxes[0].icon, platform::msgbox::kIconWarning);
  EXPECT_TRUE(form_->DocumentWindowsInOrder().empty());
}

TEST_F(TFormCaptureTest, OkTakesTheFrameShownLastAsAnOpaqueDocument) {
  // Neither frame has alpha FF, so the expected 0xFF445566 proves that the second frame's 0x80 was
  // replaced.
  camera.frames = {Picture(0x00112233u), Picture(0x80445566u)};
  TMDIChild* window = CaptureCommand(*form_, camera, [](TFormCapture& dialog) {
    EXPECT_EQ(dialog.Image.GetWidth(), 4);
    dialog.TimerTimer();
    dialog.TimerTimer();
    dialog.TimerTimer();  // no new frame: the last one stays
    return true;
  });
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Engine);
  EXPECT_EQ(window->Engine->GetWidth(), 4);
  EXPECT_EQ(window->Engine->GetHeight(), 3);
  EXPECT_EQ(window->Engine->GetDpi(), 600);
  const CMangaLayer* layer = window->Engine->GetCurrentLayer();
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->kind, kLayerKind32);
  EXPECT_EQ(layer->pixels32.GetPixel(0, 0), 0xFF445566u);
  // The last pixel of the 4 x 3 picture; together with (0, 0) it shows the whole frame arrived.
  EXPECT_EQ(layer->pixels32.GetPixel(3, 2), 0xFF445566u);
  EXPECT_EQ(camera.closes, 1);
  EXPECT_TRUE(ui_.messageBoxes.empty());
}

TEST_F(TFormCaptureTest, CancelMakesNoDocumentAndDisconnects) {
  camera.frames = {Picture(0xFF000000u)};
  EXPECT_EQ(CaptureCommand(*form_, camera, [](TFormCapture& dialog) {
    dialog.TimerTimer();
    return false;
  }), nullptr);
  EXPECT_TRUE(form_->DocumentWindowsInOrder().empty());
  // Cancel closes the camera just as OK does, and exactly once.
  EXPECT_EQ(camera.closes, 1);
}

}  // namespace
}  // namespace tesk
