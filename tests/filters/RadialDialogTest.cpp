// The radial blur dialog on a main window: the centre at the document's or
// the selection's middle, moved by a click scaled back to layer pixels; the
// canvas left alone; the strength kept; OK one undo step leaving the
// kernel's result.
#include "tests/filters/FilterDialogFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "filters/FilterWindows.h"
#include "filters/RadialDialog.h"
#include "image/DirectionalBlur.h"

namespace tesk {
namespace {

using testing::Utf8;

// Adds no helpers to the shared fixture, since each test needs a different page.
class RadialDialogTest : public testing::FilterDialogFixture {};

TEST_F(RadialDialogTest, TheMenuItemOpensItOnColourAndGreyLayers) {
  InstallFilterWindows(*form_);
  form_->Windows().CreateWindows();
  TMDIChild* child = Open(kLayerKind32);
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterBlurRadialItem.GetEnabled());
  int index = 0;
  child->Engine->AddLayerVector(index);
  // Runs again because the item's state is worked out here, and the vector layer is now the
  // current one.
  form_->FilterItemClick();
  EXPECT_FALSE(form_->FilterBlurRadialItem.GetEnabled());
}

TEST_F(RadialDialogTest, TheCentreFollowsTheDocumentTheSelectionAndTheClick) {
  TMDIChild* child = Open(kLayerKind8);  // 64 x 48
  TFormFilterRadial dialog(*form_);
  EXPECT_EQ(Utf8(dialog.GetCaption()), "放射状ぼかし");
  // Works without showing the dialog. With nothing selected the centre is the document's middle:
  // 64 / 2 and 48 / 2.
  dialog.PrepareThumbnail();
  EXPECT_EQ(dialog.centreX, 32);
  EXPECT_EQ(dialog.centreY, 24);
  // 64 x 48 fitted into 150 x 150: 150 x 112, centred.
  EXPECT_EQ(dialog.Thumbnail8.GetWidth(), 150);
  EXPECT_DOUBLE_EQ(dialog.scale, 150.0 / 64);
  // With a height of 112 this is 75 - 56 = 19, the empty strip above the thumbnail.
  EXPECT_EQ(dialog.thumbnailY, 75 - dialog.Thumbnail8.GetHeight() / 2);
  // The thumbnail fills the width, so x needs no offset, while y has to have thumbnailY taken off
  // first.
  dialog.PaintBox.OnMouseDown(TMouseButton::mbLeft, TShiftState{}, 100, dialog.thumbnailY + 20);
  // 100 x 64 / 150 = 42.67 becomes 42, and 20 x 64 / 150 = 8.53 becomes 8: the fraction is
  // dropped, not rounded.
  EXPECT_EQ(dialog.centreX, static_cast<int>(64.0 / 150 * 100));
  EXPECT_EQ(dialog.centreY, static_cast<int>(64.0 / 150 * 20));
  // A selection of (20 .. 39, 10 .. 19) on a layer moved by (3, 2).
  Layer(*child).prop.ofsx = 3;
  Layer(*child).prop.ofsy = 2;
  for (int y = 10; y < 20; ++y) {
    for (int x = 20; x < 40; ++x) child->Engine->GetSelection()->mask.SetPixel(x, y, 255);
  }
  // Preparing again replaces the clicked centre. The selection is in document coordinates and the
  // centre in the layer's, so the layer's offset is subtracted: 30 - 3 = 27 and 15 - 2 = 13.
  dialog.PrepareThumbnail();
  EXPECT_EQ(dialog.centreX, 20 + 10 - 3);
  EXPECT_EQ(dialog.centreY, 10 + 5 - 2);
}

TEST_F(RadialDialogTest, TheCanvasStaysTheStrengthStaysAndOkIsOneStep) {
  TMDIChild* child = Open(kLayerKind32);
  child->View.GetInfo().SetZoom(1.0);
  // A reference to the layer's own tile, so later reads see what OK and undo did to it; expected
  // therefore has to be a copy made beforehand.
  CImageTile32& pixels = Layer(*child).pixels32;
  for (int y = 0; y < 48; ++y) {
    // Squares of 4 x 4 pixels in two colours, because a flat page would look the same after
    // blurring.
    for (int x = 0; x < 64; ++x) pixels.SetPixel(x, y, (x / 4 + y / 4) % 2 ? 0xFF2040C0u : 0xFFF0F0F0u);
  }
  CImageTile32 expected;
  ASSERT_TRUE(expected.Assign(pixels));
  TFilterArea area;
  area.area = NRECT(0, 0, 64, 48);
  // Strength 60 is what the dialog is set to below, and (32, 24) is the centre it takes when
  // nobody clicks.
  ASSERT_TRUE(RadialBlur32(area, expected, 60.0, 32, 24));
  TFormFilterRadial dialog(*form_);
  EXPECT_EQ(dialog.TrackBarStrength.GetPosition(), 25);
  WhenShown(dialog, [&] {
    dialog.TrackBarStrength.SetPosition(60);
    EXPECT_EQ(Utf8(dialog.LabelStrengthValue.GetCaption()), "60");
    EXPECT_NE(dialog.Panel.GetPixel(dialog.thumbnailX + 3, dialog.thumbnailY + 3), 0u);
    // This pixel lies in a light square and (2, 5) in a blue one.
    EXPECT_EQ(child->View.previewImage32.GetPixel(1, 1), pixels.GetPixel(1, 1)) << "the canvas is not filtered";
    EXPECT_EQ(child->View.previewImage32.GetPixel(2, 5), pixels.GetPixel(2, 5));
  }, true);
  ExecuteFilterRadial(*form_, dialog);
  int differ = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(pixels.GetPixel(x, y), expected.GetPixel(x, y)) << x << ", " << y;
      // Compares with the starting pattern worked out afresh, since pixels already holds the
      // blurred result.
      differ += expected.GetPixel(x, y) != ((x / 4 + y / 4) % 2 ? 0xFF2040C0u : 0xFFF0F0F0u);
    }
  }
  // About a third of the 3072 pixels must change, so the match above is not between two unfiltered
  // pages.
  EXPECT_GT(differ, 1000);
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (RadialBlur)");
  WhenShown(dialog, [&] { EXPECT_EQ(dialog.TrackBarStrength.GetPosition(), 60) << "kept"; }, false);
  ExecuteFilterRadial(*form_, dialog);
  // The cancelled showing added no step, so this takes back the OK before it. At (10, 10), 2 + 2
  // is even: a light square.
  form_->EditUndoItemClick();
  EXPECT_EQ(pixels.GetPixel(10, 10), 0xFFF0F0F0u);
}

}  // namespace
}  // namespace tesk
