// The palette window: the sets at start-up and shut-down (damaged files kept
// aside), picking, adding, editing, deleting, switching sets, captions,
// placement and the set list's wheel.
#include "library/TFormPalette.h"

#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/TestFiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// Client y where the first row of swatches starts, below the button strip. The presses and moves
// of the tests count from here.
constexpr int kSwatchTop = 25;

// Matches the window's own output down to the line breaks, because tests compare whole files byte
// for byte.
std::string PaletteXml(const std::string& colors) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Palette>\n" + colors + "</Palette>\n";
}
// The name goes in as it is, without escaping, so callers must pass UTF-8 text free of quotes and
// ampersands. The four-space indent is part of the byte comparison.
std::string ColorXml(int r, int g, int b, const std::string& name) {
  return "    <Color r=\"" + std::to_string(r) + "\" g=\"" + std::to_string(g) + "\" b=\"" + std::to_string(b) +
         "\" name=\"" + name + "\"/>\n";
}

class TFormPaletteTest : public ::testing::Test {
protected:
  // Palette files and settings must be in place before this call. form_ is set only once the
  // constructor has returned, and it doesn't own the window: it is good only while the caller
  // keeps the returned pointer.
  std::unique_ptr<TFormPalette> Make() {
    TPaletteWindowSeams host;
    host.control = &control_;
    host.settingsFolder = folder_.Path();
    host.config = &config_;
    host.foreColorChanged = [this] {
      ++foreChanges_;
      // The colour window brings the palette along.
      if (form_ != nullptr) form_->SyncWithForeColor();
    };
    host.backColorChanged = [this] { ++backChanges_; };
    // Plays the user at the entry dialog: it first records what the window filled in, then types
    // the next queued entry and accepts.
    host.showEntryDialog = [this](TFormPaletteProp& dialog) {
      ++dialogs_;
      dialogName_ = dialog.EditName.GetText();
      dialogChannels_ = dialog.EditR.GetText() + "," + dialog.EditG.GetText() + "," + dialog.EditB.GetText();
      // An empty queue means the user cancels. The call has already been counted and the fields
      // recorded by then.
      if (typed_.empty()) return mrCancel;
      const std::array<std::string, 4> t = typed_.front();
      typed_.pop_front();
      dialog.EditName.SetText(t[0]);
      dialog.EditR.SetText(t[1]);
      dialog.EditG.SetText(t[2]);
      dialog.EditB.SetText(t[3]);
      return mrOk;
    };
    // The default placement is worked out from these bounds and those of the main window below;
    // the expected numbers in the placement test are built from the same values.
    host.colorWindowBounds = [this](int& left, int& top, int& width, int& height) {
      left = 700;
      top = 50;
      width = 212;
      height = 160;
      return colorWindow_;
    };
    host.mainWindowBounds = [](int& left, int& top, int& width, int& height) {
      left = 10;
      top = 20;
      width = 1000;
      height = 800;
    };
    host.mainStatusBarHeight = [] { return 19; };
    host.toolWindowMinTop = [](int top) { return std::max(top, 70); };
    host.virtualScreenHeight = [this] { return screenHeight_; };
    host.wheel = [this](bool down) { wheels_ += down ? "d" : "u"; };
    host.forwardKeyDown = [this](std::uint16_t) { ++keys_; };
    auto form = std::make_unique<TFormPalette>(std::move(host));
    form_ = form.get();
    form->SetClientSize(205, 100);
    // Called by hand so that the layout is in place without the window being shown; Press reads
    // View.columns from it.
    form->FormResize();
    return form;
  }
  std::string File(const std::string& name) const { return folder_ / name; }
  // Colours of the set as "rrggbb name" items.
  static std::string Describe(const TPaletteSet& set) {
    std::string text;
    for (const CMangaPalette& e : set) {
      char hex[16];
      // Only the lower 24 bits are printed, so 0xFF0A2233 gives "0A2233". The alpha byte is
      // checked separately.
      std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(e.color & 0xFFFFFFu));
      text += std::string(hex) + " " + e.name + ";";
      // Entries must be opaque. Any other alpha adds a mark that makes the comparison with the
      // expected text fail.
      if (e.color >> 24 != 0xFF) text += "(alpha)";
    }
    return text;
  }
  // Aims at the middle of swatch i, counted row by row in cells of 14 pixels: index 1 with two or
  // more columns gives x = 14 + 7 = 21 and y = 25 + 7 = 32. The pointer moves there before the
  // button goes down, as with a real mouse.
  void Press(TFormPalette& form, int i, TMouseButton button) {
    // Keeps the divisions below from dividing by zero if no column has been laid out.
    const int columns = std::max(form.View.columns, 1);
    const int x = i % columns * 14 + 7;
    const int y = kSwatchTop + i / columns * 14 + 7;
    form.FormMouseMove(x, y);
    form.FormMouseDown(button, x, y);
    form.FormMouseUp();
  }

  platform::testing::CRecordingUiServices ui_;
  CTempFolder folder_;
  CConfigFile config_;
  CMangaControl control_;
  TFormPalette* form_ = nullptr;
  int foreChanges_ = 0;
  int backChanges_ = 0;
  int dialogs_ = 0;
  std::string dialogName_, dialogChannels_;
  // Entries to type, taken from the front: name, red, green and blue, all as text so that tests
  // can also type what is no number.
  std::deque<std::array<std::string, 4>> typed_;
  bool colorWindow_ = true;
  int screenHeight_ = 1200;
  // One letter for each forwarded wheel turn, in order: d for down, u for up.
  std::string wheels_;
  int keys_ = 0;
};

TEST_F(TFormPaletteTest, StartUpReadsTheSixSetsAndShutDownWritesThemBack) {
  // The file holds UTF-8 while the set in memory holds Shift_JIS, so this name shows that both
  // conversions undo each other.
  const std::string set0 = PaletteXml(ColorXml(255, 0, 0, "\xE8\xB5\xA4") + ColorXml(1, 2, 3, ""));
  const std::string setC = PaletteXml(ColorXml(9, 9, 9, "c"));
  WriteBytes(File("palette.xml"), set0);
  WriteBytes(File("paletteC.xml"), setC);
  WriteBytes(File("paletteE.xml"), PaletteXml(""));  // read fine, empty
  auto form = Make();
  EXPECT_TRUE(ui_.messageBoxes.empty());
  EXPECT_EQ(Describe(form->Sets[0]), "FF0000 " + platform::Utf8ToSjis("赤") + ";010203 ;");
  // The file without a letter is set 0 and A to E are sets 1 to 5, so paletteC.xml lands in set 3.
  EXPECT_EQ(Describe(form->Sets[3]), "090909 c;");
  EXPECT_TRUE(form->Sets[1].empty());
  EXPECT_EQ(form->CurrentSet(), 0);

  CConfigFile out;
  // One call does both jobs: it writes the sets to their files and the window's placement to the
  // given configuration.
  EXPECT_TRUE(form->SaveState(out));
  EXPECT_EQ(ReadBytes(File("palette.xml")), set0);
  EXPECT_EQ(ReadBytes(File("paletteC.xml")), setC);
  EXPECT_FALSE(std::filesystem::exists(File("paletteE.xml"))) << "an empty set keeps no file";
  // An empty set that had no file before doesn't get one either.
  EXPECT_FALSE(std::filesystem::exists(File("paletteA.xml")));
  bool visible = false;
  std::int32_t left = 0;
  EXPECT_TRUE(out.GetBool("PaletteWindow", "Visible", &visible));
  EXPECT_TRUE(visible);
  EXPECT_TRUE(out.GetNum("PaletteWindow", "Left", &left));
  // Only the presence of these keys matters here; left merely takes the values.
  for (const char* key : {"Top", "Width", "Height"}) EXPECT_TRUE(out.GetNum("PaletteWindow", key, &left)) << key;
}

// A file that does not read is never deleted or written over: it moves aside
// with its bytes, and the user is told.
TEST_F(TFormPaletteTest, ADamagedFileIsKeptAsideAndSurvivesShutDown) {
  const std::string damaged = "<Palette><Color r=\"1\"";
  // Well-formed, but with a foreign root element. It has to be treated as damaged, just like the
  // file that breaks off.
  const std::string otherRoot = "<Colors><Color r=\"1\" g=\"2\" b=\"3\"/></Colors>";
  WriteBytes(File("paletteA.xml"), damaged);
  WriteBytes(File("paletteA.xml.bad"), "an older one");
  WriteBytes(File("paletteB.xml"), otherRoot);
  auto form = Make();
  EXPECT_TRUE(form->Sets[1].empty());
  // Both damaged files are reported in a single box, each with the name it now has.
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  const std::string& text = ui_.messageBoxes[0].text;
  EXPECT_NE(text.find("paletteA.xml.bad2"), std::string::npos) << text;
  EXPECT_NE(text.find("paletteB.xml.bad"), std::string::npos) << text;

  CConfigFile out;
  EXPECT_TRUE(form->SaveState(out));
  EXPECT_EQ(ReadBytes(File("paletteA.xml.bad2")), damaged);
  EXPECT_EQ(ReadBytes(File("paletteA.xml.bad")), "an older one");
  EXPECT_EQ(ReadBytes(File("paletteB.xml.bad")), otherRoot);
  EXPECT_FALSE(std::filesystem::exists(File("paletteA.xml")));
  EXPECT_FALSE(std::filesystem::exists(File("paletteB.xml")));
}

TEST_F(TFormPaletteTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  WriteBytes(File("palette.xml"), PaletteXml(ColorXml(1, 1, 1, "a")));
  WriteBytes(File("paletteD.xml"), PaletteXml(ColorXml(2, 2, 2, "d")));
  auto form = Make();
  ::chmod(File("paletteD.xml").c_str(), 0444);  // the replacing write refuses it
  form->Sets[0].push_back({0xFF030303u, "b"});
  form->Sets[3].push_back({0xFF040404u, "e"});
  CConfigFile out;
  EXPECT_FALSE(form->SaveState(out));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_NE(ui_.messageBoxes[0].text.find("paletteD.xml"), std::string::npos);
  // "paletteD.xml" doesn't contain "palette.xml", since the letter stands in between, so this
  // proves that the first set isn't listed as failed.
  EXPECT_EQ(ui_.messageBoxes[0].text.find("palette.xml"), std::string::npos);
  EXPECT_EQ(ReadBytes(File("paletteD.xml")), PaletteXml(ColorXml(2, 2, 2, "d")));
  // One refused file doesn't keep the other sets from being written: the first has its new entry
  // on disk.
  EXPECT_EQ(ReadBytes(File("palette.xml")), PaletteXml(ColorXml(1, 1, 1, "a") + ColorXml(3, 3, 3, "b")));
}

TEST_F(TFormPaletteTest, ALeftPressPicksTheForegroundColourAndARightClickTheBackground) {
  WriteBytes(File("palette.xml"), PaletteXml(ColorXml(10, 20, 30, "a") + ColorXml(40, 50, 60, "b")));
  // Black and white occur in neither entry, so nothing is selected at the start and each later
  // change must come from a press.
  control_.SetForeColor(0xFF000000u);
  control_.backColor = 0xFFFFFFFFu;
  auto form = Make();
  EXPECT_FALSE(form->SpeedButtonDelete.GetEnabled());
  Press(*form, 1, TMouseButton::mbLeft);
  // 40, 50, 60 is 28, 32, 3C in hexadecimal, with full alpha in front.
  EXPECT_EQ(control_.GetForeColor(), 0xFF28323Cu);
  EXPECT_EQ(form->View.selectIndex, 1);
  EXPECT_EQ(form->LabelName.GetCaption(), "b");
  form->FormMouseMove(14 + 2, kSwatchTop + 2);
  EXPECT_EQ(form->StatusBar.GetSimpleText(), "b");  // the hovered entry
  // Two swatches end at x = 28, so 150 lies beside them and the status text must be cleared.
  form->FormMouseMove(150, kSwatchTop + 2);
  EXPECT_EQ(form->StatusBar.GetSimpleText(), "");
  EXPECT_TRUE(form->SpeedButtonDelete.GetEnabled());
  // The callback calls back into the palette through SyncWithForeColor; that must not report the
  // colour a second time.
  EXPECT_EQ(foreChanges_, 1);

  Press(*form, 0, TMouseButton::mbRight);
  EXPECT_EQ(control_.backColor, 0xFF0A141Eu);
  EXPECT_EQ(control_.GetForeColor(), 0xFF28323Cu);
  EXPECT_EQ(backChanges_, 1);
  EXPECT_EQ(foreChanges_, 1);

  // The middle button picks as the left one; a press beside the swatches nothing.
  Press(*form, 0, TMouseButton::mbMiddle);
  EXPECT_EQ(control_.GetForeColor(), 0xFF0A141Eu);
  form->FormMouseDown(TMouseButton::mbLeft, 150, kSwatchTop + 3);
  EXPECT_EQ(control_.GetForeColor(), 0xFF0A141Eu);
  // Just above the swatches lies the button strip, not the first row.
  form->FormMouseDown(TMouseButton::mbLeft, 20, kSwatchTop - 2);
  EXPECT_EQ(control_.GetForeColor(), 0xFF0A141Eu);
}

TEST_F(TFormPaletteTest, TheChosenEntryIsSelectedNotAnEarlierOneOfItsColour) {
  WriteBytes(File("palette.xml"), PaletteXml(ColorXml(1, 1, 1, "a") + ColorXml(1, 1, 1, "b")));
  auto form = Make();
  // The pick triggers SyncWithForeColor, which knows only the colour, and the first entry has the
  // same one. The selection must stay on the pressed index.
  Press(*form, 1, TMouseButton::mbLeft);
  EXPECT_EQ(form->View.selectIndex, 1);
  EXPECT_EQ(form->LabelName.GetCaption(), "b");
}

TEST_F(TFormPaletteTest, AddingAppendsTheTypedEntryAndPicksIt) {
  control_.SetForeColor(0xFF112233u);
  auto form = Make();
  typed_.push_back({"mine", "10", "x", "30"});
  form->SpeedButtonAddClick();
  EXPECT_EQ(dialogName_, "NONAME");
  // The dialog opens with the foreground colour: 0x11, 0x22 and 0x33 are 17, 34 and 51.
  EXPECT_EQ(dialogChannels_, "17,34,51");
  // The conversion stops at "x": green and blue stay those of the foreground.
  EXPECT_EQ(Describe(form->Sets[0]), "0A2233 mine;");
  EXPECT_EQ(control_.GetForeColor(), 0xFF0A2233u);
  EXPECT_EQ(form->View.selectIndex, 0);

  typed_.push_back({"over", "300", "-1", "7"});
  form->SpeedButtonAddClick();
  // Typed numbers outside 0 to 255 keep their low eight bits: 300 - 256 = 44 is 2C, and -1 becomes
  // FF.
  EXPECT_EQ(Describe(form->Sets[0]), "0A2233 mine;2CFF07 over;");
  EXPECT_EQ(form->View.selectIndex, 1);

  form->SpeedButtonAddClick();  // cancelled
  EXPECT_EQ(form->Sets[0].size(), 2u);
  EXPECT_EQ(dialogs_, 3);
}

TEST_F(TFormPaletteTest, AFullSetTakesNoMoreEntries) {
  auto form = Make();
  // Filled directly to the limit, which saves going through the dialog once for each entry.
  form->Sets[0].assign(kMaxPaletteEntries, CMangaPalette{0xFF000000u, "n"});
  typed_.push_back({"one more", "1", "2", "3"});
  form->SpeedButtonAddClick();
  EXPECT_EQ(form->Sets[0].size(), kMaxPaletteEntries);
  // The limit is checked before the dialog opens, so the user types nothing in vain and the queued
  // entry stays unused.
  EXPECT_EQ(dialogs_, 0);
}

// The dialog takes no longer name than the file's cap allows for, and a set
// that would still print past it (long names from another file) is reported
// with its reason; its old file stays.
TEST_F(TFormPaletteTest, NamesAreHeldToWhatTheFileTakesAndALargerSetIsReported) {
  WriteBytes(File("paletteA.xml"), PaletteXml(ColorXml(2, 2, 2, "a")));
  auto form = Make();
  typed_.push_back({std::string(100, 'x'), "1", "2", "3"});
  form->SpeedButtonAddClick();
  ASSERT_EQ(form->Sets[0].size(), 1u);
  EXPECT_EQ(form->Sets[0][0].name, std::string(kMaxPaletteNameCharacters, 'x'));

  // Pushed straight into the set to get round the dialog's limit on names. Each quote prints as a
  // six-byte entity, so the name alone comes to about the whole file limit and the markup takes it
  // over.
  form->Sets[1].push_back({0xFF040404u, std::string(kMaxPaletteFileBytes / 6, '"')});
  CConfigFile out;
  EXPECT_FALSE(form->SaveState(out));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  const std::string text = platform::SjisToUtf8(ui_.messageBoxes[0].text);
  EXPECT_NE(text.find("paletteA.xml\n"), std::string::npos) << text;
  EXPECT_NE(text.find("読み込める大きさを超える"), std::string::npos) << text;
  EXPECT_EQ(ReadBytes(File("paletteA.xml")), PaletteXml(ColorXml(2, 2, 2, "a")));
  // The set that fits is still written, with the shortened name, although the call as a whole
  // reports failure.
  EXPECT_EQ(ReadBytes(File("palette.xml")), PaletteXml(ColorXml(1, 2, 3, std::string(kMaxPaletteNameCharacters, 'x'))));
}

TEST_F(TFormPaletteTest, EditingTheHoveredEntryChangesNoColour) {
  WriteBytes(File("palette.xml"), PaletteXml(ColorXml(10, 20, 30, "a") + ColorXml(40, 50, 60, "b")));
  control_.SetForeColor(0xFF445566u);
  auto form = Make();
  // Only a move, no press: x = 17 lies in the second swatch, which becomes the hovered entry
  // without being picked.
  form->FormMouseMove(14 + 3, kSwatchTop + 3);
  typed_.push_back({"renamed", "1", "2", "z"});
  form->FormDblClick();
  EXPECT_EQ(dialogName_, "b");
  EXPECT_EQ(dialogChannels_, "40,50,60");
  // "z" is no number, so blue keeps the entry's own 60, which is 3C; red and green take 1 and 2.
  EXPECT_EQ(Describe(form->Sets[0]), "0A141E a;01023C renamed;");
  EXPECT_EQ(control_.GetForeColor(), 0xFF445566u);

  form->FormMouseMove(150, kSwatchTop + 3);  // beside every swatch
  form->FormDblClick();
  // The count is still that of the first edit: with no entry under the pointer the dialog doesn't
  // open.
  EXPECT_EQ(dialogs_, 1);
}

// The double click comes in place of the second press: after the edit that
// press picks the entry again, now with its edited colour.
TEST_F(TFormPaletteTest, ADoubleClickEditsThenPicksTheEditedColour) {
  WriteBytes(File("palette.xml"), PaletteXml(ColorXml(10, 20, 30, "a") + ColorXml(40, 50, 60, "b")));
  auto form = Make();
  Press(*form, 1, TMouseButton::mbLeft);
  form->FormMouseMove(14 + 3, kSwatchTop + 3);
  typed_.push_back({"b", "7", "8", "9"});
  // Goes through the window's double-click event rather than FormDblClick, which would edit
  // without picking.
  form->OnDblClick();
  form->FormMouseUp();
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(control_.GetForeColor(), 0xFF070809u);
  EXPECT_EQ(form->View.selectIndex, 1);
}

TEST_F(TFormPaletteTest, DeletingTheLastEntryDisablesTheButtonAndDeletesTheFileAtShutDown) {
  WriteBytes(File("paletteA.xml"), PaletteXml(ColorXml(1, 2, 3, "only")));
  auto form = Make();
  // The set must be chosen before the press, because Press acts on the set that is shown.
  form->SelectSet(1);
  Press(*form, 0, TMouseButton::mbLeft);
  ASSERT_TRUE(form->SpeedButtonDelete.GetEnabled());
  form->SpeedButtonDeleteClick();
  EXPECT_TRUE(form->Sets[1].empty());
  EXPECT_FALSE(form->SpeedButtonDelete.GetEnabled());
  EXPECT_EQ(form->LabelName.GetCaption(), "");
  form->SpeedButtonDeleteClick();  // nothing selected: nothing happens
  CConfigFile out;
  EXPECT_TRUE(form->SaveState(out));
  EXPECT_FALSE(std::filesystem::exists(File("paletteA.xml")));
}

TEST_F(TFormPaletteTest, SwitchingSetsSelectsTheFirstEntryOfTheForegroundColour) {
  WriteBytes(File("paletteB.xml"),
             PaletteXml(ColorXml(9, 9, 9, "x") + ColorXml(1, 2, 3, "first") + ColorXml(1, 2, 3, "second")));
  control_.SetForeColor(0xFF010203u);
  auto form = Make();
  form->SelectSet(2);
  EXPECT_EQ(form->CurrentSet(), 2);
  // Index 0 has another colour, and 1 and 2 both match the foreground 1, 2, 3; the lower of the
  // two wins.
  EXPECT_EQ(form->View.selectIndex, 1);
  EXPECT_EQ(form->LabelName.GetCaption(), "first");
  form->SelectSet(0);
  // The first set is empty, so there is no match, and the selection and the delete button must not
  // carry over from the set before.
  EXPECT_EQ(form->View.selectIndex, -1);
  EXPECT_FALSE(form->SpeedButtonDelete.GetEnabled());
}

TEST_F(TFormPaletteTest, SetCaptionsComeFromTheLabelsOrTheDefaults) {
  auto form = Make();
  form->SelectSet(3);
  // One label for each set. An empty one gives way to the default, which is "--" for the first set
  // and the letters A to E for the others, so "warm" replaces A and "cold" replaces C.
  form->UpdateGroupCaptions({"", "warm", "", "cold", "", ""});
  std::string items;
  for (int i = 0; i < form->ComboBox.Items().Count(); ++i) items += form->ComboBox.Items()[i] + ",";
  EXPECT_EQ(items, "--,warm,B,cold,D,E,");
  // The chosen set must survive the renewal of the list's captions.
  EXPECT_EQ(form->ComboBox.GetItemIndex(), 3);
}

TEST_F(TFormPaletteTest, DefaultPlacementFollowsTheScreenHeight) {
  // The bounds come from the seams in Make. On the 1000 pixel screen the top is 50 + 160 = 210. On
  // the 900 pixel one the window goes to left 700 - 212 = 488 and top 20 + 800 - 100 - 19 - 4 =
  // 797.
  const struct {
    int screen;
    int left, top;
  } cases[] = {
      {1000, 700, 50 + 160},  // below the colour window
      // Left of the colour window, at the bottom of the main window above
      // its status bar.
      {900, 700 - 212, 20 + 800 - 100 - 19 - 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    screenHeight_ = c.screen;
    auto form = Make();
    form->ResetPosition();
    EXPECT_EQ(form->GetWidth(), 212);
    EXPECT_EQ(form->GetHeight(), 100);
    EXPECT_EQ(form->GetLeft(), c.left);
    EXPECT_EQ(form->GetTop(), c.top);
    EXPECT_TRUE(form->VisibleFlag);
  }
}

TEST_F(TFormPaletteTest, AStoredPlacementIsTakenAndClosingRemembersIt) {
  // Stored before Make, because the window has taken its placement by the time Make returns.
  config_.SetNum("PaletteWindow", "Left", 123);
  config_.SetNum("PaletteWindow", "Top", 234);
  config_.SetBool("PaletteWindow", "Visible", false);
  auto form = Make();
  EXPECT_EQ(form->GetLeft(), 123);
  EXPECT_EQ(form->GetTop(), 234);
  EXPECT_FALSE(form->VisibleFlag);
  EXPECT_FALSE(form->GetVisible());
  form->ShowFromTab(true);  // the Tab key brings back only what was left open
  EXPECT_FALSE(form->GetVisible());
}

TEST_F(TFormPaletteTest, TheSetListsWheelAndKeysGoToTheProgramAndNeverChangeTheSet) {
  auto form = Make();
  form->SelectSet(2);
  QWidget* combo = form->ComboBox.Widget();
  // A vertical angle of -120 is one notch of the wheel downwards, which would normally move a
  // combo box on to its next item.
  QWheelEvent turn(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers at once and returns after the handling, so the results can be checked
  // without running an event loop.
  QApplication::sendEvent(combo, &turn);
  EXPECT_EQ(form->ComboBox.GetItemIndex(), 2);
  EXPECT_EQ(wheels_, "d");
  // The Down key would also change the item of an ordinary combo box; here it must only be passed
  // on, once.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(combo, &down);
  EXPECT_EQ(form->ComboBox.GetItemIndex(), 2);
  EXPECT_EQ(keys_, 1);
}

}  // namespace
}  // namespace tesk
