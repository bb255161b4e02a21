// Program entry: starts the application, installs the desktop's UI services
// and shows the main window.
#include "app/TMainForm.h"

#include "platform_qt/CQtUiServices.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const auto uiServices = tesk::platform_qt::InstallQtUiServices();
  TMainForm mainForm;
  mainForm.show();
  return QApplication::exec();
}
