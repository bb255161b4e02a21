// The commands on the program's project, which the layer window holds and
// shows on its project tab: File > 新規プロジェクト makes it through the project dialog and a
// project file chosen in a save dialog — never in a folder that already
// holds a project —, the open command reads a .vkps into it, and a document
// window asks it whether its file is one of the pages.
#pragma once

#include "app/ShellSeams.h"

#include <string>

namespace tesk {

class CMangaViewProject;
class TFormNewProject;
class TFormPageAdd;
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

// The properties dialog's OK: the dialog into the project, the page count
// kept, and the file written. A file that cannot be written is reported and
// the project stays as it was.
bool ApplyProjectProperties(TMainForm& form, const TFormNewProject& dialog, CMangaViewProject& project);
// The page-creation dialog's OK for page index: a new document, or one from
// the chosen template, saved in the project's folder under the dialog's
// name, or the chosen file of the folder; the page linked to it and the
// project file written. False when no document was linked.
bool CreatePageDocument(TMainForm& form, const TFormPageAdd& dialog, CMangaViewProject& project, int index);

// Chains onto the window installation: one project and dialog kept for the
// run, reached by the main window's new-project seam, the open command's
// project readers, the document windows' page test and the layer window's
// properties command and the opening of its pages (made when they have
// none).
void InstallProjectCommands(TShellSeams& seams);

}  // namespace tesk
