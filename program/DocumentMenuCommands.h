// The main window's whole-document Edit menu items and the document
// window's panel-division popup items joined to their commands.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

struct TDocumentSeams;

// Finding the rectangular frame under the popup's point and splitting it
// into rows or columns. The division dialog's item stays unfilled until the
// dialog exists.
void InstallFrameDivision(TDocumentSeams& seams);

// Chains onto the window installation: the main window's trim and
// draft-deletion seams run the document commands on a document window, and
// the document windows' popups divide frames.
void InstallDocumentMenuCommands(TShellSeams& seams);

}  // namespace tesk
