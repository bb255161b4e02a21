// The mosaic dialog on a main window: the mask list offered only with a
// selection, the sizes kept equal, the preview that waits for the sizes to
// be still and shrinks its cells with the preview level, and OK as one
// undo step that leaves the layer as the kernel leaves it.
#include "tests/filters/FilterDialogFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "filters/FilterWindows.h"
#include "filters/MosaicDialog.h"
#include "image/Mosaic.h"

namespace tesk {
namespace {

using testing::Utf8;

class MosaicDialogTest : public testing::FilterDialogFixture {
protected:
  // A page of vertical stripes 0, 200, 0 ... shown at zoom.
  TMDIChild* OpenStripes(double zoom) {
    TMDIChild* child = Open(kLayerKind8);
    child->View.GetInfo().SetZoom(zoom);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) Layer(*child).pixels8.SetPixel(x, y, x % 2 ? 200 : 0);
    }
    return child;
  }
  static int Preview(TMDIChild& child, int x) { return child.View.previewImage8.GetPixel(x, 3); }
  // The arrows clicked to position.
  static void Click(TUpDown& arrows, int position) {
    arrows.SetPosition(position);
    arrows.OnClick(TUDBtnType::btNext);
  }
};

TEST_F(MosaicDialogTest, TheMenuItemOpensItAndTheMaskListNeedsASelection) {
  InstallFilterWindows(*form_);
  form_->Windows().CreateWindows();
  TMDIChild* child = OpenStripes(1.0);
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterPixelMosaicItem.GetEnabled());
  TFormFilterMosaic dialog(*form_);
  EXPECT_EQ(Utf8(dialog.GetCaption()), "モザイク");
  EXPECT_EQ(dialog.ComboBoxType.GetItemIndex(), 1) << "whole cells at first";
  dialog.PrepareMaskChoice();
  EXPECT_FALSE(dialog.ComboBoxType.GetEnabled());
  EXPECT_FALSE(dialog.LabelMask.GetEnabled());
  child->Engine->GetSelection()->mask.SetPixel(5, 5, 255);
  dialog.PrepareMaskChoice();
  EXPECT_TRUE(dialog.ComboBoxType.GetEnabled());
  EXPECT_TRUE(dialog.LabelMask.GetEnabled());
}

TEST_F(MosaicDialogTest, TheSizesFollowEachOtherWhileKeptEqual) {
  TFormFilterMosaic dialog(*form_);
  ASSERT_TRUE(dialog.CheckBoxSync.GetChecked());
  Click(dialog.UpDownX, 3);
  EXPECT_EQ(dialog.UpDownY.GetPosition(), 3);
  dialog.EditY.SetText("9");
  std::uint16_t key = 0;
  dialog.EditY.OnKeyUp(key, TShiftState{});
  EXPECT_EQ(dialog.UpDownX.GetPosition(), 9);
  dialog.CheckBoxSync.SetChecked(false);
  Click(dialog.UpDownX, 10);
  EXPECT_EQ(dialog.UpDownY.GetPosition(), 9) << "unchecked: each its own";
}

TEST_F(MosaicDialogTest, ThePreviewWaitsForTheSizesAndOkIsOneStep) {
  TMDIChild* child = OpenStripes(1.0);
  TFormFilterMosaic dialog(*form_);
  WhenShown(dialog, [&] {
    EXPECT_EQ(Preview(*child, 0), 100) << "the opening previews cells of 2 at once";
    Click(dialog.UpDownX, 3);  // 3 x 3: 0, 200, 0 -> 66
    clock_.Advance(500);
    dialog.TimerUpdateTimer();
    EXPECT_EQ(Preview(*child, 0), 100) << "not yet: still for only 500 ms";
    clock_.Advance(1);
    dialog.TimerUpdateTimer();
    EXPECT_EQ(Preview(*child, 0), 66);
    EXPECT_EQ(Layer(*child).pixels8.GetPixel(0, 3), 0) << "only the preview changes";
  }, true);
  ExecuteFilterMosaic(*form_, dialog);
  CImageTile8 expected, stripes;
  ASSERT_TRUE(stripes.Resize(64, 48));
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) stripes.SetPixel(x, y, x % 2 ? 200 : 0);
  }
  ASSERT_TRUE(expected.Assign(stripes));
  TFilterArea area;
  area.area = NRECT(0, 0, 64, 48);
  ASSERT_TRUE(Mosaic8(area, stripes, expected, 3, 3, 1));
  for (int x = 0; x < 64; ++x) ASSERT_EQ(Layer(*child).pixels8.GetPixel(x, 40), expected.GetPixel(x, 40)) << x;
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Mosaic)");
  form_->EditUndoItemClick();
  EXPECT_EQ(Layer(*child).pixels8.GetPixel(0, 40), 0);
  EXPECT_EQ(Layer(*child).pixels8.GetPixel(1, 40), 200);
}

TEST_F(MosaicDialogTest, PreviewCellsShrinkWithTheLevelButStayAtLeastOnePixel) {
  TMDIChild* child = OpenStripes(0.25);
  ASSERT_EQ(FilterPreviewScale(*form_), 0.25);
  TFormFilterMosaic dialog(*form_);
  WhenShown(dialog, [&] {
    // Cells of 2 become 0.5: one pixel, the reduced stripes as they are.
    const int before = Preview(*child, 0);
    Click(dialog.UpDownX, 8);
    clock_.Advance(501);
    CImageTile8 reduced;
    ASSERT_TRUE(reduced.Assign(child->View.previewImage8));
    dialog.TimerUpdateTimer();
    // Cells of 8 become 2 at the preview level.
    EXPECT_EQ(Preview(*child, 0), (reduced.GetPixel(0, 2) + reduced.GetPixel(1, 2) + reduced.GetPixel(0, 3) +
                                   reduced.GetPixel(1, 3)) / 4);
    EXPECT_EQ(before, reduced.GetPixel(0, 3));
  }, false);
  ExecuteFilterMosaic(*form_, dialog);
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

}  // namespace
}  // namespace tesk
