// The snap settings window on the real main window (pads, status line,
// guide placement, the centre/angle button, placement), the Snap menu's
// presets (captions, storing, applying, the document's changed state, the
// round trip through a saved file) and the naming and value dialogs.
#include "tests/app/MainWindowFixture.h"

#include "app/NamingDialogs.h"
#include "app/SnapRules.h"
#include "app/TFormAlign.h"
#include "app/TFormControl.h"
#include "app/TFormNavi.h"
#include "core/CConfigFile.h"
#include "docfile/DocumentReader.h"
#include "docfile/DocumentWriter.h"
#include "engine/CMangaAlign.h"
#include "engine/RefreshFlags.h"
#include "platform/TextConvert.h"
#include "view/CMangaViewBCB.h"

#include <QAbstractButton>
#include <QTimer>

#include <string>
#include <vector>

namespace tesk {
namespace {

// Captions, labels and preset names are held in Shift-JIS, while the literals here are UTF-8. Text
// put into a dialog or compared raw goes through Sjis, and text read back goes through Utf8.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }
std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis); }

// --- Rules without a window ---

TEST(SnapStatusText, NamesBothModesFromTheMessageTable) {
  struct TCase {
    int brush, shape;
    const char* text;
  };
  // The rows cover each brush mode from 0 to 6 and each shape mode from 0 to 3. The last row, 7
  // and 9, lies outside both ranges and has to read as off.
  for (const TCase& c : {TCase{4, 3, "ブラシ: 放射状 / 図形: ルーラー(mm)"}, TCase{0, 0, "ブラシ: off / 図形: off"},
                         TCase{1, 1, "ブラシ: 平行線 / 図形: グリッド"}, TCase{2, 2, "ブラシ: 縦横 / 図形: ルーラー(cm)"},
                         TCase{3, 0, "ブラシ: 3Dパース / 図形: off"}, TCase{5, 0, "ブラシ: 同心円 / 図形: off"},
                         TCase{6, 0, "ブラシ: 曲線 / 図形: off"}, TCase{7, 9, "ブラシ: off / 図形: off"}}) {
    EXPECT_EQ(Utf8(SnapStatusText(c.brush, c.shape)), c.text) << c.brush << " " << c.shape;
  }
}

// The mode is x / 18 + 1, held inside the row's range. For the six brush cells 17 gives 1, 18
// gives 2, 107 gives 6, and 200 would give 12 but stays at 6. The shape row has three cells, so 90
// would give 6 but stays at 3.
TEST(SnapPads, EachEighteenPixelCellPicksItsMode) {
  EXPECT_EQ(BrushPadMode(0), 1);
  EXPECT_EQ(BrushPadMode(17), 1);
  EXPECT_EQ(BrushPadMode(18), 2);
  EXPECT_EQ(BrushPadMode(107), 6) << "the last pixel of the row is the curve";
  EXPECT_EQ(BrushPadMode(200), 6) << "never past the last cell";
  EXPECT_EQ(BrushPadMode(-5), 1);
  EXPECT_EQ(ShapePadMode(0), 1);
  EXPECT_EQ(ShapePadMode(36), 3);
  EXPECT_EQ(ShapePadMode(53), 3);
  EXPECT_EQ(ShapePadMode(90), 3);
}

TEST(SnapModeRules, PlacementAndTheButtonFollowTheMode) {
  for (int mode = 0; mode <= 6; ++mode) {
    SCOPED_TRACE(mode);
    CMangaAlign snap;
    // Two points make the curve complete. With fewer, mode 6 would start a placement by itself and
    // the first expectation below would fail for it.
    snap.curvePoints = {{0, 0}, {10, 10}};
    snap.SetBrushSnap(static_cast<std::uint8_t>(mode));
    // Modes 0 (off) and 2 (vertical/horizontal) have no guide to place; 1 and 3 to 6 do.
    const bool placeable = mode == 1 || mode >= 3;
    EXPECT_EQ(ApplySnapModeRules(snap, true), placeable);
    EXPECT_FALSE(ApplySnapModeRules(snap, false)) << "no document: never";
    snap.settingGuide = 1;
    EXPECT_FALSE(ApplySnapModeRules(snap, true)) << "not while placing";
    // The call changes the snap as well as answering: the flag set above survives in a mode with a
    // guide and is cleared in modes 0 and 2.
    EXPECT_EQ(snap.settingGuide, placeable ? 1 : 0) << "off and vertical/horizontal end a placement";
  }
  CMangaAlign curve;
  curve.SetBrushSnap(kBrushSnapCurve);
  curve.curvePoints = {{1, 1}};
  EXPECT_FALSE(ApplySnapModeRules(curve, true));
  EXPECT_EQ(curve.settingGuide, 1) << "a curve of one point starts placing at once";
}

TEST(SnapPresets, StoringKeepsTenNewestFirstAndApplyingMovesToTheFront) {
  std::vector<CSnapData> presets;
  CMangaAlign snap;
  snap.SetBrushSnap(kBrushSnapParallel);
  for (int i = 1; i <= 11; ++i) {
    // The angle equals the number in the name, so the live angle later shows which preset was
    // applied.
    snap.parallelAngle = i;
    StoreSnapPreset(presets, snap, "p" + std::to_string(i));
  }
  ASSERT_EQ(presets.size(), 10u) << "the eleventh dropped the oldest";
  EXPECT_EQ(presets.front().name, "p11");
  EXPECT_EQ(presets.back().name, "p2");
  EXPECT_EQ(SnapPresetCaption(0, presets[0]), "&1 " + Sjis("平行線") + " : p11");
  EXPECT_EQ(SnapPresetCaption(9, presets[9]), "&0 " + Sjis("平行線") + " : p2") << "the tenth has key 0";

  // The list begins p11, p10, p9, p8, so index 2 is p9. Moving it to the front gives p9, p11, p10,
  // p8; swapping it with the first would give p9, p10, p11 instead.
  ASSERT_TRUE(ApplySnapPreset(presets, 2, snap));
  EXPECT_EQ(presets[0].name, "p9");
  EXPECT_EQ(presets[1].name, "p11");
  EXPECT_EQ(presets[2].name, "p10");
  EXPECT_EQ(presets[3].name, "p8") << "the rest keep their order";
  EXPECT_DOUBLE_EQ(snap.parallelAngle, 9.0);
  ASSERT_TRUE(ApplySnapPreset(presets, 0, snap));
  EXPECT_EQ(presets[0].name, "p9");
  EXPECT_EQ(presets[1].name, "p11") << "the first stays where it is";
  // With ten presets the last index is 9, so 10 is the first one past the end. Both bad indexes
  // are refused with false.
  EXPECT_FALSE(ApplySnapPreset(presets, 10, snap));
  EXPECT_FALSE(ApplySnapPreset(presets, -1, snap));
}

TEST(SnapPresets, CaptionsNameTheKindAndShowAnAmpersandAsItself) {
  CSnapData radial;
  radial.type = CSnapData::kRadial;
  radial.radialKind = 1;
  radial.name = "A&B";
  // Index 2 gives the menu key 3. The single & before it marks the key, and the one in the name is
  // doubled so that the menu shows it as a character.
  EXPECT_EQ(Utf8(SnapPresetCaption(2, radial)), "&3 放射状消失点 : A&&B");
  radial.radialKind = 0;
  radial.name = "";
  EXPECT_EQ(Utf8(SnapPresetCaption(0, radial)), "&1 放射状 : ");
  CSnapData curve;
  curve.type = CSnapData::kCurve;
  curve.name = Sjis("曲");
  EXPECT_EQ(Utf8(SnapPresetCaption(4, curve)), "&5 曲線 : 曲");
  CSnapData circle;
  circle.type = CSnapData::kConcentric;
  EXPECT_EQ(Utf8(SnapPresetCaption(5, circle)), "&6 同心円 : ");
}

TEST(SnapPresets, OnlyParallelRadialConcentricAndCurveCanBeStored) {
  for (int mode = 0; mode <= 6; ++mode) {
    SCOPED_TRACE(mode);
    CMangaAlign snap;
    snap.SetBrushSnap(static_cast<std::uint8_t>(mode));
    // This differs from the placement rule in one mode: perspective (3) has a guide to place but
    // cannot be stored. The curve counts as storable even though no points are set here.
    const bool storable = mode == 1 || mode >= 4;
    EXPECT_EQ(CanStoreSnapPreset(snap, true), storable);
    EXPECT_FALSE(CanStoreSnapPreset(snap, false));
    snap.settingGuide = 1;
    EXPECT_FALSE(CanStoreSnapPreset(snap, true)) << "not while its guide is being placed";
  }
}

TEST(HomogeniseValue, TextPercentAndStartValue) {
  struct TCase {
    const char* text;
    int value;
    const char* percent;
  };
  // Text that is not wholly a number, or is empty, counts as 255, while a number out of range is
  // held to 0 or 255. The percentage is cut, not rounded: 7 * 100 / 255 is 2.7 and shows 2%.
  for (const TCase& c : {TCase{"255", 255, "100%"}, TCase{"128", 128, "50%"}, TCase{"1", 1, "0%"},
                         TCase{"abc", 255, "100%"}, TCase{"", 255, "100%"}, TCase{"-4", 0, "0%"},
                         TCase{"300", 255, "100%"}, TCase{"99999999999999999999", 255, "100%"},
                         TCase{"12x", 255, "100%"}, TCase{"+7", 7, "2%"}}) {
    EXPECT_EQ(HomoValueFromText(c.text), c.value) << c.text;
    EXPECT_EQ(HomoPercentText(HomoValueFromText(c.text)), c.percent) << c.text;
  }
  // The start value is 255 less the mean of red, green and blue, so black gives 255 and white 0.
  // The alpha byte takes no part: 0xFF808080 gives 255 - 128 = 127.
  EXPECT_EQ(HomoStartValue(0xFF000000u), 255);
  EXPECT_EQ(HomoStartValue(0xFFFFFFFFu), 0);
  EXPECT_EQ(HomoStartValue(0xFF808080u), 127);
  EXPECT_EQ(HomoStartValue(0xFF0000FFu), 170) << "(0 + 0 + 255) / 3 = 85";
}

// --- The dialogs ---

class NamingDialogTest : public testing::FreshMainFormTest {};

TEST_F(NamingDialogTest, HomogeniseFollowsTheEditTheBarAndTheForeground) {
  TFormHomo homo;
  EXPECT_EQ(Utf8(homo.GetCaption()), "領域の均一化");
  EXPECT_EQ(homo.EditValue.GetText(), "255");
  EXPECT_EQ(homo.LabelValue.GetCaption(), "100%");
  EXPECT_EQ(homo.TrackBar.GetMin(), 1);
  EXPECT_EQ(homo.TrackBar.GetMax(), 255);
  homo.Prepare(0xFF808080u);
  EXPECT_EQ(homo.EditValue.GetText(), "127");
  EXPECT_EQ(homo.TrackBar.GetPosition(), 127);
  // 127 * 100 / 255 is 49.8, cut to 49.
  EXPECT_EQ(homo.LabelValue.GetCaption(), "49%");
  homo.TrackBar.SetPosition(128);
  EXPECT_EQ(homo.EditValue.GetText(), "128");
  EXPECT_EQ(homo.LabelValue.GetCaption(), "50%");
  homo.EditValue.SetText("abc");
  // The key-up handler is called directly, since no key event is sent here. It reads the text,
  // takes "abc" as 255 and moves the bar and the label to match.
  homo.EditValueKeyUp();
  EXPECT_EQ(homo.GetValue(), 255);
  EXPECT_EQ(homo.TrackBar.GetPosition(), 255);
  EXPECT_EQ(homo.LabelValue.GetCaption(), "100%");
  // White asks for 0, but the bar starts at 1. The bar stops at 1 and its change writes that into
  // the edit, so the dialog ends on 1 and not on the computed value.
  homo.Prepare(0xFFFFFFFFu);
  EXPECT_EQ(homo.EditValue.GetText(), "1") << "the bar's lowest position writes itself back";
  EXPECT_EQ(homo.TrackBar.GetPosition(), 1);
}

TEST_F(NamingDialogTest, CustomLayerNeedsANameForOk) {
  TFormCustomLayer dialog;
  EXPECT_EQ(Utf8(dialog.GetCaption()), "カスタム設定");
  // OK follows each change of the text, including one made by code, so no key event is needed
  // between the steps.
  dialog.EditName.SetText("x");
  EXPECT_TRUE(dialog.BitBtnOk.GetEnabled());
  dialog.EditName.SetText("");
  EXPECT_FALSE(dialog.BitBtnOk.GetEnabled());
  dialog.EditName.SetText("y");
  EXPECT_TRUE(dialog.BitBtnOk.GetEnabled());
}

TEST_F(NamingDialogTest, TheSnapNameDialogAnswersOkWithAnEmptyName) {
  TFormSnapName dialog;
  EXPECT_EQ(Utf8(dialog.GetCaption()), "名前の設定");
  dialog.EditName.SetText(Sjis("未設定"));
  // The timer has to be queued before ShowModal, which returns only when the dialog closes. It
  // fires inside the dialog's own event loop, so the captured reference is still valid when OK is
  // clicked.
  QTimer::singleShot(0, [&dialog] {
    dialog.EditName.SetText("");
    static_cast<QAbstractButton*>(dialog.BitBtnOk.Widget())->click();
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(dialog.EditName.GetText(), "");
}

// --- The window on the main window ---

class SnapWindowTest : public testing::MainWindowFixture {
protected:
  // Creates the tool windows through the main form, which keeps them; the reference is only
  // borrowed. Settings that should affect the opening position have to be in form_->Config before
  // this call.
  TFormAlign& Make() {
    form_->Windows().CreateWindows();
    EXPECT_NE(form_->FormAlign, nullptr);
    return *form_->FormAlign;
  }
  std::string Status(TFormAlign& window) { return Utf8(window.StatusBar.GetSimpleText()); }

  // The snap-name dialog, once shown, gets name (unless null) and OK or Cancel.
  void AnswerName(const char* name, bool ok) {
    // Call this before the action that opens the dialog: the click runs from the dialog's event
    // loop, and without it the modal call would wait for a user. The name pointer is kept until
    // then, so it must outlive the call, as a literal does.
    QTimer::singleShot(0, [this, name, ok] {
      TFormSnapName& dialog = *form_->FormSnapName;
      answered_ = dialog.IsModal();
      // Read before the text is replaced, so seenName_ holds what the dialog offered by itself.
      seenName_ = Utf8(dialog.EditName.GetText());
      if (name != nullptr) dialog.EditName.SetText(Sjis(name));
      static_cast<QAbstractButton*>((ok ? dialog.BitBtnOk : dialog.BitBtnCancel).Widget())->click();
    });
  }
  // Needs an open document and a storable mode, for otherwise the menu item is off. The answer is
  // queued first because SnapAddItemClick does not return until the dialog closes.
  void Store(const char* name) {
    AnswerName(name, true);
    form_->SnapAddItemClick();
    EXPECT_TRUE(answered_);
  }
  std::vector<std::string> Shown() {
    // The menu's opening handler brings the captions and the visible state up to date, so it has
    // to run before the items are read. Entries without a preset are hidden and left out of the
    // result.
    form_->SnapItemClick();
    std::vector<std::string> captions;
    for (const TMenuItem& item : form_->SnapItems) {
      if (item.GetVisible()) captions.push_back(Utf8(item.GetCaption()));
    }
    return captions;
  }

  // Whether the name dialog was modal when the queued answer ran.
  bool answered_ = false;
  std::string seenName_;
};

TEST_F(SnapWindowTest, TheWindowOpensBelowTheNavigatorWithBothModesOff) {
  TFormAlign& window = Make();
  EXPECT_EQ(Utf8(window.GetCaption()), "スナップ設定");
  EXPECT_EQ(window.GetClientWidth(), 206);
  // The client height leaves out the status bar, so the two together make up the 75 pixels.
  EXPECT_EQ(window.GetClientHeight() + window.StatusBar.GetHeight(), 75);
  EXPECT_EQ(Status(window), "ブラシ: off / 図形: off");
  EXPECT_TRUE(window.GetVisible());
  EXPECT_TRUE(window.WindowShown);
  const TFormNavi& navi = *form_->FormNavi;
  // No position is stored in this test, so the window takes the navigator's left edge and starts
  // at its bottom edge.
  EXPECT_EQ(window.GetLeft(), navi.GetLeft());
  EXPECT_EQ(window.GetTop(), navi.GetTop() + navi.GetHeight());
  // The tool option window, made next, opens below it.
  ASSERT_NE(form_->FormControl, nullptr);
  EXPECT_EQ(form_->FormControl->GetLeft(), window.GetLeft());
  EXPECT_EQ(form_->FormControl->GetTop(), window.GetTop() + window.GetHeight());

  CConfigFile config;
  window.SetLeft(300);
  window.SetTop(40);
  // Only the flag is cleared and nothing hides the window, yet Visible is saved as false:
  // SavePosition writes the flag.
  window.WindowShown = false;
  window.SavePosition(config);
  std::int32_t value = 0;
  // Starts as the opposite of the expected value, so the check below passes only if the read
  // really sets it.
  bool visible = true;
  EXPECT_TRUE(config.GetNum("AlignWindow", "Left", &value));
  EXPECT_EQ(value, 300);
  EXPECT_TRUE(config.GetNum("AlignWindow", "Top", &value));
  EXPECT_EQ(value, 40);
  EXPECT_TRUE(config.GetBool("AlignWindow", "Visible", &visible));
  EXPECT_FALSE(visible);
}

TEST_F(SnapWindowTest, AStoredPlaceIsTakenAndAHiddenWindowStaysHidden) {
  // Stored before Make, because the window takes its position and visible state while it is being
  // created.
  form_->Config.SetNum("AlignWindow", "Left", 321);
  form_->Config.SetNum("AlignWindow", "Top", 123);
  form_->Config.SetBool("AlignWindow", "Visible", false);
  TFormAlign& window = Make();
  EXPECT_EQ(window.GetLeft(), 321);
  EXPECT_EQ(window.GetTop(), 123);
  EXPECT_FALSE(window.WindowShown);
  EXPECT_FALSE(window.GetVisible());
  // Resetting also brings back a hidden window and sets its shown flag again.
  window.ResetPosition();
  EXPECT_TRUE(window.GetVisible());
  EXPECT_TRUE(window.WindowShown);
}

TEST_F(SnapWindowTest, PadPressesSetTheModesAndEndAPlacement) {
  TFormAlign& window = Make();
  Open();
  CMangaAlign& snap = form_->Align;
  struct TCase {
    int x, y;
    int brush, shape;
  };
  // Without these two points the press on the curve cell would start a placement, and the flag
  // would not be 0 afterwards.
  snap.curvePoints = {{0, 0}, {5, 5}};
  // Both pads start at x 64: 64 + 107 is offset 107, cell 5, mode 6. Heights 8 to 25 hit the brush
  // row and 32 to 40 the shape row, and x 40 and 45 hit the off cells. The cases build on one
  // another: brush mode 4 has to stay while the shape row is pressed.
  for (const TCase& c : {TCase{64, 8, 1, 0}, TCase{64 + 107, 25, 6, 0}, TCase{64 + 18 * 3, 8, 4, 0},
                         TCase{64, 32, 4, 1}, TCase{64 + 53, 32, 4, 3}, TCase{64 + 18, 40, 4, 2},
                         TCase{40, 32, 4, 0}, TCase{45, 10, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    snap.settingGuide = 1;
    window.FormMouseDown(c.x, c.y);
    EXPECT_EQ(snap.GetBrushSnap(), c.brush);
    EXPECT_EQ(snap.GetShapeSnap(), c.shape);
    EXPECT_EQ(snap.settingGuide, 0) << "every pad press ends the placement";
    EXPECT_EQ(Status(window), Utf8(SnapStatusText(c.brush, c.shape)));
  }
  const int before = snap.GetBrushSnap();
  window.FormMouseDown(30, 10);  // the row label
  // Six cells of 18 pixels end at offset 107, so 108 is the first pixel outside. BrushPadMode
  // would still answer 6 there, so the window has to check the pad's edge itself.
  window.FormMouseDown(64 + 108, 8);
  EXPECT_EQ(snap.GetBrushSnap(), before) << "outside the pads nothing happens";
}

TEST_F(SnapWindowTest, TheCurrentCellIsDrawnAsItsGlyphAndTheOthersDimmed) {
  TFormAlign& window = Make();
  // This handler takes x relative to the pad, not to the window: 54 / 18 + 1 is mode 4.
  window.PaintBoxBrushMouseDown(18 * 3);  // radial
  CImage32 glyph;
  ASSERT_TRUE(DrawSnapGlyph(false, 4, glyph));
  EXPECT_EQ(window.ImageBrush.GetPixel(18 * 3, 0), glyph.GetPixel(0, 0)) << "the current one is bright";
  CImage32 dimmed;
  ASSERT_TRUE(DrawSnapGlyph(false, 1, dimmed));
  DimSnapCell(dimmed, 0);
  EXPECT_EQ(window.ImageBrush.GetPixel(0, 0), dimmed.GetPixel(0, 0));
  // Guards the comparisons above: if dimming left the pixel as it was, they could not tell a
  // bright cell from a dimmed one.
  EXPECT_NE(dimmed.GetPixel(0, 0), glyph.GetPixel(0, 0)) << "dimming changes the paper";
  ASSERT_TRUE(DrawSnapGlyph(false, 0, dimmed));
  DimSnapCell(dimmed, 0);
  EXPECT_EQ(window.ImageBrushOff.GetPixel(0, 0), dimmed.GetPixel(0, 0)) << "off is dimmed while a mode is on";
  // The shape row is still off, so its off cell is the current one and is drawn bright.
  ASSERT_TRUE(DrawSnapGlyph(true, 0, glyph));
  EXPECT_EQ(window.ImageShapeOff.GetPixel(0, 0), glyph.GetPixel(0, 0));
}

TEST_F(SnapWindowTest, TheCurveGuidesPanelGetsItsFourFaces) {
  Make();
  // These buttons belong to the shared snap state, not to the window. Creating the window is what
  // fills in their icons, so Make has to come first.
  const auto& buttons = form_->Align.panelButtons;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    CImage32 face;
    ASSERT_TRUE(DrawCurvePanelIcon(static_cast<int>(i), face));
    ASSERT_EQ(buttons[i].icon.GetWidth(), 20);
    ASSERT_EQ(buttons[i].icon.GetHeight(), 20);
    int same = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) same += buttons[i].icon.GetPixel(x, y) == face.GetPixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(same, 400) << "the window drew the face into the snap state";
    // Compares this face with each earlier one, stopping at the first differing pixel, so that no
    // two buttons can end up with the same picture.
    for (std::size_t j = 0; j < i; ++j) {
      bool differs = false;
      for (int y = 0; y < 20 && !differs; ++y) {
        for (int x = 0; x < 20 && !differs; ++x) differs = buttons[j].icon.GetPixel(x, y) != face.GetPixel(x, y);
      }
      EXPECT_TRUE(differs) << "faces " << j << " and " << i << " are alike";
    }
  }
}

TEST_F(SnapWindowTest, WithoutADocumentTheButtonIsOffInEveryModeAndDoesNothing) {
  TFormAlign& window = Make();
  CMangaAlign& snap = form_->Align;
  snap.curvePoints = {{0, 0}, {5, 5}};
  // The steps 0, 18 and so on to 90 press each of the six cells once, giving modes 1 to 6.
  for (int x = 0; x < 108; x += 18) {
    window.PaintBoxBrushMouseDown(x);
    EXPECT_FALSE(window.SpeedButtonBrush.GetEnabled()) << x;
    window.BeginSnapPlacement();
    EXPECT_EQ(snap.settingGuide, 0) << x;
  }
  // Starting a placement empties the curve, so two points left show that the calls above did
  // nothing.
  EXPECT_EQ(snap.curvePoints.size(), 2u);
}

TEST_F(SnapWindowTest, TheButtonStartsPlacingTheGuideOfTheMode) {
  TFormAlign& window = Make();
  TMDIChild* child = Open();
  CMangaAlign& snap = form_->Align;
  window.PaintBoxBrushMouseDown(18 * 3);  // radial
  EXPECT_TRUE(window.SpeedButtonBrush.GetEnabled());
  // Leftovers of an earlier guide. Beginning a placement has to reset all of them, or the new
  // guide would start with old points.
  snap.vanishPointCount = 3;
  snap.radialKind = 1;
  snap.curvePoints = {{1, 1}, {2, 2}};
  window.BeginSnapPlacement();
  EXPECT_EQ(snap.settingGuide, 1);
  EXPECT_EQ(snap.vanishPointCount, 0);
  EXPECT_EQ(snap.radialKind, 0);
  EXPECT_TRUE(snap.curvePoints.empty());
  EXPECT_FALSE(window.SpeedButtonBrush.GetEnabled()) << "off while placing";
  window.PaintBoxBrushMouseDown(18);  // vertical/horizontal
  EXPECT_EQ(snap.settingGuide, 0);
  EXPECT_FALSE(window.SpeedButtonBrush.GetEnabled());

  // Parallel: the direction input starts at the view's centre.
  window.PaintBoxBrushMouseDown(0);
  window.BeginSnapPlacement();
  double cx = 0.0;
  double cy = 0.0;
  // The centre comes back in canvas coordinates with fractions, while the pivot holds whole
  // numbers, hence the casts below.
  child->View.WindowCenterToCanvas(&cx, &cy);
  EXPECT_EQ(snap.settingGuide, 1);
  EXPECT_EQ(snap.parallelPivotX, static_cast<int>(cx));
  EXPECT_EQ(snap.parallelPivotY, static_cast<int>(cy));
  EXPECT_EQ(snap.GetBrushSnap(), kBrushSnapParallel);

  // A curve of fewer than two points starts placing as soon as it is chosen.
  snap.curvePoints.clear();
  window.PaintBoxBrushMouseDown(18 * 5);
  EXPECT_EQ(snap.settingGuide, 1);
  EXPECT_FALSE(window.SpeedButtonBrush.GetEnabled());
  // The shortcut's seam and the refresh flag reach the window.
  snap.SetBrushSnap(kBrushSnapConcentric);
  snap.settingGuide = 0;
  // The mode was set directly on the snap state, so the window learns of it only through this
  // refresh.
  form_->RefreshAllWindows(kRefreshSnap);
  EXPECT_EQ(Status(window), "ブラシ: 同心円 / 図形: off");
  form_->MainSeams.beginSnapPlacement();
  EXPECT_EQ(snap.settingGuide, 1);
}

TEST_F(SnapWindowTest, StoringAsksANameAndListsNewestFirst) {
  Make();
  CMangaAlign& snap = form_->Align;
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(form_->SnapAddItem.GetEnabled()) << "no document";
  TMDIChild* child = Open();
  for (std::uint8_t mode : {kBrushSnapOff, kBrushSnapVerticalHorizontal, kBrushSnapPerspective}) {
    snap.SetBrushSnap(mode);
    // The item's enabled state is worked out when the menu opens, so the handler has to run again
    // after each change of mode.
    form_->SnapItemClick();
    EXPECT_FALSE(form_->SnapAddItem.GetEnabled()) << int{mode};
  }
  snap.SetBrushSnap(kBrushSnapParallel);
  form_->SnapItemClick();
  EXPECT_TRUE(form_->SnapAddItem.GetEnabled());

  Store("one");
  EXPECT_EQ(seenName_, "未設定") << "the dialog starts with the placeholder";
  snap.SetBrushSnap(kBrushSnapRadial);
  snap.radialKind = 1;
  Store("two");
  snap.SetBrushSnap(kBrushSnapConcentric);
  Store("");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"&1 同心円 : ", "&2 放射状消失点 : two", "&3 平行線 : one"}));

  // A name is typed before Cancel, so the unchanged count shows that the button decides and not
  // the text.
  AnswerName("never", false);
  form_->SnapAddItemClick();
  EXPECT_EQ(child->Engine->snapList.size(), 3u) << "Cancel stores nothing";

  // Applying the third moves it to the front and makes it the live snap.
  snap.settingGuide = 1;
  // Index 2 is the oldest preset, "one", a parallel guide. Applying it also ends the placement
  // flagged above.
  form_->ApplySnapPreset(2);
  EXPECT_EQ(snap.GetBrushSnap(), kBrushSnapParallel);
  EXPECT_EQ(snap.settingGuide, 0);
  EXPECT_EQ(Utf8(form_->FormAlign->StatusBar.GetSimpleText()), "ブラシ: 平行線 / 図形: off");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"&1 平行線 : one", "&2 同心円 : ", "&3 放射状消失点 : two"}));
  form_->ApplySnapPreset(7);
  EXPECT_EQ(Shown().size(), 3u) << "an index the list does not have does nothing";

  // Each document shows its own list.
  TMDIChild* other = Open();
  EXPECT_TRUE(Shown().empty());
  // The list lives in each document's engine, so activating the first document again brings its
  // three presets back.
  Activate(child);
  EXPECT_EQ(Shown().size(), 3u);
  (void)other;
}

TEST_F(SnapWindowTest, StoringOrReorderingPresetsMakesClosingAsk) {
  Make();
  TMDIChild* child = Open();
  ASSERT_FALSE(child->IsModified());
  form_->Align.SetBrushSnap(kBrushSnapParallel);
  Store("kept");
  EXPECT_TRUE(child->IsModified()) << "a stored preset is saved with the document";
  child->MarkSaved();
  // Both the saved mark and the engine's own flag are reset, so that a later true can only come
  // from the next action.
  child->Engine->modified = false;
  EXPECT_FALSE(child->IsModified());
  form_->ApplySnapPreset(0);
  EXPECT_FALSE(child->IsModified()) << "applying the first changes no order";
  Store("second");
  child->MarkSaved();
  child->Engine->modified = false;
  // "second" was stored last and sits at index 0, so index 1 is "kept" and applying it changes the
  // order.
  form_->ApplySnapPreset(1);
  EXPECT_TRUE(child->IsModified()) << "the new order is saved too";
}

TEST_F(SnapWindowTest, StoredPresetsComeBackFromTheSavedDocument) {
  Make();
  TMDIChild* child = Open();
  CMangaAlign& snap = form_->Align;
  snap.SetBrushSnap(kBrushSnapCurve);
  // The fractions would reveal any rounding in the file. They are exact in binary, so the points
  // can be compared for equality after loading.
  snap.curvePoints = {{1.5, 2.0}, {30.0, 4.25}, {8.0, 40.0}};
  Store("curve");
  snap.SetBrushSnap(kBrushSnapConcentric);
  snap.centerX = 17;
  snap.centerY = 23;
  // The & has a meaning of its own in XML, so the name comes back whole only if it is escaped on
  // writing and restored on reading.
  Store("ring & dot");
  snap.SetBrushSnap(kBrushSnapParallel);
  snap.parallelAngle = 0.5;
  Store("");

  const testing::CTempFolder folder;
  const std::string path = folder.Path() + "snaps.vkl";
  ASSERT_TRUE(SaveDocumentXml(*child->Engine, path, nullptr));
  // A second engine reads the file, so what it holds comes from the file and not from the document
  // that was saved.
  CMangaEngine loaded(&snap, &form_->MangaSystem);
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadDocumentXml(loaded, path, nullptr, info, nullptr)) << info.error;
  // The file keeps the list's order, newest first: the parallel guide, then the ring, then the
  // curve.
  ASSERT_EQ(loaded.snapList.size(), 3u);
  EXPECT_EQ(loaded.snapList[0].type, CSnapData::kParallel);
  EXPECT_DOUBLE_EQ(loaded.snapList[0].angle, 0.5);
  EXPECT_EQ(loaded.snapList[1].name, "ring & dot");
  EXPECT_EQ(loaded.snapList[1].centerX, 17);
  EXPECT_EQ(loaded.snapList[1].centerY, 23);
  EXPECT_EQ(loaded.snapList[2].name, "curve");
  EXPECT_EQ(loaded.snapList[2].points, snap.curvePoints);

  // Applying a preset reorders the list it is given, so a copy is used. The live mode is still
  // parallel from the last store, so the change to curve below comes from the loaded preset.
  std::vector<CSnapData> list = loaded.snapList;
  ASSERT_TRUE(ApplySnapPreset(list, 2, snap));
  EXPECT_EQ(snap.GetBrushSnap(), kBrushSnapCurve);
  EXPECT_EQ(snap.curvePoints.size(), 3u);
}

}  // namespace
}  // namespace tesk
