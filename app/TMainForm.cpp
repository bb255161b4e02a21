// The main window.
#include "app/TMainForm.h"

#include "core/CpuFeatures.h"
#include "core/MessageBox.h"
#include "platform/TextConvert.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  // Before the first blend: the kernels take the vector path from here on.
  tesk::ProbeCpuFeatures(tesk::GetCpuFeatures());
  // The default caption of every message box.
  tesk::SetMessageTitle(tesk::platform::Utf8ToSjis(kProductName));
  setWindowTitle(QString::fromUtf8(kProductName));
  resize(1024, 768);
}
