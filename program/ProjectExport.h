// The project menu's outputs: every page written as a numbered PSD file or
// a PNG file for the web into a folder the user picks, or printed one job
// per page, and the page-number style dialog that edits the project's
// numbers live on the open page.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

namespace platform {
class CPrinterDevice;
}
class TMainForm;

// Chains onto the window installation: the two dialogs are made with the
// others and kept for the run, and the layer window's output and style
// items reach the commands.
void InstallProjectExport(TShellSeams& seams);

// The project menu's print on printer: the options (grey, colours and
// halftones), the print dialog prepared on the first page with a document,
// then every page an output takes as its own job, one copy each.
void PrintProject(TMainForm& form, platform::CPrinterDevice& printer, bool withEmpty);

}  // namespace tesk
