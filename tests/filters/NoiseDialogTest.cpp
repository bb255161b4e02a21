// The noise dialog on a main window: the colour list offered on colour
// layers only, the panel showing the noise that OK then gives the layer
// (the same seed), the canvas left alone, one undo step; grey and bit
// layers too.
#include "tests/filters/FilterDialogFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "filters/FilterWindows.h"
#include "filters/NoiseDialog.h"
#include "image/Noise.h"

namespace tesk {
namespace {

using testing::Utf8;

// Its three colour channels are equal, so a pixel that differs was touched by noise, and unequal
// channels would reveal coloured noise.
constexpr std::uint32_t kGrey = 0xFF808080u;

// OpenGrey supplies the known starting page, and Whole the area for running the kernel directly
// with the dialog's own seed; matching results show that panel and layer use that seed.
class NoiseDialogTest : public testing::FilterDialogFixture {
protected:
  // A page of mid grey, every pixel, shown at full size.
  TMDIChild* OpenGrey() {
    TMDIChild* child = Open(kLayerKind32);
    child->View.GetInfo().SetZoom(1.0);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) Layer(*child).pixels32.SetPixel(x, y, kGrey);
    }
    return child;
  }
  static TFilterArea Whole(int w, int h) {
    TFilterArea area;
    area.area = NRECT(0, 0, w, h);
    return area;
  }
};

TEST_F(NoiseDialogTest, TheMenuItemOpensItAndTheColourListNeedsAColourLayer) {
  InstallFilterWindows(*form_);
  form_->Windows().CreateWindows();
  TMDIChild* child = OpenGrey();
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterPixelNoiseItem.GetEnabled());
  TFormFilterNoise dialog(*form_);
  EXPECT_EQ(Utf8(dialog.GetCaption()), "ノイズ");
  EXPECT_EQ(dialog.TrackBar.GetPosition(), 32);
  EXPECT_EQ(Utf8(dialog.LabelValue.GetCaption()), "32");
  EXPECT_EQ(dialog.ComboBox.GetItemIndex(), 0) << "RGB at first";
  // Prepare is called without showing the dialog. It draws the seed and enables the colour list by
  // the current layer, so it is repeated after the layer changes.
  dialog.Prepare();
  EXPECT_TRUE(dialog.ComboBox.GetEnabled());
  EXPECT_EQ(dialog.GetSeed(), clock_.Now()) << "the seed is the clock's";
  int index = 0;
  child->Engine->AddLayer8(index);
  dialog.Prepare();
  EXPECT_FALSE(dialog.ComboBox.GetEnabled());
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterPixelNoiseItem.GetEnabled());
  // A bit layer keeps this item enabled, unlike the blur items.
  child->Engine->AddLayer1(index);
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterPixelNoiseItem.GetEnabled());
}

TEST_F(NoiseDialogTest, ThePanelShowsWhatOkGivesTheLayer) {
  TMDIChild* child = OpenGrey();
  TFormFilterNoise dialog(*form_);
  // Chosen before the dialog shows and expected to survive the opening, since the kernel below is
  // given 1 as well.
  dialog.ComboBox.SetItemIndex(1);
  CImageTile32 expected;
  WhenShown(dialog, [&] {
    // The first tile's centre (64, 64) lies at the panel's centre.
    EXPECT_EQ(dialog.Panel.offsetX, 75 - 64);
    // Stops the test if wrong, because the reads below rely on an offset of 11: layer pixel (x,
    // 20) is panel pixel (11 + x, 31).
    ASSERT_EQ(dialog.Panel.offsetY, 75 - 64);
    dialog.TrackBar.SetPosition(100);
    EXPECT_EQ(Utf8(dialog.LabelValue.GetCaption()), "100");
    // The panel's copy starts at the layer's (0, 0): the same draws as OK's.
    expected.Assign(Layer(*child).pixels32);
    // Computed while the dialog is up, because the showing draws its seed on opening and the layer
    // is still unfiltered.
    Noise32(Whole(64, 48), expected, 100, 1, dialog.GetSeed());
    bool varied = false;
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t shown = dialog.Panel.image.GetPixel(11 + x, 11 + 20);
      ASSERT_EQ(shown, expected.GetPixel(x, 20)) << x;
      // Without this, the loop would also pass if neither the panel nor the kernel changed a
      // pixel.
      varied = varied || shown != kGrey;
    }
    EXPECT_TRUE(varied);
    const std::uint32_t p = expected.GetPixel(3, 3);
    EXPECT_TRUE((p >> 16 & 0xFF) == (p & 0xFF) && (p >> 8 & 0xFF) == (p & 0xFF)) << "grey stays grey";
    // A drag shows the layer as it is; the release the noise again.
    dialog.PaintBox.OnMouseMove(TShiftState{}, 50, 50);
    // The move without a button set the starting point, so this one drags by (0, 1). The vertical
    // offset becomes 12, which the next read uses.
    dialog.PaintBox.OnMouseMove(ssLeft, 50, 51);
    EXPECT_EQ(dialog.Panel.image.GetPixel(11 + 5, 12 + 20), kGrey);
    dialog.PaintBox.OnMouseUp(TMouseButton::mbLeft, TShiftState{}, 50, 51);
    EXPECT_EQ(child->View.previewImage32.GetPixel(5, 20), kGrey) << "the canvas stays as it is";
  }, true);
  ExecuteFilterNoise(*form_, dialog);
  for (int y = 0; y < 48; ++y) {
    // expected holds the seed read while the dialog was open, so this fails if OK draws a new one.
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Layer(*child).pixels32.GetPixel(x, y), expected.GetPixel(x, y)) << x;
  }
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Noise)");
  form_->EditUndoItemClick();
  for (int x = 0; x < 64; ++x) ASSERT_EQ(Layer(*child).pixels32.GetPixel(x, 20), kGrey);
}

TEST_F(NoiseDialogTest, EachShowingDrawsANewSeedAndCancelChangesNothing) {
  TMDIChild* child = OpenGrey();
  TFormFilterNoise dialog(*form_);
  // Even with nothing to check, this call is needed: it sets the modal result that lets
  // ExecuteFilterNoise return.
  WhenShown(dialog, [] {}, false);
  ExecuteFilterNoise(*form_, dialog);
  const std::uint32_t first = dialog.GetSeed();
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(5, 5), kGrey);
  // The test's clock moves only when told to, so the second seed is exactly 7 higher. Without this
  // step both showings would get the same one.
  clock_.Advance(7);
  WhenShown(dialog, [] {}, false);
  ExecuteFilterNoise(*form_, dialog);
  EXPECT_EQ(dialog.GetSeed(), first + 7);
}

TEST_F(NoiseDialogTest, GreyLayersGainInkAndSelectedBitsFlip) {
  TMDIChild* child = Open(kLayerKind8);
  child->View.GetInfo().SetZoom(1.0);
  TFormFilterNoise dialog(*form_);
  dialog.TrackBar.SetPosition(200);
  WhenShown(dialog, [] {}, true);
  ExecuteFilterNoise(*form_, dialog);
  CImageTile8 grey;
  ASSERT_TRUE(grey.Resize(64, 48));
  // GetSeed still returns the last showing's seed after the dialog has closed. The strength of 200
  // set before opening is expected to have been kept.
  Noise8(Whole(64, 48), grey, 200, dialog.GetSeed());
  int ink = 0;
  for (int x = 0; x < 64; ++x) {
    ASSERT_EQ(Layer(*child).pixels8.GetPixel(x, 30), grey.GetPixel(x, 30));
    // Counts changed pixels, so that two equally empty rows cannot pass as a match.
    ink += grey.GetPixel(x, 30) != 0;
  }
  EXPECT_GT(ink, 0) << "empty pixels become ink";
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (Noise)");

  // A bit layer with a selected band: bits flip there only.
  int index = 0;
  child->Engine->AddLayer1(index);
  CMangaSelect& selection = *child->Engine->GetSelection();
  // Rows 10 to 19 across the full width: 640 selected pixels.
  for (int y = 10; y < 20; ++y) {
    for (int x = 0; x < 64; ++x) selection.mask.SetPixel(x, y, 255);
  }
  dialog.TrackBar.SetPosition(128);
  WhenShown(dialog, [] {}, true);
  ExecuteFilterNoise(*form_, dialog);
  int flipped = 0, outside = 0;
  for (int y = 0; y < 48; ++y) {
    // The new bit layer starts empty, so a set bit is a flipped one. The conditional picks which
    // counter it is added to.
    for (int x = 0; x < 64; ++x) (y >= 10 && y < 20 ? flipped : outside) += Layer(*child).pixels1.GetPixel(x, y);
  }
  // The bound is 160, half of the roughly 320 expected, which leaves room for chance in the noise.
  EXPECT_GT(flipped, 64 * 10 / 4) << "about half the selected bits";
  EXPECT_EQ(outside, 0);
  // One step for each OK; adding the layer directly on the engine records none.
  EXPECT_EQ(child->Undo.GetCount(), 2);
}

}  // namespace
}  // namespace tesk
