// The Edit menu's fill and clear inside the selection, joined to the
// selection fills (tests put fakes in their place).
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

// Chains onto the window installation: the main window's fill and clear
// seams run the selection fills on a document's controller.
void InstallSelectMenuCommands(TShellSeams& seams);

}  // namespace tesk
