// The main window.
#include "app/TMainForm.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromUtf8(kProductName));
  resize(1024, 768);
}
