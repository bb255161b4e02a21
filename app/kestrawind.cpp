// Program entry: the subsystems above the shell install themselves, then the
// program runs.
#include "app/Program.h"
#include "app/ProgramCommands.h"
#include "app/ProgramReaders.h"
#include "app/ProgramWriters.h"
#include "app/ScenarioDump.h"
#include "docfile/DocumentWriter.h"
#include "imageio/ImageFileWriters.h"
#include "imageio/ImportImageFile.h"
#include "library/CMangaBrushBitmap.h"
#include "library/InstallLibrary.h"
#include "panels/InstallPanels.h"
#include "scene3d/CScene3D.h"
#include "settings/InstallSettings.h"
#include "vector/CMangaVector.h"
#include "vector/ImageFileCodec.h"
#include "view/CMangaView.h"

int main(int argc, char* argv[]) {
  tesk::InstallScenarioDump();  // only with KW_SCENARIO_DUMP set, for the scenario tests
  tesk::InstallVectorObjects();  // documents make their objects through the vector subsystem
  tesk::InstallScene3D();        // and 3D objects their scenes through the 3D subsystem
  tesk::InstallProgramCommands();  // canvas presses and menus reach the edit commands
  // Image objects travel in object exchange files as pictures encoded and decoded in memory.
  tesk::SetImageFileCodec({&tesk::EncodePngRgbaImage, &tesk::ImportImageBytes});
  tesk::SetDocumentThumbnailRenderer(&tesk::RenderDocumentThumbnail);  // saved documents carry the view's thumbnail
  tesk::TShellSeams seams = tesk::DefaultShellSeams();
  seams.readers = tesk::ProgramReaders();
  seams.writers = tesk::ProgramWriters();
  tesk::InstallSettings(seams);  // the stored settings, labels and shortcuts at start-up
  tesk::InstallLibrary(seams);   // the brush window and its brush sets
  tesk::InstallPanels(seams);    // the layer window
  tesk::SetBrushPictureReader(&tesk::ImportImageFile);  // bitmap brushes read their tips as pictures
  return tesk::RunProgram(argc, argv, std::move(seams));
}
