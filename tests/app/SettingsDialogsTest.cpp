// The grid settings and Tab-key window set dialogs with their commands, and
// the number readers they share.
#include "tests/app/MainWindowFixture.h"

#include "app/SettingsText.h"
#include "app/TFormGridSet.h"
#include "app/TFormNavi.h"
#include "app/TFormTab.h"
#include "app/TFormToolbar.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <string>

namespace tesk {
namespace {

// Checks the number readers and the centimetre text on their own, then the two dialogs that store
// the grid settings and the set of windows the Tab key hides. The dialog tests change the form's
// live settings, queue a reply with Answer, click the menu item that opens the dialog and read the
// settings back. The grid dialog's fill and apply functions are also called directly, without
// showing the window, to cover clamping and unreadable input row by row.
TEST(SettingsText, WholeNumbersAsTheDialogsReadThem) {
  // Leading spaces, a sign and the hexadecimal prefixes $, 0x and X are accepted, so "$100" is 256
  // and "X1f" is 31. A trailing space, a leading tab, a fraction or an exponent makes the whole
  // text fail, and 2147483648, one past the largest value, fails instead of wrapping.
  const struct {
    const char* text;
    bool number;
    std::int32_t value;
  } rows[] = {
      {"300", true, 300},          {"  12", true, 12},      {"+7", true, 7},           {"-5", true, -5},
      {"$100", true, 256},         {"0x100", true, 256},    {"X1f", true, 31},         {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX}, {"2147483648", false, 0}, {"", false, 0},      {"12 ", false, 0},
      {"12.5", false, 0},          {"abc", false, 0},       {"-", false, 0},           {"$", false, 0},
      {"0x", false, 0},            {"1e3", false, 0},       {"\t5", false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    // 4711 appears nowhere in the table, so a reader that writes to its output and then fails is
    // noticed.
    std::int32_t value = 4711;
    EXPECT_EQ(TryTextToInt(row.text, value), row.number);
    EXPECT_EQ(value, row.number ? row.value : 4711) << "a failure leaves the value alone";
  }
}

TEST(SettingsText, RealsTakeAPointInEveryLocale) {
  // Unlike the whole numbers, reals may have spaces on both sides. A comma is refused, as are the
  // words inf and nan, and 1e400 fails because it is too large for a double.
  const struct {
    const char* text;
    bool number;
    double value;
  } rows[] = {{"1.5", true, 1.5}, {" 0.05 ", true, 0.05}, {"250", true, 250.0}, {"1,5", false, 0.0},
              {"", false, 0.0},   {"inf", false, 0.0},    {"nan", false, 0.0},  {"1e400", false, 0.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    double value = -1.0;
    EXPECT_EQ(TryTextToReal(row.text, value), row.number);
    EXPECT_EQ(value, row.number ? row.value : -1.0);
  }
}

TEST(GridCmText, TwoDecimalsUnlessTheyLoseTheValue) {
  EXPECT_EQ(GridCmText(1.0), "1.00");
  EXPECT_EQ(GridCmText(2.5), "2.50");
  // 0.1 has no exact binary form, yet "0.10" reads back as the same double, so two decimals are
  // enough.
  EXPECT_EQ(GridCmText(0.1), "0.10");
  // Shown as "0.13", OK without an edit would store 0.13.
  EXPECT_EQ(GridCmText(0.125), "0.125");
}

// Creates the form's windows and hands out the grid dialog and the live grid settings. A write
// through Setting() changes what the next opening of the dialog shows and what an OK starts from.
class SettingsDialogsTest : public testing::MainWindowFixture {
protected:
  SettingsDialogsTest() { form_->Windows().CreateWindows(); }

  TFormGridSet& Grid() { return *form_->FormGridSet; }
  TGridSetting& Setting() { return form_->MangaSystem.grid; }

  // Once the modal dialog shows: the action, then OK, Cancel or its close.
  enum class TEnd { kOk, kCancel, kClose };
  template <class Form>
  void Answer(Form& dialog, TEnd end, std::function<void()> action = {}) {
    // The menu click blocks until the dialog has closed, so the reply has to be queued before it;
    // the timer then fires in the dialog's event loop. End and action are copied, the dialog is
    // held by reference.
    QTimer::singleShot(0, [this, &dialog, end, action] {
      shownModal_ = dialog.IsModal();
      if (action) action();
      if (end == TEnd::kClose) {
        // Ends the dialog without either button, the way the window's own close does.
        dialog.Close();
      } else {
        static_cast<QAbstractButton*>((end == TEnd::kOk ? dialog.BitBtnOk : dialog.BitBtnCancel).Widget())->click();
      }
    });
  }

  // Imitates a press on a tab. setCurrentIndex does not emit tabBarClicked, and it reports no
  // change when the tab is already the current one, so the signal is sent by hand to make the
  // press known in that case too.
  void PickTab(int index) {
    auto* tabs = static_cast<QTabWidget*>(Grid().PageControl.Widget());
    Q_EMIT tabs->tabBarClicked(index);
    tabs->setCurrentIndex(index);
  }

  bool shownModal_ = false;
};

TEST_F(SettingsDialogsTest, GridDialogShowsTheSettings) {
  ASSERT_TRUE(form_->FormGridSet);
  Setting().pixelX = 37;
  Setting().pixelY = 1000;
  Setting().cmX = 2.5;
  Setting().cmY = 0.125;
  Setting().zoomEmphasis = 16;
  // Unit 2 is valid but has no page, so none is active; 7 is no known unit and falls back to the
  // pixel page.
  const struct {
    std::uint8_t unit;
    TTabSheet* page;
  } rows[] = {{0, &Grid().TabSheetPixel}, {1, &Grid().TabSheetCm}, {2, nullptr}, {7, &Grid().TabSheetPixel}};
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.unit));
    Setting().unit = row.unit;
    FillGridDialog(Grid(), Setting());
    EXPECT_EQ(Grid().GetActivePage(), row.page);
    // The edits of both pages are filled whatever the unit is, so switching pages in the dialog
    // shows the stored pair.
    EXPECT_EQ(Grid().EditWidthPixel.GetText(), "37");
    EXPECT_EQ(Grid().EditHeightPixel.GetText(), "1000");
    EXPECT_EQ(Grid().EditWidthCm.GetText(), "2.50");
    EXPECT_EQ(Grid().EditHeightCm.GetText(), "0.125");
    EXPECT_EQ(Grid().EditZoom.GetText(), "16");
  }
}

TEST_F(SettingsDialogsTest, GridDialogAppliesThePageShown) {
  // Each row starts from 100 x 100 pixels, 1.0 x 1.0 cm, the unit cm and interval 8.
  const struct {
    const char* what;
    int page;  // 0 pixel, 1 cm, -1 none chosen
    const char *px, *py, *cx, *cy, *zoom;
    std::uint8_t unit;
    int pixelX, pixelY;
    double cmX, cmY;
    int interval;
  } rows[] = {
      {"pixels clamped", 0, "3", "2000", "1.00", "1.00", "8", 0, 5, 1000, 1.0, 1.0, 8},
      {"cm clamped", 1, "100", "100", "0.05", "250", "8", 1, 100, 100, 0.1, 100.0, 8},
      {"a fraction in a pixel edit", 0, "1.5", "20", "1.00", "1.00", "12", 1, 100, 100, 1.0, 1.0, 12},
      {"an empty pixel edit", 0, "20", "", "1.00", "1.00", "8", 1, 100, 100, 1.0, 1.0, 8},
      {"cm edited, pixel page shown", 0, "20", "30", "4.00", "5.00", "8", 0, 20, 30, 1.0, 1.0, 8},
      {"letters in a cm edit", 1, "20", "30", "2.0", "x", "8", 1, 100, 100, 1.0, 1.0, 8},
      {"no page chosen", -1, "20", "30", "2.0", "3.0", "64", 2, 100, 100, 1.0, 1.0, 64},
      {"interval beyond its range", 0, "20", "30", "1.00", "1.00", "999", 0, 20, 30, 1.0, 1.0, 256},
      {"interval not a number", 0, "20", "30", "1.00", "1.00", "zz", 0, 20, 30, 1.0, 1.0, 8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Setting() = TGridSetting{};
    // Starting from cm makes a refused pixel page visible, since the unit then stays 1. The row
    // without a page starts from the unit that has none.
    Setting().unit = row.page < 0 ? TGridSetting::kUnitInch : TGridSetting::kUnitCm;
    // Filling comes first because it sets the active page and all the edits; the row's page and
    // texts then replace them.
    FillGridDialog(Grid(), Setting());
    if (row.page >= 0) Grid().SetActivePage(row.page == 0 ? &Grid().TabSheetPixel : &Grid().TabSheetCm);
    Grid().EditWidthPixel.SetText(row.px);
    Grid().EditHeightPixel.SetText(row.py);
    Grid().EditWidthCm.SetText(row.cx);
    Grid().EditHeightCm.SetText(row.cy);
    Grid().EditZoom.SetText(row.zoom);
    ApplyGridDialog(Grid(), Setting());
    EXPECT_EQ(Setting().unit, row.unit);
    EXPECT_EQ(Setting().pixelX, row.pixelX);
    EXPECT_EQ(Setting().pixelY, row.pixelY);
    EXPECT_EQ(Setting().cmX, row.cmX);
    EXPECT_EQ(Setting().cmY, row.cmY);
    EXPECT_EQ(Setting().zoomEmphasis, row.interval);
  }
}

TEST_F(SettingsDialogsTest, GridCommandAppliesOnOkOnly) {
  Open();
  // A reset and Cancel: nothing changes.
  Setting().SetPixel(40, 50);
  // The reset changes the dialog's edits, not the settings, so Cancel leaves 40 x 50 in place.
  Answer(Grid(), TEnd::kCancel, [this] { Grid().ButtonResetPixelClick(); });
  form_->ViewGridSetItem.Click();
  EXPECT_TRUE(shownModal_);
  EXPECT_EQ(Setting().pixelX, 40);
  EXPECT_EQ(Setting().pixelY, 50);
  // The close of the window counts as Cancel.
  Answer(Grid(), TEnd::kClose, [this] { Grid().EditWidthPixel.SetText("77"); });
  form_->ViewGridSetItem.Click();
  EXPECT_EQ(Setting().pixelX, 40);
  // The cm page picked by its tab, a reset and OK: 1.0 x 1.0 cm in use.
  Answer(Grid(), TEnd::kOk, [this] {
    PickTab(1);
    Grid().ButtonResetCmClick();
  });
  form_->ViewGridSetItem.Click();
  EXPECT_EQ(Setting().unit, TGridSetting::kUnitCm);
  EXPECT_EQ(Setting().cmX, 1.0);
  EXPECT_EQ(Setting().pixelX, 40) << "the other page's pair stays";
  // Typed on the pixel page: the next opening shows what is stored.
  Answer(Grid(), TEnd::kOk, [this] {
    PickTab(0);
    Grid().EditWidthPixel.SetText("12");
    Grid().EditHeightPixel.SetText("14");
  });
  form_->ViewGridSetItem.Click();
  EXPECT_EQ(Setting().unit, TGridSetting::kUnitPixel);
  EXPECT_EQ(Setting().pixelX, 12);
  EXPECT_EQ(Setting().pixelY, 14);
  // This opening serves to refill the edits from the settings; their texts are read after the
  // dialog has closed.
  Answer(Grid(), TEnd::kCancel);
  form_->ViewGridSetItem.Click();
  EXPECT_EQ(Grid().EditWidthCm.GetText(), "1.00");
  EXPECT_EQ(Grid().GetActivePage(), &Grid().TabSheetPixel);
}

TEST_F(SettingsDialogsTest, AStoredUnitWithoutAPageOpensWithNoneChosen) {
  Setting().unit = TGridSetting::kUnitInch;
  Setting().SetPixel(30, 30);
  // Set once more after SetPixel, so that the dialog opens with the unit that has no page whatever
  // that call did to it.
  Setting().unit = TGridSetting::kUnitInch;
  // With no page chosen, OK has no pair to store and keeps the unit and pixels, but the interval
  // belongs to neither page and is still taken.
  Answer(Grid(), TEnd::kOk, [this] { Grid().EditZoom.SetText("32"); });
  form_->ViewGridSetItem.Click();
  EXPECT_EQ(Setting().unit, TGridSetting::kUnitInch) << "the unit stays";
  EXPECT_EQ(Setting().pixelX, 30);
  EXPECT_EQ(Setting().zoomEmphasis, 32) << "the interval is taken";
  // The user presses the tab already drawn: that page is chosen.
  Answer(Grid(), TEnd::kOk, [this] { PickTab(0); });
  form_->ViewGridSetItem.Click();
  EXPECT_EQ(Setting().unit, TGridSetting::kUnitPixel);
}

TEST_F(SettingsDialogsTest, TheItemsSitInTheirMenus) {
  // Each item must sit directly after the named neighbour in its menu, so inserting another item
  // between the two breaks this test.
  const struct {
    TMenuItem* menu;
    TMenuItem* before;
    TMenuItem* item;
  } rows[] = {{&form_->ViewItem, &form_->ViewPixelGridItem, &form_->ViewGridSetItem},
              {&form_->WindowItem, &form_->WindowTabItem, &form_->WindowTabSettingItem},
              {&form_->FileItem, &form_->FileLine5, &form_->FileEnvItem}};
  for (const auto& row : rows) {
    EXPECT_EQ(row.item->GetParent(), row.menu);
    EXPECT_EQ(row.menu->IndexOf(row.item), row.menu->IndexOf(row.before) + 1);
  }
}

TEST_F(SettingsDialogsTest, TabSetRoundTripsAndCancelKeepsTheFlags) {
  ASSERT_TRUE(form_->FormTab);
  // The boxes come in the same order as the flags of TabWindows, which lets the test compare them
  // by index.
  const std::array<TCheckBox*, 10> boxes = form_->FormTab->CheckBoxes();
  const std::array<bool, 10> stored{true, false, true, true, false, false, true, false, true, false};
  form_->TabWindows = stored;
  // The second pass proves that the boxes are refilled at each opening: the first leaves them all
  // inverted, yet they must show the stored flags again.
  for (TEnd end : {TEnd::kCancel, TEnd::kClose}) {
    // Capturing by reference works here because the reply runs inside the Click below, while the
    // locals are still alive.
    Answer(*form_->FormTab, end, [&] {
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->GetChecked(), stored[i]) << i;
        boxes[i]->SetChecked(!stored[i]);
      }
    });
    form_->WindowTabSettingItem.Click();
    EXPECT_TRUE(shownModal_);
    EXPECT_EQ(form_->TabWindows, stored);
  }
  Answer(*form_->FormTab, TEnd::kOk, [&] {
    // Sets boxes 0, 3, 6 and 9 and clears the rest, a pattern that differs from the stored one.
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetChecked(i % 3 == 0);
  });
  form_->WindowTabSettingItem.Click();
  for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(form_->TabWindows[i], i % 3 == 0) << i;
}

TEST_F(SettingsDialogsTest, TheTabSetDecidesWhatTheTabKeyHides) {
  ASSERT_TRUE(form_->FormNavi && form_->FormToolbar);
  form_->FormNavi->SetVisible(true);
  form_->FormToolbar->SetVisible(true);
  // Everything but the toolbar.
  Answer(*form_->FormTab, TEnd::kOk, [this] {
    // The loop checks the toolbar's box as well, so it has to be cleared afterwards.
    for (TCheckBox* box : form_->FormTab->CheckBoxes()) box->SetChecked(true);
    form_->FormTab->CheckBoxToolbar.SetChecked(false);
  });
  form_->WindowTabSettingItem.Click();
  clock_.Advance(1000);
  form_->ToggleToolWindows();
  EXPECT_FALSE(form_->ToolWindowsShown);
  EXPECT_FALSE(form_->FormNavi->GetVisible());
  EXPECT_TRUE(form_->FormToolbar->GetVisible()) << "its box was cleared";
  // The Window menu's opening handler updates the item's state, so it runs before each look at it.
  form_->WindowItemClick();
  EXPECT_FALSE(form_->WindowTabSettingItem.GetEnabled()) << "not while windows are hidden";
  clock_.Advance(1000);
  form_->ToggleToolWindows();
  EXPECT_TRUE(form_->FormNavi->GetVisible());
  form_->WindowItemClick();
  EXPECT_TRUE(form_->WindowTabSettingItem.GetEnabled());
}

}  // namespace
}  // namespace tesk
