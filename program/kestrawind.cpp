// Program entry: the subsystems above the shell install themselves, then the
// program runs.
#include "program/DeviceCommands.h"
#include "program/DocumentMenuCommands.h"
#include "program/EditMenuCommands.h"
#include "program/Program.h"
#include "program/ProgramCommands.h"
#include "program/ProgramReaders.h"
#include "program/ProgramWriters.h"
#include "program/ScenarioDump.h"
#include "program/ProjectCommands.h"
#include "program/ProjectExport.h"
#include "program/SelectMenuCommands.h"
#include "core/ByteAllocation.h"
#include "docfile/DocumentWriter.h"
#include "program/InstallFilters.h"
#include "program/InstallLibrary.h"
#include "program/InstallPanels.h"
#include "program/InstallPsdOptions.h"
#include "scene3d/CScene3D.h"
#include "program/InstallSettings.h"
#include "vector/CMangaVector.h"
#include "view/CMangaView.h"

int main(int argc, char* argv[]) {
  tesk::KeepFreedBlocksForReuse();  // tiles are made and freed by the hundred
  tesk::InstallScenarioDump();  // only with KW_SCENARIO_DUMP set, for the scenario tests
  tesk::InstallVectorObjects();  // documents make their objects through the vector subsystem
  tesk::InstallScene3D();        // and 3D objects their scenes through the 3D subsystem
  tesk::SetDocumentThumbnailRenderer(&tesk::RenderDocumentThumbnail);  // saved documents carry the view's thumbnail
  tesk::TShellSeams seams = tesk::DefaultShellSeams();
  tesk::InstallClipboardCommands(seams.window);  // the Edit menu's clipboard items
  seams.readers = tesk::ProgramReaders();
  seams.writers = tesk::ProgramWriters();
  tesk::InstallSettings(seams);  // the stored settings, labels and shortcuts at start-up
  tesk::InstallPsdOptions(seams);  // the PSD save's options dialog
  // Canvas presses and menus reach the edit commands; canvas keys ask the shortcut table.
  tesk::InstallProgramCommands(seams.window.isShortcutDown);
  tesk::InstallLibrary(seams);   // the brush window and its brush sets
  const auto filterCommands = tesk::InstallFilters(seams);  // the Filter menu's dialogs
  tesk::InstallPanels(seams, filterCommands);  // the layer and object windows; histogram rows open the levels
  tesk::InstallDocumentMenuCommands(seams);  // the Edit menu's trim and draft deletion, panel division
  tesk::InstallSelectMenuCommands(seams);    // the Edit menu's fill and clear inside the selection
  tesk::InstallProjectCommands(seams);       // File > new project, projects opened, their pages known
  tesk::InstallProjectExport(seams);         // the project's pages exported, printed, their numbers styled
  tesk::InstallEditMenuCommands(seams);      // resolution, canvas size, combine and rasterising
  tesk::InstallDeviceCommands(seams);        // printing, the scanner and video capture
  return tesk::RunProgram(argc, argv, std::move(seams));
}
