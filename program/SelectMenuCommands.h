// The main window's Select menu joined to the selection commands.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

// Chains onto the window installation: the main window's selection and
// border seams run the selection commands on a document's controller.
void InstallSelectMenuCommands(TShellSeams& seams);

}  // namespace tesk
