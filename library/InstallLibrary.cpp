// Installing the library windows into the main window.
#include "library/InstallLibrary.h"

#include "app/TFormToolbar.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/CConfigFile.h"
#include "core/MessageBox.h"
#include "library/TFormBrush.h"
#include "library/TFormPalette.h"

#include <memory>

namespace tesk {

// Hooks the brush and palette windows into the main window's start-up. InstallLibrary extends the
// installWindows seam; when that runs, InstallBrushWindow registers a creator for the window and
// two settings writers. The three share holder, which stays empty until the creator has run. The
// creator fills a host with values and callbacks that lead back to the main form, then puts
// callbacks of its own into the form's seams, some of which still pass the call on to the handler
// set earlier.
void InstallBrushWindow(TMainForm& mainForm) {
  // The registry keeps the window: it goes with the main window's own parts.
  auto holder = std::make_shared<std::unique_ptr<TFormBrush>>();
  mainForm.Windows().RegisterWindow("TFormBrush", [&mainForm, holder] {
    TBrushWindowHost host;
    host.owner = mainForm.Widget();
    host.control = mainForm.MangaControl.get();
    host.settingsFolder = mainForm.SettingsFolder;
    // An empty folder stays empty, since a slash added to it would make it the root of the file
    // system.
    if (!host.settingsFolder.empty() && host.settingsFolder.back() != '/') host.settingsFolder += '/';
    host.config = &mainForm.Config;
    host.tool = &mainForm.ToolState;
    for (std::size_t g = 0; g < host.labels.size(); ++g) {
      // An empty label in the main form leaves the host's own default standing.
      if (!mainForm.BrushLabels[g].empty()) host.labels[g] = mainForm.BrushLabels[g];
    }
    host.brushApplied = [&mainForm] {
      // Looked up at call time, since the active child can change and can be null.
      if (TMDIChild* child = mainForm.ActiveChild()) child->RedrawCanvas();
    };
    host.mainWindowBounds = [&mainForm](int& left, int& top, int& width, int& height) {
      left = mainForm.GetLeft();
      top = mainForm.GetTop();
      width = mainForm.GetWidth();
      height = mainForm.GetHeight();
    };
    host.forwardKeyDown = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyDown(key); };
    host.forwardKeyUp = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyUp(key); };
    *holder = std::make_unique<TFormBrush>(std::move(host));
    // The callbacks below hold this bare pointer, so the window must stay in holder for as long as
    // they can be called.
    TFormBrush* brush = holder->get();

    TMainWindowSeams& seams = mainForm.MainSeams;
    seams.brushPanes = [brush] { brush->RepaintPanes(); };
    seams.selectBrush = [brush](int step) {
      if (step < 0) {
        brush->SelectPrevBrush();
      } else {
        brush->SelectNextBrush();
      }
    };
    // next copies the earlier handler before the assignment replaces it. kBrush ends here; other
    // windows travel on down the chain.
    seams.showToolWindow = [brush, next = seams.showToolWindow](TTabWindow window, bool show) {
      if (window == TTabWindow::kBrush) {
        brush->ShowFromTab(show);
      } else if (next) {
        next(window, show);
      }
    };
    seams.pollPointerLeave = [brush, next = seams.pollPointerLeave] {
      brush->CheckPointerLeave();
      if (next) next();
    };
    mainForm.SetRefreshHandler(TRefreshEffect::BrushWindow, [brush] {
      const CWaitCursor wait;
      brush->FormResize();
      brush->RepaintPanes();
    });
    if (mainForm.FormToolbar) {
      // The list is washed out for the tools that do not draw with it.
      mainForm.FormToolbar->Seams.brushListMode = [brush, next = mainForm.FormToolbar->Seams.brushListMode] {
        brush->RepaintPanes();
        if (next) next();
      };
    }
    // The chosen brush draws from the first stroke on.
    brush->ApplySelectedBrush();
    brush->UpdateNameAndStatus();
  });
  mainForm.Windows().RegisterSettingsWriter("BrushWindow", [holder](CConfigFile& config) {
    // If the window was not made, there is no state to save.
    if (*holder) (*holder)->SaveWindowState(config);
  });
  mainForm.Windows().RegisterSettingsWriter("BrushSets", [holder](CConfigFile&) {
    if (!*holder) return;
    (*holder)->SaveBrushSets();
    // The drawing state goes right after the settings are written.
    (*holder)->ReleaseControl();
    (*holder)->Hide();
  });
}

void InstallLibrary(TShellSeams& seams) {
  seams.installWindows = [next = seams.installWindows](TMainForm& mainForm) {
    // Earlier installers keep their place ahead of these two windows.
    if (next) next(mainForm);
    InstallBrushWindow(mainForm);
    InstallPaletteWindow(mainForm);
  };
}

}  // namespace tesk
