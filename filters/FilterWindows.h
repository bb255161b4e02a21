// The filter dialogs made at start-up and the Filter menu's items that open them.
#pragma once

#include <functional>
#include <memory>

namespace tesk {

class TMainForm;

// The filter commands that windows other than the Filter menu start; each
// empty until its dialog is made.
struct TFilterCommands {
  // The levels dialog with its histogram display preset (0 default, 1 RGB).
  std::function<void(int mode)> executeFilterLevel;
};

// Registers the dialogs' factories with the main window's registry; each,
// when made, gives its menu item the command, and commands (when given) what
// other windows start.
void InstallFilterWindows(TMainForm& mainForm, std::shared_ptr<TFilterCommands> commands = nullptr);

}  // namespace tesk
