// The device seams of the main window: print set-up and print over the
// program's one printer object, the scanner and the video device.
#include "program/DeviceCommands.h"

#include "app/ShellSeams.h"
#include "app/TFormCapture.h"
#include "app/TFormPrintOut.h"
#include "program/ProjectExport.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "platform_qt/CQtPrinter.h"
#include "platform_qt/WindowHandle.h"

#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace tesk {
namespace {

constexpr std::uint8_t kMsgFromScanner = 0;  // "TWAIN32機器からの入力"

}  // namespace

TMDIChild* ScannerInputCommand(TMainForm& form, TScanSource source,
                               const std::function<bool(TFormScanner&)>& chooseOptions) {
  if (form.IsBusy()) return nullptr;
  CImage32 image32;
  CImage8 image8;
  CImage1 image1;
  int bpp = 0;
  int dpi = 0;
  if (!AcquireFromScanner(platform_qt::ToWindowHandle(form.Widget()), &image32, &image8, &image1, bpp, dpi,
                          std::move(source), chooseOptions)) {
    return nullptr;
  }
  TMDIChild* window = form.NewDocumentFromImage(bpp == 32 ? &image32 : nullptr, bpp == 8 ? &image8 : nullptr,
                                                bpp == 1 ? &image1 : nullptr, dpi);
  if (window != nullptr && window->Engine) {
    if (CMangaLayer* layer = window->Engine->GetCurrentLayer()) layer->SetName(GetUiMessage(kMsgFromScanner));
  }
  form.ResizeDocumentWindows();
  return window;
}

void InstallDeviceCommands(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& form) {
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
    // The project menu's print goes to the same printer.
    form.MainSeams.printProject = [&form, printer](bool withEmpty) {
      platform_qt::CQtPrinter device(*printer);
      PrintProject(form, device, withEmpty);
    };
    form.MainSeams.scannerInput = [&form] { ScannerInputCommand(form, {}, {}); };
    form.MainSeams.captureDevice = [&form] {
      platform::CVideoCapture camera;
      CaptureCommand(form, camera, {});
    };
  });
}

}  // namespace tesk
