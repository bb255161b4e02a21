// The group labels from label.xml: built-in names for what the file does not
// hold as a string entry, the file's texts as they are for the rest.
#include "settings/GroupLabels.h"

#include "app/TMainForm.h"
#include "platform/testing/CRecordingUiServices.h"
#include "program/InstallSettings.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tesk {
namespace {

using testing::ConfigText;
using testing::StoreOf;

// One case: the text of a label file goes through LoadGroupLabels, and all three sets are
// compared, so an entry of one section that leaked into another set would fail the case.
struct TLabelCase {
  const char* name;
  std::string file;
  TGroupLabelSet brush, pattern, palette;
};

const TGroupLabelSet kDefaults{"--", "A", "B", "C", "D", "E"};

TEST(GroupLabelsTest, LabelsComeFromStringEntriesElseBuiltInNames) {
  // Rows work slot by slot: C in Palette set to an empty text changes slot 3 alone. The last row
  // holds a complete entry "x" but lacks the closing tags, and that entry must not be used either.
  const TLabelCase cases[] = {
      {"no file content", "", kDefaults, kDefaults, kDefaults},
      {"slot 0 under the key of underscores",
       ConfigText(R"(<Brush><__ type="str" value="Ink"/></Brush>)"),
       {"Ink", "A", "B", "C", "D", "E"}, kDefaults, kDefaults},
      {"an empty text stays empty",
       ConfigText(R"(<Palette><C type="str" value=""/></Palette><Brush><B type="str" value=""/></Brush>)"),
       {"--", "A", "", "C", "D", "E"}, kDefaults, {"--", "A", "B", "", "D", "E"}},
      {"another type counts as missing",
       ConfigText(R"(<Pattern><A type="num" value="7"/><B type="bool" value="true"/><C type="real" value="1"/></Pattern>)"),
       kDefaults, kDefaults, kDefaults},
      {"UTF-8 text comes as Shift_JIS, untrimmed",
       ConfigText(R"(<Pattern><E type="str" value=" 線画 "/></Pattern>)"),
       kDefaults, {"--", "A", "B", "C", "D", " \x90\xfc\x89\xe6 "}, kDefaults},
      {"other sections and keys are not read",
       ConfigText(R"(<MainWindow><A type="str" value="x"/></MainWindow><Brush><F type="str" value="x"/><a type="str" value="x"/></Brush>)"),
       kDefaults, kDefaults, kDefaults},
      {"a damaged file gives the built-in names",
       "<?xml version=\"1.0\"?><Config><Brush><__ type=\"str\" value=\"x\"/>", kDefaults, kDefaults, kDefaults},
  };
  for (const TLabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CConfigFile store = StoreOf(c.file);
    // Filled with a text that is neither built-in nor in a case, so a slot the load leaves alone
    // shows as "old" instead of passing by chance.
    TGroupLabelSet brush{"old", "old", "old", "old", "old", "old"};
    TGroupLabelSet pattern = brush, palette = brush;
    LoadGroupLabels(store, brush, pattern, palette);
    EXPECT_EQ(brush, c.brush);
    EXPECT_EQ(pattern, c.pattern);
    EXPECT_EQ(palette, c.palette);
  }
}

TEST(GroupLabelsTest, StartUpReadsLabelFileOfSettingsFolder) {
  platform::testing::CRecordingUiServices ui;
  // Two separate temporary folders: the label can only come from the program's one, as nothing is
  // written to the home.
  testing::CTempFolder program, home;
  // config.xml beside the program makes its folder the settings folder.
  testing::WriteBytes(program / "config.xml", ConfigText(""));
  // Palette slot 0 is the one entry, which the built-in "--" would hide if the file were not read;
  // the other seventeen labels must fall back.
  testing::WriteBytes(program / "label.xml", ConfigText(R"(<Palette><__ type="str" value="Skin"/></Palette>)"));
  TStartupInfo startup;
  startup.programFolder = program.Path();
  startup.home = home.Path().c_str();
  TShellSeams seams = DefaultShellSeams();
  // The seams must have the settings installed before they are moved into the window, which has
  // its labels as soon as it is constructed.
  InstallSettings(seams);
  auto form = std::make_unique<TMainForm>(startup, std::move(seams));
  EXPECT_EQ(form->PaletteLabels, (TGroupLabelSet{"Skin", "A", "B", "C", "D", "E"}));
  EXPECT_EQ(form->BrushLabels, kDefaults);
  EXPECT_EQ(form->PatternLabels, kDefaults);
  form->FormClose();
}

}  // namespace
}  // namespace tesk
