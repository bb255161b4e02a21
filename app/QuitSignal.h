// The end of the session asks the program to end: SIGTERM (a desktop log-out,
// a service manager) and SIGHUP (the terminal went away) close the main
// window as File > Quit does, so that the close handler writes the settings.
// The handler only writes a byte to a pipe; the user-interface thread reads
// it and closes the window once no modal dialog, menu or long operation runs
// (these are finished first, as a user would). The first signal asks; while
// that request is pending a second one ends the process at once, as the
// signal's default does. A close that a document refuses (its user chose to
// keep it) drops the request and arms the handler again.
// User-interface thread only; one at a time.
#pragma once

#include <memory>

class QSocketNotifier;
class QTimer;

namespace tesk {

class TMainForm;

class CQuitSignal {
public:
  // Installs the handlers for the form, which must outlive this object.
  explicit CQuitSignal(TMainForm& form);
  // The signals' default actions again.
  ~CQuitSignal();
  CQuitSignal(const CQuitSignal&) = delete;
  CQuitSignal& operator=(const CQuitSignal&) = delete;

  // A request came in and waits for the program to be at rest.
  bool IsPending() const { return pending_; }

private:
  void Arm();
  void Received();
  void TryClose();

  TMainForm& form_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> retry_;
  bool pending_ = false;
};

}  // namespace tesk
