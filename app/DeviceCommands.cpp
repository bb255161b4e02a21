// The print set-up and print seams of the main window over the program's
// one printer object.
#include "app/DeviceCommands.h"

#include "app/ShellSeams.h"
#include "app/TFormPrintOut.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "platform_qt/CQtPrinter.h"
#include "platform_qt/WindowHandle.h"

#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace tesk {

void InstallDeviceCommands(TShellSeams& seams) {
  seams.installWindows = [next = seams.installWindows](TMainForm& form) {
    if (next) next(form);
    // What print set-up chose stays in the printer for the next print; the
    // seams die with the main window, and the printer with them.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    form.MainSeams.printSetup = [&form, printer] {
      QPrintDialog dialog(printer.get(), form.Widget());
      dialog.exec();
    };
    form.MainSeams.print = [&form, printer] {
      if (form.IsBusy()) return;
      TMDIChild* child = form.ActiveReadyChild();
      if (child == nullptr || !child->Engine) return;
      platform_qt::CQtPrinter device(*printer);
      TFormPrintOut dialog;
      PrintCommand(dialog, device, *child->Engine, platform_qt::ToWindowHandle(form.Widget()), {});
    };
  };
}

}  // namespace tesk
