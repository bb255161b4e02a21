// The Gaussian blur dialog on a main window: its opening strength, the
// preview that waits for the bar to be still, and OK as one undo step that
// leaves the layer as the kernel leaves it.
#include "tests/filters/FilterDialogFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "filters/FilterWindows.h"
#include "filters/GaussDialog.h"
#include "image/GaussianBlur.h"

namespace tesk {
namespace {

using testing::Utf8;

// Both helpers serve the comparisons below: OpenPage gives a layer whose blur is easy to predict,
// and Blurred computes what the dialog should produce without going through the dialog.
class GaussDialogTest : public testing::FilterDialogFixture {
protected:
  // A page with a red column at x = 10, shown at full size.
  TMDIChild* OpenPage() {
    TMDIChild* child = Open(kLayerKind32);
    child->View.GetInfo().SetZoom(1.0);
    for (int y = 0; y < 48; ++y) Layer(*child).pixels32.SetPixel(10, y, 0xFFFF0000u);
    return child;
  }
  // Reads one row well away from the top and bottom edges. OpenPage sets zoom 1.0, so a preview x
  // is also the layer's x and the two can be compared directly.
  static std::uint32_t Preview(TMDIChild& child, int x) { return child.View.previewImage32.GetPixel(x, 20); }
  // The layer's pixels blurred by the kernel itself.
  static void Blurred(const CImageTile32& source, double radius, CImageTile32& out) {
    out.Assign(source);
    TFilterArea area;
    // The area spans the whole tile, and the kernel reads and writes the same tile. The source
    // stays untouched because out is a copy of it.
    area.area = NRECT(0, 0, out.GetWidth(), out.GetHeight());
    GaussianBlur32(&area, &out, &out, radius);
  }
};

TEST_F(GaussDialogTest, TheMenuItemOpensItOnColourAndGreyLayers) {
  InstallFilterWindows(*form_);
  form_->Windows().CreateWindows();
  TMDIChild* child = Open(kLayerKind32);
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterBlurGaussItem.GetEnabled());
  int index = 0;
  child->Engine->AddLayer1(index);
  // The item's state is worked out in this click, so it has to run again after the bit layer
  // becomes current.
  form_->FilterItemClick();
  EXPECT_FALSE(form_->FilterBlurGaussItem.GetEnabled());
}

TEST_F(GaussDialogTest, ThePreviewWaitsForTheBarToBeStillAndOkIsOneStep) {
  TMDIChild* child = OpenPage();
  TFormFilterGauss dialog(*form_);
  EXPECT_EQ(Utf8(dialog.GetCaption()), "ガウスぼかし");
  // Moved away from 2 before the dialog shows, so that the check for 2 inside proves a reset.
  dialog.TrackBarValue.SetPosition(40);
  // The two bar positions used here fit (position + 1) / 5: 2 gives 0.6 and 9 gives 2.0.
  CImageTile32 at06, at20;
  Blurred(Layer(*child).pixels32, 0.6, at06);
  Blurred(Layer(*child).pixels32, 2.0, at20);
  ASSERT_NE(at06.GetPixel(11, 20), 0u);
  ASSERT_EQ(at06.GetPixel(12, 20), 0u) << "0.6 reaches one pixel";
  // Queued before ExecuteFilterGauss, whose modal loop then runs it. Capturing locals by reference
  // works because that call returns only after the dialog has closed.
  WhenShown(dialog, [&] {
    EXPECT_EQ(dialog.TrackBarValue.GetPosition(), 2) << "each opening starts at 2";
    EXPECT_EQ(Utf8(dialog.LabelPixel.GetCaption()), "0.60");
    EXPECT_EQ(Preview(*child, 11), at06.GetPixel(11, 20)) << "the opening previews at once";
    dialog.TrackBarValue.SetPosition(9);
    clock_.Advance(500);
    dialog.TimerUpdateTimer();
    EXPECT_EQ(Utf8(dialog.LabelPixel.GetCaption()), "2.00") << "the label follows at once";
    EXPECT_EQ(Preview(*child, 12), 0u) << "not yet: the bar was still for only 500 ms";
    // Now 501 ms since the bar moved: the wait must be longer than 500, not equal to it.
    clock_.Advance(1);
    dialog.TimerUpdateTimer();
    EXPECT_EQ(Preview(*child, 12), at20.GetPixel(12, 20));
    dialog.CheckBoxPreview.SetChecked(false);
    // Back to 2 while the preview still shows 2.0. The row check after OK expects 0.6, so OK must
    // use the bar's value and not the last preview.
    dialog.TrackBarValue.SetPosition(2);
    clock_.Advance(600);
    dialog.TimerUpdateTimer();
    EXPECT_EQ(Preview(*child, 12), at20.GetPixel(12, 20)) << "the preview box off previews nothing";
    EXPECT_EQ(Layer(*child).pixels32.GetPixel(11, 20), 0u) << "only the preview changes";
  }, true);
  ExecuteFilterGauss(*form_, dialog);
  for (int x = 0; x < 64; ++x) ASSERT_EQ(Layer(*child).pixels32.GetPixel(x, 20), at06.GetPixel(x, 20)) << x;
  EXPECT_FALSE(child->View.previewActive);
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Gauss)");
  form_->EditUndoItemClick();
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(11, 20), 0u);
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(10, 20), 0xFFFF0000u);
}

TEST_F(GaussDialogTest, AGreyLayerIsBlurredAndCancelLeavesIt) {
  TMDIChild* child = Open(kLayerKind8);
  child->View.GetInfo().SetZoom(1.0);
  // One dot on an empty layer. With 94 = 64 + 15 + 15, its neighbour becomes 3825 / 94 = 40, then
  // 40 x 64 / 94 = 27, fractions dropped in each pass.
  Layer(*child).pixels8.SetPixel(20, 20, 255);
  // Weights 64, 15: the row gives 255 x 15 / 94 beside the dot, the column then x 64 / 94.
  const int beside = 255 * 15 / 94 * 64 / 94;
  TFormFilterGauss dialog(*form_);
  WhenShown(dialog, [&] { EXPECT_EQ(child->View.previewImage8.GetPixel(21, 20), beside); }, false);
  ExecuteFilterGauss(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels8.GetPixel(21, 20), 0);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  // The same dialog again, now with OK. It opens at 2 once more, so the same neighbour value is
  // expected on the layer.
  WhenShown(dialog, [] {}, true);
  ExecuteFilterGauss(*form_, dialog);
  EXPECT_EQ(Layer(*child).pixels8.GetPixel(21, 20), beside);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Gauss)");
}

}  // namespace
}  // namespace tesk
