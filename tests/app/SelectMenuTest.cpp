// The Select menu: its item states by selection and layer, the commands and
// dialogs it reaches, the pending transform's confirmation and the
// selection display settings.
#include "tests/app/MainWindowFixture.h"

#include "app/SelectDialogs.h"
#include "app/SelectRangeWindow.h"
#include "engine/RefreshFlags.h"
#include "program/ProgramCommands.h"
#include "program/SelectMenuCommands.h"
#include "commands/CommandSeams.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "input/PressSeams.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Drives the Select menu of a main form and reads back item states, dialogs, the selection mask,
// the undo count and the view settings. The constructor wires the menu commands into the form,
// creates its windows and installs the program's command services; the destructor puts back the
// seams that outlive the form. The tests prepare a document's mask or layer by direct pixel
// writes, then call an item's handler or a form method. Where that opens a modal dialog, the reply
// must have been queued with Answer beforehand.
class SelectMenuTest : public testing::MainWindowFixture {
protected:
  SelectMenuTest() {
    // The window hooks have to be on the form before CreateWindows runs; the dialog tests below
    // dereference FormSelectExtend and the other forms without a null check.
    TShellSeams seams;
    InstallSelectMenuCommands(seams);
    seams.installWindows(*form_);
    form_->Windows().CreateWindows();
    InstallProgramCommands();  // the grow, shrink and blur services
  }
  ~SelectMenuTest() override {
    // The setters replace state shared beyond this form, so without the restore a later test would
    // run with the services installed here.
    SetCommandSeams(servicesBefore_);
    SetPressCommands(pressBefore_);
  }

  // The items enabled after the menu opened, by name.
  std::string Enabled() {
    // The menu's opening handler recomputes the enabled states; without this call the items would
    // still show what held at the previous opening.
    form_->SelectItemClick();
    // The order of this table is the order of the names in the result, so the expected strings
    // must list them the same way.
    const std::pair<TMenuItem*, const char*> items[] = {
        {&form_->SelectAllItem, "all"},         {&form_->SelectClearItem, "clear"},
        {&form_->SelectInverseItem, "inverse"}, {&form_->SelectExtendItem, "extend"},
        {&form_->SelectShrinkItem, "shrink"},   {&form_->SelectGaussItem, "gauss"},
        {&form_->SelectRectItem, "rect"},       {&form_->SelectConvertItem, "convert"},
        {&form_->SelectConvertAddItem, "add"},  {&form_->SelectTransformItem, "transform"},
        {&form_->SelectBorderItem, "border"}};
    std::string names;
    for (const auto& [item, name] : items) {
      if (item->GetEnabled()) names += std::string(names.empty() ? "" : " ") + name;
    }
    return names;
  }

  // Fills the half-open rectangle from x to x + w: a box at 2 with width 5 sets columns 2 to 6. It
  // writes the mask alone, so no undo step is recorded and the selection's shapeState has to be
  // set by the test where it matters.
  static void Box(CImageTile8& mask, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) mask.SetPixel(i, j, 255);
    }
  }

  // Once the modal dialog shows: action on it, then OK or Cancel.
  template <class Form>
  void Answer(Form& dialog, bool ok, std::function<void(Form&)> action = {}) {
    // The click that opens a modal dialog does not return until the dialog closes, so the reply is
    // queued first and the zero timer fires inside the dialog's own event loop. The action is
    // copied into the timer; the dialog is held by reference and must still exist then.
    QTimer::singleShot(0, [this, &dialog, ok, action] {
      shownModal_ = dialog.IsModal();
      if (action) action(dialog);
      static_cast<QAbstractButton*>((ok ? dialog.BitBtnOk : dialog.BitBtnCancel).Widget())->click();
    });
  }

  // Starts false and is set when a queued reply runs, so expecting true proves both that the reply
  // ran and that the dialog was modal. It is not reset between two replies of one test.
  bool shownModal_ = false;
  // These initialisers run before the constructor's body, so the copies hold the seams as they
  // were before this fixture replaced them.
  TCommandSeams servicesBefore_ = CommandSeams();
  TPressCommands pressBefore_ = PressCommands();
};

TEST_F(SelectMenuTest, ItemsFollowTheSelectionAndTheLayer) {
  EXPECT_EQ(Enabled(), "") << "no document";
  TMDIChild* child = Open(kLayerKind32);
  CMangaEngine& doc = *child->Engine;
  EXPECT_EQ(Enabled(), "all");
  // One opaque pixel is enough to make the layer count as having content, which brings in the two
  // convert items and the transform.
  doc.GetCurrentLayer()->pixels32.SetPixel(3, 3, 0xFF000000u);
  EXPECT_EQ(Enabled(), "all convert add transform");
  doc.GetCurrentLayer()->prop.visible = false;
  EXPECT_EQ(Enabled(), "all convert add") << "a hidden layer is not transformed";
  doc.GetCurrentLayer()->prop.visible = true;
  Box(doc.GetSelection()->mask, 2, 2, 5, 5);
  // Box leaves the shape state alone, so it is set by hand; of the three states tried here,
  // kSelectShape is the one that offers the rect item.
  doc.GetSelection()->shapeState = kSelectShape;
  EXPECT_EQ(Enabled(), "all clear inverse extend shrink gauss rect convert add transform border");
  for (std::uint8_t shape : {kSelectRect, kSelectAll}) {
    doc.GetSelection()->shapeState = shape;
    EXPECT_EQ(Enabled(), "all clear inverse extend shrink gauss convert add transform border");
  }
  // A vector layer has no pixels to select, transform or border.
  int index = 0;
  // The new vector layer becomes the current one. The mask is still filled, so the items that work
  // on the mask itself stay enabled while those that need layer pixels go.
  ASSERT_NE(doc.AddLayerVector(index), nullptr);
  EXPECT_EQ(Enabled(), "all clear inverse extend shrink gauss");
}

TEST_F(SelectMenuTest, APendingTransformOffersOnlyItsApplication) {
  TMDIChild* child = Open(kLayerKind32);
  // The transform needs a layer with content, so one pixel is set before it is started.
  child->Engine->GetCurrentLayer()->pixels32.SetPixel(3, 3, 0xFF000000u);
  form_->SelectTransformItemClick();
  ASSERT_TRUE(child->View.transformActive);
  EXPECT_TRUE(child->PanelTransform.GetVisible());
  // Nothing has been changed yet, so there is nothing to apply and OK starts disabled.
  EXPECT_FALSE(child->BitBtnOk.GetEnabled());
  EXPECT_EQ(Enabled(), "transform");
  // The item's caption tells the state: message 162 while a transform is pending, 161 again once
  // it is gone and the menu has been reopened.
  EXPECT_EQ(form_->SelectTransformItem.GetCaption(), GetUiMessage(162));
  // The selection commands' shortcuts do nothing meanwhile.
  form_->RunSelectCommand(TSelectCommand::kAll);
  // RunSelectCommand goes past the menu's enabled states, so the command itself has to refuse. The
  // zero also shows that starting the transform records no undo step.
  EXPECT_EQ(child->Undo.GetCount(), 0);
  // Unchanged, the second click drops it without asking.
  form_->SelectTransformItemClick();
  EXPECT_FALSE(child->View.transformActive);
  EXPECT_TRUE(ui_.messageBoxes.empty());
  form_->SelectItemClick();
  EXPECT_EQ(form_->SelectTransformItem.GetCaption(), GetUiMessage(161));
}

TEST_F(SelectMenuTest, AChangedTransformAsksAndCancelKeepsItPending) {
  TMDIChild* child = Open(kLayerKind32);
  child->Engine->GetCurrentLayer()->pixels32.SetPixel(3, 3, 0xFF000000u);
  EXPECT_TRUE(form_->ConfirmPendingTransform()) << "nothing pending";
  // The order of the rows matters little for the result but saves work: the two answers that keep
  // the transform leave it pending for the next row, and No, which drops it, comes last.
  const struct {
    std::uint8_t answer;
    bool result;
    bool stillPending;
  } rows[] = {{platform::msgbox::kAnswerCancel, false, true},
              {platform::msgbox::kAnswerNone, false, true},
              {platform::msgbox::kAnswerNo, true, false}};
  for (const auto& row : rows) {
    if (!child->View.transformActive) form_->BeginSelectionTransform();
    // A changed angle is what makes the confirmation ask; an untouched transform is dropped
    // without a message box, as the test above shows.
    child->View.SetTransformAngle(0.5);
    // Cleared for each row so that the size of 1 below counts this row's question alone.
    ui_.messageBoxes.clear();
    ui_.QueueAnswer(row.answer);
    EXPECT_EQ(form_->ConfirmPendingTransform(), row.result) << int(row.answer);
    ASSERT_EQ(ui_.messageBoxes.size(), 1u);
    EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(163));
    EXPECT_EQ(child->View.transformActive, row.stillPending) << int(row.answer);
  }
  // The toolbar and the tool windows ask through the seam.
  form_->BeginSelectionTransform();
  child->View.SetTransformAngle(0.5);
  ui_.QueueAnswer(platform::msgbox::kAnswerCancel);
  ASSERT_TRUE(form_->MainSeams.confirmPendingTransform);
  EXPECT_FALSE(form_->MainSeams.confirmPendingTransform());
}

TEST_F(SelectMenuTest, DisplayTogglesNeverHideTheSelection) {
  // Read with the last check of this test, 1 is the ants alone, 2 the colour alone and 3 both.
  // Switching off the one display that is on turns the other on instead: the ants item takes 1 to
  // 2, the colour item takes 2 to 1. From 3, either item just removes its own display.
  const struct {
    std::uint8_t before, afterAnts, afterColor;
  } rows[] = {{1, 2, 3}, {2, 3, 1}, {3, 2, 1}};
  for (const auto& row : rows) {
    form_->MangaSystem.view.selectDisplay = row.before;
    form_->SelectAntsItemClick();
    EXPECT_EQ(form_->MangaSystem.view.selectDisplay, row.afterAnts) << int(row.before);
    form_->MangaSystem.view.selectDisplay = row.before;
    form_->SelectColorItemClick();
    EXPECT_EQ(form_->MangaSystem.view.selectDisplay, row.afterColor) << int(row.before);
  }
  form_->MangaSystem.view.selectDisplay = 1;
  // Two clicks on the same item do not lead back to the start: 1 goes to 2, since the ants were
  // alone, and 2 goes to 3, since the ants join the colour.
  form_->SelectAntsItemClick();
  form_->SelectAntsItemClick();
  EXPECT_EQ(form_->MangaSystem.view.selectDisplay, 3);
  form_->SelectItemClick();
  EXPECT_TRUE(form_->SelectAntsItem.GetChecked() && form_->SelectColorItem.GetChecked());
}

TEST_F(SelectMenuTest, CommandsRunOnTheActiveDocument) {
  TMDIChild* child = Open(kLayerKind32);
  CMangaEngine& doc = *child->Engine;
  // Called through the item's OnClick rather than a form method, so the wiring done by the fixture
  // is tested along with the command.
  form_->SelectAllItem.OnClick();
  EXPECT_EQ(doc.GetSelection()->shapeState, kSelectAll);
  form_->SelectClearItem.OnClick();
  // Looks for tiles instead of zero pixels: a cleared mask must hold no tile at all.
  EXPECT_FALSE(doc.GetSelection()->mask.HasAnyTile());
  doc.GetCurrentLayer()->pixels32.SetPixel(7, 8, 0xFF000000u);
  form_->SelectConvertItem.OnClick();
  EXPECT_EQ(doc.GetSelection()->mask.GetPixel(7, 8), 255);
  EXPECT_EQ(doc.GetSelection()->mask.GetPixel(8, 8), 0);
  // One step each for select all, clear and convert; the direct pixel write in between records
  // none.
  EXPECT_EQ(child->Undo.GetCount(), 3);
}

TEST_F(SelectMenuTest, AmountDialogExtendsByItsValueAndCancelChangesNothing) {
  TMDIChild* child = Open(kLayerKind32);
  CMangaEngine& doc = *child->Engine;
  // The resolution feeds the dialog's label: one pixel at 600 dpi is 25.4 / 600 = 0.042 mm, shown
  // as 0.04.
  doc.SetDpi(600);
  Box(doc.GetSelection()->mask, 20, 20, 4, 4);
  TFormSelectExtend& dialog = *form_->FormSelectExtend;
  Answer<TFormSelectExtend>(dialog, false);
  form_->SelectExtendItem.OnClick();
  EXPECT_TRUE(shownModal_);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_EQ(dialog.GetCaption(), GetUiMessage(92));
  EXPECT_EQ(dialog.LabelMm.GetCaption(), "( 0.04 mm )");

  Answer<TFormSelectExtend>(dialog, true, [](TFormSelectExtend& d) { d.UpDownPixel.SetPosition(2); });
  form_->SelectExtendItem.OnClick();
  EXPECT_EQ(child->Undo.GetCount(), 1);
  // The box covers columns 20 to 23, so extending by 2 reaches column 18 and stops short of 17.
  // Row 21 lies within the box's own rows, which keeps rounded corners out of the check.
  EXPECT_EQ(doc.GetSelection()->mask.GetPixel(18, 21), 255);
  EXPECT_EQ(doc.GetSelection()->mask.GetPixel(17, 21), 0);
  Answer<TFormSelectExtend>(dialog, false);
  // Extend and shrink share one dialog and differ in its caption. The amount of 2 from the last OK
  // is still there: 2 x 25.4 / 600 = 0.085 mm, shown as 0.08.
  form_->SelectShrinkItem.OnClick();
  EXPECT_EQ(dialog.GetCaption(), GetUiMessage(93));
  EXPECT_EQ(dialog.LabelMm.GetCaption(), "( 0.08 mm )") << "the amount is kept between uses";
}

TEST_F(SelectMenuTest, BorderDialogDrawsInTheForegroundColourWhereChosen) {
  TMDIChild* child = Open(kLayerKind32);
  CMangaEngine& doc = *child->Engine;
  Box(doc.GetSelection()->mask, 20, 20, 10, 10);
  TFormSelectBorder& dialog = *form_->FormSelectBorder;
  EXPECT_EQ(dialog.ComboBox.GetItemIndex(), 0);
  EXPECT_EQ(dialog.ComboBox.Items().Count(), 3);
  Answer<TFormSelectBorder>(dialog, true, [](TFormSelectBorder& d) {
    d.ComboBox.SetItemIndex(1);  // outside
    d.UpDownPixel.SetPosition(2);
  });
  form_->SelectBorderItem.OnClick();
  EXPECT_TRUE(shownModal_);
  EXPECT_EQ(dialog.GetCaption(), GetUiMessage(95));
  const CImageTile32& pixels = doc.GetCurrentLayer()->pixels32;
  // The box covers columns 20 to 29, so an outside border of width 2 takes columns 18 and 19 on
  // this side. The shift by 24 leaves the alpha byte, which is 0 where nothing was drawn.
  EXPECT_NE(pixels.GetPixel(19, 25) >> 24, 0u) << "just outside";
  EXPECT_EQ(pixels.GetPixel(20, 25) >> 24, 0u) << "the inside stays";
  EXPECT_EQ(pixels.GetPixel(15, 25) >> 24, 0u) << "beyond the width";
  EXPECT_EQ(child->Undo.GetCount(), 1);
}

// The label is pixels x 25.4 / dpi with two decimals: 10 at 600 dpi is 0.423 and 100 at 350 dpi is
// 7.257, rounded to 7.26.
TEST(SelectDialogs, MillimetreLabel) {
  EXPECT_EQ(MillimetreText(10, 600), "( 0.42 mm )");
  EXPECT_EQ(MillimetreText(1, 600), "( 0.04 mm )");
  EXPECT_EQ(MillimetreText(100, 350), "( 7.26 mm )");
}

TEST_F(SelectMenuTest, DisplaySettingsClampTheOpacitiesAndCancelKeepsThem) {
  TViewSettings& view = form_->MangaSystem.view;
  view.selectColorAlpha = 96;
  view.quickMaskAlpha = 100;
  view.selectColorValue = 0xFF0000FFu;
  TFormSelectMode& dialog = *form_->FormSelectMode;
  // The dialog works on its own copies: the position and colour set here must not reach the view
  // settings when Cancel follows.
  Answer<TFormSelectMode>(dialog, false, [](TFormSelectMode& d) {
    d.TrackAlpha.SetPosition(3);
    d.Color = 0xFF123456u;
  });
  form_->SelectSettingItemClick();
  EXPECT_TRUE(shownModal_);
  EXPECT_EQ(view.selectColorAlpha, 96);
  EXPECT_EQ(view.selectColorValue, 0xFF0000FFu);

  Answer<TFormSelectMode>(dialog, true, [](TFormSelectMode& d) {
    // The dialog is filled from the settings at each opening, so it shows 96 again and not the 3
    // left by the cancelled use.
    EXPECT_EQ(d.TrackAlpha.GetPosition(), 96);
    EXPECT_EQ(d.TrackAlpha2.GetPosition(), 100);
    EXPECT_EQ(d.LabelAlpha2.GetCaption(), "100");
    d.TrackAlpha.SetPosition(0);
    d.TrackAlpha2.SetPosition(255);
    d.Color2 = 0xFF00FF00u;
  });
  form_->SelectSettingItemClick();
  // Positions 0 and 255 are stored as 16 and 240, the two ends of the range the opacities are held
  // to.
  EXPECT_EQ(view.selectColorAlpha, 16);
  EXPECT_EQ(view.quickMaskAlpha, 240);
  EXPECT_EQ(view.quickMaskColor, 0xFF00FF00u);
}

TEST_F(SelectMenuTest, ColourRangePreviewMapsThePointerOntoTheMask) {
  TMDIChild* child = form_->CreateChildWindow("wide");
  ASSERT_TRUE(child->Engine->Create(960, 480, kLayerKind32));
  form_->FitZoomOnOpen(*child);
  Activate(child);
  TFormSelectRange& range = *form_->FormSelectRange;
  EXPECT_FALSE(range.GetVisible());
  form_->RefreshAllWindows(kRefreshRange);
  EXPECT_TRUE(range.GetVisible()) << "the colour-range refresh shows it";
  // The page keeps its proportions in a 240 x 240 area: 960 x 0.25 fills the width, 480 x 0.25 =
  // 120 leaves 120 rows over, and half of them, 60, is the offset above the preview.
  EXPECT_EQ(range.Preview.GetWidth(), 240);
  EXPECT_EQ(range.Preview.GetHeight(), 120);
  EXPECT_EQ(range.PreviewX, 0);
  EXPECT_EQ(range.PreviewY, 60);
  EXPECT_DOUBLE_EQ(range.ScaleX, 0.25);
  int mx = 0, my = 0;
  // Window points carry a margin of 8 besides the preview's offset: x is (108 - 8 - 0) / 0.25 =
  // 400 and y is (128 - 8 - 60) / 0.25 = 240.
  range.MaskPoint(108, 128, mx, my);
  EXPECT_EQ(mx, 400);
  EXPECT_EQ(my, 240);
  // CursorSlot takes no position and goes by the last mouse move, so the pointer is placed first.
  range.FormMouseMove(108, 128);
  EXPECT_EQ(range.CursorSlot(false, false), 21);
  EXPECT_EQ(range.CursorSlot(true, false), 22);
  EXPECT_EQ(range.CursorSlot(false, true), 23);
  EXPECT_EQ(range.CursorSlot(true, true), 23) << "Ctrl wins";
  // 250 - 8 = 242 lies beyond the preview's width of 240, so the slot is 0 even with a key flag
  // set.
  range.FormMouseMove(250, 128);
  EXPECT_EQ(range.CursorSlot(true, false), 0) << "outside the preview";
  range.Close();
}

TEST_F(SelectMenuTest, ColourRangePickAndOkSelectTheColour) {
  TMDIChild* child = Open(kLayerKind32);  // 64 x 48: preview 240 x 180 at (0, 30)
  CMangaEngine& doc = *child->Engine;
  for (int y = 5; y < 20; ++y) {
    for (int x = 5; x < 20; ++x) doc.GetCurrentLayer()->pixels32.SetPixel(x, y, 0xFFFF0000u);
  }
  doc.GetCurrentLayer()->RefreshAll();
  TFormSelectRange& range = *form_->FormSelectRange;
  form_->RefreshAllWindows(kRefreshRange);
  // The scale is 240 / 64 = 3.75, so 45 pixels into the preview is mask pixel 45 / 3.75 = 12,
  // inside the painted square of 5 to 19.
  range.FormMouseDown(8 + 45, 8 + 30 + 45);  // mask (12, 12)
  // The pick goes into the document's separate rangeMask; the selection is written when OK is
  // pressed.
  EXPECT_NE(doc.rangeMask.GetPixel(12, 12), 0);
  EXPECT_EQ(doc.rangeMask.GetPixel(30, 30), 0);
  EXPECT_FALSE(doc.GetSelection()->mask.HasAnyTile()) << "picking changes no selection";
  static_cast<QAbstractButton*>(range.BitBtnCancel.Widget())->click();
  EXPECT_FALSE(range.GetVisible());
  EXPECT_EQ(child->Undo.GetCount(), 0);
  form_->RefreshAllWindows(kRefreshRange);
  // No new pick is made after the window is shown again: OK turns the range picked before the
  // Cancel into the selection.
  static_cast<QAbstractButton*>(range.BitBtnOk.Widget())->click();
  EXPECT_FALSE(range.GetVisible());
  EXPECT_EQ(doc.GetSelection()->mask.GetPixel(12, 12), 255);
  EXPECT_EQ(doc.GetSelection()->mask.GetPixel(30, 30), 0);
  EXPECT_EQ(child->Undo.GetCount(), 1);
}

TEST_F(SelectMenuTest, EditFillAndClearWorkInsideTheSelection) {
  TMDIChild* child = Open(kLayerKind32);
  CMangaEngine& doc = *child->Engine;
  Box(doc.GetSelection()->mask, 10, 10, 5, 5);
  form_->EditFillItem.OnClick();
  // A reference to the layer's live pixels, so the checks after the clear see its effect without
  // fetching them again.
  const CImageTile32& pixels = doc.GetCurrentLayer()->pixels32;
  EXPECT_EQ(pixels.GetPixel(12, 12), 0xFF000000u) << "the foreground colour";
  EXPECT_EQ(pixels.GetPixel(20, 12), 0u);
  EXPECT_EQ(child->Undo.GetCount(), 1);
  clock_.Advance(1000);
  form_->EditClearItem.OnClick();
  EXPECT_EQ(pixels.GetPixel(12, 12) >> 24, 0u);
  EXPECT_EQ(child->Undo.GetCount(), 2);
}

}  // namespace
}  // namespace tesk
