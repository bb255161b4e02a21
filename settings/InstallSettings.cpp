/*
 * Fills the shell's table of hooks with the settings functions, so code that holds a TShellSeams
 * reaches them through it. The shortcut hooks ignore the form they are given, because they work on
 * the global shortcut table.
 */
#include "settings/InstallSettings.h"

#include "settings/GroupLabels.h"
#include "settings/LoadConfig.h"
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
  seams.window.isShortcutDown = [](int action) { return IsShortcutDown(static_cast<std::int8_t>(action)); };
  // The toolbar shows the key alone: the Shift flag is not part of its text.
  seams.window.toolKeyName = [](int action) {
    bool shift = false;
    // Position 0 means no key and gives an empty text; any other position is used directly as the
    // index into kShortcutKeyList.
    const int position = ShortcutKeyToComboIndex(static_cast<std::int8_t>(action), &shift);
    return position == 0 ? std::string() : std::string(kShortcutKeyList[static_cast<std::size_t>(position)].text);
  };
}

}  // namespace tesk
