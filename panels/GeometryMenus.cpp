// Binding the layer geometry commands to their menu items.
#include "panels/GeometryMenus.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/CommandSeams.h"
#include "commands/LayerGeometry.h"
#include "commands/LayerMirror.h"
#include "commands/RotateCommands.h"
#include "engine/BusyFlag.h"
#include "panels/TFormLayer.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace tesk {
namespace {

// A command on the active document's controller; nothing without a
// document, while busy or while pixels are lifted.
void BindLayerCommand(TFormLayer& window, TMenuItem& item, TMainForm& mainForm,
                      std::function<std::uint32_t(TMDIChild&)> command) {
  // The closure keeps a reference to the main window, which must outlive the menu item. The
  // command itself is moved in.
  window.SetCommand(item, [&mainForm, command = std::move(command)] {
    // Looked up at each click, not at binding, so the item follows whichever document is active
    // then.
    TMDIChild* child = mainForm.ActiveChild();
    // The null test has to come first, since the engine is reached through the child.
    if (child == nullptr || !child->Engine || IsEngineBusy()) return;
    if (child->View.transformActive || child->View.moveActive) return;
    // The command's return value is the set of refresh flags, so each command decides which
    // windows are redrawn.
    mainForm.RefreshAllWindows(command(*child));
  });
}

}  // namespace

// Fills the two seams with functions that take the document as an argument, so one installation
// serves any document window.
void InstallGeometryCommands(TMainForm& mainForm) {
  mainForm.MainSeams.rotateDocument = [](TMDIChild& child, int code) { return RotateDocument(child.Event, code); };
  TDocumentSeams& documents = mainForm.DocumentSeams;
  documents.applyPendingTransform = [](TMDIChild& child, bool filter) {
    return CommitLayerTransform(child.Event, child.CanvasHandle(), filter);
  };
}

void InstallLayerGeometryMenus(TFormLayer& window, TMainForm& mainForm) {
  // These items are bound without conditions; only the free rotation at the end depends on its
  // dialog.
  BindLayerCommand(window, window.EditRotateMirrorItem, mainForm,
                   [](TMDIChild& child) { return LayerEditMirror(child.Event); });
  BindLayerCommand(window, window.EditRotateUpsideItem, mainForm,
                   [](TMDIChild& child) { return LayerEditUpsideDown(child.Event); });
  BindLayerCommand(window, window.EditRotateRightItem, mainForm,
                   [](TMDIChild& child) { return RotateLayer(child.Event, kLayerRotateRight); });
  BindLayerCommand(window, window.EditRotateLeftItem, mainForm,
                   [](TMDIChild& child) { return RotateLayer(child.Event, kLayerRotateLeft); });
  BindLayerCommand(window, window.EditRotate180Item, mainForm,
                   [](TMDIChild& child) { return RotateLayer(child.Event, kLayerRotate180); });
  InstallFreeRotationMenu(window, mainForm);
}

void InstallFreeRotationMenu(TFormLayer& window, TMainForm& mainForm) {
  // Without the rotation dialog the item stays off.
  if (!CommandSeams().askRotationAngle) return;
  // The dialog is looked for when this function runs, not at the click, so the function has to run
  // after askRotationAngle is set for the item to be bound.
  BindLayerCommand(window, window.EditRotateRadItem, mainForm,
                   [](TMDIChild& child) { return RotateLayerFree(child.Event, child.CanvasHandle()); });
}

}  // namespace tesk
