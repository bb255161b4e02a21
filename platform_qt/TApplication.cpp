// The application object over QApplication.
#include "platform_qt/TApplication.h"

#include "platform_qt/TForm.h"

#include <QApplication>

namespace tesk {
namespace {

// Tracks the most recently constructed application object and runs the Qt event loop for it. Run
// and Terminate cooperate through two flags, terminated_ and running_.
TApplication* gApplication = nullptr;

}  // namespace

TApplication::TApplication(int& argc, char** argv) {
  if (!QApplication::instance()) own_ = std::make_unique<QApplication>(argc, argv);
  gApplication = this;
}

TApplication::~TApplication() {
  if (gApplication == this) gApplication = nullptr;
}

TApplication* TApplication::Instance() { return gApplication; }

void TApplication::SetMainForm(TForm* form) {
  if (!mainForm_) mainForm_ = form;
}

void TApplication::Run() {
  if (terminated_) return;
  if (mainForm_) mainForm_->Show();
  running_ = true;
  QApplication::exec();
  running_ = false;
}

void TApplication::ProcessMessages() { QApplication::processEvents(); }

void TApplication::Terminate() {
  // Kept because a quit issued before the loop starts would be lost. It is not reset, so later Run
  // calls return at once too.
  terminated_ = true;
  if (running_) QApplication::quit();
}

}  // namespace tesk
