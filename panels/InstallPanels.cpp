// Installing the layer and object windows into the main window.
#include "panels/InstallPanels.h"

#include "panels/GeometryMenus.h"
#include "panels/TFormLayer.h"

namespace tesk {

void InstallPanels(TShellSeams& seams) {
  seams.installWindows = [next = seams.installWindows](TMainForm& mainForm) {
    if (next) next(mainForm);
    InstallLayerWindow(mainForm);
    InstallGeometryCommands(mainForm);
  };
}

}  // namespace tesk
