// The levels, tone curve and colour balance dialogs on a main window, driven
// through their forms' mouse handlers as the window system drives them: when
// the canvas preview follows, that OK applies exactly what it showed as one
// undo step, and what each opening starts from.
#include "tests/filters/FilterDialogFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "filters/FilterWindows.h"
#include "filters/TFormFilterBalance.h"
#include "filters/TFormFilterLevel.h"
#include "filters/TFormFilterTonecurve.h"

#include <QApplication>
#include <QComboBox>

#include <vector>

namespace tesk {
namespace {

using testing::Utf8;

// Holds the helpers for these tests: snapshots of pixels, a page with known colour counts, and
// mouse gestures sent straight to a form's handlers. The tests hand their steps to WhenShown first
// and then call the filter command, which runs them while the dialog is open. The last argument of
// WhenShown picks the ending, true for OK and false for Cancel.
class ToneFilterDialogsTest : public testing::FilterDialogFixture {
protected:
  // Copies the rectangle row by row into a vector of its own, so a snapshot taken before a filter
  // stays as it was when the image changes later.
  static std::vector<std::uint32_t> Pixels32(const CImageTile32& image, const NRECT& r) {
    std::vector<std::uint32_t> out;
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) out.push_back(image.GetPixel(x, y));
    }
    return out;
  }
  // A grey ramp over the page, different in each channel.
  static void FillRamp(CImageTile32& image) {
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Across 64 columns v runs from 0 to 252, and over 48 rows the blue value runs from 0 to
        // 235, so neither spills into the next byte. Red rises while green falls: column 63 has
        // red 252 and green 3.
        const std::uint32_t v = static_cast<std::uint32_t>(x * 4);
        image.SetPixel(x, y, 0xFF000000u | v << 16 | (255 - v) << 8 | static_cast<std::uint32_t>(y * 5));
      }
    }
  }
  // A press, moves with the left button held and the release, in client coordinates.
  static void Drag(TForm& form, std::vector<std::pair<int, int>> points) {
    // The list must hold at least one point, since front() and back() are read without a check.
    // The loop starts with the pressed point again, so the first move covers no distance.
    form.OnMouseDown(TMouseButton::mbLeft, ssLeft, points.front().first, points.front().second);
    for (const auto& [x, y] : points) form.OnMouseMove(ssLeft, x, y);
    // The release passes no held button in its shift state, unlike the moves before it.
    form.OnMouseUp(TMouseButton::mbLeft, 0, points.back().first, points.back().second);
  }
};

// Window x of a value on a 0 .. 255 slider 256 pixels wide at left 44.
int LevelsX(double value) { return 44 + static_cast<int>(value * 256 / 255 + 0.5); }
// Window point of a curve point in the editor at (4, 4).
int CurveX(int x) { return 4 + x; }
// The editor's y axis points down, so higher values lie nearer the top: 255 is at y 4, 200 at 59,
// 128 at 131 and 0 at 259.
int CurveY(int value) { return 4 + 255 - value; }

TEST_F(ToneFilterDialogsTest, TheMenuItemsOpenTheDialogsOnTheKindsTheyTake) {
  const auto commands = std::make_shared<TFilterCommands>();
  InstallFilterWindows(*form_, commands);
  form_->Windows().CreateWindows();
  ASSERT_TRUE(commands->executeFilterLevel) << "the object window's rows have their command";
  TMDIChild* child = Open(kLayerKind32);
  // The enabled states are worked out when the Filter menu is opened, so this click has to come
  // again after the layer changes.
  form_->FilterItemClick();
  for (TMenuItem* item : {&form_->FilterColorLevelItem, &form_->FilterColorTonecurveItem,
                          &form_->FilterColorBalanceItem}) {
    EXPECT_TRUE(item->GetEnabled()) << Utf8(item->GetCaption());
  }
  int index = 0;
  // The added 8-bit layer becomes the one the menu judges: levels and tone curve still take it,
  // colour balance does not.
  child->Engine->AddLayer8(index);
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterColorLevelItem.GetEnabled());
  EXPECT_TRUE(form_->FilterColorTonecurveItem.GetEnabled());
  EXPECT_FALSE(form_->FilterColorBalanceItem.GetEnabled());

  // The rows' command opens the levels dialog showing that row's histograms.
  int shownMode = -1;
  // The timer is set before the command because executeFilterLevel does not return while its modal
  // dialog is open. The lambda runs inside that dialog's event loop, reads the combo box and
  // closes the window so the command can return.
  QTimer::singleShot(0, [&shownMode] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "レベル補正");
    // The index is copied out while the dialog still exists. The starting value -1 is no valid
    // row, so a lambda that never ran would fail the check below.
    shownMode = dialog->findChild<QComboBox*>()->currentIndex();
    dialog->close();
  });
  commands->executeFilterLevel(1);
  EXPECT_EQ(shownMode, 1);
}

TEST_F(ToneFilterDialogsTest, LevelsPreviewLiveAndOkAppliesWhatWasShown) {
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "with a selection" : "without one");
    TMDIChild* child = OpenPage(0);
    CImageTile32& pixels = Layer(*child).pixels32;
    FillRamp(pixels);
    if (selected) {
      CImageTile8& mask = child->Engine->GetSelection()->mask;
      for (int y = 5; y < 30; ++y) {
        // The left half of the selected block is selected at 128 and the right half fully, with
        // unselected pixels around them. Preview and OK must therefore agree on partly selected
        // pixels as well as on full and empty ones.
        for (int x = 10; x < 50; ++x) mask.SetPixel(x, y, x < 30 ? 128 : 255);
      }
      // The mask was written pixel by pixel, so the selection's derived images are rebuilt before
      // the dialog uses it.
      child->Engine->GetSelection()->RebuildPreviews();
    }
    const NRECT page(0, 0, 64, 48);
    const std::vector<std::uint32_t> before = Pixels32(pixels, page);
    // A new dialog for each pass, so the slider positions of the first pass cannot reach the
    // second.
    TFormFilterLevel dialog(*form_);
    std::vector<std::uint32_t> shown;
    // This only queues the steps. They run when ExecuteFilterLevel below opens the dialog, and
    // true ends it with OK.
    WhenShown(dialog, [&] {
      EXPECT_EQ(Pixels32(child->View.previewImage32, page), before) << "no preview before a press";
      // Red is 252 in column 63 alone, which has 48 rows. Green takes the values 255, 251 and so
      // on down to 3 and blue takes multiples of 5, so neither can add to this count.
      EXPECT_EQ(dialog.Controls.histograms[1][0xFC], 48u) << "the whole layer counts, whatever the selection";
      dialog.OnMouseDown(TMouseButton::mbLeft, ssLeft, LevelsX(0), 118);
      dialog.OnMouseMove(ssLeft, LevelsX(60), 118);
      EXPECT_NE(Pixels32(child->View.previewImage32, page), before) << "the drag previews live";
      // Moving the low end leaves the gamma at 1.00, so the middle handle keeps its relative place
      // between the ends.
      EXPECT_EQ(Utf8(dialog.LabelGamma.GetCaption()), "ガンマ: 1.00");
      dialog.OnMouseUp(TMouseButton::mbLeft, 0, LevelsX(60), 118);
      // The row at y 146 sets the output range, the one at 118 the input range. The press at 254
      // lands close to the upper handle at 255 and takes hold of it.
      Drag(dialog, {{LevelsX(254), 146}, {LevelsX(200), 146}});
      // LevelsX(60) is 60 pixels into the slider, which stands for 60 x 255 / 256 = 59.8 and shows
      // as 59. LevelsX(200) is 201 pixels in, which stands for 200.2 and shows as 200.
      EXPECT_EQ(dialog.EditLow.GetText(), "59");
      EXPECT_EQ(dialog.EditHigh2.GetText(), "200");
      // The preview must be read here, while the dialog is open, because it is switched off once
      // the command returns.
      shown = Pixels32(child->View.previewImage32, page);
      EXPECT_EQ(Pixels32(pixels, page), before) << "only the preview changes";
    }, true);
    ExecuteFilterLevel(*form_, dialog, -1);
    EXPECT_EQ(Pixels32(pixels, page), shown) << "OK applies what the canvas showed";
    EXPECT_FALSE(child->View.previewActive);
    ASSERT_EQ(child->Undo.GetCount(), 1);
    EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Level)");
    form_->EditUndoItemClick();
    EXPECT_EQ(Pixels32(pixels, page), before) << "undo gives back every byte";
    // Closes this pass's document so that the next pass works on its own page and undo list.
    form_->ReleaseChildWindow(child);
  }
}

TEST_F(ToneFilterDialogsTest, LevelsStartFromTheIdentityAndKeepTheDisplayUnlessTold) {
  TMDIChild* child = OpenPage(0xFF336699u);
  TFormFilterLevel dialog(*form_);
  // Opens the same dialog object again with the given mode. The drag moves the middle handle away
  // from 128 before Cancel, so the check for 128 at the next opening proves that the sliders were
  // reset.
  const auto open = [&](int mode, int expectedDisplay) {
    WhenShown(dialog, [&] {
      EXPECT_EQ(dialog.ComboBoxHist.GetItemIndex(), expectedDisplay);
      EXPECT_EQ(dialog.Controls.histogramMode, expectedDisplay);
      EXPECT_EQ(dialog.EditMid.GetText(), "128");
      Drag(dialog, {{LevelsX(128), 118}, {LevelsX(30), 118}});
      EXPECT_NE(dialog.EditMid.GetText(), "128");
    }, false);
    ExecuteFilterLevel(*form_, dialog, mode);
  };
  // The order matters. Mode 1 switches the histogram display to 1, then -1 has to find it still
  // there, and mode 0 finally moves it back.
  open(1, 1);
  open(-1, 1);
  open(0, 0);
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFF336699u) << "Cancel changes nothing";
  EXPECT_EQ(child->Undo.GetCount(), 0);

  // A layer the levels do not take: OK changes nothing and shows no progress window.
  int index = 0;
  child->Engine->AddLayer1(index);
  // The low handle is really moved before OK, so the unchanged undo count comes from the layer's
  // kind and not from identity settings.
  WhenShown(dialog, [&] { Drag(dialog, {{LevelsX(0), 118}, {LevelsX(90), 118}}); }, true);
  ExecuteFilterLevel(*form_, dialog, -1);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_TRUE(ui_.progressBegins.empty());
}

TEST_F(ToneFilterDialogsTest, ToneCurvePreviewsOnReleaseAndTheMasterOverwritesTheColours) {
  TMDIChild* child = OpenPage(0xFF808080u);
  TFormFilterTonecurve dialog(*form_);
  WhenShown(dialog, [&] {
    EXPECT_TRUE(dialog.ComboBoxCh.GetEnabled());
    // The curve starts as the straight line, so (128, 128) lies on it. The press takes hold there
    // and the move lifts that point to 200, which is 0xC8.
    dialog.OnMouseDown(TMouseButton::mbLeft, ssLeft, CurveX(128), CurveY(128));
    dialog.OnMouseMove(ssLeft, CurveX(128), CurveY(200));
    EXPECT_EQ(Preview(*child), 0xFF808080u) << "no preview during the drag";
    dialog.OnMouseUp(TMouseButton::mbLeft, 0, CurveX(128), CurveY(200));
    EXPECT_EQ(Preview(*child), 0xFFC8C8C8u) << "the release previews: 128 maps onto 200";

    dialog.ComboBoxCh.SetItemIndex(CToneCurve::kRed);
    // The test calls the change handler itself after setting the index, so the editor switches to
    // the chosen curve before the next drag.
    dialog.ComboBoxCh.OnChange();
    // The red drag starts at (128, 200), where the master's edit left the point. Red then gives 50
    // = 0x32, while green and blue stay at 200 = 0xC8.
    Drag(dialog, {{CurveX(128), CurveY(200)}, {CurveX(128), CurveY(50)}});
    EXPECT_EQ(Preview(*child), 0xFF32C8C8u) << "the red curve alone";

    dialog.ComboBoxCh.SetItemIndex(CToneCurve::kMaster);
    dialog.ComboBoxCh.OnChange();
    // The master still has its own point at 200, untouched by the red edit. Dropped at 100 = 0x64,
    // it gives that value to the three channels, red included.
    Drag(dialog, {{CurveX(128), CurveY(200)}, {CurveX(128), CurveY(100)}});
    EXPECT_EQ(Preview(*child), 0xFF646464u) << "editing the master overwrites the red curve";
  }, true);
  ExecuteFilterTonecurve(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFF646464u);
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Tonecurve)");
  form_->EditUndoItemClick();
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFF808080u);

  WhenShown(dialog, [&] {
    EXPECT_EQ(dialog.ComboBoxCh.GetItemIndex(), CToneCurve::kMaster);
    // Two points are just the ends of a straight line. The same dialog object was closed with an
    // edited curve before, so opening it must discard that edit.
    EXPECT_EQ(dialog.Controls.curve.Current().Points().size(), 2u) << "every opening starts straight";
  }, false);
  ExecuteFilterTonecurve(*form_, dialog);
}

TEST_F(ToneFilterDialogsTest, ToneCurveOnInkUsesTheMasterAndRefusesOneBitLayers) {
  TMDIChild* child = OpenPage(128, kLayerKind8);
  TFormFilterTonecurve dialog(*form_);
  WhenShown(dialog, [&] {
    EXPECT_FALSE(dialog.ComboBoxCh.GetEnabled()) << "one curve for ink";
    EXPECT_FALSE(dialog.LabelEdit.GetEnabled());
    // An ink layer holds one value per pixel, so the result is read from the 8-bit preview: 128
    // becomes 30.
    Drag(dialog, {{CurveX(128), CurveY(128)}, {CurveX(128), CurveY(30)}});
    EXPECT_EQ(child->View.previewImage8.GetPixel(4, 4), 30);
  }, true);
  ExecuteFilterTonecurve(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels8.GetPixel(4, 4), 30);

  int index = 0;
  child->Engine->AddLayer1(index);
  // Counted after the layer is added, so the comparison covers nothing but the refused filter.
  const std::size_t undos = static_cast<std::size_t>(child->Undo.GetCount());
  WhenShown(dialog, [&] { Drag(dialog, {{CurveX(128), CurveY(128)}, {CurveX(128), CurveY(30)}}); }, true);
  ExecuteFilterTonecurve(*form_, dialog);
  EXPECT_EQ(static_cast<std::size_t>(child->Undo.GetCount()), undos);
  // One start comes from the accepted ink layer and one from the refused 1-bit layer. The levels
  // dialog differs here, as it starts no progress for a layer it refuses.
  EXPECT_EQ(ui_.progressBegins.size(), 2u) << "the refused layer still shows the progress window";
}

TEST_F(ToneFilterDialogsTest, BalancePreviewsOnReleaseModeAndReset) {
  TMDIChild* child = OpenPage(0xFF808080u);
  TFormFilterBalance dialog(*form_);
  // Row 1's slider (-255 .. 255 over 201 pixels at 64, 12).
  const int y = 22, middle = 64 + 100, right = 64 + 210;
  WhenShown(dialog, [&] {
    dialog.OnMouseDown(TMouseButton::mbLeft, ssLeft, middle, y);
    dialog.OnMouseMove(ssLeft, right, y);
    EXPECT_EQ(dialog.Edit1.GetText(), "255");
    EXPECT_EQ(Preview(*child), 0xFF808080u) << "no preview during the drag";
    dialog.OnMouseUp(TMouseButton::mbLeft, 0, right, y);
    // Mid-grey has weight 128: a = 128 x 255 >> 9 = 63, normal blend
    // (d (255 - a) + s (a + 1)) >> 8.
    EXPECT_EQ(Preview(*child), 0xFF9F6060u);
    dialog.ComboBoxType.SetItemIndex(CBalanceControls::kAdd);
    dialog.ComboBoxType.OnChange();
    // With the same a = 63, red becomes 128 + 63 = 191 = 0xBF. Green and blue add nothing and stay
    // at 0x80.
    EXPECT_EQ(Preview(*child), 0xFFBF8080u) << "add: d + s a / 255";
    dialog.ButtonReset.OnClick();
    EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), CBalanceControls::kNormal);
    EXPECT_EQ(dialog.Edit1.GetText(), "0");
    EXPECT_EQ(Preview(*child), 0xFF808080u) << "the reset shows the layer again";
    // The reset put the slider back in the middle, so the drag begins there again and gives the
    // colour of the first normal blend.
    Drag(dialog, {{middle, y}, {right, y}});
    // Ticking the box leaves the result for this single pair as it was. Its state is looked at
    // again in the next opening.
    dialog.CheckBox.SetChecked(true);
  }, true);
  ExecuteFilterBalance(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFF9F6060u);
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Balance)");

  WhenShown(dialog, [&] {
    EXPECT_EQ(dialog.Edit1.GetText(), "0") << "each opening starts from zero";
    EXPECT_TRUE(dialog.CheckBox.GetChecked()) << "the several-pairs box keeps its state";
    Drag(dialog, {{middle, y}, {right, y}});
  }, false);
  ExecuteFilterBalance(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFF9F6060u) << "Cancel changes nothing";

  int index = 0;
  child->Engine->AddLayer8(index);
  // The value 128 is the mid-grey that the same drag visibly changed on the colour layer, so an
  // ink layer that was balanced after all would show it.
  Layer(*child).pixels8.SetPixel(4, 4, 128);
  WhenShown(dialog, [&] { Drag(dialog, {{middle, y}, {right, y}}); }, true);
  ExecuteFilterBalance(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels8.GetPixel(4, 4), 128) << "ink layers are not balanced";
  EXPECT_EQ(child->Undo.GetCount(), 1);
}

}  // namespace
}  // namespace tesk
