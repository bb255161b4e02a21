// File > 新規プロジェクト: the project dialog, the project file chosen in a
// save dialog, and the project made and written there — never in a folder
// that already holds a project.
#pragma once

#include "app/ShellSeams.h"

#include <string>

namespace tesk {

class CMangaViewProject;
class TFormNewProject;
class TMainForm;

// After the dialog's OK: asks for the project file, then makes the project.
// False when nothing was made.
bool CreateProjectFromDialog(TMainForm& form, const TFormNewProject& dialog, CMangaViewProject& project);
// The project made from the dialog at path and written there, the layer
// window shown on it and the file in the recent lists; refused (a message,
// nothing written, the project untouched) when path's folder already holds
// a project or the page count cannot be made.
bool CreateProjectAt(TMainForm& form, const TFormNewProject& dialog, CMangaViewProject& project,
                     const std::string& path);

// Chains onto the window installation: the main window's new-project seam
// runs the command with a dialog and a project kept for the run.
void InstallNewProjectCommand(TShellSeams& seams);

}  // namespace tesk
