// The main window's document-wide Edit items and the File menu's rasterising
// joined to their dialogs and document commands.
#pragma once

#include "app/ShellSeams.h"

namespace tesk {

class CMangaEngine;
class TMainForm;
struct TRasterizeOptions;

// The rasterise options dialog primed for the document (depth it needs,
// check boxes that can matter) and shown; false when cancelled or missing.
bool AskRasterizeOptions(TMainForm& form, const CMangaEngine& document, TRasterizeOptions& options);

// Chains onto the window installation: Edit > resolution, canvas size and
// combine, File > rasterise as a new document and to the clipboard.
void InstallEditMenuCommands(TShellSeams& seams);

}  // namespace tesk
