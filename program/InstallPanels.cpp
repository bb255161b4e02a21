// Installing the layer and object windows into the main window, with the
// dialogs of the filter subsystem that their commands open.
#include "program/InstallPanels.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "editor3d/TFormObject3D.h"
#include "engine/CMangaEngine.h"
#include "filters/TFormLayerHalftone.h"
#include "filters/TFormRot.h"
#include "panels/GeometryMenus.h"
#include "panels/TFormDither.h"
#include "panels/TFormKomaDiv.h"
#include "panels/TFormLayer.h"
#include "panels/TFormObject.h"
#include "vector/CMangaVector.h"

#include <memory>
#include <utility>

namespace tesk {
namespace {

using TLayerWindowHolder = std::shared_ptr<std::unique_ptr<TFormLayer>>;

// The dialogs live as long as the registry that made them.
struct TLayerDialogs {
  std::unique_ptr<TFormRot> rotation;
  std::unique_ptr<TFormLayerHalftone> halftone;
};

void InstallLayerDialogs(TMainForm& mainForm, const TLayerWindowHolder& layerWindow) {
  const auto dialogs = std::make_shared<TLayerDialogs>();
  CWindowRegistry& registry = mainForm.Windows();
  registry.RegisterWindow("TFormRot", [&mainForm, layerWindow, dialogs] {
    dialogs->rotation = std::make_unique<TFormRot>();
    if (*layerWindow) InstallFreeRotation(mainForm, **layerWindow, *dialogs->rotation);
  });
  registry.RegisterWindow("TFormLayerHalftone", [&mainForm, layerWindow, dialogs] {
    dialogs->halftone = std::make_unique<TFormLayerHalftone>(mainForm);
    if (*layerWindow) InstallLayerHalftoneDialog(**layerWindow, *dialogs->halftone);
  });
}

// The 3D editor, made in its place of the creation order, opened by the
// object window on a new or an existing 3D scene; the main window's
// shortcuts wait while it is shown.
void InstallScene3DWindow(TMainForm& mainForm, TObjectWindowSeams& hooks) {
  const auto window = std::make_shared<std::unique_ptr<TFormObject3D>>();
  mainForm.Windows().RegisterWindow("TFormObject3D", [window, &mainForm] {
    *window = std::make_unique<TFormObject3D>();
    (*window)->ActiveDocument = [&mainForm]() -> const CMangaEngine* {
      const TMDIChild* child = mainForm.ActiveChild();
      return child != nullptr ? child->Engine.get() : nullptr;
    };
  });
  mainForm.MainSeams.scene3DWindowShown = [window] { return *window && (*window)->GetVisible(); };
  hooks.scene3D = [window, &mainForm](const NRECT& target, CMangaVector& object) {
    if (!*window) return false;
    TFormObject3D& editor = **window;
    editor.DocumentRect = target;
    editor.NewScene();
    if (editor.ShowModal(&mainForm) != mrOk) return false;
    editor.StoreScene(object);
    return true;
  };
  hooks.editScene3D = [window, &mainForm](CMangaVector& object, const std::function<void()>& beforeStore) {
    if (!*window) return false;
    TFormObject3D& editor = **window;
    editor.LoadScene(object);
    if (editor.ShowModal(&mainForm) != mrOk) return false;
    beforeStore();
    editor.StoreScene(object);
    return true;
  };
}

// The application's dithering follows the active document's resolution in
// the style last chosen in the binarisation dialog.
void InstallDitherSetup(TMainForm& mainForm, std::shared_ptr<std::unique_ptr<TFormObject>> objectWindow) {
  mainForm.MainSeams.updateDitherSetup = [&mainForm, objectWindow](TMDIChild& child) {
    if (!*objectWindow || !child.Engine) return;
    UpdateDitherSetup((*objectWindow)->FormDither(), mainForm.MangaSystem.dither, child.Engine->GetDpi(), false);
  };
}

}  // namespace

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
    InstallScene3DWindow(mainForm, hooks);
    InstallDitherSetup(mainForm, InstallObjectWindow(mainForm, std::move(hooks)));
    InstallGeometryCommands(mainForm);
    InstallPanelDivisionDialog(mainForm);
    InstallLayerDialogs(mainForm, layerWindow);
  });
}

}  // namespace tesk
