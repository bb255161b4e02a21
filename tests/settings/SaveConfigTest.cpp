// The shut-down save of the settings and group labels: the keys, types and
// order written, the window-state rule, the encodings, what a file written
// earlier keeps, and that what is saved is what the next start reads.
#include "settings/SaveConfig.h"

#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "platform/testing/CRecordingUiServices.h"
#include "settings/GroupLabels.h"
#include "program/InstallSettings.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using testing::ConfigText;
using testing::ReadBytes;
using testing::WriteBytes;

// One entry element of a saved file.
struct TEntry {
  // Type names are kept as text beside the value, so comparing two entries catches a number saved
  // under the wrong type as well as a wrong number.
  std::string key, type, value;
  // EXPECT_EQ on single entries and on whole vectors of them needs this operator; key, type and
  // value must all match.
  bool operator==(const TEntry&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TEntry; elsewhere a failure would print raw bytes.
void PrintTo(const TEntry& e, std::ostream* out) { *out << e.key << " (" << e.type << ") \"" << e.value << "\""; }

// Element by element, so that a failure names the first lines that differ.
template <typename T>
void ExpectSameList(const std::vector<T>& actual, const std::vector<T>& expected) {
  // EXPECT rather than ASSERT, so lists of different length are still compared and the failure
  // shows where they part. The loop stops at the shorter length and reads past neither end.
  EXPECT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "at " << i;
  }
}

// The entries of one section of a saved file, in file order.
std::vector<TEntry> EntriesOf(const std::string& fileText, const std::string& section) {
  tinyxml2::XMLDocument doc;
  // EXPECT_EQ can stand in a function that returns a value; ASSERT_EQ would not compile here,
  // because it returns nothing on failure.
  EXPECT_EQ(doc.Parse(fileText.data(), fileText.size()), tinyxml2::XML_SUCCESS) << fileText;
  // The texts are copied into strings because the names and attributes belong to doc, which is
  // gone once the function returns.
  std::vector<TEntry> entries;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("Config");
  // A missing root or section leaves s null, the loop below never starts and the caller gets an
  // empty list.
  const tinyxml2::XMLElement* s = root != nullptr ? root->FirstChildElement(section.c_str()) : nullptr;
  for (const auto* e = s != nullptr ? s->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    // Attribute() gives null for an absent attribute, and a std::string must not be built from
    // null. Absent and empty therefore both read as "".
    entries.push_back({e->Name(), e->Attribute("type") ? e->Attribute("type") : "",
                       e->Attribute("value") ? e->Attribute("value") : ""});
  }
  return entries;
}

// Walks the children of Config in file order and keeps repeats, so a test sees a section that was
// moved or written twice. Without a root the list is empty.
std::vector<std::string> SectionsOf(const std::string& fileText) {
  tinyxml2::XMLDocument doc;
  doc.Parse(fileText.data(), fileText.size());
  std::vector<std::string> names;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("Config");
  for (const auto* s = root != nullptr ? root->FirstChildElement() : nullptr; s; s = s->NextSiblingElement()) {
    names.push_back(s->Name());
  }
  return names;
}

// Gives the first entry with the key, or nullptr. The pointer leads into the caller's vector,
// which must outlive it and stay unchanged, so callers keep the vector in a local.
const TEntry* Find(const std::vector<TEntry>& entries, const std::string& key) {
  for (const TEntry& e : entries) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

// Every key of section MainWindow with its type, in the order the save writes them.
std::vector<std::pair<std::string, std::string>> ExpectedKeys() {
  // 64 fixed keys stand here and the loops below add 14 layer names and 10 fonts, 88 in all. The
  // counts 88, 85 and 89 in the tests further down rest on this sum, so a new key changes them
  // too.
  std::vector<std::pair<std::string, std::string>> keys = {
      {"Left", "num"},           {"Top", "num"},
      {"Width", "num"},          {"Height", "num"},
      {"WindowState", "num"},    {"ChildLeft", "num"},
      {"ChildTop", "num"},       {"ChildWidth", "num"},
      {"ChildHeight", "num"},    {"GridShow", "bool"},
      {"GridZoom", "num"},       {"GridZoomEnabled", "bool"},
      {"GridUnit", "num"},       {"GridPixelX", "num"},
      {"GridPixelY", "num"},     {"GridCmX", "real"},
      {"GridCmY", "real"},       {"RulerShow", "bool"},
      {"BrushsizeShow", "bool"}, {"ActiveEmphasis", "bool"},
      {"CheckerBG", "bool"},     {"RotAA", "bool"},
      {"NewView", "bool"},       {"SkipGrid", "bool"},
      {"FitZoom", "bool"},       {"LayerPreview", "bool"},
      {"MouseCoordinates", "bool"}, {"SelectAnts", "bool"},
      {"SelectColor", "bool"},   {"SelectColorAlpha", "num"},
      {"SelectColorValue", "num"}, {"QuickMaskAlpha", "num"},
      {"QuickMaskColor", "num"}, {"LastOpenIndex", "num"},
      {"TabletMode", "num"},     {"TailMode", "num"},
      {"FrameMarginX", "num"},   {"FrameMarginY", "num"},
      {"FrameMarginUnit", "num"}, {"JpegQuality", "num"},
      {"ThumbSave", "bool"},     {"ThumbFolder", "bool"},
      {"ThumbFolderName", "str"}, {"ThumbWidth", "num"},
      {"TextSave", "bool"},      {"AutoBackup", "bool"},
      {"AutoBackupFolderName", "str"}, {"FileLock", "bool"},
      {"FileLockUser", "str"},   {"NaviHQ", "bool"},
      {"ViewRotDeg", "num"},     {"ZoomCenter", "bool"},
      // Paths keep the file system's bytes, which need not be Shift_JIS text.
      {"LastOpenFile", "path"},  {"LastSaveFile", "path"},
      {"TabNavi", "bool"},       {"TabLayer", "bool"},
      {"TabObject", "bool"},     {"TabBrush", "bool"},
      {"TabBrushControl", "bool"}, {"TabColor", "bool"},
      {"TabPalette", "bool"},    {"TabToolbar", "bool"},
      {"TabControl", "bool"},    {"TabAlign", "bool"},
  };
  // The file numbers these keys from 1 while the arrays in memory start at 0: LayerNames[9] is
  // stored as LayerName10.
  for (int i = 1; i <= 14; ++i) keys.emplace_back("LayerName" + std::to_string(i), "str");
  for (int i = 1; i <= 10; ++i) keys.emplace_back("RecentFont" + std::to_string(i), "str");
  return keys;
}

// Drops the values, so the first-run test pins names, types and order without depending on what
// the defaults are.
std::vector<std::pair<std::string, std::string>> KeysOf(const std::vector<TEntry>& entries) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const TEntry& e : entries) keys.emplace_back(e.key, e.type);
  return keys;
}

// GoogleTest builds a new object for each test, so each test has its own settings folder and a
// counter at zero. Forms started within one test share the folder: what one writes in FormClose is
// what the next Start reads.
class SaveConfigTest : public testing::SettingsWindowTest {
protected:
  // Counts the shortcut saves that closing reaches.
  void AdjustSeams(TShellSeams& seams) override {
    // The seam that InstallSettings left is moved into the wrapper, which forwards to it, so the
    // count does not replace the save. An empty seam is answered with true. The wrapper holds
    // this, so a form must not outlive the test object.
    auto saveShortcuts = std::move(seams.saveShortcuts);
    seams.saveShortcuts = [this, saveShortcuts](TMainForm& form, const std::string& path) {
      // Counted before the call is forwarded, so a shortcut save that itself fails still counts as
      // reached.
      ++shortcutSaves_;
      return saveShortcuts ? saveShortcuts(form, path) : true;
    };
  }
  std::unique_ptr<TMainForm> StartWith(const std::string& configText) { return StartWithConfig(configText); }

  std::string ConfigPath() const { return SettingsFolder() / "config.xml"; }
  std::string LabelPath() const { return SettingsFolder() / "label.xml"; }

  int shortcutSaves_ = 0;
};

TEST_F(SaveConfigTest, FirstRunWritesEveryKeyAndLabelInOrder) {
  // Start() puts down a config.xml with an empty root, so there are no stored entries whose places
  // could influence the order checked below.
  auto form = Start();
  // A minimised window would leave out Width, Height and WindowState, and the full key list would
  // not match.
  form->Widget()->setWindowState(Qt::WindowNoState);
  form->FormClose();
  const std::string config = ReadBytes(ConfigPath());
  ExpectSameList(KeysOf(EntriesOf(config, "MainWindow")), ExpectedKeys());

  const std::string labels = ReadBytes(LabelPath());
  EXPECT_EQ(SectionsOf(labels), (std::vector<std::string>{"Brush", "Pattern", "Palette"}));
  for (const char* section : {"Brush", "Pattern", "Palette"}) {
    SCOPED_TRACE(section);
    // The first entry's key and value differ: "__" holds the label "--". An XML element name
    // cannot begin with a hyphen, while the letters serve as both name and text.
    EXPECT_EQ(EntriesOf(labels, section), (std::vector<TEntry>{{"__", "str", "--"},
                                                               {"A", "str", "A"},
                                                               {"B", "str", "B"},
                                                               {"C", "str", "C"},
                                                               {"D", "str", "D"},
                                                               {"E", "str", "E"}}));
  }
}

// The position is written in all four cases. Size and state depend on the window: a minimised one
// writes neither, and whatever the store already held for them stays.
TEST_F(SaveConfigTest, WindowStateDecidesWhetherSizeAndStateAreWritten) {
  using TState = TWindowPlacement::TState;
  const std::string stored = ConfigText(
      R"(<MainWindow><Width type="num" value="700"/><Height type="num" value="500"/>)"
      R"(<WindowState type="num" value="0"/></MainWindow>)");
  struct TCase {
    const char* name;
    TState state;
    bool storeFromFile;
    const char* width;  // nullptr: no entry
    const char* windowState;
    std::size_t count;
  };
  // A minimised save into an empty store lacks Width, Height and WindowState: 88 - 3 = 85. With
  // the stored file those three are already there, so the count is 88 again and the width is the
  // file's 700, not the 640 passed in.
  const TCase cases[] = {
      {"normal", TState::Normal, false, "640", "0", 88},
      {"maximised: the maximised size", TState::Maximised, false, "640", "1", 88},
      {"minimised into an empty store: no size, no state", TState::Minimised, false, nullptr, nullptr, 85},
      {"minimised: the stored size and state stand", TState::Minimised, true, "700", "0", 88},
  };
  auto form = Start();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    CConfigFile store = c.storeFromFile ? testing::StoreOf(stored) : CConfigFile();
    // The placement is passed in as an argument, so the real window need not be minimised or
    // maximised and one form can serve all the cases.
    SaveConfigWith(*form, {-8, 12, 640, 480, c.state}, store);
    // A folder for each case, so a save that wrote nothing cannot be hidden by the file of the
    // case before.
    testing::CTempFolder folder;
    ASSERT_TRUE(store.Save(folder / "config.xml"));
    const std::vector<TEntry> entries = EntriesOf(ReadBytes(folder / "config.xml"), "MainWindow");
    EXPECT_EQ(entries.size(), c.count);
    // Find may give nullptr, so an ASSERT stands before the entry is dereferenced. The expected -8
    // shows that a position left of the screen's origin keeps its sign.
    ASSERT_NE(Find(entries, "Left"), nullptr);
    EXPECT_EQ(Find(entries, "Left")->value, "-8");
    EXPECT_EQ(Find(entries, "Top")->value, "12");
    const TEntry* width = Find(entries, "Width");
    const TEntry* state = Find(entries, "WindowState");
    if (c.width == nullptr) {
      // Missing entries are the expected result here: a placeholder such as 0 would be read at the
      // next start as a real size.
      EXPECT_EQ(width, nullptr);
      EXPECT_EQ(state, nullptr);
    } else {
      ASSERT_NE(width, nullptr);
      ASSERT_NE(state, nullptr);
      EXPECT_EQ(width->value, c.width);
      EXPECT_EQ(state->value, c.windowState);
    }
  }
  form->FormClose();
}

TEST_F(SaveConfigTest, LiveWindowStateIsTaken) {
  auto form = Start();
  QWidget* window = form->Widget();
  window->setWindowState(Qt::WindowNoState);
  form->SetBounds(33, 44, 640, 480);
  // The bounds are read while the window is in its normal state, because maximising may change
  // them; after that only the state is compared.
  TWindowPlacement placement = CurrentPlacement(*form);
  EXPECT_EQ(placement.state, TWindowPlacement::TState::Normal);
  EXPECT_EQ(placement.left, 33);
  EXPECT_EQ(placement.top, 44);
  EXPECT_EQ(placement.width, 640);
  EXPECT_EQ(placement.height, 480);
  window->setWindowState(Qt::WindowMaximized);
  EXPECT_EQ(CurrentPlacement(*form).state, TWindowPlacement::TState::Maximised);
  window->setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(CurrentPlacement(*form).state, TWindowPlacement::TState::Minimised);
  // The window returns to normal so that the close at the end saves a complete placement.
  window->setWindowState(Qt::WindowNoState);
  form->FormClose();
}

TEST_F(SaveConfigTest, ValuesAreEncodedAsStored) {
  struct TCase {
    const char* name;
    std::function<void(TMainForm&)> set;
    std::vector<TEntry> expected;
  };
  // The set functions below capture these two helpers by reference. They are declared before the
  // cases, so they are still alive whenever a case calls them.
  auto grid = [](TMainForm& f) -> TGridSetting& { return f.MangaSystem.grid; };
  auto view = [](TMainForm& f) -> TViewSettings& { return f.MangaSystem.view; };
  // One number in memory may become two entries: selectDisplay 1 gives SelectAnts, 2 gives
  // SelectColor and 3 gives both. Each case lists just the entries it is about, and the type is
  // compared along with the value.
  const TCase cases[] = {
      {"opaque colours are negative, opacities zero-extended",
       [&](TMainForm& f) {
         // With the top bit set, the colour is written as a signed 32-bit number: 0xFF0000FF -
         // 0x100000000 = -16776961, and 0xFFFF0000 becomes -65536.
         view(f).selectColorValue = 0xFF0000FF;
         view(f).quickMaskColor = 0xFFFF0000;
         // Opacities above 127 show a wrong sign extension: taken as a signed byte, 240 would be
         // written as -16 and 255 as -1.
         view(f).selectColorAlpha = 240;
         view(f).quickMaskAlpha = 255;
       },
       {{"SelectColorAlpha", "num", "240"},
        {"SelectColorValue", "num", "-16776961"},
        {"QuickMaskAlpha", "num", "255"},
        {"QuickMaskColor", "num", "-65536"}}},
      {"grid unit 0", [&](TMainForm& f) { grid(f).unit = 0; }, {{"GridUnit", "num", "0"}}},
      {"grid unit 1", [&](TMainForm& f) { grid(f).unit = 1; }, {{"GridUnit", "num", "1"}}},
      {"grid spacings at their limits",
       [&](TMainForm& f) { grid(f).SetCm(0.1, 100.0); },
       {{"GridCmX", "real", "0.1"}, {"GridCmY", "real", "100"}}},
      {"display mode 1: ants only",
       [&](TMainForm& f) { view(f).selectDisplay = 1; },
       {{"SelectAnts", "bool", "true"}, {"SelectColor", "bool", "false"}}},
      {"display mode 2: colour only",
       [&](TMainForm& f) { view(f).selectDisplay = 2; },
       {{"SelectAnts", "bool", "false"}, {"SelectColor", "bool", "true"}}},
      {"display mode 3: both",
       [&](TMainForm& f) { view(f).selectDisplay = 3; },
       {{"SelectAnts", "bool", "true"}, {"SelectColor", "bool", "true"}}},
      {"empty texts and paths are entries with empty values",
       [](TMainForm& f) {
         f.LastOpenFile.clear();
         f.LayerNames[9].clear();
         f.RecentFonts[9].clear();
       },
       {{"LastOpenFile", "path", ""}, {"LayerName10", "str", ""}, {"RecentFont10", "str", ""}}},
      {"the mouse-coordinates check",
       [](TMainForm& f) { f.MangaControl->mouseCoordinates = true; },
       {{"MouseCoordinates", "bool", "true"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder lasts for the whole test, so each start reads what the previous case saved. A
    // case must set everything it expects and cannot count on defaults.
    auto form = Start();
    c.set(*form);
    // The file is written by the close, so it can be read only after this call.
    form->FormClose();
    const std::vector<TEntry> entries = EntriesOf(ReadBytes(ConfigPath()), "MainWindow");
    for (const TEntry& e : c.expected) {
      const TEntry* found = Find(entries, e.key);
      // A missing key ends the whole test, remaining cases included, because the next line
      // dereferences the pointer.
      ASSERT_NE(found, nullptr) << e.key;
      EXPECT_EQ(*found, e);
    }
    // Numbered keys start at 1, without leading zeros.
    EXPECT_EQ(Find(entries, "LayerName0"), nullptr);
    EXPECT_EQ(Find(entries, "LayerName01"), nullptr);
    // The last numbers of both series, 14 and 10, must be there as well, which catches a loop that
    // stops one short.
    EXPECT_NE(Find(entries, "LayerName14"), nullptr);
    EXPECT_NE(Find(entries, "RecentFont10"), nullptr);
  }
}

TEST_F(SaveConfigTest, EntriesOfTheFileKeepTheirPlaces) {
  // A hand-added key between known ones, known keys out of the save's order,
  // and another section before and after.
  const std::string file = ConfigText(
      R"(<TFormLayer><Left type="num" value="5"/><Odd type="str" value="a&amp;b"/></TFormLayer>)"
      R"(<MainWindow><JpegQuality type="num" value="70"/><Foo type="num" value="42"/>)"
      R"(<ChildLeft type="num" value="9"/><RulerShow type="num" value="3"/></MainWindow>)"
      R"(<Mine><X type="real" value="2.5"/></Mine>)");
  auto form = StartWith(file);
  form->FormClose();
  const std::string saved = ReadBytes(ConfigPath());
  const std::vector<TEntry> entries = EntriesOf(saved, "MainWindow");
  // The places checked next are read by index, so a shorter list has to end the test here.
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries[0], (TEntry{"JpegQuality", "num", "70"}));
  EXPECT_EQ(entries[1], (TEntry{"Foo", "num", "42"}));
  EXPECT_EQ(entries[2], (TEntry{"ChildLeft", "num", "9"}));
  // A known key stored with another type takes the save's type in its place.
  EXPECT_EQ(entries[3], (TEntry{"RulerShow", "bool", "true"}));
  EXPECT_EQ(entries[4].key, "Left") << "new keys follow in the save's order";
  // The file brought four entries, three of them known keys. Those are updated in place and not
  // appended, so 85 new ones follow: 4 + 85 = 89, which is the 88 known keys plus Foo.
  EXPECT_EQ(entries.size(), 89u);
  // This Left belongs to another section and keeps its 5, although the save writes a Left of its
  // own into MainWindow. The ampersand must be escaped again on saving, or the file would no
  // longer parse.
  EXPECT_EQ(EntriesOf(saved, "TFormLayer"), (std::vector<TEntry>{{"Left", "num", "5"}, {"Odd", "str", "a&b"}}));
  EXPECT_EQ(EntriesOf(saved, "Mine"), (std::vector<TEntry>{{"X", "real", "2.5"}}));
  const std::vector<std::string> sections = SectionsOf(saved);
  // Guards begin() + 3 below, which would pass the end of a shorter list.
  ASSERT_GE(sections.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(sections.begin(), sections.begin() + 3),
            (std::vector<std::string>{"TFormLayer", "MainWindow", "Mine"}));
}

// Every setting the save writes, as text, read from the objects themselves.
std::vector<std::string> SettingsOf(const TMainForm& f) {
  const CMangaSystem& s = f.MangaSystem;
  const TViewSettings& v = s.view;
  const TGridSetting& g = s.grid;
  std::vector<std::string> lines;
  auto add = [&lines](const char* name, const auto& value) {
    // The decay strips const and the reference, so a std::string member takes this branch. The
    // constexpr test is needed because std::to_string has no overload for strings and would not
    // compile.
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
      lines.push_back(std::string(name) + "=" + value);
    } else {
      lines.push_back(std::string(name) + "=" + std::to_string(value));
    }
  };
  // The window state has no line in this list; the round-trip test checks it separately with a
  // maximised window. A new setting needs a line here and a value in SetNonDefaults.
  add("Left", f.GetLeft());
  add("Top", f.GetTop());
  add("Width", f.GetWidth());
  add("Height", f.GetHeight());
  add("ChildLeft", f.ChildLeft);
  add("ChildTop", f.ChildTop);
  add("ChildWidth", f.ChildWidth);
  add("ChildHeight", f.ChildHeight);
  add("GridShow", g.show ? 1 : 0);
  add("GridZoom", g.zoomEmphasis);
  add("GridZoomEnabled", g.zoomGrid ? 1 : 0);
  add("GridUnit", g.unit);
  add("GridPixelX", g.pixelX);
  add("GridPixelY", g.pixelY);
  add("GridCmX", g.cmX);
  add("GridCmY", g.cmY);
  add("RulerShow", v.rulerShow ? 1 : 0);
  add("BrushsizeShow", s.brushsizeShow ? 1 : 0);
  add("ActiveEmphasis", v.activeEmphasis ? 1 : 0);
  add("CheckerBG", v.checkerBG ? 1 : 0);
  add("RotAA", v.rotAA ? 1 : 0);
  add("NewView", v.newView ? 1 : 0);
  add("SkipGrid", v.skipGrid ? 1 : 0);
  add("FitZoom", s.fitZoom ? 1 : 0);
  add("LayerPreview", s.layerPreview ? 1 : 0);
  add("MouseCoordinates", f.MangaControl->mouseCoordinates ? 1 : 0);
  // Stands for the two entries SelectAnts and SelectColor, which the load has to join into one
  // number again.
  add("SelectDisplay", v.selectDisplay);
  add("SelectColorAlpha", v.selectColorAlpha);
  add("SelectColorValue", v.selectColorValue);
  add("QuickMaskAlpha", v.quickMaskAlpha);
  add("QuickMaskColor", v.quickMaskColor);
  add("LastOpenIndex", f.LastOpenIndex);
  add("TabletMode", f.TabletMode);
  add("TailMode", f.TailMode);
  add("FrameMarginX", v.frameMarginX);
  add("FrameMarginY", v.frameMarginY);
  add("FrameMarginUnit", v.frameMarginUnit);
  add("JpegQuality", f.JpegQuality);
  add("ThumbSave", f.ThumbSave ? 1 : 0);
  add("ThumbFolder", f.ThumbFolder ? 1 : 0);
  add("ThumbFolderName", f.ThumbFolderName);
  add("ThumbWidth", f.ThumbWidth);
  add("TextSave", f.TextSave ? 1 : 0);
  add("AutoBackup", f.AutoBackup ? 1 : 0);
  add("AutoBackupFolderName", f.AutoBackupFolderName);
  add("FileLock", f.FileLock ? 1 : 0);
  add("FileLockUser", f.FileLockUser);
  add("NaviHQ", f.NaviHQ ? 1 : 0);
  add("ViewRotDeg", s.viewRotDeg);
  add("ZoomCenter", v.zoomCenter ? 1 : 0);
  add("LastOpenFile", f.LastOpenFile);
  add("LastSaveFile", f.LastSaveFile);
  auto addAll = [&add](const char* name, const auto& values) {
    // These numbers start at 0 and only label the lines in a failure message; they are not the
    // keys of the file.
    for (std::size_t i = 0; i < values.size(); ++i) add((name + std::to_string(i)).c_str(), values[i]);
  };
  addAll("Tab", f.TabWindows);
  addAll("LayerName", f.LayerNames);
  addAll("RecentFont", f.RecentFonts);
  addAll("BrushLabel", f.BrushLabels);
  addAll("PatternLabel", f.PatternLabels);
  addAll("PaletteLabel", f.PaletteLabels);
  return lines;
}

// A value unlike the default for every setting, each within what the load accepts.
void SetNonDefaults(TMainForm& f) {
  CMangaSystem& s = f.MangaSystem;
  TViewSettings& v = s.view;
  TGridSetting& g = s.grid;
  // Normal state comes first, so the bounds below apply to a normal window and the close writes
  // its size.
  f.Widget()->setWindowState(Qt::WindowNoState);
  f.SetBounds(30, 40, 640, 480);
  f.ChildLeft = 120;
  f.ChildTop = -40;
  f.ChildWidth = 700;
  f.ChildHeight = 600;
  g.show = false;
  g.zoomEmphasis = 16;
  g.zoomGrid = false;
  g.SetPixel(20, 30);
  // 0.1 has no exact binary form, so its text must read back well enough for the second save to
  // write the same bytes. Pixel and centimetre spacings are both set, since the file holds both
  // whatever the unit is.
  g.SetCm(0.1, 100.0);
  g.unit = TGridSetting::kUnitPixel;
  v.rulerShow = false;
  s.brushsizeShow = true;
  v.activeEmphasis = true;
  v.checkerBG = false;
  v.rotAA = true;
  v.newView = false;
  v.skipGrid = true;
  s.fitZoom = true;
  s.layerPreview = true;
  f.MangaControl->mouseCoordinates = true;
  v.selectDisplay = 2;
  v.selectColorAlpha = 200;
  // Stored as -15584170, which the load must turn back into the same unsigned colour.
  v.selectColorValue = 0xFF123456;
  v.quickMaskAlpha = 17;
  v.quickMaskColor = 0xFF00FF00;
  f.LastOpenIndex = 5;
  f.TabletMode = 1;
  f.TailMode = 1;
  v.frameMarginX = 4;
  v.frameMarginY = 9;
  v.frameMarginUnit = 1;
  f.JpegQuality = 55;
  f.ThumbSave = true;
  f.ThumbFolder = false;
  f.ThumbFolderName = "\x83\x54\x83\x80";  // サム
  f.ThumbWidth = 512;
  f.TextSave = true;
  f.AutoBackup = true;
  f.AutoBackupFolderName = "bk";
  f.FileLock = true;
  f.FileLockUser = "Aki";
  f.NaviHQ = true;
  s.viewRotDeg = 45;
  v.zoomCenter = true;
  // File-system bytes: "〜" (U+301C) has no way back from Shift_JIS, and the
  // last byte is no UTF-8 at all.
  f.LastOpenFile = "/home/u/\xe3\x80\x9c.vkp";
  f.LastSaveFile = "/home/u/a\xff.vkp";
  // Ten equal flags cannot show two Tab keys exchanged; the mixed pattern at the end of the
  // round-trip test does that.
  f.TabWindows.fill(false);
  // Each element gets its own number, so an entry that lands in a neighbour's place shows as a
  // difference.
  for (std::size_t i = 0; i < f.LayerNames.size(); ++i) f.LayerNames[i] = "L" + std::to_string(i);
  for (std::size_t i = 0; i < f.RecentFonts.size(); ++i) f.RecentFonts[i] = "Font " + std::to_string(i);
  // "ポスター" and "表紙" hold the trail bytes 7C and 5C; "~\" is plain ASCII.
  f.BrushLabels = {"\x83\x7c\x83\x58\x83\x5e\x81\x5b", "\x95\x5c\x8e\x86", "~\\", "", "d", "e"};
  // The empty label stands last here and first in the next list: it must come back empty, without
  // falling back to the default or shifting its neighbours.
  f.PatternLabels = {"p0", "p1", "p2", "p3", "p4", ""};
  f.PaletteLabels = {"", "q1", "q2", "q3", "q4", "q5"};
}

TEST_F(SaveConfigTest, SavedSettingsComeBackAndSaveAgainToTheSameBytes) {
  auto defaults = Start();
  const std::vector<std::string> defaultSettings = SettingsOf(*defaults);
  defaults->FormClose();
  // The first window is destroyed before the next one starts on the same folder.
  defaults.reset();

  auto first = Start();
  SetNonDefaults(*first);
  // Taken before the close, so the later comparison is against what the form held when it was
  // saved.
  const std::vector<std::string> written = SettingsOf(*first);
  first->FormClose();
  const std::string config = ReadBytes(ConfigPath());
  const std::string labels = ReadBytes(LabelPath());
  // Every setting took a value of its own: a key the save or the load lost
  // shows as a difference below.
  ASSERT_EQ(written.size(), defaultSettings.size());
  for (std::size_t i = 0; i < written.size(); ++i) EXPECT_NE(written[i], defaultSettings[i]);

  auto second = Start();
  ExpectSameList(SettingsOf(*second), written);
  second->FormClose();
  EXPECT_EQ(ReadBytes(ConfigPath()), config) << "a start and close without changes rewrites the same file";
  EXPECT_EQ(ReadBytes(LabelPath()), labels);

  // The labels are stored as their Unicode text: ASCII "~" and "\" stay U+007E and U+005C.
  EXPECT_EQ(EntriesOf(labels, "Brush")[0].value, "ポスター");
  // The bytes 95 5C are one character; its 5C must not be taken for the backslash that ends the
  // next label.
  EXPECT_EQ(EntriesOf(labels, "Brush")[1].value, "表紙");
  EXPECT_EQ(EntriesOf(labels, "Brush")[2].value, "~\\");

  // Each Tab flag under its own key, and a maximised window comes back maximised.
  const std::array<bool, 10> tabs{true, false, false, true, true, false, true, false, false, true};
  // The assignment builds the new form before it destroys the old one, which has already been
  // closed and has written its files.
  second = Start();
  second->TabWindows = tabs;
  second->Widget()->setWindowState(Qt::WindowMaximized);
  second->FormClose();
  auto third = Start();
  EXPECT_EQ(third->TabWindows, tabs);
  EXPECT_TRUE(third->Widget()->isMaximized());
  third->FormClose();
}

TEST_F(SaveConfigTest, FailedWritesKeepThePreviousFilesAndClosingGoesOn) {
  auto first = Start();
  first->FormClose();
  first.reset();
  const std::string config = ReadBytes(ConfigPath());
  const std::string labels = ReadBytes(LabelPath());
  // Empty contents would compare equal later and prove nothing, so both files must really have
  // been written.
  ASSERT_FALSE(config.empty());
  ASSERT_FALSE(labels.empty());

  auto second = Start();
  // With unchanged settings a successful write would produce the same bytes, and the comparison
  // below could not tell it from a failed one.
  SetNonDefaults(*second);
  // The first close went through the counter as well.
  shortcutSaves_ = 0;
  {
    // The limit must be in force while FormClose writes, so the block ends directly after that
    // call.
    const testing::CFileSizeLimit fullDisk(16);  // each write fails partway, as on a full disk
    second->FormClose();
  }
  EXPECT_EQ(ReadBytes(ConfigPath()), config);
  EXPECT_EQ(ReadBytes(LabelPath()), labels);
  EXPECT_EQ(shortcutSaves_, 1) << "the shortcut file is still saved";
}

}  // namespace
}  // namespace tesk
