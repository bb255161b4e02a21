// The Select menu's commands on a document's controller.
#include "program/SelectMenuCommands.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/SelectionCommands.h"
#include "commands/SelectionFills.h"
#include "core/MessageBox.h"
#include "input/CMangaEvent.h"
#include "brush/CMangaControl.h"

namespace tesk {
namespace {

void RunSelectCommand(CMangaEvent& event, platform::TWindowHandle window, TSelectCommand command, int amount) {
  switch (command) {
    case TSelectCommand::kAll: SelectAll(event, window); return;
    case TSelectCommand::kClear: SelectClear(event, window); return;
    case TSelectCommand::kInverse: SelectInverse(event, window); return;
    default: break;
  }
  // The longer ones show the progress window, without a cancel.
  const CProgressScope progress;
  switch (command) {
    case TSelectCommand::kExtend: SelectExtend(event, window, amount, GetProgressCallback()); break;
    case TSelectCommand::kShrink: SelectShrink(event, window, amount, GetProgressCallback()); break;
    case TSelectCommand::kGauss: SelectGauss(event, window, amount, GetProgressCallback()); break;
    case TSelectCommand::kToRect: SelectToRect(event, window); break;
    case TSelectCommand::kLayerPixels:
    case TSelectCommand::kLayerPixelsAdd:
      SelectLayerPixels(event, window, amount, command == TSelectCommand::kLayerPixelsAdd, GetProgressCallback());
      break;
    default: break;
  }
}

}  // namespace

void InstallSelectMenuCommands(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& form) {
    form.MainSeams.selectCommand = &RunSelectCommand;
    form.MainSeams.fillBorder = [](CMangaEvent& event, platform::TWindowHandle window, int position, int width) {
      const std::uint32_t color = event.control != nullptr ? event.control->GetForeColor() : 0xFF000000u;
      const CProgressScope progress;
      return FillBorder(event, window, color, position, width, GetProgressCallback());
    };
    // Edit > fill with the foreground colour and clear, inside the selection.
    form.MainSeams.fillSelected = [](TMDIChild& child) {
      return FillSelectedForeground(child.Event, child.CanvasHandle());
    };
    form.MainSeams.clearSelected = [](TMDIChild& child) { return ClearSelected(child.Event, child.CanvasHandle()); };
    // The colour-range window's picks and its OK.
    form.MainSeams.pickColorRange = [](TMDIChild& child, int x, int y) {
      const CWaitCursor wait;
      const CProgressScope progress(true);
      BuildColorRangeMask(child.Event, child.CanvasHandle(), x, y, GetProgressCallback());
    };
    form.MainSeams.selectColorRange = [](TMDIChild& child) {
      const CWaitCursor wait;
      SelectRange(child.Event, child.CanvasHandle());
    };
  });
}

}  // namespace tesk
