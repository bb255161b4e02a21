// The project menu's outputs: every page written as a numbered PSD file or
// a PNG file for the web into a folder the user picks, or printed one job
// per page, and the page-number style dialog that edits the project's
// numbers live on the open page.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

// Chains onto the window installation: the two dialogs are made with the
// others and kept for the run, and the layer window's output and style
// items reach the commands.
void InstallProjectExport(TShellSeams& seams);

}  // namespace tesk
