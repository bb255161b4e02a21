// The free rotation dialog: how typed degrees and the direction box become
// the angle, the drag round the preview's centre, the preview's mapping and
// sampling over the checkerboard, and the layer window's item that turns the
// layer by the dialog's angle as one undo step, and cancels once the dialog
// is gone.
#include "tests/filters/FilterDialogFixture.h"

#include "commands/CommandSeams.h"
#include "commands/RotateCommands.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "filters/TFormRot.h"
#include "panels/TFormLayer.h"
#include "tests/engine/DocumentDigest.h"

#include <cmath>
#include <numbers>
#include <random>

namespace tesk {
namespace {

using testing::Utf8;

constexpr double kPi = std::numbers::pi;
constexpr int kCentre = TFormRot::kPreviewSize / 2;

class TFormRotTest : public testing::FilterDialogFixture {
protected:
  ~TFormRotTest() override { SetCommandSeams(seamsBefore_); }

  // Turned with the preview's own drawing; the preview's pixel at (x, y).
  static std::uint32_t Shown(TFormRot& dialog, int x, int y) { return dialog.PreviewImage.GetPixel(x, y); }
  static CImage32 Checkerboard() {
    CImage32 board(TFormRot::kPreviewSize, TFormRot::kPreviewSize);
    board.FillChecker(0xFFF0F0F0u, 0xFFE0E0E0u, 16);
    return board;
  }
  // Opaque random colours over the left part of the layer, the rest empty.
  static void Seed(CMangaLayer& layer) {
    std::mt19937 random(124);
    for (int y = 4; y < 40; ++y) {
      for (int x = 2; x < 30; ++x) layer.pixels32.SetPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    }
    layer.RefreshAll();
  }

  const TCommandSeams seamsBefore_ = CommandSeams();
};

TEST_F(TFormRotTest, TypedDegreesTurnByTheDirectionBox) {
  TFormRot dialog;
  EXPECT_EQ(Utf8(dialog.GetCaption()), "指定角回転");
  struct TCase {
    const char* text;
    bool clockwise;
    double angle;  // radians; NAN: the angle before is kept
  } const cases[] = {
      {"90", true, -kPi / 2},  // a clockwise quarter turn is negative in the preview's mapping
      {"90", false, kPi / 2},
      {"-45", true, kPi / 4},
      {"33.3", true, -33.3 * kPi / 180},
      {"abc", true, NAN},
      {"", false, NAN},
      {"1e999", true, NAN},  // beyond the doubles: no angle at all
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    dialog.CheckBoxClock.SetChecked(c.clockwise);
    dialog.EditDeg.SetText(c.text);
    dialog.Angle = 0.7;
    EXPECT_EQ(dialog.ReadAngle(), !std::isnan(c.angle));
    EXPECT_NEAR(dialog.Angle, std::isnan(c.angle) ? 0.7 : c.angle, 1e-12);
  }
  // The box (whose click follows every change) turns the typed angle the
  // other way without retyping.
  dialog.CheckBoxClock.SetChecked(true);
  dialog.EditDeg.SetText("90");
  dialog.CheckBoxClock.SetChecked(false);
  EXPECT_NEAR(dialog.Angle, kPi / 2, 1e-12);
  dialog.CheckBoxClock.SetChecked(true);
  EXPECT_NEAR(dialog.Angle, -kPi / 2, 1e-12);
}

TEST_F(TFormRotTest, DraggingRoundTheCentreTurnsTheAngleAndWritesItWithOneDecimal) {
  TFormRot dialog;
  dialog.CheckBoxClock.SetChecked(true);
  // A full clockwise circle on the screen (y downwards), in 10-degree steps.
  const auto at = [](int step) {
    const double a = step * kPi / 18;
    return std::array<int, 2>{kCentre + static_cast<int>(std::lround(100 * std::cos(a))),
                              kCentre + static_cast<int>(std::lround(100 * std::sin(a)))};
  };
  dialog.PaintBoxMouseMove(0, at(0)[0], at(0)[1]);  // no button: only the position is noted
  EXPECT_EQ(dialog.Angle, 0.0);
  for (int step = 1; step <= 36; ++step) dialog.PaintBoxMouseMove(ssLeft, at(step)[0], at(step)[1]);
  EXPECT_NEAR(dialog.Angle, -2 * kPi, 1e-9) << "a whole clockwise turn";
  EXPECT_EQ(dialog.EditDeg.GetText(), "360.0");

  // Unchecked, the text reads the other way round; a quarter more dragged
  // shows in that direction, and clicking the box twice reads it back as it
  // was, to the text's decimal.
  dialog.CheckBoxClock.SetChecked(false);
  EXPECT_NEAR(dialog.Angle, 2 * kPi, 1e-9);
  dialog.PaintBoxMouseMove(ssLeft, kCentre, kCentre + 100);
  const double dragged = dialog.Angle;
  EXPECT_EQ(dialog.EditDeg.GetText(), "270.0");
  dialog.CheckBoxClock.SetChecked(true);
  dialog.CheckBoxClock.SetChecked(false);
  EXPECT_NEAR(dialog.Angle, dragged, 0.05 * kPi / 180);
}

TEST_F(TFormRotTest, ThePreviewTurnsTheThumbnailOverTheCheckerboard) {
  TFormRot dialog;
  // An asymmetric 4 x 2 thumbnail; (3, 1) is transparent.
  const std::uint32_t pixels[2][4] = {{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u},
                                      {0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u, 0u}};
  ASSERT_TRUE(dialog.Thumbnail.Resize(4, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) dialog.Thumbnail.SetPixel(x, y, pixels[y][x]);
  }
  const CImage32 board = Checkerboard();
  const auto expectOnBoard = [&](const std::function<std::uint32_t(int dx, int dy)>& source) {
    int compared = 0;
    for (int dy = -4; dy < 4; ++dy) {
      for (int dx = -4; dx < 4; ++dx) {
        const std::uint32_t s = source(dx, dy);
        const int x = kCentre + dx, y = kCentre + dy;
        EXPECT_EQ(Shown(dialog, x, y), s != 0 ? s : board.GetPixel(x, y)) << dx << ", " << dy;
        compared += s != 0;
      }
    }
    EXPECT_EQ(compared, 7) << "every opaque thumbnail pixel lands once";
  };
  const auto source = [&](int x, int y) { return x >= 0 && x < 4 && y >= 0 && y < 2 ? pixels[y][x] : 0u; };

  // 0 degrees with smoothing asked: a nearest copy, centred.
  dialog.CheckBoxAA.SetChecked(true);
  dialog.Angle = 0.0;
  dialog.DrawPreview();
  expectOnBoard([&](int dx, int dy) { return source(dx + 2, dy + 1); });
  EXPECT_EQ(Shown(dialog, 0, 0), board.GetPixel(0, 0));

  // A clockwise quarter turn without smoothing: the top row becomes the
  // right column, read downwards.
  dialog.CheckBoxAA.SetChecked(false);
  dialog.Angle = -kPi / 2;
  dialog.DrawPreview();
  expectOnBoard([&](int dx, int dy) { return source(dy + 2, 1 - dx); });

  // Smoothing applies to a turn: the samples blend neighbours.
  dialog.Angle = 0.3;
  dialog.DrawPreview();
  const CImage32 nearest = dialog.PreviewImage;
  dialog.CheckBoxAA.SetChecked(true);
  dialog.DrawPreview();
  int differing = 0;
  for (int dy = -4; dy < 4; ++dy) {
    for (int dx = -4; dx < 4; ++dx) differing += Shown(dialog, kCentre + dx, kCentre + dy) != nearest.GetPixel(kCentre + dx, kCentre + dy);
  }
  EXPECT_GT(differing, 0);
}

TEST_F(TFormRotTest, TheLayerItemTurnsLikeTheCommandInOneUndoStep) {
  const auto holder = InstallLayerWindow(*form_);
  form_->Windows().CreateWindows();
  TFormLayer& window = **holder;
  TFormRot dialog;
  TMDIChild* reference = Open(kLayerKind32);
  Seed(Layer(*reference));
  TMDIChild* child = Open(kLayerKind32);
  Seed(Layer(*child));
  const std::string before = testing::DocumentDigest(*child->Engine);
  form_->TimerWatchTimer();
  window.EditItemClick();
  EXPECT_FALSE(window.EditRotateRadItem.GetEnabled()) << "off without the dialog";
  InstallFreeRotation(*form_, window, dialog);
  window.EditItemClick();
  ASSERT_TRUE(window.EditRotateRadItem.GetEnabled());

  // Cancel, and OK on the angle 0, leave no step.
  WhenShown(dialog, [&] {
    dialog.EditDeg.SetText("45");
    dialog.EditDegKeyUp();
  }, false);
  window.EditRotateRadItem.Click();
  WhenShown(dialog, [&] { EXPECT_EQ(dialog.EditDeg.GetText(), "0") << "each showing starts at 0"; }, true);
  window.EditRotateRadItem.Click();
  EXPECT_EQ(child->Undo.GetCount(), 0);

  QTimer::singleShot(0, [&] {
    dialog.CheckBoxClock.SetChecked(true);
    dialog.CheckBoxAA.SetChecked(true);
    dialog.EditDeg.SetText("33.3");
    dialog.EditDegKeyUp();
    dialog.BitBtn1Click();
  });
  window.EditRotateRadItem.Click();
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Layer (Rotate)");
  ASSERT_NE(RotateLayerByAngle(reference->Event, -33.3 * kPi / 180, true), 0u);
  EXPECT_EQ(testing::DocumentDigest(*child->Engine), testing::DocumentDigest(*reference->Engine));
  form_->EditUndoItemClick();
  EXPECT_EQ(testing::DocumentDigest(*child->Engine), before);
}

TEST_F(TFormRotTest, TheRotationIsCancelledOnceItsDialogIsGone) {
  const auto holder = InstallLayerWindow(*form_);
  form_->Windows().CreateWindows();
  TMDIChild* child = Open(kLayerKind32);
  Seed(Layer(*child));
  const std::string before = testing::DocumentDigest(*child->Engine);
  { TFormRot gone; InstallFreeRotation(*form_, **holder, gone); }
  double angle = 0.0;
  bool smooth = false;
  ASSERT_TRUE(CommandSeams().askRotationAngle);
  EXPECT_FALSE(CommandSeams().askRotationAngle(nullptr, Layer(*child), angle, smooth));
  (*holder)->EditRotateRadItem.Click();
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_EQ(testing::DocumentDigest(*child->Engine), before);
}

TEST_F(TFormRotTest, OkRefusesADegreeTextThatIsNoNumber) {
  TFormRot dialog;
  const std::size_t messages = ui_.messageBoxes.size();
  QTimer::singleShot(0, [&] {
    dialog.EditDeg.SetText("12,5");
    dialog.BitBtn1Click();
    EXPECT_TRUE(dialog.IsModal()) << "stays open";
    dialog.EditDeg.SetText("12.5");
    dialog.BitBtn1Click();
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(ui_.messageBoxes.size(), messages + 1);
}

}  // namespace
}  // namespace tesk
