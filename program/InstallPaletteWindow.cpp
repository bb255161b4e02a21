// Installing the palette window into the main window.
#include "app/TFormColor.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "core/CConfigFile.h"
#include "engine/RefreshFlags.h"
#include "library/TFormPalette.h"

#include <QMainWindow>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace tesk {
namespace {


}  // namespace

void InstallPaletteWindow(TMainForm& mainForm) {
  // The registry keeps the window: it goes with the main window's own parts.
  auto holder = std::make_shared<std::unique_ptr<TFormPalette>>();
  mainForm.Windows().RegisterWindow("TFormPalette", [&mainForm, holder] {
    TPaletteWindowSeams host;
    host.owner = mainForm.Widget();
    host.control = mainForm.MangaControl.get();
    host.settingsFolder = mainForm.SettingsFolder;
    if (!host.settingsFolder.empty() && host.settingsFolder.back() != '/') host.settingsFolder += '/';
    host.config = &mainForm.Config;
    for (std::size_t s = 0; s < host.labels.size(); ++s) {
      if (!mainForm.PaletteLabels[s].empty()) host.labels[s] = mainForm.PaletteLabels[s];
    }
    // Filled once the window exists; the window may call before that.
    auto palette = std::make_shared<TFormPalette*>(nullptr);
    host.foreColorChanged = [&mainForm, palette] {
      if (mainForm.FormColor) {
        // The colour window follows and brings this window's selection along.
        mainForm.FormColor->SyncForeColor();
      } else {
        if (*palette != nullptr) (*palette)->SyncWithForeColor();
        mainForm.RefreshAllWindows(kRefreshPreviews);
      }
    };
    host.backColorChanged = [&mainForm] {
      if (mainForm.FormColor) mainForm.FormColor->PaintWindow();
      mainForm.RefreshAllWindows(kRefreshPreviews);
    };
    host.colorWindowBounds = [&mainForm](int& left, int& top, int& width, int& height) {
      const TFormColor* color = mainForm.FormColor.get();
      if (color == nullptr) return false;
      ReadBounds(*color, left, top, width, height);
      return true;
    };
    host.mainWindowBounds = [&mainForm](int& left, int& top, int& width, int& height) {
      ReadBounds(mainForm, left, top, width, height);
    };
    host.mainStatusBarHeight = [&mainForm] { return mainForm.StatusBar.GetHeight(); };
    host.toolWindowMinTop = [&mainForm](int top) { return mainForm.ToolWindowMinTop(top); };
    host.forwardKeyDown = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyDown(key); };
    host.forwardKeyUp = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyUp(key); };
    host.wheel = [&mainForm](bool down) {
      if (TMDIChild* child = mainForm.ActiveChild()) child->FormMouseWheel(down);
    };
    *holder = std::make_unique<TFormPalette>(std::move(host));
    TFormPalette* window = holder->get();
    *palette = window;

    if (mainForm.FormColor) {
      TColorWindowSeams& color = mainForm.FormColor->Seams;
      color.selectPaletteEntry = [window] { window->SyncWithForeColor(); };
    }
    TMainWindowSeams& seams = mainForm.MainSeams;
    // The Tab key and the main window's Window menu.
    mainForm.RegisterToolWindow(TTabWindow::kPalette,
                                ToolWindowEntryOf(window, &TFormPalette::VisibleFlag, &TFormPalette::ResetPosition));
    seams.groupLabelsChanged.AddFirst([window, &mainForm] { window->UpdateGroupCaptions(mainForm.PaletteLabels); });
    seams.pollPointerLeave.AddFirst([window] { window->CheckPointerLeave(); });
    // The window starts on the entry of the foreground colour.
    window->SyncWithForeColor();
  });
  mainForm.Windows().RegisterSettingsWriter("PaletteWindow", [holder, &mainForm](CConfigFile& config) {
    if (!*holder) return;
    (*holder)->SaveState(config);
    if (!mainForm.IsClosed()) return;  // saved while the program runs on
    // The drawing colours go right after the settings are written.
    (*holder)->ReleaseControl();
    (*holder)->Hide();
  });
}

}  // namespace tesk
