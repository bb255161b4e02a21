// Windows registered in any order are created and store their settings in
// the fixed orders.
#include "app/WindowRegistry.h"

#include "core/CConfigFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Checks the two fixed lists of names and that CWindowRegistry follows them. Registering keeps a
// callback under a name and answers false for a name it does not accept; the callbacks run later,
// in CreateWindows or WriteSettings. The last two tests register in a mixed order and let each
// callback append its name to a vector, which then shows the order they ran in.
TEST(WindowRegistry, TheOrdersNameEachWindowOnceMainFirstLastLast) {
  EXPECT_EQ(kWindowCreationOrder.front(), "TMainForm");
  EXPECT_EQ(kWindowCreationOrder.back(), "TFormLast");
  // A set drops repeats, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(std::set<std::string_view>(kWindowCreationOrder.begin(), kWindowCreationOrder.end()).size(),
            kWindowCreationOrder.size());
  EXPECT_EQ(std::set<std::string_view>(kSettingsSaveOrder.begin(), kSettingsSaveOrder.end()).size(),
            kSettingsSaveOrder.size());
}

TEST(WindowRegistry, FactoriesRunInCreationOrderWhateverTheirRegistration) {
  CWindowRegistry registry;
  std::vector<std::string> created;
  for (const char* name : {"TFormLast", "TFormNavi", "TMainForm", "TFormNew", "TFormProgress"}) {
    EXPECT_TRUE(registry.RegisterWindow(name, [&created, name] { created.emplace_back(name); })) << name;
  }
  EXPECT_FALSE(registry.RegisterWindow("TFormNavi", [] {})) << "a window is created once";
  EXPECT_FALSE(registry.RegisterWindow("TFormUnknown", [] {})) << "a window outside the order";
  EXPECT_FALSE(registry.RegisterWindow("TFormLayer", nullptr));
  registry.CreateWindows();
  // Names in the order without a factory are passed over. The refused second TFormNavi must not
  // replace the first, or the name would be missing here.
  EXPECT_EQ(created, (std::vector<std::string>{"TMainForm", "TFormProgress", "TFormNavi", "TFormNew", "TFormLast"}));
}

TEST(WindowRegistry, SettingsAreWrittenInShutDownOrder) {
  CWindowRegistry registry;
  std::vector<std::string> written;
  for (const char* section : {"PSDOptionWindow", "ToolWindow", "BrushSets", "BrushWindow", "NaviWindow"}) {
    EXPECT_TRUE(registry.RegisterSettingsWriter(section, [&written, section](CConfigFile& config) {
      // Each writer also writes into the config it is given, so the check at the end shows that
      // WriteSettings passes on the caller's own object.
      config.SetBool(section, "Visible", true);
      written.emplace_back(section);
    }));
  }
  EXPECT_FALSE(registry.RegisterSettingsWriter("MainWindow", [](CConfigFile&) {}))
      << "the main window writes its own settings after the others";
  CConfigFile config;
  registry.WriteSettings(config);
  EXPECT_EQ(written,
            (std::vector<std::string>{"NaviWindow", "BrushWindow", "BrushSets", "ToolWindow", "PSDOptionWindow"}));
  bool visible = false;
  EXPECT_TRUE(config.GetBool("ToolWindow", "Visible", &visible) && visible);
}

}  // namespace
}  // namespace tesk
