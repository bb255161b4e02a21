// The session's end requests, from the signal handler through a pipe to the
// main window's close.
#include "app/QuitSignal.h"

#include "app/TMainForm.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tesk {
namespace {

constexpr std::array<int, 2> kSignals{SIGTERM, SIGHUP};
// While the program is not at rest, how often it looks again.
constexpr int kRetryMs = 100;

// Written by the handler, read by the user-interface thread. It stays open
// for the life of the process: a handler running late on another thread
// must never write into a descriptor that was reused meanwhile.
int gPipe[2] = {-1, -1};
std::array<bool, kSignals.size()> gHandled{};  // a signal the program was started ignoring stays ignored

void OnQuitSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);  // a full pipe: a request is there anyway
  errno = saved;
}

}  // namespace

CQuitSignal::CQuitSignal(TMainForm& form) : form_(form), retry_(std::make_unique<QTimer>()) {
  if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;  // no pipe, no handler: the signals keep their default
  }
  retry_->setSingleShot(true);
  QObject::connect(retry_.get(), &QTimer::timeout, [this] { TryClose(); });
  notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Received(); });
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction old {};
    gHandled[i] = sigaction(kSignals[i], nullptr, &old) == 0 && old.sa_handler != SIG_IGN;
  }
  Arm();
}

CQuitSignal::~CQuitSignal() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (gHandled[i]) ::signal(kSignals[i], SIG_DFL);
    gHandled[i] = false;
  }
}

void CQuitSignal::Arm() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  // Once delivered the default is back: a second request while the first
  // waits ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (gHandled[i]) sigaction(kSignals[i], &action, nullptr);
  }
}

void CQuitSignal::Received() {
  char bytes[64];
  while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
  }
  pending_ = true;
  TryClose();
}

void CQuitSignal::TryClose() {
  if (!pending_ || form_.IsClosed()) return;
  // A modal dialog, an open menu or a long operation runs its own event loop
  // and would carry on with the closed window's objects: they end first.
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr ||
      form_.IsBusy()) {
    retry_->start(kRetryMs);
    return;
  }
  pending_ = false;
  form_.Close();
  if (!form_.IsClosed()) Arm();  // a document's user kept it open: the next request asks again
}

}  // namespace tesk
