// The hue/saturation/value, channel and posterize dialogs on a main window:
// what each opening starts from, which control changes preview, and what OK
// leaves on the layer and in the history.
#include "tests/filters/FilterDialogFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "filters/ColorFilterDialogs.h"
#include "filters/FilterWindows.h"

namespace tesk {
namespace {

using testing::Utf8;

// Runs the colour filter dialogs as a user would and follows one pixel, (4, 4), through preview,
// layer and undo history. A test hands WhenShown the steps to carry out while the dialog is open,
// with a last argument that picks OK or Cancel, and then calls the function that runs the dialog.
// WhenShown therefore has to come before that call. Values noted inside the steps are compared
// once the dialog has closed, along with the layer and the undo step.
class ColorFilterDialogsTest : public testing::FilterDialogFixture {
protected:
  // A 32-bit page with one coloured pixel, shown at full size.
  TMDIChild* OpenPage(std::uint32_t pixel) {
    TMDIChild* child = Open(kLayerKind32);
    // At zoom 1 a preview pixel and the layer pixel of the same coordinates show the same spot,
    // which Preview relies on.
    child->View.GetInfo().SetZoom(1.0);
    Layer(*child).pixels32.SetPixel(4, 4, pixel);
    return child;
  }
  static std::uint32_t Preview(TMDIChild& child) { return child.View.previewImage32.GetPixel(4, 4); }
};

TEST_F(ColorFilterDialogsTest, TheMenuItemsOpenTheirDialogsOnTheKindsTheyTake) {
  InstallFilterWindows(*form_);
  form_->Windows().CreateWindows();
  TMDIChild* child = Open(kLayerKind32);
  // The menu's enabled states are refreshed by this click, so it has to be repeated after the
  // layer is added below.
  form_->FilterItemClick();
  for (TMenuItem* item : {&form_->FilterColorHSVItem, &form_->FilterColorChannelItem, &form_->FilterColorPosterItem}) {
    EXPECT_TRUE(item->GetEnabled()) << Utf8(item->GetCaption());
  }
  int index = 0;
  child->Engine->AddLayer8(index);
  form_->FilterItemClick();
  EXPECT_FALSE(form_->FilterColorHSVItem.GetEnabled());
  EXPECT_FALSE(form_->FilterColorChannelItem.GetEnabled());
  EXPECT_TRUE(form_->FilterColorPosterItem.GetEnabled());
}

TEST_F(ColorFilterDialogsTest, HueShiftPreviewsLiveAndOkIsOneUndoStep) {
  TMDIChild* child = OpenPage(0xFFFF0000u);
  TFormFilterHSV dialog(*form_);
  EXPECT_EQ(Utf8(dialog.GetCaption()), "色相・彩度・明度");
  // Both are filled by the steps inside the dialog, hence the capture by reference, and are
  // checked after it has closed.
  std::uint32_t atOpening = 0, moved = 0;
  WhenShown(dialog, [&] {
    atOpening = Preview(*child);
    dialog.TrackBarH.SetPosition(120);
    moved = Preview(*child);
    EXPECT_EQ(Utf8(dialog.Label1.GetCaption()), "120");
    EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFFFF0000u) << "only the preview changes";
  }, true);
  RunFilterHSV(*form_, dialog);
  EXPECT_EQ(atOpening, 0xFFFF0000u);
  EXPECT_EQ(moved, 0xFF00FF00u) << "red turned by 120 degrees";
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFF00FF00u);
  EXPECT_FALSE(child->View.previewActive);
  // The preview was drawn more than once, but OK records a single step.
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (HSV)");
  // Besides restoring the red pixel, this leaves a redo step for the Cancel check at the end of
  // the test.
  form_->EditUndoItemClick();
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFFFF0000u);

  // The next opening starts from the defaults again, without a preview
  // while the controls are reset; Cancel changes nothing.
  dialog.TrackBarS.SetPosition(50);
  WhenShown(dialog, [&] {
    EXPECT_EQ(dialog.TrackBarH.GetPosition(), 0);
    EXPECT_EQ(dialog.TrackBarS.GetPosition(), 100);
    EXPECT_EQ(dialog.TrackBarV.GetPosition(), 100);
    EXPECT_EQ(Utf8(dialog.Label2.GetCaption()), "100 %");
    dialog.TrackBarV.SetPosition(50);
    // Half of 255 is 127.5, and the fraction is dropped to give 0x7F.
    EXPECT_EQ(Preview(*child), 0xFF7F0000u);
  }, false);
  RunFilterHSV(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFFFF0000u);
  // The one step was undone above, and Cancel has recorded no other.
  EXPECT_FALSE(child->CanUndo());
  EXPECT_TRUE(child->CanRedo()) << "Cancel leaves the redo step";
}

TEST_F(ColorFilterDialogsTest, AResetPreviewsOnlyWhenAButtonAsks) {
  TMDIChild* child = OpenPage(0xFF646464u);
  TFormFilterChannel dialog(*form_);
  dialog.TrackBarR.SetPosition(200);
  EXPECT_FALSE(child->View.previewActive) << "a hidden dialog previews nothing";
  WhenShown(dialog, [&] {
    // The grey is 0x64 = 100, so 300 % would give 300, which is held to 255, or 0xFF.
    dialog.TrackBarG.SetPosition(300);
    EXPECT_EQ(Preview(*child), 0xFF64FF64u);
    EXPECT_EQ(Utf8(dialog.LabelG.GetCaption()), "300 %");
    dialog.ButtonG.OnClick();
    EXPECT_EQ(dialog.TrackBarG.GetPosition(), 100);
    EXPECT_EQ(Preview(*child), 0xFF646464u) << "the reset previews at once";
    dialog.TrackBarB.SetPosition(50);
    // Blue at 50 % is part of this picture. ResetControls returns the bar to 100 without
    // redrawing, so the preview stays as noted here.
    const std::uint32_t shown = Preview(*child);
    dialog.ResetControls();
    EXPECT_EQ(Preview(*child), shown) << "the guard keeps a reset from previewing";
    // The reset put blue back to 100, so it is set again for OK to apply: 100 * 50 % = 50, or
    // 0x32, in the final pixel.
    dialog.TrackBarB.SetPosition(50);
  }, true);
  ExecuteFilterChannel(*form_, dialog);
  EXPECT_EQ(dialog.TrackBarR.GetPosition(), 100) << "each opening starts from 100";
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(4, 4), 0xFF646432u);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Channel)");
}

TEST_F(ColorFilterDialogsTest, PosterizeKeepsItsStepsAndPreviewsAsTheyAreTyped) {
  TMDIChild* child = Open(kLayerKind8);
  child->View.GetInfo().SetZoom(1.0);
  Layer(*child).pixels8.SetPixel(4, 4, 100);
  TFormFilterPoster dialog(*form_);
  EXPECT_EQ(dialog.Steps(), 2);
  WhenShown(dialog, [&] {
    // Two steps leave the values 0 and 255, and 100 lies in the lower half.
    EXPECT_EQ(child->View.previewImage8.GetPixel(4, 4), 0) << "2 steps: 100 is dark";
    dialog.EditStep.SetText("3");
    std::uint16_t key = '3';
    // The key handler is called by hand after the text is set, and the preview is read after it.
    // With three steps 100 falls in the middle third, whose output is 127.
    dialog.EditStep.OnKeyUp(key, {});
    EXPECT_EQ(child->View.previewImage8.GetPixel(4, 4), 127);
    dialog.CheckBoxPreview.SetChecked(false);
    EXPECT_EQ(child->View.previewImage8.GetPixel(4, 4), 100) << "the preview box off shows the layer";
    dialog.CheckBoxPreview.SetChecked(true);
    dialog.EditStep.SetText("999");
    EXPECT_EQ(dialog.Steps(), 256) << "held to the range";
    // The count is put back to 3 before OK, since the box still holds 999 and the layer is
    // expected to get three steps.
    dialog.EditStep.SetText("3");
  }, true);
  ExecuteFilterPoster(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels8.GetPixel(4, 4), 127);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Poster)");
  // Unlike the hue and channel dialogs, this one does not go back to its defaults on opening.
  WhenShown(dialog, [&] { EXPECT_EQ(dialog.Steps(), 3) << "the last count stays"; }, false);
  ExecuteFilterPoster(*form_, dialog);
}

// OK is pressed with a changed hue on an 8-bit layer, which the filter does not take. The pixel
// must keep its value, and no empty step may appear in the history.
TEST_F(ColorFilterDialogsTest, AFilterOfOneDepthLeavesOtherLayersAlone) {
  TMDIChild* child = Open(kLayerKind8);
  Layer(*child).pixels8.SetPixel(4, 4, 100);
  TFormFilterHSV dialog(*form_);
  WhenShown(dialog, [&] { dialog.TrackBarH.SetPosition(90); }, true);
  RunFilterHSV(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels8.GetPixel(4, 4), 100);
  EXPECT_EQ(child->Undo.GetCount(), 0);

  const TFormFilterContrast contrast;
  EXPECT_EQ(Utf8(contrast.GetCaption()), "明るさ・コントラスト");
}

}  // namespace
}  // namespace tesk
