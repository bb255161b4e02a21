/*
 * Points the shell's settings seams at the functions that load, save and apply configuration,
 * collections and shortcuts. Most are assigned directly; small lambdas drop the unused form or
 * narrow the action number. Preferences wait for the window installers, since they need a main
 * form.
 */
#include "program/InstallSettings.h"

#include "settings/GroupLabels.h"
#include "settings/LoadConfig.h"
#include "settings/Preferences.h"
#include "settings/SaveConfig.h"
#include "settings/ShortcutCaptions.h"
#include "settings/ShortcutFile.h"
#include "settings/ShortcutKeys.h"

namespace tesk {

void InstallSettings(TShellSeams& seams) {
  seams.loadConfig = &LoadConfig;
  seams.saveConfig = &SaveConfig;
  seams.loadCollections = &LoadCollections;
  seams.saveCollections = &SaveCollections;
  seams.loadShortcuts = [](TMainForm&, const std::string& path) { LoadGlobalShortcuts(path); };
  seams.saveShortcuts = [](TMainForm&, const std::string& path) { return SaveGlobalShortcuts(path); };
  seams.applyShortcutCaptions = &ApplyShortcutCaptions;
  seams.preferences = &RunPreferences;
  seams.installWindows.Add([](TMainForm& form) { InstallPreferences(form); });
  // The action must fit in a signed byte: 130 would be looked up as -126.
  seams.window.isShortcutDown = [](int action) { return IsShortcutDown(static_cast<std::int8_t>(action)); };
  seams.window.shortcutKeyName = [](int action) { return ShortcutKeyName(static_cast<std::int8_t>(action)); };
  // The toolbar shows the Shift flag too: "C" for Shift+C would name the
  // key of another action.
  seams.window.toolKeyName = seams.window.shortcutKeyName;
}

}  // namespace tesk
