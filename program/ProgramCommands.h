// The edit commands joined to the canvas press and to the subsystems above
// them.
#pragma once

#include "app/MainWindowSeams.h"
#include "commands/CommandServices.h"

namespace tesk {

// The commands' services with the region fills and the vector objects.
TCommandServices ProgramCommandServices();

// Fills the press seams with the edit commands, and the commands' services
// with the region fills and the vector objects.
void InstallProgramCommands();

// The Edit menu's clipboard items joined to the clipboard commands.
void InstallClipboardCommands(TMainWindowSeams& seams);

}  // namespace tesk
