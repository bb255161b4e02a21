// The document window's panel-division items joined to the division
// commands, which lie above the shell.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

struct TDocumentSeams;

// Finding the rectangular frame under the popup's point and splitting it
// into rows or columns. The division dialog's item stays unfilled until the
// dialog exists.
void InstallFrameDivision(TDocumentSeams& seams);

// The same for the main window the seams make.
void InstallDocumentCommands(TShellSeams& seams);

}  // namespace tesk
