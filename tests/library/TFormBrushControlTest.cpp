// The brush control window: which brush it acts on, its bars, parameter rows
// and preview press, its status texts, height, placement and input routing.
#include "library/TFormBrushControl.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "platform/Clock.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace tesk {
namespace {

// A clock moved by hand: time stands still until a test adds to it, which makes limits such as 500
// ms exact.
std::uint32_t g_now = 0;
std::uint32_t ManualClock() { return g_now; }

// Holds everything the window is wired to, namely the brush, the tool, the document's zoom and
// dpi, and the records of what the window sends out. A test changes these members and then calls
// SyncFromBrush or Refresh to let the window take them in.
class TFormBrushControlTest : public ::testing::Test {
protected:
  // The size equals the stored default, so the size-changed mark is absent until a test alters one
  // of them. The tick source is shared by the whole process, so the previous one is kept for the
  // destructor.
  TFormBrushControlTest() {
    previousClock_ = platform::SetTickSource(&ManualClock);
    g_now = 100000;
    brush_.SetSize(15.0);
    brush_.defaultSize = 15.0;
    control_.SetCurrentBrush(&brush_);
  }
  ~TFormBrushControlTest() override { platform::SetTickSource(previousClock_); }

  // The callbacks capture the fixture, so the window must not outlive it; tests hold it in a local
  // variable. The final SyncFromBrush loads the bars from the brush before the test looks at them.
  std::unique_ptr<TFormBrushControl> Make() {
    TBrushControlSeams host;
    host.control = &control_;
    host.config = &config_;
    host.tool = &tool_;
    host.activeDocument = [this](double& zoom, int& dpi) {
      // A dpi of 0 stands for having no document. The zoom is then not handed over, so a test that
      // wants zoom_ to count must set dpi_ as well.
      if (dpi_ == 0) return false;
      zoom = zoom_;
      dpi = dpi_;
      return true;
    };
    host.brushWindowChanged = [this] { ++brushWindowChanges_; };
    host.brushWindowPlace = [](int& left, int& top) {
      left = 300;
      top = 400;
      return true;
    };
    // Keys and wheel steps are appended to one string, which records their order as well as their
    // number.
    host.forwardKeyDown = [this](std::uint16_t key) { keys_ += "d" + std::to_string(key); };
    host.forwardKeyUp = [this](std::uint16_t key) { keys_ += "u" + std::to_string(key); };
    host.wheel = [this](bool down) { keys_ += down ? "w+" : "w-"; };
    auto form = std::make_unique<TFormBrushControl>(std::move(host));
    form->SyncFromBrush();
    return form;
  }
  static std::string Status(TFormBrushControl& form) { return form.StatusBar.GetSimpleText(); }
  static std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }
  // Pixels of the size-changed mark's colour in the preview's corner.
  static int StarPixels(const CMangaBrushControlView& view) {
    int n = 0;
    for (int y = 1; y < 16; ++y) {
      for (int x = 1; x < 14; ++x) n += view.preview.GetPixel(x, y) == 0xFF404040u ? 1 : 0;
    }
    return n;
  }
  // Press and release at the same point, so no drag is left running for the next step of a test.
  void Click(TFormBrushControl& form, int x, int y) {
    form.FormMouseDown(x, y);
    form.FormMouseUp(x, y);
  }

  platform::testing::CRecordingUiServices ui_;
  platform::TTickSource previousClock_ = nullptr;
  CMangaControl control_;
  CBrushInfo brush_;
  CConfigFile config_;
  TMangaToolState tool_;
  double zoom_ = 1.0;
  int dpi_ = 0;
  int brushWindowChanges_ = 0;
  std::string keys_;
};

TEST_F(TFormBrushControlTest, TheStrokeFollowsTheBrushOfTheChosenTool) {
  auto form = Make();
  EXPECT_EQ(control_.stroke.GetBrushInfo(), &brush_);
  // Within group 0, sub0 chooses the brush: 3 takes the eraser, 2 the stamp and 0 the current
  // brush. The change takes effect at the next SyncFromBrush.
  tool_.group = 0;
  tool_.sub0 = 3;
  form->SyncFromBrush();
  EXPECT_EQ(control_.stroke.GetBrushInfo(), &control_.eraserBrush) << "eraser";
  tool_.sub0 = 2;
  form->SyncFromBrush();
  EXPECT_EQ(control_.stroke.GetBrushInfo(), &control_.stampBrush) << "stamp";
  // The bars edit what the stroke uses.
  control_.stampBrush.alpha = 0.25;
  form->SyncFromBrush();
  EXPECT_DOUBLE_EQ(form->view.alphaBar.GetValue(0), 0.25);
  tool_.sub0 = 0;
  form->SyncFromBrush();
  EXPECT_EQ(control_.stroke.GetBrushInfo(), &brush_) << "brush again";
  // Without a current brush the stroke falls back to the control's own slot, so it is never left
  // with a null brush.
  control_.SetCurrentBrush(nullptr);
  form->SyncFromBrush();
  EXPECT_EQ(control_.stroke.GetBrushInfo(), &control_.brushSlot) << "no brush chosen";
}

TEST_F(TFormBrushControlTest, TheBarsWriteIntoTheBrushWithinTheirLimits) {
  auto form = Make();
  CMangaBrushControlView& view = form->view;
  // Bar x = 83 + (v - min) x 120 / (max - min).
  brush_.SetSize(150.0);
  form->SyncFromBrush();
  EXPECT_DOUBLE_EQ(view.sizeBar.ValueToPosition(view.sizeBar.GetValue(0)), 120.0) << "thumb at the right end";
  // 143 is 60 of the 120 pixels, so half of the range: 50. The y values 10, 30 and 50 pick the
  // size, minimum and opacity bars.
  form->FormMouseDown(143, 10);
  EXPECT_DOUBLE_EQ(brush_.size, 50.0);
  form->FormMouseMove(400, 10);
  EXPECT_DOUBLE_EQ(brush_.size, 100.0) << "the bar sets at most 100";
  form->FormMouseUp(400, 10);
  EXPECT_GE(brushWindowChanges_, 1) << "the brush window shows the edit";
  // The left end of the bar would be 0; the brush's lower limit lifts it to 1.
  form->FormMouseDown(83, 10);
  form->FormMouseUp(83, 10);
  EXPECT_DOUBLE_EQ(brush_.size, 1.0) << "lower limit of a plain brush";

  Click(*form, 143, 30);
  EXPECT_DOUBLE_EQ(brush_.minR, 0.5);
  Click(*form, 113, 50);
  EXPECT_DOUBLE_EQ(brush_.alpha, 0.25);
  EXPECT_EQ(Status(*form), Sjis("不透明度: 25 [%]")) << "the bar last dragged";

  // The round preset narrows the ranges, so the same clicks at the left end now stop at higher
  // values.
  brush_.SetRoundPreset();
  form->SyncFromBrush();
  Click(*form, 83, 10);
  EXPECT_DOUBLE_EQ(brush_.size, 20.0) << "round brush diameter stops at 20";
  Click(*form, 83, 30);
  EXPECT_DOUBLE_EQ(brush_.minR, 0.6) << "round brush minimum stops at 0.6";
}

TEST_F(TFormBrushControlTest, ParameterRowsAreBarsOrCheckBoxes) {
  brush_.property.count = 3;
  for (int i = 0; i < 3; ++i) brush_.property.ResetEntry(i);  // 50 in 0 .. 100
  brush_.property.min[1] = 0;
  brush_.property.max[1] = 1;
  // A range of 0 .. 1 makes the row a check box. The value 5 lies outside it on purpose: anything
  // but 0 counts as checked, so the first click clears it.
  brush_.property.value[1] = 5;
  brush_.property.min[2] = 10;
  brush_.property.max[2] = 60;
  auto form = Make();
  EXPECT_FALSE(CMangaBrushControlView::IsCheckParameter(brush_, 0));
  EXPECT_TRUE(CMangaBrushControlView::IsCheckParameter(brush_, 1));

  // Row i lies at y 64 + 16 i; its bar starts at x 77, one pixel a unit.
  form->FormMouseDown(127, 70);
  EXPECT_EQ(brush_.property.value[0], 50);
  // y 200 is far below the row, yet the row pressed first keeps the drag until the release.
  form->FormMouseMove(60, 200);
  EXPECT_EQ(brush_.property.value[0], 0) << "past the left end";
  form->FormMouseMove(400, 70);
  EXPECT_EQ(brush_.property.value[0], 100) << "past the right end";
  form->FormMouseUp(400, 70);
  form->FormMouseMove(90, 70);
  EXPECT_EQ(brush_.property.value[0], 100) << "no drag after the release";

  Click(*form, 80, 86);
  EXPECT_EQ(brush_.property.value[1], 0) << "5 becomes 0";
  Click(*form, 80, 86);
  EXPECT_EQ(brush_.property.value[1], 1);
  Click(*form, 80, 86);
  EXPECT_EQ(brush_.property.value[1], 0);

  // y 100 lies in row 2, which starts at 96. x 80 is 3 units from the bar's start, below the
  // minimum of 10.
  form->FormMouseDown(80, 100);
  EXPECT_EQ(brush_.property.value[2], 10) << "held at the parameter's minimum";
  form->FormMouseUp(80, 100);
}

TEST_F(TFormBrushControlTest, TheHeightFollowsTheParameterCount) {
  // The second argument is the status bar's height: 64 + 19 = 83. Three rows add 49, which is 16
  // for each and one pixel more.
  EXPECT_EQ(TFormBrushControl::ClientHeightFor(0, 19), 83);
  EXPECT_EQ(TFormBrushControl::ClientHeightFor(3, 19), 132);
  // The client widget is the painted area; the status bar lies below it.
  auto form = Make();
  EXPECT_EQ(form->GetClientHeight() + 19, 83);
  EXPECT_EQ(form->GetWidth(), TFormBrushControl::kWidth);
  brush_.property.count = 3;
  form->SyncFromBrush();
  EXPECT_EQ(form->GetClientHeight() + 19, 132);
  EXPECT_EQ(form->view.image.GetHeight(), 132 - 19);
}

TEST_F(TFormBrushControlTest, APressOnThePreviewResetsTheSizeAndHoldsItsMessage) {
  brush_.SetSize(40.0);
  auto form = Make();
  form->Refresh();
  EXPECT_GT(StarPixels(form->view), 0) << "the size differs from the stored one";
  // Earlier calls may have counted already, so the check below compares with this number and not
  // with zero.
  const int changes = brushWindowChanges_;
  // The last point inside the 64 x 64 preview; the press at (0, 0) further down tries the opposite
  // corner.
  form->FormMouseDown(63, 63);
  EXPECT_DOUBLE_EQ(brush_.size, 15.0);
  EXPECT_DOUBLE_EQ(form->view.sizeBar.GetValue(0), 15.0);
  EXPECT_EQ(StarPixels(form->view), 0);
  EXPECT_GT(brushWindowChanges_, changes);
  form->FormMouseUp(63, 63);
  EXPECT_EQ(Status(*form), Sjis("ブラシサイズをリセットしました"));

  // Exactly 500 ms still shows the message; one more millisecond lets the hover hint replace it.
  // The clock has to be moved before each pointer move, since the move is what updates the text.
  g_now += 500;
  form->FormMouseMove(10, 10);
  EXPECT_EQ(Status(*form), Sjis("ブラシサイズをリセットしました")) << "held for 500 ms";
  g_now += 1;
  form->FormMouseMove(10, 10);
  EXPECT_EQ(Status(*form), Sjis("クリックでブラシサイズのリセット"));
  form->FormMouseMove(150, 50);
  EXPECT_EQ(Status(*form), Sjis("直径: 15.0 [pixel]")) << "elsewhere the last item";

  // A right-button press counts the same; any point of the 64 x 64 square.
  brush_.SetSize(30.0);
  form->FormMouseDown(0, 0);
  EXPECT_DOUBLE_EQ(brush_.size, 15.0);
}

TEST_F(TFormBrushControlTest, StatusTexts) {
  auto form = Make();
  struct TCase {
    int dpi;
    int item;
    const char* text;
  } cases[] = {
      {0, 0, "直径: 15.0 [pixel]"},
      {600, 0, "直径: 15.0 [pixel] / 0.64 [mm]"},
      {0, 1, "最小径: 13 [%]"},
      {0, 2, "不透明度: 50 [%]"},
  };
  // Both values land on a half and are rounded up: 12.5 to 13 and 49.5 to 50. The millimetres are
  // 15 / 600 * 25.4 = 0.635, shown as 0.64.
  brush_.minR = 0.125;
  brush_.alpha = 0.495;
  for (const TCase& c : cases) {
    dpi_ = c.dpi;
    form->ShowStatus(c.item);
    EXPECT_EQ(Status(*form), Sjis(c.text)) << c.text;
    EXPECT_EQ(form->statusItem, c.item);
  }
  // An item without a text of its own is still remembered in statusItem, while the text of the
  // last case stays.
  form->ShowStatus(7);
  EXPECT_EQ(Status(*form), Sjis("不透明度: 50 [%]")) << "another item changes nothing";
  EXPECT_EQ(form->statusItem, 7);
}

TEST_F(TFormBrushControlTest, ThePreviewIsDrawnAtTheCanvasZoom) {
  brush_.SetSize(20.0);
  brush_.minR = 0.5;
  auto form = Make();
  // At zoom 1 the disc of radius 10 leaves x = 32 + 15 white.
  form->Refresh();
  // The centre is at 32, so x = 47 is 15 pixels away, outside radius 10, and x = 40 is 8 away,
  // inside it.
  EXPECT_EQ(form->view.preview.GetPixel(47, 32), 0xFFFFFFFFu);
  EXPECT_NE(form->view.preview.GetPixel(40, 32), 0xFFFFFFFFu);
  dpi_ = 350;
  zoom_ = 2.0;
  form->Refresh();
  EXPECT_NE(form->view.preview.GetPixel(47, 32), 0xFFFFFFFFu) << "radius 20 at zoom 2";
  // The minimum disc has half the radius, 20 * 0.5 = 10 at this zoom, so a point 8 from the centre
  // lies within it.
  EXPECT_EQ(form->view.preview.GetPixel(32 + 8, 32), 0xFF000000u) << "the black minimum disc";
  zoom_ = 8.0;
  form->Refresh();
  // Radius 80 reaches past the corners: (62, 2) is about 42 pixels from the centre.
  EXPECT_NE(form->view.preview.GetPixel(62, 2), 0xFFFFFFFFu) << "too large: the whole preview tinted";
}

TEST_F(TFormBrushControlTest, LeavingThePointerClearsTheHoverFrame) {
  auto form = Make();
  form->Refresh();
  // Taken before the pointer arrives, so that the last comparison can prove the frame was removed
  // and the old colour came back.
  const std::uint32_t plain = form->view.preview.GetPixel(1, 30);
  form->FormMouseMove(10, 10);
  form->CheckPointerAt(10, 10);
  EXPECT_TRUE(form->pointerInside);
  const std::uint32_t hovered = form->view.preview.GetPixel(1, 30);
  EXPECT_GT(hovered >> 16 & 0xFF, hovered & 0xFF) << "red frame while over the preview";
  form->CheckPointerAt(500, 10);
  EXPECT_EQ(form->view.mouseX, -1);
  EXPECT_FALSE(form->pointerInside);
  EXPECT_EQ(form->view.preview.GetPixel(1, 30), plain) << "frame gone";
  // Not while a button is held.
  form->FormMouseDown(150, 10);
  form->CheckPointerAt(10, 10);
  form->CheckPointerAt(500, 10);
  EXPECT_EQ(form->view.mouseX, 150);
  form->FormMouseUp(150, 10);
}

TEST_F(TFormBrushControlTest, KeysAndWheelGoToTheProgram) {
  auto form = Make();
  QWidget* client = form->Client();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
  QApplication::sendEvent(client, &down);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier);
  QApplication::sendEvent(client, &up);
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(client, &wheel);
  // 66 is the code of the B key. A wheel delta of -120 is a turn towards the user and is reported
  // as down, hence "w+". sendEvent delivers at once, so the string is complete here.
  EXPECT_EQ(keys_, "d66u66w+");
}

TEST_F(TFormBrushControlTest, PlacementIsStoredAndReadBack) {
  auto form = Make();
  EXPECT_EQ(form->GetLeft(), 300) << "default: above the brush window";
  EXPECT_EQ(form->GetTop() + form->GetHeight(), 400) << "directly above it";
  EXPECT_TRUE(form->visibleFlag);
  // Closing clears the visible flag, and SavePosition then stores it. The local variable below
  // starts as true, so reading false proves that the stored value arrived.
  form->FormClose();
  CConfigFile saved;
  form->SavePosition(saved);
  bool visible = true;
  EXPECT_TRUE(saved.GetBool("BrushControlWindow", "Visible", &visible));
  EXPECT_FALSE(visible);
  std::int32_t left = 0;
  EXPECT_TRUE(saved.GetNum("BrushControlWindow", "Left", &left));
  // 123 differs from the default of 300, so the second window can have it from the settings alone.
  // config_ must be filled before Make, which builds the window from it.
  saved.SetNum("BrushControlWindow", "Left", 123);
  config_ = saved;
  auto again = Make();
  EXPECT_EQ(again->GetLeft(), 123);
  EXPECT_FALSE(again->visibleFlag);
  EXPECT_FALSE(again->GetVisible());
}

}  // namespace
}  // namespace tesk
