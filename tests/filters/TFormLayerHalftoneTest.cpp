// The layer halftone dialog through the layer window's halftone command:
// every change goes onto the layer at once and repaints the sample, the
// ruling box follows the check box, a ruling that is no usable number never
// reaches the layer, OK keeps the screen as one undo step and Cancel puts
// the former one back.
#include "tests/filters/FilterDialogFixture.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "filters/TFormLayerHalftone.h"
#include "panels/TFormLayer.h"
#include "tests/engine/DocumentDigest.h"

#include <functional>

namespace tesk {
namespace {

using testing::Utf8;

class TFormLayerHalftoneTest : public testing::FilterDialogFixture {
protected:
  TFormLayerHalftoneTest() {
    holder_ = InstallLayerWindow(*form_);
    form_->Windows().CreateWindows();
    InstallLayerHalftoneDialog(**holder_, dialog_);
    child_ = Open(kLayerKind8);
    for (int x = 0; x < 64; ++x) Layer().pixels8.SetPixel(x, 10, static_cast<std::uint8_t>(x * 4));
    Layer().SetHalftone(0, 40, true);
    Layer().UpdateHalftone();
  }
  CMangaLayer& Layer() { return FilterDialogFixture::Layer(*child_); }
  void Command() { (*holder_)->EditLayerHalftone(child_->Engine->GetCurrentLayerIndex()); }
  void Type(const char* text) {
    dialog_.ComboBoxHalftoneLine.SetText(text);
    dialog_.ComboBoxHalftoneLineChange();
  }
  // The box's click follows the change, as a user's does.
  void Check(bool on) { dialog_.CheckBoxHalftone.SetChecked(on); }
  // Pixels of the sample inside its frame that are neither black nor white.
  int SampleGreys() const {
    const CImage32& s = dialog_.SampleImage;
    int greys = 0;
    for (int y = 1; y < s.GetHeight() - 1; ++y) {
      for (int x = 1; x < s.GetWidth() - 1; ++x) {
        const std::uint32_t p = s.GetPixel(x, y);
        greys += p != 0xFF000000u && p != 0xFFFFFFFFu;
      }
    }
    return greys;
  }

  std::shared_ptr<std::unique_ptr<TFormLayer>> holder_;
  TFormLayerHalftone dialog_{*form_};
  TMDIChild* child_ = nullptr;
};

TEST_F(TFormLayerHalftoneTest, EveryChangeGoesOnTheLayerAtOnceAndCancelPutsTheOldScreenBack) {
  EXPECT_EQ(Utf8(dialog_.GetCaption()), "ハーフトーン設定");
  const std::string before = testing::DocumentDigest(*child_->Engine);
  struct TRow {
    const char* what;
    std::function<void()> act;
    int type, lines;
  };
  QTimer::singleShot(0, [&] {
    EXPECT_FALSE(dialog_.CheckBoxHalftone.GetChecked());
    EXPECT_EQ(dialog_.ComboBoxHalftoneLine.GetText(), "40");
    EXPECT_FALSE(dialog_.ComboBoxHalftoneLine.GetEnabled()) << "off with the check box";
    EXPECT_GT(SampleGreys(), 0) << "a plain ramp without a screen";
    EXPECT_EQ(dialog_.SampleImage.GetPixel(0, 0), 0xFF000000u) << "framed";
    const TRow rows[] = {
        {"switched on", [&] { Check(true); }, 1, 40},
        {"a ruling typed", [&] { Type("25"); }, 1, 25},
        {"a ruling coarser than any screen", [&] { Type("3"); }, 1, 5},
        {"0 never reaches the screen", [&] { Type("0"); }, 1, 5},
        {"a negative ruling neither", [&] { Type("-3"); }, 1, 5},
        {"nor letters", [&] { Type("abc"); }, 1, 5},
        {"nor an empty box", [&] { Type(""); }, 1, 5},
        {"a ruling from the list", [&] { Type("60"); }, 1, 60},
        {"switched off", [&] { Check(false); }, 0, 60},
    };
    for (const TRow& row : rows) {
      SCOPED_TRACE(row.what);
      row.act();
      EXPECT_EQ(Layer().prop.halftoneType, row.type);
      EXPECT_EQ(Layer().prop.halftoneLine, row.lines);
      EXPECT_EQ(dialog_.ComboBoxHalftoneLine.GetEnabled(), row.type != 0);
      EXPECT_EQ(SampleGreys() == 0, row.type != 0) << "the sample shows the layer's dots";
    }
    dialog_.SetModalResult(mrCancel);
  });
  Command();
  EXPECT_EQ(child_->Undo.GetCount(), 0);
  EXPECT_EQ(testing::DocumentDigest(*child_->Engine), before) << "the screen from before, dots included";
}

TEST_F(TFormLayerHalftoneTest, OkKeepsTheScreenAsOneStepAndRefusesAnUnusableRuling) {
  const std::string before = testing::DocumentDigest(*child_->Engine);
  const std::size_t messages = ui_.messageBoxes.size();
  QTimer::singleShot(0, [&] {
    Check(true);
    Type("0");
    dialog_.BitBtnOkClick();
    EXPECT_TRUE(dialog_.IsModal()) << "refused";
    EXPECT_EQ(ui_.messageBoxes.size(), messages + 1);
    Type("30");
    dialog_.BitBtnOkClick();
  });
  Command();
  EXPECT_EQ(Layer().prop.halftoneType, 1);
  EXPECT_EQ(Layer().prop.halftoneLine, 30);
  ASSERT_EQ(child_->Undo.GetCount(), 1);
  EXPECT_EQ(child_->Undo.PeekUndo()->label, "Layer Property (Halftone)");
  form_->EditUndoItemClick();
  EXPECT_EQ(testing::DocumentDigest(*child_->Engine), before);

  // Off needs no ruling: OK takes it whatever the disabled box holds.
  Layer().SetHalftone(1, 50, true);
  Layer().UpdateHalftone();
  QTimer::singleShot(0, [&] {
    Type("abc");
    Check(false);
    dialog_.BitBtnOkClick();
  });
  Command();
  EXPECT_EQ(Layer().prop.halftoneType, 0);
  EXPECT_EQ(Layer().prop.halftoneLine, 50);
}

}  // namespace
}  // namespace tesk
