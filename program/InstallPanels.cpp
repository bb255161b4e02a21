// Installing the layer and object windows into the main window.
#include "program/InstallPanels.h"

#include "app/TMainForm.h"
#include "panels/GeometryMenus.h"
#include "panels/TFormKomaDiv.h"
#include "panels/TFormLayer.h"
#include "panels/TFormObject.h"

#include <utility>

namespace tesk {

void InstallPanels(TShellSeams& seams, std::shared_ptr<const TFilterCommands> filters) {
  seams.installWindows.Add([filters](TMainForm& mainForm) {
    const auto layerWindow = InstallLayerWindow(mainForm);
    TObjectWindowSeams hooks;
    hooks.editLayerHalftone = [layerWindow](int layer) {
      if (*layerWindow) (*layerWindow)->EditLayerHalftone(layer);
    };
    hooks.layerWindowLeft = [layerWindow, &mainForm] {
      return *layerWindow ? (*layerWindow)->GetLeft() : mainForm.GetLeft() + mainForm.GetWidth() - 2;
    };
    // A histogram row opens the levels dialog with that row's display.
    if (filters) {
      hooks.executeFilterLevel = [filters](int mode) {
        if (filters->executeFilterLevel) filters->executeFilterLevel(mode);
      };
    }
    InstallObjectWindow(mainForm, std::move(hooks));
    InstallGeometryCommands(mainForm);
    InstallPanelDivisionDialog(mainForm);
  });
}

}  // namespace tesk
