/*
 * Registers the PSD options dialog with the main window and lets the writers question it. One
 * shared holder links the window factory, the settings writer and both questions; it stays empty
 * until the registry runs the factory, so each of them tests it first.
 */
#include "program/InstallPsdOptions.h"

#include "app/TFormPSDOption.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"

#include <memory>

namespace tesk {

void InstallPsdOptions(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& mainForm) {
    auto holder = std::make_shared<std::unique_ptr<TFormPSDOption>>();
    mainForm.Windows().RegisterWindow("TFormPSDOption", [holder, &mainForm] {
      *holder = std::make_unique<TFormPSDOption>(mainForm.Config);
      (*holder)->ActiveDocument = [&mainForm]() -> const CMangaEngine* {
        const TMDIChild* child = mainForm.ActiveChild();
        return child != nullptr ? child->Engine.get() : nullptr;
      };
    });
    mainForm.Windows().RegisterSettingsWriter("PSDOptionWindow", [holder](CConfigFile& config) {
      if (*holder) (*holder)->SaveSettings(config);
    });
    // Without a dialog the answer is false and choice stays as the caller set it.
    mainForm.Writers().ShowPsdOptions = [holder](TPsdDialogChoice& choice) {
      return *holder && AskPsdOptions(**holder, choice);
    };
    mainForm.Writers().ShowProjectPsdOptions = [holder](TPsdDialogChoice& choice) {
      return *holder && AskProjectPsdOptions(**holder, choice);
    };
  });
}

}  // namespace tesk
