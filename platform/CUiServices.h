// What the engine asks of the desktop: message boxes, the wait cursor, key
// state, the message pump, the folder dialog and the progress window. The
// windows install the real services at start-up; until then, and in programs
// without a desktop, headless ones answer. Tests install a recording fake.
// Everything here is called on the user-interface thread only.
#pragma once

#include "platform/ColorRef.h"
#include "platform/ProgressInfo.h"

#include <array>
#include <cstdint>
#include <string>

namespace tesk::platform {

struct TFileDialogOptions;
struct TFileDialogResult;

// A window that owns a dialog; null for none. Opaque to the engine.
struct TNativeWindow;
using TWindowHandle = TNativeWindow*;

// A cursor as the services know it; kDefaultCursor is the ordinary arrow.
using TCursorHandle = std::uintptr_t;
inline constexpr TCursorHandle kDefaultCursor = 0;
inline constexpr TCursorHandle kWaitCursor = 1;

class CUiServices {
public:
  virtual ~CUiServices() = default;

  // A modal message box over owner; texts are engine text (code page 932).
  // Codes are those of MessageBoxCodes.h. The caption is shown as given.
  virtual std::uint8_t ShowMessageBox(TWindowHandle owner, const std::string& caption,
                                      const std::string& text, std::uint8_t icon,
                                      std::uint8_t buttons) = 0;

  // Shows the wait cursor and returns the cursor that was current; EndWaitCursor
  // sets the given one and returns the one it replaced, so pairs nest.
  virtual TCursorHandle BeginWaitCursor() = 0;
  virtual TCursorHandle EndWaitCursor(TCursorHandle previous) = 0;

  // Whether a key (a virtual-key code) was down as of the last event processed.
  virtual bool IsKeyDown(std::uint16_t virtualKey) = 0;

  // Runs every event already waiting, then returns without waiting for more.
  // Timers and paints may run inside it.
  virtual void PumpMessages() = 0;

  // The folder dialog: the chosen folder as a path of this system (UTF-8),
  // or "" when the user cancelled. The prompt is engine text.
  virtual std::string BrowseForFolder(TWindowHandle owner, const std::string& prompt) = 0;

  // The colour dialog, starting from color (0x00BBGGRR) and offering the
  // custom colours, which it updates with what the user set there whether
  // or not the choice is confirmed. True with the chosen colour written;
  // false, colour untouched, when cancelled. Callers go through
  // ChooseColor (CommonDialogs.h), which keeps the custom colours. Services
  // without dialogs need not answer these two: they are cancelled.
  virtual bool ChooseColor(TWindowHandle owner, TColorRef& color, std::array<TColorRef, 16>& custom);

  // The open or save dialog (CommonDialogs.h describes the options). True
  // with result filled when the user chose; false when cancelled.
  virtual bool RunFileDialog(TWindowHandle owner, const TFileDialogOptions& options,
                             TFileDialogResult& result);

  // The progress window of a long operation. UpdateProgress shows the record
  // and answers false once the user has pressed Cancel, until the next BeginProgress.
  virtual void BeginProgress(bool cancellable) = 0;
  virtual bool UpdateProgress(const ProgressInfo& info) = 0;
  virtual void EndProgress() = 0;
  // The operation can no longer be cancelled: the Cancel button is greyed.
  virtual void LockProgressCancel() {}
  // The progress window stays hidden for the running operation (Shift or
  // Ctrl was held when it began).
  virtual bool IsProgressHidden() { return false; }
};

// The services in force: the installed ones, else the headless ones.
CUiServices& UiServices();

// Installs services (not owned; they must outlive their use) and returns the
// ones installed before, or nullptr when those were the headless ones.
CUiServices* SetUiServices(CUiServices* services);

// No desktop: message boxes cannot appear and answer kAnswerNone, no key is
// down, the folder, colour and file dialogs are cancelled, progress is never cancelled.
class CHeadlessUiServices final : public CUiServices {
public:
  std::uint8_t ShowMessageBox(TWindowHandle owner, const std::string& caption,
                              const std::string& text, std::uint8_t icon,
                              std::uint8_t buttons) override;
  TCursorHandle BeginWaitCursor() override;
  TCursorHandle EndWaitCursor(TCursorHandle previous) override;
  bool IsKeyDown(std::uint16_t virtualKey) override;
  void PumpMessages() override;
  std::string BrowseForFolder(TWindowHandle owner, const std::string& prompt) override;
  void BeginProgress(bool cancellable) override;
  bool UpdateProgress(const ProgressInfo& info) override;
  void EndProgress() override;

private:
  TCursorHandle cursor_ = kDefaultCursor;
};

}  // namespace tesk::platform
