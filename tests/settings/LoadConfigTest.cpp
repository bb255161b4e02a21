// The start-up settings load through a main window started on a config.xml
// of the case: what is read, what an absent or mistyped key leaves, and the
// limits that keep hand-edited values harmless.
#include "settings/LoadConfig.h"

#include "app/LockFiles.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "core/FileUtil.h"
#include "platform/testing/CRecordingUiServices.h"
#include "program/InstallSettings.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tesk {
namespace {

using testing::ConfigText;
using testing::WriteBytes;

// Every case goes the whole way from config.xml to the fields of a real main window, so the tests
// cover the start-up order as well as the parsing.
class LoadConfigTest : public testing::SettingsWindowTest {
protected:
  // A main window started on section MainWindow holding entries.
  std::unique_ptr<TMainForm> StartWith(const std::string& entries) {
    // Empty entries still give a MainWindow section, so NoKeysGiveTheDefaults tests absent keys in
    // a present section, not an absent section.
    return StartWithConfig(ConfigText("<MainWindow>" + entries + "</MainWindow>"));
  }
};

// The value goes into the XML as it is, without escaping: a case must not use a quote, an
// ampersand or a less-than sign in it.
std::string Entry(const char* key, const char* type, const std::string& value) {
  return std::string("<") + key + " type=\"" + type + "\" value=\"" + value + "\"/>";
}

using TGetter = std::function<double(const TMainForm&)>;

// One row of the number table. Flags, integers, reals and colours all pass through double, which
// holds a 32-bit colour such as 0xFFFF0000 exactly and turns true into 1, so one comparison serves
// them all.
struct TNumberCase {
  std::string entries;
  TGetter get;
  double expected;
};

// Shared by the rows about the unit, where the result depends on which other keys are present and
// not only on GridUnit.
const TGetter kGridUnit = [](const TMainForm& f) { return f.MangaSystem.grid.unit; };
const TGetter kSelectDisplay = [](const TMainForm& f) { return f.MangaSystem.view.selectDisplay; };

TEST_F(LoadConfigTest, NoKeysGiveTheDefaults) {
  auto form = StartWith("");
  EXPECT_EQ(form->ChildLeft, 0);
  EXPECT_EQ(form->ChildTop, 0);
  EXPECT_EQ(form->ChildWidth, 550);
  EXPECT_EQ(form->ChildHeight, 550);
  const CMangaSystem& system = form->MangaSystem;
  EXPECT_TRUE(system.view.rulerShow);
  EXPECT_FALSE(system.brushsizeShow);
  EXPECT_TRUE(system.view.checkerBG);
  EXPECT_FALSE(system.fitZoom);
  // With no size key and no GridUnit the unit is cm. The table below shows the other ways to reach
  // a unit.
  EXPECT_EQ(system.grid.unit, TGridSetting::kUnitCm);
  EXPECT_EQ(system.grid.pixelX, 100);
  EXPECT_EQ(system.grid.pixelY, 100);
  EXPECT_EQ(system.grid.cmX, 1.0);
  EXPECT_EQ(system.grid.cmY, 1.0);
  EXPECT_EQ(system.grid.zoomEmphasis, 8);
  EXPECT_EQ(system.view.selectDisplay, 3);
  EXPECT_EQ(system.view.selectColorAlpha, 96);
  // The colours are held with the top byte at FF. The unsigned suffix keeps the comparison with
  // the 32-bit field free of a sign change.
  EXPECT_EQ(system.view.selectColorValue, 0xFF0000FFu);
  EXPECT_EQ(system.view.quickMaskColor, 0xFFFF0000u);
  EXPECT_EQ(system.view.frameMarginX, 2);
  EXPECT_EQ(system.view.frameMarginY, 6);
  EXPECT_EQ(system.viewRotDeg, 30);
  EXPECT_EQ(form->LastOpenIndex, 0);
  EXPECT_EQ(form->LastOpenFile, "");
  EXPECT_FALSE(form->MangaControl->mouseCoordinates);
  EXPECT_EQ(form->JpegQuality, 80);
  EXPECT_TRUE(form->ThumbFolder);
  EXPECT_EQ(form->ThumbFolderName, "_thumb_");
  EXPECT_EQ(form->ThumbWidth, 256);
  EXPECT_EQ(form->AutoBackupFolderName, "_backup_");
  EXPECT_FALSE(form->FileLock);
  EXPECT_EQ(form->FileLockUser, DefaultLockUser()) << "others are shown this login and host";
  // The built-in names count from one while the slots count from zero: slot 0 is "Undefined 1",
  // the same shift as between the key LayerName4 and slot 3.
  for (std::size_t i = 0; i < form->LayerNames.size(); ++i) {
    EXPECT_EQ(form->LayerNames[i], "Undefined " + std::to_string(i + 1));
  }
  EXPECT_EQ(form->TabletMode, 0);
  EXPECT_EQ(form->TailMode, 0);
  EXPECT_FALSE(form->NaviHQ);
  for (bool tab : form->TabWindows) EXPECT_TRUE(tab);
  form->FormClose();
}

TEST_F(LoadConfigTest, NumbersAndFlagsAreReadWithinTheirLimits) {
  // Three ways to treat a value out of range are fixed here. Sizes are clamped: GridPixelX 3 gives
  // 5 and 2000 gives 1000. Byte fields keep the low eight bits: SelectColorAlpha 300 gives 300 -
  // 256 = 44, GridUnit 258 gives 2, QuickMaskAlpha -1 gives 255. ViewRotDeg goes back to its
  // default: 7 gives 30. A key of the wrong type counts as absent, so RulerShow as a num 0 stays
  // true. Colours get an opaque top byte: 65280 is 0x00FF00 and becomes 0xFF00FF00.
  const TNumberCase cases[] = {
      {Entry("ChildLeft", "num", "120"), [](const TMainForm& f) { return f.ChildLeft; }, 120},
      {Entry("ChildTop", "num", "-40"), [](const TMainForm& f) { return f.ChildTop; }, -40},
      {Entry("ChildHeight", "num", "800"), [](const TMainForm& f) { return f.ChildHeight; }, 800},
      // The cascade of new windows adds to the position: no overflow.
      {Entry("ChildLeft", "num", "2147483647"), [](const TMainForm& f) { return f.ChildLeft; }, 32767},
      {Entry("ChildWidth", "num", "-5"), [](const TMainForm& f) { return f.ChildWidth; }, 100},
      {Entry("RulerShow", "bool", "false"), [](const TMainForm& f) { return f.MangaSystem.view.rulerShow; }, 0},
      {Entry("RulerShow", "num", "0"), [](const TMainForm& f) { return f.MangaSystem.view.rulerShow; }, 1},
      {Entry("BrushsizeShow", "bool", "true"), [](const TMainForm& f) { return f.MangaSystem.brushsizeShow; }, 1},
      {Entry("NewView", "bool", "false"), [](const TMainForm& f) { return f.MangaSystem.view.newView; }, 0},
      {Entry("LayerPreview", "bool", "true"), [](const TMainForm& f) { return f.MangaSystem.layerPreview; }, 1},
      {Entry("GridShow", "bool", "false"), [](const TMainForm& f) { return f.MangaSystem.grid.show; }, 0},
      {Entry("GridZoom", "num", "16"), [](const TMainForm& f) { return f.MangaSystem.grid.zoomEmphasis; }, 16},
      {Entry("GridZoom", "num", "0"), [](const TMainForm& f) { return f.MangaSystem.grid.zoomEmphasis; }, 2},
      {Entry("GridZoom", "num", "100000"), [](const TMainForm& f) { return f.MangaSystem.grid.zoomEmphasis; }, 256},
      {Entry("GridPixelX", "num", "3"), [](const TMainForm& f) { return f.MangaSystem.grid.pixelX; }, 5},
      {Entry("GridPixelX", "num", "2000"), [](const TMainForm& f) { return f.MangaSystem.grid.pixelX; }, 1000},
      {Entry("GridPixelY", "num", "4"), [](const TMainForm& f) { return f.MangaSystem.grid.pixelY; }, 5},
      {Entry("GridCmX", "real", "0.05"), [](const TMainForm& f) { return f.MangaSystem.grid.cmX; }, 0.1},
      {Entry("GridCmY", "real", "150.0"), [](const TMainForm& f) { return f.MangaSystem.grid.cmY; }, 100.0},
      {Entry("GridCmX", "num", "5"), [](const TMainForm& f) { return f.MangaSystem.grid.cmX; }, 1.0},
      // The unit: GridUnit, else the last kind of size read, else cm.
      {Entry("GridPixelX", "num", "20"), kGridUnit, 0},
      {Entry("GridPixelX", "num", "20") + Entry("GridPixelY", "num", "20") + Entry("GridCmX", "real", "2"), kGridUnit,
       1},
      {Entry("GridCmX", "real", "2") + Entry("GridUnit", "num", "0"), kGridUnit, 0},
      {Entry("GridUnit", "num", "258"), kGridUnit, 2},
      // The selection display: both flags off keeps the display.
      {"", kSelectDisplay, 3},
      {Entry("SelectAnts", "bool", "false") + Entry("SelectColor", "bool", "false"), kSelectDisplay, 1},
      {Entry("SelectAnts", "bool", "false"), kSelectDisplay, 2},
      {Entry("SelectColor", "bool", "false"), kSelectDisplay, 1},
      {Entry("SelectColorAlpha", "num", "300"),
       [](const TMainForm& f) { return f.MangaSystem.view.selectColorAlpha; }, 44},
      {Entry("SelectColorValue", "num", "255"),
       [](const TMainForm& f) { return f.MangaSystem.view.selectColorValue; }, 0xFF0000FF},
      {Entry("QuickMaskAlpha", "num", "-1"), [](const TMainForm& f) { return f.MangaSystem.view.quickMaskAlpha; },
       255},
      {Entry("QuickMaskColor", "num", "-65536"),
       [](const TMainForm& f) { return f.MangaSystem.view.quickMaskColor; }, 0xFFFF0000},
      {Entry("QuickMaskColor", "num", "65280"),
       [](const TMainForm& f) { return f.MangaSystem.view.quickMaskColor; }, 0xFF00FF00},
      {Entry("LastOpenIndex", "num", "3"), [](const TMainForm& f) { return f.LastOpenIndex; }, 3},
      {Entry("MouseCoordinates", "bool", "true"),
       [](const TMainForm& f) { return f.MangaControl->mouseCoordinates; }, 1},
      {Entry("JpegQuality", "num", "95"), [](const TMainForm& f) { return f.JpegQuality; }, 95},
      {Entry("JpegQuality", "num", "0"), [](const TMainForm& f) { return f.JpegQuality; }, 1},
      {Entry("JpegQuality", "num", "500"), [](const TMainForm& f) { return f.JpegQuality; }, 100},
      {Entry("ThumbSave", "bool", "true"), [](const TMainForm& f) { return f.ThumbSave; }, 1},
      {Entry("ThumbFolder", "bool", "false"), [](const TMainForm& f) { return f.ThumbFolder; }, 0},
      {Entry("ThumbWidth", "num", "512"), [](const TMainForm& f) { return f.ThumbWidth; }, 512},
      {Entry("ThumbWidth", "num", "0"), [](const TMainForm& f) { return f.ThumbWidth; }, 1},
      {Entry("ThumbWidth", "num", "1000000000"), [](const TMainForm& f) { return f.ThumbWidth; }, 2048},
      {Entry("TextSave", "bool", "true"), [](const TMainForm& f) { return f.TextSave; }, 1},
      {Entry("AutoBackup", "bool", "true"), [](const TMainForm& f) { return f.AutoBackup; }, 1},
      {Entry("FileLock", "bool", "true"), [](const TMainForm& f) { return f.FileLock; }, 1},
      {Entry("TabletMode", "num", "1"), [](const TMainForm& f) { return f.TabletMode; }, 1},
      {Entry("TabletMode", "num", "5"), [](const TMainForm& f) { return f.TabletMode; }, 1},
      {Entry("TabletMode", "num", "-3"), [](const TMainForm& f) { return f.TabletMode; }, 0},
      {Entry("TailMode", "num", "1"), [](const TMainForm& f) { return f.TailMode; }, 1},
      {Entry("TailMode", "num", "7"), [](const TMainForm& f) { return f.TailMode; }, 1},
      {Entry("FrameMarginX", "num", "4"), [](const TMainForm& f) { return f.MangaSystem.view.frameMarginX; }, 4},
      {Entry("FrameMarginY", "num", "0"), [](const TMainForm& f) { return f.MangaSystem.view.frameMarginY; }, 0},
      {Entry("FrameMarginUnit", "num", "1"),
       [](const TMainForm& f) { return f.MangaSystem.view.frameMarginUnit; }, 1},
      {Entry("FrameMarginUnit", "num", "9"),
       [](const TMainForm& f) { return f.MangaSystem.view.frameMarginUnit; }, 1},
      {Entry("NaviHQ", "bool", "true"), [](const TMainForm& f) { return f.NaviHQ && f.MangaSystem.view.naviHQ; }, 1},
      {Entry("ViewRotDeg", "num", "45"), [](const TMainForm& f) { return f.MangaSystem.viewRotDeg; }, 45},
      {Entry("ViewRotDeg", "num", "0"), [](const TMainForm& f) { return f.MangaSystem.viewRotDeg; }, 30},
      {Entry("ViewRotDeg", "num", "7"), [](const TMainForm& f) { return f.MangaSystem.viewRotDeg; }, 30},
      {Entry("ZoomCenter", "bool", "true"), [](const TMainForm& f) { return f.MangaSystem.view.zoomCenter; }, 1},
      {Entry("TabAlign", "bool", "false") + Entry("TabNavi", "bool", "false"),
       [](const TMainForm& f) {
         // Gives the number of tabs still shown, or -1 if one of the two switched off is still on,
         // so a wrong pair of slots cannot pass with the right count of 8.
         int shown = 0;
         for (bool tab : f.TabWindows) shown += tab ? 1 : 0;
         return f.TabWindows[9] || f.TabWindows[0] ? -1 : shown;
       },
       8},
  };
  // Each row gets its own window, since the settings are read at start-up; a value left from the
  // row before cannot reach the next one.
  for (const TNumberCase& c : cases) {
    SCOPED_TRACE(c.entries);
    auto form = StartWith(c.entries);
    // Compares within a few units of the last place, which matters for reals such as 0.1; whole
    // numbers and flags up to 32 bits are exact in a double anyway.
    EXPECT_DOUBLE_EQ(c.get(*form), c.expected);
    form->FormClose();
  }
}

TEST_F(LoadConfigTest, TextsAreTakenAsStored) {
  // Stored texts, empty texts, wrong types and absent keys are mixed in one file, so a faulty
  // entry must not disturb its neighbours: RecentFont1 as a num has to leave RecentFont3 readable.
  auto form = StartWith(Entry("LayerName4", "str", "顔") + Entry("LayerName14", "str", "") +
                        Entry("RecentFont3", "str", "IPAGothic") + Entry("RecentFont1", "num", "3") +
                        Entry("LastOpenFile", "path", "/home/u/%E6%BC%AB.vkp") +
                        Entry("LastSaveFile", "num", "1") + Entry("ThumbFolderName", "str", "サム") +
                        Entry("AutoBackupFolderName", "str", "") + Entry("FileLockUser", "str", "Aki"));
  // LayerName3 is absent, so its slot keeps the built-in name although the next key is present:
  // the names are filled key by key, not in the order they are found.
  EXPECT_EQ(form->LayerNames[2], "Undefined 3");
  EXPECT_EQ(form->LayerNames[3], "\x8a\xe7");  // Shift_JIS
  // An empty string entry is a value of its own and replaces "Undefined 14"; only an absent or
  // mistyped key leaves the built-in name.
  EXPECT_EQ(form->LayerNames[13], "");
  // The entry exists but is a num, so it is not turned into the text "3". Slot 1 has no entry at
  // all and ends up the same.
  EXPECT_EQ(form->RecentFonts[0], "");
  EXPECT_EQ(form->RecentFonts[1], "");
  EXPECT_EQ(form->RecentFonts[2], "IPAGothic");
  // The percent codes E6 BC AB become the UTF-8 bytes of one character. Unlike the layer name
  // above, a path is not converted to Shift_JIS, or it would no longer name the file on disk.
  EXPECT_EQ(form->LastOpenFile, "/home/u/\xe6\xbc\xab.vkp");  // the path's own bytes
  EXPECT_EQ(form->LastSaveFile, "");
  EXPECT_EQ(form->ThumbFolderName, "\x83\x54\x83\x80");
  // As with the layer name, the stored empty text wins over the default "_backup_".
  EXPECT_EQ(form->AutoBackupFolderName, "");
  EXPECT_EQ(form->FileLockUser, "Aki");
  form->FormClose();
}

// A config.xml of an earlier version holds the last paths as text: they
// name the same files after the start and after the next shut-down.
TEST_F(LoadConfigTest, LastPathsStoredAsTextStayTheirFiles) {
  const std::string poster = "/home/u/\u30DD\u30B9\u30BF\u30FC.vkp";  // ポスター.vkp
  const std::string folder = "/home/u/\u539F\u7A3F/";                     // 原稿/
  // Both entries are of type str, which for other texts means a conversion to Shift_JIS. For these
  // two keys the UTF-8 bytes have to come through unchanged, as the next two checks ask.
  auto form = StartWith(Entry("LastOpenFile", "str", poster) + Entry("LastSaveFile", "str", folder + "a.png"));
  EXPECT_EQ(form->LastOpenFile, poster);
  EXPECT_EQ(form->LastSaveFile, folder + "a.png");
  form->FormClose();
  // The first window is closed and destroyed before the file is read, so the text below is what
  // the shut-down left, and the second start does not meet a live first window.
  form.reset();
  const std::string written = testing::ReadBytes(SettingsFolder() / "config.xml");
  // The close writes the entry anew with type path and the characters unescaped. The whole tag is
  // searched for, so an old str entry with the same value would not pass.
  EXPECT_NE(written.find("<LastOpenFile type=\"path\" value=\"" + poster + "\" />"), std::string::npos) << written;
  // Started without new content, on the file just written: this closes the circle from str through
  // path back to the same bytes.
  auto again = Start();
  EXPECT_EQ(again->LastOpenFile, poster);
  EXPECT_EQ(again->LastSaveFile, folder + "a.png");
  again->FormClose();
}

// A kill during shut-down leaves the temporary of a save beside config.xml:
// the next start removes it (its process is gone), and only it.
TEST_F(LoadConfigTest, AStartRemovesWhatASaveCutShortLeft) {
  const pid_t child = fork();  // an id no process has once it is waited for
  ASSERT_GE(child, 0);
  // Leaves with _exit, not exit: the child is a copy of the test process and must not run its exit
  // handlers or flush its buffered output a second time.
  if (child == 0) _exit(0);
  // Until it is waited for, the ended child remains as a zombie and its id still counts as in use;
  // only after this call does the id stand for a process that is gone.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  // The number after the file name is the id of the process that was saving. With a child id of
  // 4321 the name starts with ".config.xml.4321-".
  const std::string stale = ".config.xml." + std::to_string(child) + "-1-123456789.tmp";
  // Id 1 is the system's first process, which runs as long as the system does, so this file has to
  // look like a save still under way.
  const std::string running = ".label.xml.1-1-1.tmp";  // of a process that still runs
  WriteBytes(SettingsFolder() / stale, "<Config>");
  WriteBytes(SettingsFolder() / running, "x");
  // Both files have to be there before the start, because the start is what clears the leftovers;
  // a file written afterwards would prove nothing.
  auto form = Start();
  EXPECT_FALSE(IsFileExists(SettingsFolder() / stale)) << "the leftover of the killed save stayed";
  EXPECT_TRUE(IsFileExists(SettingsFolder() / running));
  form->FormClose();
}

TEST_F(LoadConfigTest, MainWindowPlacementFollowsTheStoredState) {
  // What the stored placement must lead to. A maximised window has no position to compare, and a
  // width of -1 stands for a size that is not taken from the file.
  struct TPlacementCase {
    std::string entries;
    bool maximised;
    int left, top, width, height;  // of a window in the normal state; width -1: as the window was made
  };
  // Taken from the screen at run time, so the expected size of the window without a stored state
  // holds on a display of any size.
  const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
  // An empty state leaves the WindowState key out altogether, which is a case of its own and not
  // the same as state 0.
  auto placement = [](int left, int top, int width, int height, const std::string& state) {
    std::string entries = Entry("Left", "num", std::to_string(left)) + Entry("Top", "num", std::to_string(top)) +
                          Entry("Width", "num", std::to_string(width)) + Entry("Height", "num", std::to_string(height));
    return state.empty() ? entries : entries + Entry("WindowState", "num", state);
  };
  // Without a state the stored 100, 50, 640 x 480 are ignored and the window fills the free area
  // from 0, 0. State 0 uses all four numbers, state 1 only maximises, and state 2 takes the
  // position but not the size. The last row has numbers near the ends of the int range: they are
  // cut to 32767 either way, while the harmless width 300 stays.
  const TPlacementCase cases[] = {
      {placement(100, 50, 640, 480, ""), false, 0, 0, area.width(), area.height()},
      {placement(30, 40, 640, 480, "0"), false, 30, 40, 640, 480},
      {placement(30, 40, 640, 480, "1"), true, 0, 0, -1, -1},
      {placement(30, 40, 640, 480, "2"), false, 30, 40, -1, -1},
      {placement(-2147483647, 2147483647, 300, 2147483647, "0"), false, -32767, 32767, 300, 32767},
  };
  for (const TPlacementCase& c : cases) {
    SCOPED_TRACE(c.entries);
    auto form = StartWith(c.entries);
    EXPECT_EQ(form->Widget()->isMaximized(), c.maximised);
    // In these cases the size the window was made with is not known here, so the check only asks
    // that the stored 640 did not get in.
    if (c.maximised || c.width < 0) {
      EXPECT_NE(form->GetWidth(), 640) << "the restored size is not read";
    } else {
      EXPECT_EQ(form->GetWidth(), c.width);
      EXPECT_EQ(form->GetHeight(), c.height);
    }
    // Position is compared for state 2 as well, where the size is not, because the two are applied
    // independently.
    if (!c.maximised) {
      EXPECT_EQ(form->GetLeft(), c.left);
      EXPECT_EQ(form->GetTop(), c.top);
    }
    form->FormClose();
  }
}

TEST_F(LoadConfigTest, DamagedFileStartsWithDefaultsAndIsKeptAside) {
  // The text breaks off inside an attribute, as a write cut short would leave it, so there is no
  // complete entry to salvage.
  auto form = StartWithConfig("<?xml version=\"1.0\"?><Config><MainWindow><JpegQuality type=");
  EXPECT_EQ(form->JpegQuality, 80);
  EXPECT_EQ(form->ChildWidth, 550);
  form->FormClose();
  // Looked for after the close, so the copy of the damaged file also has to outlive whatever the
  // shut-down writes to config.xml.
  EXPECT_TRUE(IsFileExists(SettingsFolder() / "config.xml.bad"));
}

}  // namespace
}  // namespace tesk
