// The preferences dialog and its command on a real main window: the folder
// check, the shortcut page, Cancel giving back the shortcut table exactly,
// and OK applying every page to the settings and the windows showing them.
#include "settings/Preferences.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/FileUtil.h"
#include "program/InstallLibrary.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "settings/ShortcutKeys.h"
#include "settings/ShortcutTable.h"
#include "settings/TFormEnv.h"
#include "tests/settings/SettingsFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Positions in the action list, which are at the same time indices into the vkey and shift arrays
// of the shortcut table.
constexpr int kBrushAction = 0, kEraseAction = 1, kZoomInAction = 41;
// Position 0 is "None" and the letters start at 1, so "E" is at 5. These are list positions, not
// key codes: picking kPosA stores 'A' in the table.
constexpr int kPosA = 1, kPosB = 2, kPosRight = 27;  // positions in the key list

// The dialog holds its texts in Shift_JIS, so a Japanese text written here in UTF-8 has to be
// converted before it is set or compared.
std::string EnvText(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Runs a real main window with its own dialog. Tests either work on the dialog directly, without
// opening it, or go through Run, which opens it from the menu and leaves it by OK or Cancel.
class PreferencesTest : public testing::SettingsWindowTest {
protected:
  PreferencesTest() {
    // The shortcut table is global and outlives the window, so it is set back before the window is
    // made; otherwise the edits of an earlier test would show in its captions and pages.
    ResetShortcuts();
    form_ = Start();
    form_->Windows().CreateWindows();
    form_->Show();
  }
  ~PreferencesTest() override {
    // The window goes first, so the table is set back only when nothing that was built on it is
    // left.
    form_.reset();
    ResetShortcuts();
  }
  void AdjustSeams(TShellSeams& seams) override {
    if (withLibrary_) InstallLibrary(seams);
  }
  // Static because the fixture's constructor already starts the window. A member set in a derived
  // class or in a test body would come too late to have the library installed.
  static inline bool withLibrary_ = false;

  // The dialog object exists as long as the main window, shown or not. It is the same one at every
  // opening, so what was typed last time is still in it until it is filled again.
  TFormEnv& Env() { return static_cast<TFormEnv&>(*form_->FormEnv); }

  // As the user picks an item: the list's choice event follows.
  static void Pick(TComboBox& box, int index) {
    // Setting the index alone does not send activated, which Qt keeps for a choice by the user. It
    // is sent by hand, after the index is set, so that a handler reads the new position.
    auto* combo = static_cast<QComboBox*>(box.Widget());
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  }

  // File > Preferences; action runs on the shown dialog, then OK or Cancel.
  void Run(bool ok, std::function<void(TFormEnv&)> action = {}) {
    // Queued before the menu click, because the click returns only when the dialog has closed. The
    // timer fires inside the dialog's own event loop, where the action can work on it as a user
    // would.
    QTimer::singleShot(0, [this, ok, action] {
      // Noted here and checked after the click, so a click that opens no dialog fails the test
      // instead of passing without having run the action.
      shownModal_ = Env().IsModal();
      if (action) action(Env());
      if (ok) {
        // Setting the result does not depend on the button, so this check stands in for it: a user
        // could not press OK while it is disabled.
        EXPECT_TRUE(Env().BitBtnOk.GetEnabled());
        Env().SetModalResult(mrOk);
      } else {
        // Cancel goes through the real button, so its handler, which has to give back the shortcut
        // table, is part of the test.
        static_cast<QAbstractButton*>(Env().BitBtnCancel.Widget())->click();
      }
    });
    form_->FileEnvItem.Click();
    EXPECT_TRUE(shownModal_);
  }

  // Makes a small page and activates its window by hand, for the tests that need a document to be
  // open.
  TMDIChild* OpenDocument() {
    TMDIChild* child = form_->CreateChildWindow("page");
    EXPECT_TRUE(child->Engine->Create(64, 48, kLayerKind32));
    form_->FitZoomOnOpen(*child);
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
    return child;
  }

  std::unique_ptr<TMainForm> form_;
  bool shownModal_ = false;
};

TEST_F(PreferencesTest, FolderCheckSetsOkStatusAndEnabledStates) {
  const std::string kBad = "a*b";
  // Inputs first, then the expected state. An empty name counts as bad, a name behind an unticked
  // box is not tested, and a bad backup name turns OK off without a message. The thumbnail name is
  // tested whenever its folder box is ticked, even with thumbnails off: then OK is off although
  // the edit is disabled.
  const struct {
    const char* what;
    bool thumb, thumbFolder;
    std::string thumbName;
    bool backup;
    std::string backupName;
    bool ok;
    const char* status;
    bool folderBox, longBox, thumbEdit, backupEdit;
  } rows[] = {
      {"all good", true, true, "_thumb_", true, "_backup_", true, "", true, true, true, true},
      {"empty thumbnail folder", true, true, "", false, "x", false, "Bad Folder Name", true, true, true, false},
      {"bad thumbnail folder", true, true, kBad, false, "x", false, "Bad Folder Name", true, true, true, false},
      {"bad folder, thumbnails off", false, true, kBad, false, "x", false, "Bad Folder Name", false, false, false,
       false},
      {"folder off: its name untested", true, false, kBad, false, "x", true, "", true, true, false, false},
      {"bad backup folder, no message", true, true, "_t_", true, "a|b", false, "", true, true, true, true},
      {"backup off: its name untested", true, true, "_t_", false, "a|b", true, "", true, true, true, false},
      {"spaces pass", true, true, "a b", true, "a b", true, "", true, true, true, true},
      {"Japanese names pass", true, true, EnvText("表紙"), true, EnvText("ポスター"), true, "", true, true, true, true},
  };
  TFormEnv& d = Env();
  for (const auto& row : rows) {
    // One dialog serves all rows, so every input is set anew in each row and nothing depends on
    // the row before.
    SCOPED_TRACE(row.what);
    d.EditFolderThumb.SetText(row.thumbName);
    d.EditFolderBackup.SetText(row.backupName);
    d.CheckBoxThumb.SetChecked(row.thumb);
    d.CheckBoxThumbFolder.SetChecked(row.thumbFolder);
    d.CheckBoxBackup.SetChecked(row.backup);
    // Called directly once all five inputs are in place, so the result belongs to the finished row
    // and not to a half-set one on the way.
    d.CheckFolderNames();
    EXPECT_EQ(d.BitBtnOk.GetEnabled(), row.ok);
    EXPECT_EQ(d.StatusBar.GetSimpleText(), row.status);
    EXPECT_EQ(d.CheckBoxThumbFolder.GetEnabled(), row.folderBox);
    EXPECT_EQ(d.ComboBoxLong.GetEnabled(), row.longBox);
    EXPECT_EQ(d.EditFolderThumb.GetEnabled(), row.thumbEdit);
    EXPECT_EQ(d.EditFolderBackup.GetEnabled(), row.backupEdit);
  }
  // Ticking the folder box on a bad name explains, and OK stays off.
  d.CheckBoxThumb.SetChecked(true);
  // Unticked first, so that the tick two lines down is a real change and the last event before the
  // status is read.
  d.CheckBoxThumbFolder.SetChecked(false);
  d.EditFolderThumb.SetText(kBad);
  d.CheckBoxThumbFolder.SetChecked(true);
  EXPECT_EQ(d.StatusBar.GetSimpleText(), EnvText("フォルダを作成し、そこに保存します"));
  EXPECT_FALSE(d.BitBtnOk.GetEnabled());
  // A shortcut change without a clash does not let the bad name through.
  Pick(d.ComboBoxAction, kBrushAction);
  // B is the brush's built-in key, so this choice clashes with nothing and the clash list has no
  // reason of its own to hold OK back.
  Pick(d.ComboBoxKey, kPosB);
  EXPECT_TRUE(d.MemoContend.Lines().Count() == 0);
  EXPECT_FALSE(d.BitBtnOk.GetEnabled());
  // Only now is the name good. The shortcut side was clean all along, so OK coming on again shows
  // that the name alone had kept it off.
  d.EditFolderThumb.SetText("ok");
  d.CheckFolderNames();
  EXPECT_TRUE(d.BitBtnOk.GetEnabled());
}

TEST_F(PreferencesTest, ShortcutPageEditsTheTableAndListsClashes) {
  TFormEnv& d = Env();
  // Fills the controls without opening the dialog, so the page can be worked on step by step and
  // checked in between.
  FillPreferences(d, *form_);
  Pick(d.ComboBoxAction, kBrushAction);
  EXPECT_EQ(d.ComboBoxKey.GetItemIndex(), kPosB);
  EXPECT_TRUE(d.CheckBoxShift.GetEnabled());
  // "None" with the Shift box ticked: no key, no flag, the tick stays.
  d.CheckBoxShift.SetChecked(true);
  // The page writes to the global table at once, not at OK. That is why Cancel needs a copy to
  // give back.
  EXPECT_TRUE(GlobalShortcuts().shift[kBrushAction]);
  // The tick that stays must not count: with no key the flag in the table is cleared, though the
  // box still shows it, now disabled.
  Pick(d.ComboBoxKey, 0);
  EXPECT_EQ(GlobalShortcuts().vkey[kBrushAction], 0);
  EXPECT_FALSE(GlobalShortcuts().shift[kBrushAction]);
  EXPECT_FALSE(d.CheckBoxShift.GetEnabled());
  EXPECT_TRUE(d.CheckBoxShift.GetChecked());
  // The eraser's E given to the brush: one line, OK off; undone, OK on.
  d.CheckBoxShift.SetChecked(false);
  Pick(d.ComboBoxKey, 5);  // "E"
  ASSERT_EQ(d.MemoContend.Lines().Count(), 1);
  // One line per key that clashes: the key, then the actions that share it. The eraser is named
  // before the brush although its index is the higher one.
  EXPECT_EQ(d.MemoContend.Lines()[0], "E / " + ActionNameJapanese(kEraseAction) + ", " + ActionNameJapanese(kBrushAction));
  EXPECT_FALSE(d.BitBtnOk.GetEnabled());
  d.CheckBoxShift.SetChecked(true);
  EXPECT_EQ(d.MemoContend.Lines().Count(), 0) << "Shift+E is another key";
  EXPECT_TRUE(d.BitBtnOk.GetEnabled());
  // The reset asks first: Cancel keeps the table, OK shows the brush on B.
  const ShortcutTable edited = GlobalShortcuts();
  // The answer has to wait in the queue before the click, since the question is asked and answered
  // within the click itself.
  ui_.QueueAnswer(platform::msgbox::kAnswerCancel);
  d.ButtonShortcutInitClick();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, EnvText("本当に初期化しますか？"));
  EXPECT_EQ(GlobalShortcuts().vkey, edited.vkey);
  // Moves the selection away from the brush, so that finding the brush selected after the reset
  // shows the reset did it.
  Pick(d.ComboBoxAction, 7);
  ui_.QueueAnswer(platform::msgbox::kAnswerOk);
  d.ButtonShortcutInitClick();
  // A newly made ShortcutTable holds the built-in keys and serves as the measure for the reset.
  EXPECT_EQ(GlobalShortcuts().vkey, ShortcutTable().vkey);
  EXPECT_EQ(d.ComboBoxAction.GetItemIndex(), kBrushAction);
  EXPECT_EQ(d.ComboBoxKey.GetItemIndex(), kPosB);
  EXPECT_TRUE(d.CheckBoxShift.GetEnabled());
  EXPECT_FALSE(d.CheckBoxShift.GetChecked());
  EXPECT_EQ(d.MemoContend.Lines().Count(), 0);
  EXPECT_TRUE(d.BitBtnOk.GetEnabled());
}

TEST_F(PreferencesTest, ShowingAnActionNeverChangesTheTable) {
  // A hand-edited file: F1 with Shift on the brush, a keyless action with Shift.
  GlobalShortcuts().vkey[kBrushAction] = 0x70;
  GlobalShortcuts().shift[kBrushAction] = true;
  GlobalShortcuts().vkey[3] = 0;
  GlobalShortcuts().shift[3] = true;
  const ShortcutTable before = GlobalShortcuts();
  TFormEnv& d = Env();
  // The box starts clear while both actions have their Shift flag set. If showing an action wrote
  // the box into the table, one of these flags would be lost.
  d.CheckBoxShift.SetChecked(false);
  FillPreferences(d, *form_);
  EXPECT_EQ(d.ComboBoxKey.GetItemIndex(), 0) << "a key outside the list shows as none";
  // Ends on the brush by way of action 3, so both odd entries are really shown, one after the
  // other, before the table is compared.
  for (int action : {3, kBrushAction}) Pick(d.ComboBoxAction, action);
  EXPECT_EQ(GlobalShortcuts().vkey, before.vkey);
  EXPECT_EQ(GlobalShortcuts().shift, before.shift);
}

TEST_F(PreferencesTest, CancelGivesBackTheTableBitForBit) {
  const std::string zoomInCaption = form_->ViewZoomInItem.GetCaption();
  // The table is prepared by setUp before the dialog opens, and edit then changes it inside. These
  // tables hold states the page itself cannot produce, such as F1 or Shift without a key, so
  // Cancel cannot rebuild them from the controls and needs the saved table.
  const struct {
    const char* what;
    int selected;
    std::function<void()> setUp;
    std::function<void(TFormEnv&)> edit;
  } rows[] = {
      {"F1 with Shift on the selected action", kBrushAction,
       [] {
         GlobalShortcuts().vkey[kBrushAction] = 0x70;
         GlobalShortcuts().shift[kBrushAction] = true;
       },
       [](TFormEnv& d) { Pick(d.ComboBoxKey, kPosA); }},
      {"a keyless action with Shift selected", 3,
       [] {
         GlobalShortcuts().vkey[3] = 0;
         GlobalShortcuts().shift[3] = true;
       },
       [](TFormEnv& d) {
         Pick(d.ComboBoxAction, kZoomInAction);
         Pick(d.ComboBoxKey, kPosA);
       }},
      {"edits, then the reset", kZoomInAction, [] { GlobalShortcuts().vkey[kZoomInAction] = 0x70; },
       [this](TFormEnv& d) {
         Pick(d.ComboBoxKey, kPosRight);
         ui_.QueueAnswer(platform::msgbox::kAnswerOk);
         d.ButtonShortcutInitClick();
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ResetShortcuts();
    row.setUp();
    // Set on the closed dialog and kept by the opening. The first and third rows rely on it: they
    // pick a key without picking an action first.
    Env().ComboBoxAction.SetItemIndex(row.selected);
    // Taken after setUp and before the opening, so it includes the odd entries the row has
    // planted.
    const ShortcutTable before = GlobalShortcuts();
    Run(false, row.edit);
    EXPECT_EQ(GlobalShortcuts().vkey, before.vkey);
    EXPECT_EQ(GlobalShortcuts().shift, before.shift);
    EXPECT_EQ(form_->ViewZoomInItem.GetCaption(), zoomInCaption) << "the captions are not rewritten";
  }
}

TEST_F(PreferencesTest, CancelChangesNoSetting) {
  // Known values that differ from those typed below, so a field that Cancel let through would
  // show.
  form_->ThumbWidth = 300;
  form_->BrushLabels[1] = "A";
  form_->LayerNames[0] = "ink";
  Run(false, [](TFormEnv& d) {
    d.ComboBoxLong.SetText("999");
    d.EditBrush[1].SetText("Pens");
    d.EditLayer[0].SetText("tone");
    d.CheckBoxText.SetChecked(true);
  });
  EXPECT_EQ(form_->ThumbWidth, 300);
  EXPECT_EQ(form_->BrushLabels[1], "A");
  EXPECT_EQ(form_->LayerNames[0], "ink");
  EXPECT_FALSE(form_->TextSave);
  // The next opening shows the stored values again.
  Run(false, [](TFormEnv& d) {
    EXPECT_EQ(d.ComboBoxLong.GetText(), "300");
    EXPECT_EQ(d.EditLayer[0].GetText(), "ink");
  });
}

TEST_F(PreferencesTest, ThumbnailSizeIsTakenWhenItIsANumber) {
  // A number is clamped to 1 to 2048, and both $100 and 0x100 are read as hexadecimal, giving 256.
  // Blanks before the number pass, blanks after it do not. A text that is no whole number leaves
  // the old size.
  const struct {
    const char* text;
    int stored;
  } rows[] = {{"300", 300}, {"0", 1},   {"-5", 1},   {"5000", 2048}, {"  12", 12}, {"$100", 256},
              {"0x100", 256}, {"abc", 77}, {"", 77}, {"12.5", 77},  {"12 ", 77}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    // No row has 77 as its number, so finding it afterwards means the old value was kept.
    form_->ThumbWidth = 77;
    // Switched off before each round, so that the tick from the round before cannot pass for the
    // one being tested.
    form_->TextSave = false;
    Run(true, [&](TFormEnv& d) {
      d.ComboBoxLong.SetText(row.text);
      d.CheckBoxText.SetChecked(true);
    });
    EXPECT_EQ(form_->ThumbWidth, row.stored);
    EXPECT_TRUE(form_->TextSave) << "the rest is applied";
    EXPECT_TRUE(ui_.messageBoxes.empty());
  }
}

TEST_F(PreferencesTest, OkAppliesEveryPage) {
  // Three stored values the page has no choice for. They are shown as the nearest thing the
  // controls can hold, and OK then stores what is shown: 60 becomes 90, 40000 becomes 100, tail
  // mode 5 becomes 0.
  form_->MangaSystem.viewRotDeg = 60;
  form_->MangaSystem.view.frameMarginX = 40000;  // beyond the arrows' range
  form_->TailMode = 5;
  Run(true, [](TFormEnv& d) {
    EXPECT_EQ(d.ComboBoxRotDeg.GetItemIndex(), 0) << "an unknown step shows as 90";
    EXPECT_EQ(d.UpDownFrameMarginX.GetPosition(), 100);
    EXPECT_EQ(d.ComboBoxTail.GetItemIndex(), 0);
    EXPECT_TRUE(d.CheckBoxLock.GetEnabled()) << "no document is open";
  });
  EXPECT_EQ(form_->MangaSystem.viewRotDeg, 90);
  EXPECT_EQ(form_->MangaSystem.view.frameMarginX, 100);
  EXPECT_EQ(form_->TailMode, 0);

  // From here on a document is open, which disables the file lock controls. In the round before,
  // without one, they were enabled.
  OpenDocument();
  form_->FileLock = false;
  form_->FileLockUser = "me";
  Run(true, [](TFormEnv& d) {
    EXPECT_FALSE(d.CheckBoxLock.GetEnabled());
    EXPECT_FALSE(d.EditLockUser.GetEnabled());
    EXPECT_FALSE(d.LabelLockUser.GetEnabled());
    d.CheckBoxThumb.SetChecked(true);
    d.CheckBoxThumbFolder.SetChecked(false);
    d.CheckBoxBackup.SetChecked(true);
    // The backup box is ticked, so this name is tested too and has to be a good one for Run to
    // find OK enabled.
    d.EditFolderBackup.SetText("old");
    Pick(d.ComboBoxTail, 1);
    // 7 and 0 lie within the arrows' range and have to arrive unchanged, unlike the 40000 above.
    d.UpDownFrameMarginX.SetPosition(7);
    d.UpDownFrameMarginY.SetPosition(0);
    Pick(d.ComboBoxFrameMarginUnit, 1);
    d.CheckBoxSkipGrid.SetChecked(true);
    d.CheckBoxNavi.SetChecked(true);
    d.CheckBoxZoomCenter.SetChecked(true);
    // The list runs against the numbers: position 0 is 90 degrees and position 3 is 15.
    Pick(d.ComboBoxRotDeg, 3);
    // The label texts cover the first and last slots, blanks at the ends and an empty text, none
    // of which OK may alter or replace.
    d.EditBrush[0].SetText(" Pens ");
    d.EditPattern[5].SetText("");
    d.EditPalette[2].SetText("Skin");
    d.EditLayer[13].SetText("last ");
    // The action has to be picked before the key, because the key is given to whichever action is
    // selected at that moment.
    Pick(d.ComboBoxAction, kZoomInAction);
    Pick(d.ComboBoxKey, kPosA);
  });
  EXPECT_TRUE(form_->ThumbSave);
  EXPECT_FALSE(form_->ThumbFolder);
  EXPECT_TRUE(form_->AutoBackup);
  EXPECT_EQ(form_->AutoBackupFolderName, "old");
  EXPECT_EQ(form_->TailMode, 1);
  EXPECT_FALSE(form_->FileLock);
  EXPECT_EQ(form_->FileLockUser, "me") << "disabled controls keep what they were filled with";
  const TViewSettings& view = form_->MangaSystem.view;
  EXPECT_EQ(view.frameMarginX, 7);
  EXPECT_EQ(view.frameMarginY, 0);
  EXPECT_EQ(view.frameMarginUnit, 1);
  EXPECT_TRUE(view.skipGrid);
  EXPECT_TRUE(form_->NaviHQ);
  EXPECT_TRUE(view.naviHQ) << "the navigator reads the view's copy";
  EXPECT_TRUE(view.zoomCenter);
  EXPECT_EQ(form_->MangaSystem.viewRotDeg, 15);
  EXPECT_EQ(form_->BrushLabels[0], " Pens ") << "untrimmed";
  EXPECT_EQ(form_->PatternLabels[5], "");
  EXPECT_EQ(form_->PaletteLabels[2], "Skin");
  EXPECT_EQ(form_->LayerNames[13], "last ");
  EXPECT_EQ(GlobalShortcuts().vkey[kZoomInAction], 'A');
  const std::string caption = form_->ViewZoomInItem.GetCaption();
  // The menu caption is rewritten at OK: after the tab comes the new key, then the second key that
  // stays beside it.
  EXPECT_NE(caption.find("\tA / Ctrl+ +"), std::string::npos) << caption;
}

// With the brush, pattern and palette windows of the program.
class PreferencesLibraryTest : public PreferencesTest {
protected:
  // Runs before the first fixture of this suite is constructed, which is when the window is
  // started. The tear-down clears the flag again, so other suites in the same process get a window
  // without the library.
  static void SetUpTestSuite() { withLibrary_ = true; }
  static void TearDownTestSuite() { withLibrary_ = false; }

  // The item texts of every group box the windows show.
  static std::vector<std::vector<std::string>> GroupBoxes() {
    std::vector<std::vector<std::string>> boxes;
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* combo = qobject_cast<QComboBox*>(widget);
      if (combo == nullptr || combo->count() < 6) continue;
      std::vector<std::string> items;
      for (int i = 0; i < 6; ++i) items.push_back(combo->itemText(i).toStdString());
      boxes.push_back(items);
    }
    return boxes;
  }
  // All six texts must match in order, so a list where only the edited label is new and another
  // slot is wrong does not count.
  static bool Shows(const std::vector<std::string>& items) {
    const auto boxes = GroupBoxes();
    return std::find(boxes.begin(), boxes.end(), items) != boxes.end();
  }
};

TEST_F(PreferencesLibraryTest, OkShowsNewLabelsInTheGroupLists) {
  const std::vector<std::string> brush{"--", "Pens", "B", "C", "D", "E"};
  const std::vector<std::string> palette{"--", "A", "Skin", "C", "D", "E"};
  const std::vector<std::string> pattern{"Tones", "A", "B", "C", "D", "E"};
  // The set must not be there beforehand, or finding it after OK would prove nothing.
  ASSERT_FALSE(Shows(brush));
  Run(true, [](TFormEnv& d) {
    // The button comes before the edits: it puts back all built-in labels, which gives the five
    // other slots of each set known texts, and after the edits it would undo them.
    d.ButtonLabelInitClick();
    d.EditBrush[1].SetText("Pens");
    d.EditPattern[0].SetText("Tones");
    d.EditPalette[2].SetText("Skin");
  });
  EXPECT_TRUE(Shows(brush)) << "the brush group box";
  EXPECT_TRUE(Shows(palette)) << "the palette's set list";
  EXPECT_TRUE(Shows(pattern)) << "the pattern group box";
}

// OK writes the stores at once, as the close would: a crash later loses
// nothing OK took. Cancel writes nothing; the windows stay as they were.
TEST_F(PreferencesLibraryTest, OkWritesEveryStoreAndCancelNone) {
  const std::string folder = SettingsFolder().Path() + "/";
  const std::string config = folder + "config.xml";
  // The file as the start left it, kept as bytes, so that even a rewrite with another layout would
  // count as a change.
  const std::string before = testing::ReadBytes(config);
  Run(false, [](TFormEnv& d) { d.ComboBoxLong.SetText("300"); });
  EXPECT_EQ(testing::ReadBytes(config), before) << "Cancel";
  EXPECT_FALSE(IsFileExists(folder + "label.xml"));

  // Without the call brackets this asks whether the two functions are set at all, since calling an
  // empty one below would throw.
  ASSERT_TRUE(form_->ToolWindow(TTabWindow::kBrush).visible && form_->ToolWindow(TTabWindow::kPalette).visible);
  // Remembered rather than assumed: the test asks that OK leaves the windows as they are, whether
  // shown or hidden.
  const bool brushShown = form_->ToolWindow(TTabWindow::kBrush).visible();
  const bool paletteShown = form_->ToolWindow(TTabWindow::kPalette).visible();
  Run(true, [](TFormEnv& d) {
    d.ComboBoxLong.SetText("300");
    d.EditBrush[1].SetText("Pens");
  });
  EXPECT_NE(testing::ReadBytes(config).find("<ThumbWidth type=\"num\" value=\"300\" />"), std::string::npos)
      << testing::ReadBytes(config);
  EXPECT_NE(testing::ReadBytes(folder + "label.xml").find("Pens"), std::string::npos);
  // No shortcut was changed in this round, so the file shows that OK writes every store and not
  // only those with edits.
  EXPECT_TRUE(IsFileExists(folder + "shortcut.xml"));
  EXPECT_TRUE(IsFileExists(folder + "brush.xml")) << "the brush sets";
  EXPECT_NE(testing::ReadBytes(config).find("<PaletteWindow>"), std::string::npos) << "the palette window's store";
  for (const std::string& name : testing::NamesIn(SettingsFolder().Path())) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << ": every write renamed into place";
  }
  EXPECT_EQ(form_->ToolWindow(TTabWindow::kBrush).visible(), brushShown) << "the windows stay";
  EXPECT_EQ(form_->ToolWindow(TTabWindow::kPalette).visible(), paletteShown);
  // OK takes the same saving steps as a shut-down but must not carry the closing itself along.
  EXPECT_FALSE(form_->IsClosed());
  EXPECT_TRUE(ui_.messageBoxes.empty());
}

}  // namespace
}  // namespace tesk
