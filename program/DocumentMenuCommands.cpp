// The Edit menu's trim and draft deletion on the active document window, and
// the panel-division items of the document window's popups.
#include "program/DocumentMenuCommands.h"

#include "app/DocumentSeams.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/DocumentCommands.h"
#include "commands/ObjectPick.h"
#include "commands/PanelDivision.h"
#include "core/MessageBox.h"

namespace tesk {

void InstallFrameDivision(TDocumentSeams& seams) {
  seams.findFrameAt = [](TMDIChild& document, int x, int y) {
    int index = -1;
    return HitTestRectFrame(document.Event, x, y, index);
  };
  seams.divideFrameAt = [](TMDIChild& document, int x, int y, bool rows) {
    DivideFrameAtPoint(document.Event, document.CanvasHandle(), x, y, rows);
  };
}

void InstallDocumentMenuCommands(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& form) {
    form.MainSeams.trimDocument = [](TMDIChild& child) {
      return TrimDocument(child.Event, child.CanvasHandle(), GetProgressCallback());
    };
    form.MainSeams.deleteDraftLayers = [](TMDIChild& child) {
      return DeleteDraftLayers(child.Event, GetProgressCallback());
    };
    InstallFrameDivision(form.DocumentSeams);
  });
}

}  // namespace tesk
