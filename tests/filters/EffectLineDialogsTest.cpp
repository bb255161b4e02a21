// The effect-line dialogs on a main window: the layer kinds their menu items
// take, the preview that shows the applied lines, the two preview speeds on
// a hand-moved clock, the wave controls' enabling, one undo step and Cancel,
// the speed lines' presets, compass and halftone screen, the uni-flash
// taper boxes.
#include "tests/app/MainWindowFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "filters/ConcentrationLineDialog.h"
#include "filters/FilterWindows.h"
#include "filters/SpeedLineDialog.h"
#include "filters/UniFlashDialog.h"
#include "platform/TextConvert.h"

#include <QTimer>

#include <algorithm>
#include <functional>

namespace tesk {
namespace {

// Opens the concentration, speed and uni-flash line dialogs on a 64 x 48 page and compares what
// they preview with what OK draws. WhenShown queues the steps for an open dialog, and the Execute
// call that follows runs them and returns after OK or Cancel. Tests copy the preview image while
// the dialog is open and compare it with the layer pixel by pixel afterwards. Ink counts guard
// these comparisons, since two empty images would be equal as well. The timing test replaces the
// dialog's clock, so its delays do not depend on the machine.
class EffectLineDialogsTest : public testing::MainWindowFixture {
protected:
  TMDIChild* OpenPage(std::int8_t kind = kLayerKind32) {
    TMDIChild* child = Open(kind);
    // The comparisons read preview and layer at the same coordinates, which needs a zoom of 1.
    child->View.GetInfo().SetZoom(1.0);
    return child;
  }
  static CMangaLayer& Layer(TMDIChild& child) { return *child.Engine->GetCurrentLayer(); }
  static void WhenShown(TForm& dialog, std::function<void()> during, bool ok) {
    // The timer fires once an event loop runs, which here is the dialog's own modal loop, so
    // WhenShown must be called before Execute. The function is moved into the closure because it
    // runs after this call has returned. Whatever it captured by reference, like the dialog, has
    // to live until then.
    QTimer::singleShot(0, [&dialog, during = std::move(during), ok] {
      EXPECT_TRUE(dialog.IsModal());
      during();
      dialog.SetModalResult(ok ? mrOk : mrCancel);
    });
  }
  // Inked pixels of a 32-bit image inside the page.
  static int Ink(const CImageTile32& image) {
    // Counts pixels whose alpha is not 0, so black lines count and the transparent ground does
    // not.
    int n = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) n += (image.GetPixel(x, y) >> 24) != 0;
    }
    return n;
  }
  // Many thin lines, so that filled and one-pixel lines differ plainly.
  static void ManyLines(TFormFilterConcent& dialog) {
    dialog.TrackBarWidth.SetPosition(8);
    dialog.TrackBarDensity.SetPosition(100);
  }
};

TEST_F(EffectLineDialogsTest, TheDrawItemsTakeEveryRasterKind) {
  InstallFilterWindows(*form_);
  form_->Windows().CreateWindows();
  TMDIChild* child = Open(kLayerKind32);
  int index = 0;
  for (std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    // The first round uses the 32-bit layer the page was opened with, and the later rounds add a
    // layer of their kind before the menu is refreshed.
    if (kind == kLayerKind8) child->Engine->AddLayer8(index);
    if (kind == kLayerKind1) child->Engine->AddLayer1(index);
    form_->FilterItemClick();
    for (TMenuItem* item : {&form_->FilterDrawConcentItem, &form_->FilterDrawRyusenItem, &form_->FilterDrawUniItem}) {
      EXPECT_TRUE(item->GetEnabled()) << int(kind);
    }
  }
  child->Engine->AddLayerVector(index);
  form_->FilterItemClick();
  EXPECT_FALSE(form_->FilterDrawConcentItem.GetEnabled());
  EXPECT_FALSE(form_->FilterDrawRyusenItem.GetEnabled());
  EXPECT_FALSE(form_->FilterDrawUniItem.GetEnabled());
}

TEST_F(EffectLineDialogsTest, ThePreviewShowsTheLinesOkDrawsAsOneUndoStep) {
  TMDIChild* child = OpenPage();
  Layer(*child).pixels32.SetPixel(3, 3, 0xFF102030u);
  TFormFilterConcent dialog(*form_);
  EXPECT_EQ(platform::SjisToUtf8(dialog.GetCaption()), "集中線");
  CImageTile32 preview;
  WhenShown(dialog, [&] {
    // The default centre is the middle of the page, 64 / 2 and 48 / 2.
    EXPECT_EQ(dialog.CentreX(), 32.0);
    EXPECT_EQ(dialog.CentreY(), 24.0);
    EXPECT_EQ(dialog.LabelWidthValue.GetCaption(), "16.50 px / 0.70 mm");
    ManyLines(dialog);
    dialog.UpdatePreview(false);
    // Copied here because the comparison takes place after the dialog has closed.
    preview.Copy(child->View.previewImage32);
    EXPECT_EQ(Layer(*child).pixels32.GetPixel(32, 0), 0u) << "only the preview changes";
  }, true);
  ExecuteFilterConcent(*form_, dialog);
  const NRECT visible = child->View.GetVisibleCanvasRect();
  ASSERT_GT(visible.width, 0);
  ASSERT_GT(Ink(preview), 200);
  // The preview covers what the window shows, so the comparison stops at the smaller of the
  // visible area and the page.
  for (int y = 0; y < std::min(visible.height, 48); ++y) {
    for (int x = 0; x < std::min(visible.width, 64); ++x) {
      ASSERT_EQ(Layer(*child).pixels32.GetPixel(x, y), preview.GetPixel(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(32, 24), 0u) << "the middle stays empty";
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Line)");
  form_->EditUndoItemClick();
  // The one pixel left is the one set at (3, 3) before the dialog was opened.
  EXPECT_EQ(Ink(Layer(*child).pixels32), 1) << "undo leaves the page as it was";
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(3, 3), 0xFF102030u);
}

TEST_F(EffectLineDialogsTest, QuickPreviewsTurnToLinesAfterASlowFullOneWhichFollowsAfterQuiet) {
  TMDIChild* child = OpenPage();
  TFormFilterConcent dialog(*form_);
  // A dozen wedges ten pixels wide at their outer ends.
  dialog.TrackBarWidth.SetPosition(20);
  dialog.TrackBarDensity.SetPosition(25);
  std::uint32_t now = 0, advance = 200;  // each reading of the clock: the opening's full preview is slow
  // Two readings differ by at least 200 ms while advance is 200, so the opening's full preview
  // measures as slow and the dialog turns to line mode. Both variables are captured by reference,
  // which lets the steps below set the time.
  dialog.Run().clock = [&] {
    const std::uint32_t t = now;
    now += advance;
    return t;
  };
  int quick = 0, early = 0, full = 0;
  WhenShown(dialog, [&] {
    // With the clock standing still, the next full preview measures 0 ms, which is what ends line
    // mode further down.
    advance = 0;
    EXPECT_TRUE(dialog.Run().LineMode());
    now = 10000;
    // This change at 10000 starts the quiet period and draws the quick preview.
    dialog.TrackBarLen.SetPosition(60);
    quick = Ink(child->View.previewImage32);
    // Exactly 800 ms after the change is still too early, and one millisecond later the full
    // preview is due. The timer handler is called by hand at both times.
    now = 10800;
    dialog.TimerTimer();
    early = Ink(child->View.previewImage32);
    now = 10801;
    dialog.TimerTimer();
    full = Ink(child->View.previewImage32);
    EXPECT_FALSE(dialog.Run().LineMode()) << "the full preview was quick";

    EXPECT_FALSE(dialog.TrackBarWavePower.GetEnabled()) << "no waves";
    dialog.UpDownWaveNum.SetPosition(3);
    // The wave controls are checked after another timer call, once the wave count has gone from
    // none to 3.
    dialog.TimerTimer();
    EXPECT_TRUE(dialog.TrackBarWavePower.GetEnabled());
    EXPECT_TRUE(dialog.LabelWavePhaseValue.GetEnabled());
  }, false);
  ExecuteFilterConcent(*form_, dialog);
  EXPECT_GT(quick, 0);
  EXPECT_EQ(early, quick) << "no full preview within 800 ms of the change";
  EXPECT_GT(full, quick * 2) << "filled wedges after the quiet period";
  EXPECT_EQ(Ink(Layer(*child).pixels32), 0) << "Cancel leaves the layer";
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

// OK is pressed without touching a control, so what is tested is that a layer without pixels adds
// nothing to the history.
TEST_F(EffectLineDialogsTest, AVectorLayerGetsNoLinesAndNoUndoStep) {
  TMDIChild* child = OpenPage();
  int index = 0;
  child->Engine->AddLayerVector(index);
  TFormFilterConcent dialog(*form_);
  WhenShown(dialog, [] {}, true);
  ExecuteFilterConcent(*form_, dialog);
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

TEST_F(EffectLineDialogsTest, TheEvenLinesPresetAndTheCompassSetTheSpeedLines) {
  TMDIChild* child = OpenPage();
  TFormFilterRyusen dialog(*form_);
  EXPECT_EQ(dialog.ComboBoxRad.GetText(), "90");
  CImageTile32 preview;
  WhenShown(dialog, [&] {
    dialog.ComboBoxType.SetItemIndex(1);
    // The change handler is called by hand after the index is set, and it is expected to move the
    // other controls to the preset's values.
    dialog.ComboBoxType.OnChange();
    EXPECT_EQ(dialog.TrackBarLen.GetPosition(), 100);
    EXPECT_EQ(dialog.TrackBarWidth.GetPosition(), 25);
    EXPECT_EQ(dialog.TrackBarLenRandom.GetPosition(), 0);
    EXPECT_EQ(dialog.ComboBoxRad.GetText(), "0");
    EXPECT_FALSE(dialog.CheckBoxNuki.GetChecked());
    // This agrees with the 16.50 px / 0.70 mm of the concentration dialog: both come to about 23.6
    // pixels per millimetre.
    EXPECT_EQ(dialog.LabelWidthValue.GetCaption(), "12.50 px / 0.53 mm");
    // Below the compass's middle: the lines run downward.
    dialog.PaintBox.OnMouseDown(TMouseButton::mbLeft, 0, 100, 250);
    // With y growing downward, straight below the middle is an angle of 90 degrees, not 270.
    EXPECT_EQ(dialog.ComboBoxRad.GetText(), "90");
    dialog.UpdatePreview(false);
    preview.Copy(child->View.previewImage32);
  }, true);
  ExecuteFilterRyusen(*form_, dialog);
  ASSERT_GT(Ink(preview), 0);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(Layer(*child).pixels32.GetPixel(x, y), preview.GetPixel(x, y)) << x << "," << y;
    }
  }
  // Vertical untapered bands: every column is either inked from top to bottom or not at all.
  for (int x = 0; x < 64; ++x) {
    // The shift leaves the alpha alone, so the top and bottom pixel of a column are compared by
    // coverage and not by colour.
    EXPECT_EQ(Layer(*child).pixels32.GetPixel(x, 0) >> 24, Layer(*child).pixels32.GetPixel(x, 47) >> 24) << x;
  }
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Line)");
}

TEST_F(EffectLineDialogsTest, OnAOneBitLayerTheHalftoneBoxScreensTheAntiAliasedCoverage) {
  TMDIChild* child = OpenPage(kLayerKind1);
  TFormFilterRyusen dialog(*form_);
  const auto bits = [&] {
    int n = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) n += Layer(*child).pixels1.GetPixel(x, y) != 0;
    }
    return n;
  };
  // Anti-aliasing is switched off beforehand, and its box is disabled on a 1-bit layer. The
  // halftone round must therefore get its partial coverage without that setting.
  dialog.CheckBoxAADraw.SetChecked(false);
  int plain = 0, screened = 0;
  for (bool halftone : {false, true}) {
    dialog.CheckBoxHalftone.SetChecked(halftone);
    WhenShown(dialog, [&] {
      EXPECT_TRUE(dialog.CheckBoxHalftone.GetEnabled());
      EXPECT_FALSE(dialog.CheckBoxAADraw.GetEnabled());
    }, true);
    ExecuteFilterRyusen(*form_, dialog);
    (halftone ? screened : plain) = bits();
    // Undoing between the rounds empties the layer again, so the second count contains none of the
    // first round's lines.
    form_->EditUndoItemClick();
    EXPECT_EQ(bits(), 0);
  }
  EXPECT_GT(plain, 0);
  EXPECT_GT(screened, 0);
  EXPECT_NE(screened, plain) << "the tapered ends become dots of the screen";
  // The new 32-bit page becomes the one the dialog works on, and the same dialog object now has to
  // disable its halftone box.
  OpenPage();
  WhenShown(dialog, [&] { EXPECT_FALSE(dialog.CheckBoxHalftone.GetEnabled()) << "only on 1-bit layers"; }, false);
  ExecuteFilterRyusen(*form_, dialog);
}

TEST_F(EffectLineDialogsTest, TheUniFlashWidestPointNeedsBothTapersAndOkIsOneUniStep) {
  TMDIChild* child = OpenPage();
  TFormFilterUni dialog(*form_);
  CImageTile32 preview;
  WhenShown(dialog, [&] {
    EXPECT_TRUE(dialog.TrackBarCenter.GetEnabled());
    // The steps go through both tapers on, outside alone, inside alone and both again. Ending with
    // both on also restores the starting state for the preview below.
    dialog.CheckBoxInside.SetChecked(false);
    EXPECT_FALSE(dialog.TrackBarCenter.GetEnabled());
    dialog.CheckBoxOutside.SetChecked(false);
    dialog.CheckBoxInside.SetChecked(true);
    EXPECT_FALSE(dialog.TrackBarCenter.GetEnabled());
    dialog.CheckBoxOutside.SetChecked(true);
    EXPECT_TRUE(dialog.TrackBarCenter.GetEnabled());
    // A narrow width and full density give many lines, so the preview is sure to hold enough ink
    // for the comparison.
    dialog.TrackBarWidth.SetPosition(8);
    dialog.TrackBarDensity.SetPosition(100);
    dialog.UpdatePreview(false);
    preview.Copy(child->View.previewImage32);
  }, true);
  ExecuteFilterUni(*form_, dialog);
  // Without this check a dialog that drew nothing at all would pass the pixel comparison.
  ASSERT_GT(Ink(preview), 100);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(Layer(*child).pixels32.GetPixel(x, y), preview.GetPixel(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(32, 24), 0u) << "the middle stays empty";
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Uni)");
  form_->EditUndoItemClick();
  EXPECT_EQ(Ink(Layer(*child).pixels32), 0);
}

}  // namespace
}  // namespace tesk
