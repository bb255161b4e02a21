// The main window's whole-document Edit menu items joined to their commands.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

// Chains onto the window installation: the main window's trim and
// draft-deletion seams run the document commands on a document window.
void InstallDocumentMenuCommands(TShellSeams& seams);

}  // namespace tesk
