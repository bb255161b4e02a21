// The filter dialogs made at start-up and the Filter menu's items that open them.
#pragma once

namespace tesk {

class TMainForm;

// Registers the dialogs' factories with the main window's registry; each,
// when made, gives its menu item the command.
void InstallFilterWindows(TMainForm& mainForm);

}  // namespace tesk
