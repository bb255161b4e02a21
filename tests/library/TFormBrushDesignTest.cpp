// The brush designer window: filling it from a brush, its handlers, and
// what storing writes.
#include "library/TFormBrushDesign.h"

#include "brush/CBrushTip.h"
#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

class TFormBrushDesignTest : public ::testing::Test {
protected:
  // Both folders must exist before the window is built on them. The file picker reads picked_ when
  // it is called, so a test can set the answer after the window has been made.
  TFormBrushDesignTest() {
    std::filesystem::create_directories(settings_ / "bs");
    std::filesystem::create_directories(settings_ / "bb");
    TBrushDesignSeams host;
    host.scriptFolder = settings_ / "bs/";
    host.bitmapFolder = settings_ / "bb/";
    host.tip = &tip_;
    host.pickFile = [this](const std::string&) { return picked_; };
    form_ = std::make_unique<TFormBrushDesign>(nullptr, std::move(host));
  }

  CTempFolder settings_;
  CBrushTip tip_;
  std::string picked_;
  // Declared last and therefore destroyed first, while the tip and the folder it was given still
  // exist.
  std::unique_ptr<TFormBrushDesign> form_;
};

TEST_F(TFormBrushDesignTest, FillingShowsTheBrush) {
  CBrushInfo brush;
  brush.kind = kBrushAirbrushDirect;
  brush.name = platform::Utf8ToSjis("ふで");
  // The fields show rounded values: 12.34 becomes "12.3", and 0.376 is 37.6 percent, shown as 38.
  brush.size = 12.34;
  brush.minR = 0.376;
  brush.alpha = 0.5;
  form_->LoadBrush(brush);
  EXPECT_EQ(form_->ComboBoxType.GetItemIndex(), 0) << "kind 3 shows as the pen";
  EXPECT_EQ(form_->EditName.GetText(), brush.name);
  EXPECT_EQ(form_->ComboBoxWidth.GetText(), "12.3");
  EXPECT_EQ(form_->TrackMin.GetValue(0), 38);
  EXPECT_EQ(form_->TrackAlpha.GetValue(0), 50);
  EXPECT_FALSE(form_->CheckBoxSoft.GetEnabled());
  EXPECT_TRUE(form_->BitBtnOk.GetEnabled());

  CBrushInfo script;
  script.SetScriptPreset();
  // The script is not in the folder. The window must say so by name, yet storing still succeeds
  // and must not drop the reference.
  script.scriptFile = "gone.bs";
  form_->LoadBrush(script);
  EXPECT_EQ(form_->ComboBoxType.GetItemIndex(), kScriptStyle);
  EXPECT_EQ(form_->LabelFile.GetCaption(), platform::Utf8ToSjis("ファイルが存在しません [gone.bs]"));
  EXPECT_EQ(form_->Button.GetCaption(), "Install Script");
  CBrushInfo dest = script;
  ASSERT_TRUE(form_->StoreBrush(dest));
  EXPECT_EQ(dest.scriptFile, "gone.bs") << "the stored brush keeps the name it had";
}

TEST_F(TFormBrushDesignTest, SizeAndCurveHandlers) {
  CBrushInfo pen;
  form_->LoadBrush(pen);
  form_->ComboBoxWidth.SetText("31");
  form_->UpDownSizeClick(-1);
  EXPECT_EQ(form_->ComboBoxWidth.GetText(), "28");
  EXPECT_EQ(form_->BrushInfo.size, 28.0);
  // The size is held between 1 and 500, but the text field is not rewritten, so text and brush may
  // differ: "1000" stands for 500 here.
  form_->ComboBoxWidth.SetText("1000");
  form_->ApplyWidthText();
  EXPECT_EQ(form_->ComboBoxWidth.GetText(), "1000") << "the text stays as typed";
  EXPECT_EQ(form_->BrushInfo.size, 500.0);
  form_->ComboBoxWidth.SetText("0.5");
  form_->ApplyWidthText();
  EXPECT_EQ(form_->BrushInfo.size, 1.0);
  form_->ComboBoxWidth.SetText("abc");
  form_->ApplyWidthText();
  EXPECT_EQ(form_->BrushInfo.size, 1.0) << "no number: the size stays";

  form_->CurveMouseDown(TMouseButton::mbLeft, 79, 5);
  EXPECT_DOUBLE_EQ(form_->BrushInfo.control, 3.925);
  // The x of 0 gives the lowest control value, 0.01, and a y of 200 does not end the drag. The
  // release must, so the move after it changes nothing.
  form_->CurveMouseMove(ssLeft, 0, 200);
  EXPECT_DOUBLE_EQ(form_->BrushInfo.control, 0.01) << "the height is not tested while dragging";
  form_->CurveMouseUp();
  form_->CurveMouseMove(ssLeft, 40, 5);
  EXPECT_DOUBLE_EQ(form_->BrushInfo.control, 0.01) << "no drag after the release";
  // A press with the right button puts the curve back to 1.0, whatever the position.
  form_->CurveMouseDown(TMouseButton::mbRight, 10, 10);
  EXPECT_DOUBLE_EQ(form_->BrushInfo.control, 1.0);
}

TEST_F(TFormBrushDesignTest, RoundStyleRaisesTheMinimumBar) {
  CBrushInfo pen;
  pen.minR = 0.3;
  form_->LoadBrush(pen);
  // The round style allows no minimum below 60 percent, so the bar moves from 30 to 60. Going back
  // to the pen lowers the limit to 0 but does not recall the 30, and so 0.6 is what gets stored.
  form_->ComboBoxType.SetItemIndex(5);
  form_->ComboBoxTypeSelect();
  EXPECT_EQ(form_->TrackMin.GetValue(0), 60);
  form_->ComboBoxType.SetItemIndex(0);
  form_->ComboBoxTypeSelect();
  EXPECT_EQ(form_->TrackMin.LowerLimit, 0);
  EXPECT_EQ(form_->TrackMin.GetValue(0), 60) << "the bar keeps its value";
  CBrushInfo dest = pen;
  ASSERT_TRUE(form_->StoreBrush(dest));
  EXPECT_DOUBLE_EQ(dest.minR, 0.6);
}

TEST_F(TFormBrushDesignTest, InstallScriptCopiesOnlyWhenStored) {
  // param1 returns a name, the minimum 0, the maximum 9 and the default 4. That is why one
  // parameter is counted below and its stored value is 4.
  WriteBytes(settings_ / "ink.bs", "function main() end function param1() return 'w', 0, 9, 4 end");
  WriteBytes(settings_ / "bad.bs", "function main(");
  CBrushInfo pen;
  form_->LoadBrush(pen);
  form_->ComboBoxType.SetItemIndex(kScriptStyle);
  form_->ComboBoxTypeSelect();
  // The picker's answer has to be set before InstallScript asks for it. The script's name without
  // its extension then becomes the brush name.
  picked_ = settings_ / "ink.bs";
  form_->InstallScript();
  EXPECT_TRUE(form_->BitBtnOk.GetEnabled());
  EXPECT_EQ(form_->EditName.GetText(), "ink");
  EXPECT_EQ(form_->BrushInfo.property.count, 1);
  EXPECT_FALSE(std::filesystem::exists(settings_ / "bs/ink.bs")) << "nothing is copied before OK";
  CBrushInfo dest = pen;
  // Storing is the step that copies the script into the script folder; leaving the window without
  // it leaves that folder as it was.
  ASSERT_TRUE(form_->StoreBrush(dest));
  EXPECT_EQ(dest.kind, kBrushScript);
  EXPECT_EQ(dest.scriptFile, "ink.bs");
  EXPECT_EQ(dest.property.value[0], 4);
  EXPECT_TRUE(std::filesystem::exists(settings_ / "bs/ink.bs"));
}

}  // namespace
}  // namespace tesk
