// The engine's busy flag: held while a long operation lets the message loop
// run from its progress callbacks, so that edits, timers, the cursor choice
// and a second long operation started from the loop return at once.
// A re-entry guard of the thread that holds it (each thread has its own),
// not a lock between threads.
#pragma once

namespace tesk {

// True while any long operation holds the flag.
bool IsEngineBusy();

// true takes the flag, false gives one hold back. Holds nest: an operation
// that runs inside another (a rotation inside an undo step) does not clear
// the outer one's hold when it ends. A false without a hold does nothing.
void SetEngineBusy(bool busy);

// Holds the flag for its lifetime, so that every way out (return, exception)
// gives it back. The protocol of a long operation:
//   if (IsEngineBusy()) return false;
//   CEngineBusyGuard busy;
class CEngineBusyGuard {
public:
  CEngineBusyGuard();
  ~CEngineBusyGuard();
  CEngineBusyGuard(const CEngineBusyGuard&) = delete;
  CEngineBusyGuard& operator=(const CEngineBusyGuard&) = delete;
};

}  // namespace tesk
