// The motion blur dialog on a main window: it opens at strength 4 to the
// right, the dial turns the direction toward the pointer, the panel is
// blurred except while dragged, the canvas preview waits for the check box
// and for stillness, and OK is one undo step leaving the kernel's result.
#include "tests/filters/FilterDialogFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "filters/FilterWindows.h"
#include "filters/MotionDialog.h"
#include "image/DirectionalBlur.h"

#include <numbers>

namespace tesk {
namespace {

using testing::Utf8;

constexpr std::uint32_t kRed = 0xFFFF0000u;

class MotionDialogTest : public testing::FilterDialogFixture {
protected:
  // A page with a red column at x = 10, shown at full size.
  TMDIChild* OpenPage() {
    TMDIChild* child = Open(kLayerKind32);
    child->View.GetInfo().SetZoom(1.0);
    for (int y = 0; y < 48; ++y) Layer(*child).pixels32.SetPixel(10, y, kRed);
    return child;
  }
  static void Blurred(const CImageTile32& source, double strength, double angle, CImageTile32& out) {
    out.Assign(source);
    TFilterArea area;
    area.area = NRECT(0, 0, out.GetWidth(), out.GetHeight());
    MotionBlur32(area, out, strength, angle);
  }
};

TEST_F(MotionDialogTest, TheMenuItemOpensItOnColourAndGreyLayers) {
  InstallFilterWindows(*form_);
  form_->Windows().CreateWindows();
  TMDIChild* child = Open(kLayerKind8);
  form_->FilterItemClick();
  EXPECT_TRUE(form_->FilterBlurMotionItem.GetEnabled());
  int index = 0;
  child->Engine->AddLayer1(index);
  form_->FilterItemClick();
  EXPECT_FALSE(form_->FilterBlurMotionItem.GetEnabled());
}

TEST_F(MotionDialogTest, TheDialAndThePanel) {
  TMDIChild* child = OpenPage();
  TFormFilterMotion dialog(*form_);
  EXPECT_EQ(Utf8(dialog.GetCaption()), "移動ぼかし");
  dialog.TrackBarStrength.SetPosition(90);
  WhenShown(dialog, [&] {
    EXPECT_EQ(dialog.GetStrength(), 4.0) << "each opening starts at 4";
    EXPECT_EQ(dialog.GetAngle(), 0.0);
    // The first tile's centre (64, 64) lies at the panel's centre: column 10 at 21.
    EXPECT_EQ(dialog.Panel.offsetX, 75 - 64);
    dialog.PaintBoxDir.OnMouseDown(TMouseButton::mbLeft, TShiftState{}, 32, 60);
    EXPECT_DOUBLE_EQ(dialog.GetAngle(), std::numbers::pi / 2) << "toward the pointer, below the centre";
    dialog.PaintBoxDir.OnMouseMove(ssLeft, 60, 32);
    EXPECT_DOUBLE_EQ(dialog.GetAngle(), 0.0);
    dialog.PaintBoxDir.OnMouseUp(TMouseButton::mbLeft, TShiftState{}, 60, 32);
    const std::uint32_t beside = dialog.Panel.image.GetPixel(23, 30);
    EXPECT_GT(beside >> 16 & 0xFF, beside >> 8 & 0xFF) << "blurred red beside the column";
    // A drag moves the shown part unblurred; the release blurs it.
    dialog.PaintBox.OnMouseMove(TShiftState{}, 50, 50);
    dialog.PaintBox.OnMouseMove(ssLeft, 55, 50);
    EXPECT_EQ(dialog.Panel.offsetX, 75 - 64 + 5);
    EXPECT_EQ(dialog.Panel.image.GetPixel(26, 30), kRed);
    EXPECT_EQ(dialog.Panel.image.GetPixel(28, 30) >> 16 & 0xFF, dialog.Panel.image.GetPixel(28, 30) & 0xFF)
        << "beside it the checkerboard";
    dialog.PaintBox.OnMouseUp(TMouseButton::mbLeft, TShiftState{}, 55, 50);
    EXPECT_NE(dialog.Panel.image.GetPixel(26, 30), kRed);
    EXPECT_EQ(Layer(*child).pixels32.GetPixel(11, 20), 0u) << "only the panel changes";
  }, false);
  ExecuteFilterMotion(*form_, dialog);
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

TEST_F(MotionDialogTest, TheCanvasPreviewWaitsForTheBoxAndOkIsOneStep) {
  TMDIChild* child = OpenPage();
  TFormFilterMotion dialog(*form_);
  CImageTile32 at4, at9;
  Blurred(Layer(*child).pixels32, 4.0, 0.0, at4);
  Blurred(Layer(*child).pixels32, 9.0, 0.0, at9);
  ASSERT_NE(at9.GetPixel(18, 20), 0u);
  ASSERT_EQ(at4.GetPixel(18, 20), 0u);
  WhenShown(dialog, [&] {
    const auto preview = [&](int x) { return child->View.previewImage32.GetPixel(x, 20); };
    EXPECT_EQ(preview(12), 0u) << "the preview box is off at first";
    dialog.TrackBarStrength.SetPosition(9);
    clock_.Advance(600);
    dialog.TimerUpdateTimer();
    EXPECT_EQ(preview(12), 0u);
    EXPECT_EQ(Utf8(dialog.LabelStrengthValue.GetCaption()), "9");
    dialog.CheckBoxPreview.SetChecked(true);
    dialog.TimerUpdateTimer();
    EXPECT_EQ(preview(18), at9.GetPixel(18, 20));
    dialog.CheckBoxPreview.SetChecked(false);
    EXPECT_EQ(preview(12), 0u) << "unchecked: the layer as it is";
    dialog.CheckBoxPreview.SetChecked(true);
    dialog.TimerUpdateTimer();
    EXPECT_EQ(preview(18), at9.GetPixel(18, 20)) << "checked again: the same values previewed again";
  }, true);
  ExecuteFilterMotion(*form_, dialog);
  for (int x = 0; x < 64; ++x) ASSERT_EQ(Layer(*child).pixels32.GetPixel(x, 20), at9.GetPixel(x, 20)) << x;
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Filter (MotionBlur)");
  form_->EditUndoItemClick();
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(12, 20), 0u);
  EXPECT_EQ(Layer(*child).pixels32.GetPixel(10, 20), kRed);
}

}  // namespace
}  // namespace tesk
