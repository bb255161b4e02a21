// The project the program holds (the layer window's project tab will show
// it): File > 新規プロジェクト makes it through the project dialog and a
// project file chosen in a save dialog — never in a folder that already
// holds a project —, the open command reads a .vkps into it, and a document
// window asks it whether its file is one of the pages.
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

// Chains onto the window installation: one project and dialog kept for the
// run, reached by the main window's new-project seam, the open command's
// project readers and the document windows' page test.
void InstallProjectCommands(TShellSeams& seams);

}  // namespace tesk
