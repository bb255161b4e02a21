// The engine's message box with the application title as default caption,
// the nesting wait cursor, progress reports throttled to one per 100 ms on a
// stamp shared by every reporter, and the key state, clock and message pump.
// All of it goes through the UI services of platform/ and runs on the
// user-interface thread; message boxes, the pump and the callbacks may run
// timers and paints re-entrantly.
#pragma once

#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <string>

namespace tesk {

// The default caption (engine text); empty until the shell sets it.
void SetMessageTitle(std::string title);

// Codes of platform/MessageBoxCodes.h: an unknown icon shows none, an unknown
// button set OK alone. The answer is the button pressed, or 0 for a box that
// could not appear or was closed without one of its buttons.
std::uint8_t ShowMessageBox(platform::TWindowHandle owner, std::string caption, std::string text,
                            std::uint8_t icon, std::uint8_t buttons);
// ShowMessageBox with the application title as the caption.
std::uint8_t MessageDialog(platform::TWindowHandle owner, std::string text, std::uint8_t icon,
                           std::uint8_t buttons);

// "空きメモリが不足しています。" in a warning box with an OK button, no owner:
// what the readers of older documents and of pattern files show when memory
// for what a file holds runs short.
void ShowOutOfMemoryWarning();

// Returns the cursor that was current; hand it to the matching end so that pairs nest.
platform::TCursorHandle BeginWaitCursor();
platform::TCursorHandle EndWaitCursor(platform::TCursorHandle previous);

// The wait cursor for a scope, given back on every way out.
class CWaitCursor {
public:
  CWaitCursor() : previous_(BeginWaitCursor()) {}
  ~CWaitCursor() { EndWaitCursor(previous_); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
  platform::TCursorHandle previous_;
};

// The shell's progress window around a long operation; EndProgress on every path.
void BeginProgress(bool allowCancel);
void EndProgress();
// The operation has passed the point from which it could be cancelled.
void LockProgressCancel();
// The progress window stays hidden for the running operation.
bool IsProgressHidden();
// The callback that moves the progress window and lets the message loop
// paint; false when the user cancelled.
ProgressCallback GetProgressCallback();

// The progress window for a scope (with Cancel when asked), ended on every
// way out.
class CProgressScope {
public:
  explicit CProgressScope(bool allowCancel = false) { BeginProgress(allowCancel); }
  ~CProgressScope() { EndProgress(); }
  CProgressScope(const CProgressScope&) = delete;
  CProgressScope& operator=(const CProgressScope&) = delete;
};

// Stores the clock in now; true, and the stamp moved to now, once 100 ms
// (unsigned difference, so a wrap does not stop reports) passed since the last report.
bool ProgressIntervalElapsed(std::uint32_t& now);
// Each returns what the callback answered, or true when it did not run (null
// callback, throttled, or a zero total). A null callback leaves the stamp alone.
bool ReportProgress(ProgressCallback callback, std::int32_t done, std::int32_t total);  // kind 0
bool ReportProgressPercent(ProgressCallback callback, double percent);                  // kind 0
bool ReportProgressCount(ProgressCallback callback, std::int32_t done, std::int32_t total);  // kind 1
// The kind 1 record handed over on every call, the stamp left alone: for
// work whose every step is to be told (each outweighs a report, or the
// caller counts them). The callback's answer; true for a null callback.
bool ReportProgressCountAlways(ProgressCallback callback, std::int32_t done, std::int32_t total);

// Whether a key (virtual-key code) was down as of the last event processed.
bool IsKeyDown(std::uint16_t virtualKey);
// The wrapping millisecond clock.
std::uint32_t GetTickMs();
// Runs every waiting event and returns without waiting for more.
void PumpMessages();

}  // namespace tesk
