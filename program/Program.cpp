// Program entry.
#include "program/Program.h"

#include "app/QuitSignal.h"
#include "app/SettingsFolder.h"
#include "app/TFormLast.h"
#include "app/TMainForm.h"
#include "platform/TextConvert.h"
#include "platform_qt/CQtClipboard.h"
#include "platform_qt/CQtUiServices.h"
#include "platform_qt/CSingleInstance.h"
#include "platform_qt/TApplication.h"
#include "platform_qt/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace tesk {
namespace {

// The folder the program was started from, before anything can change it:
// a relative argument names a file there.
std::string StartFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

void BringToFront(QWidget& window) {
  if (window.isMinimized()) window.showNormal();
  window.raise();
  window.activateWindow();
}

}  // namespace

int RunProgram(int& argc, char** argv, TShellSeams seams) {
  const std::string argument = argc > 1 ? AbsoluteArgument(argv[1], StartFolder()) : std::string();
  TApplication application(argc, argv);
  QCoreApplication::setApplicationName(QString::fromUtf8(kProductName));

  CSingleInstance instance(kInstanceName);
  if (instance.Start() == CSingleInstance::TRole::Second) {
    instance.HandOver(argument);  // an empty argument only brings the first forward
    return 0;
  }

  // The standard dialogs and buttons speak the program's language.
  const std::unique_ptr<QTranslator> translations = platform_qt::InstallToolkitTranslations();
  const auto uiServices = platform_qt::InstallQtUiServices();
  const auto clipboard = platform_qt::InstallQtClipboard();
  TStartupInfo startup;
  startup.programFolder = QCoreApplication::applicationDirPath().toStdString();
  startup.argument = argument;
  startup.xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
  startup.home = std::getenv("HOME");

  auto mainForm = std::make_unique<TMainForm>(startup, std::move(seams));
  application.SetMainForm(mainForm.get());
  mainForm->Windows().CreateWindows();
  mainForm->ArrangeUnplacedWindows();
  const TFormLast last(*mainForm);
  // A log-out closes the window as File > Quit does, settings written.
  const CQuitSignal quitSignal(*mainForm);

  instance.OnHandOver = [&mainForm](std::string_view path) { mainForm->OpenHandedOver(std::string(path)); };
  instance.OnRaise = [&mainForm] { BringToFront(*mainForm->Widget()); };
  if (!mainForm->IsClosed()) application.Run();
  return 0;
}

}  // namespace tesk
