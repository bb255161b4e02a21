// The panel-division items of the document window's popups.
#include "app/ProgramDocumentCommands.h"

#include "app/DocumentSeams.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/ObjectPick.h"
#include "commands/PanelDivision.h"

namespace tesk {

// Connects the document popup's panel items to the commands that find and divide a frame, once a
// main window's windows are installed.
void InstallFrameDivision(TDocumentSeams& seams) {
  seams.findFrameAt = [](TMDIChild& document, int x, int y) {
    // HitTestRectFrame needs somewhere to put the index; only its yes or no goes back.
    int index = -1;
    return HitTestRectFrame(document.Event, x, y, index);
  };
  seams.divideFrameAt = [](TMDIChild& document, int x, int y, bool rows) {
    DivideFrameAtPoint(document.Event, document.CanvasHandle(), x, y, rows);
  };
}

void InstallDocumentCommands(TShellSeams& seams) {
  // The earlier installer is captured before being replaced, and runs first.
  seams.installWindows = [next = seams.installWindows](TMainForm& mainForm) {
    if (next) next(mainForm);
    InstallFrameDivision(mainForm.DocumentSeams);
  };
}

}  // namespace tesk
