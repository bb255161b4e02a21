// The edit commands joined to the canvas press and to the subsystems above
// them.
#pragma once

#include "app/MainWindowSeams.h"
#include "commands/CommandSeams.h"

#include <functional>

namespace tesk {

// The commands' services with the region fills and the vector objects.
TCommandSeams ProgramCommandSeams();

// Fills the press seams with the edit commands and the canvas keys' query of
// the shortcut table (none: no shortcut is held), and the commands' services
// with the region fills and the vector objects.
void InstallProgramCommands(std::function<bool(int action)> isShortcutDown = {});

// The Edit menu's clipboard items joined to the clipboard commands.
void InstallClipboardCommands(TMainWindowSeams& seams);

}  // namespace tesk
