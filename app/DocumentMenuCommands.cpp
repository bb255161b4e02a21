// The Edit menu's trim and draft deletion on the active document window.
#include "app/DocumentMenuCommands.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/DocumentCommands.h"
#include "core/MessageBox.h"

namespace tesk {

void InstallDocumentMenuCommands(TShellSeams& seams) {
  seams.installWindows = [next = seams.installWindows](TMainForm& form) {
    if (next) next(form);
    form.MainSeams.trimDocument = [](TMDIChild& child) {
      return TrimDocument(child.Event, child.CanvasHandle(), GetProgressCallback());
    };
    form.MainSeams.deleteDraftLayers = [](TMDIChild& child) {
      return DeleteDraftLayers(child.Event, GetProgressCallback());
    };
  };
}

}  // namespace tesk
