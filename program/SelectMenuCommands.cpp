// The Edit menu's fill and clear inside the selection.
#include "program/SelectMenuCommands.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/SelectionFills.h"

namespace tesk {

void InstallSelectMenuCommands(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& form) {
    // Edit > fill with the foreground colour and clear, inside the selection.
    form.MainSeams.fillSelected = [](TMDIChild& child) {
      return FillSelectedForeground(child.Event, child.CanvasHandle());
    };
    form.MainSeams.clearSelected = [](TMDIChild& child) { return ClearSelected(child.Event, child.CanvasHandle()); };
  });
}

}  // namespace tesk
