// The UI services over Qt Widgets: message boxes, the wait cursor, key state,
// the event pump, the folder, colour and file dialogs and a plain progress
// window. Created once a QApplication exists and used from the
// user-interface thread only.
#pragma once

#include "platform/CUiServices.h"
#include "platform/CommonDialogs.h"

#include <functional>
#include <memory>

class QDialog;
class QProgressDialog;

namespace tesk::platform_qt {

namespace internal {
class CKeyStateFilter;
}

// Called with each dialog the services show, once it is on screen: the
// message box, the folder dialog, the progress window. Tests answer with it.
using TDialogHook = std::function<void(QDialog&)>;

// Called in place of showing the colour and file dialogs (and any dialog run
// with ExecModalDialog): it acts on the dialog, never shown, as a user would
// (chooses, then accepts or rejects), and the dialog's result is the answer.
using TAnswerHook = std::function<void(QDialog&)>;

// A progress window of the program's own, which takes the progress calls
// over from the services' plain one while it is set.
class CProgressWindow {
public:
  virtual ~CProgressWindow() = default;
  virtual void BeginProgress(bool cancellable) = 0;
  virtual bool UpdateProgress(const ProgressInfo& info) = 0;
  virtual void EndProgress() = 0;
  virtual void LockProgressCancel() = 0;
  virtual bool IsProgressHidden() const = 0;
};

class CQtUiServices final : public platform::CUiServices {
public:
  CQtUiServices();
  // Puts back the services that were in force when these were installed.
  ~CQtUiServices() override;
  CQtUiServices(const CQtUiServices&) = delete;
  CQtUiServices& operator=(const CQtUiServices&) = delete;

  void SetDialogHook(TDialogHook hook) { hook_ = std::move(hook); }
  void SetAnswerHook(TAnswerHook hook) { answerHook_ = std::move(hook); }
  // Not owned; null gives the progress calls back to the plain window.
  void SetProgressWindow(CProgressWindow* window) { progressWindow_ = window; }
  CProgressWindow* GetProgressWindow() const { return progressWindow_; }

  // Runs a modal dialog: through the answer hook when one is set, else shown
  // (with the dialog hook) until closed. The dialog's result code.
  int ExecDialog(QDialog& dialog);

  std::uint8_t ShowMessageBox(platform::TWindowHandle owner, const std::string& caption,
                              const std::string& text, std::uint8_t icon,
                              std::uint8_t buttons) override;
  platform::TCursorHandle BeginWaitCursor() override;
  platform::TCursorHandle EndWaitCursor(platform::TCursorHandle previous) override;
  bool IsKeyDown(std::uint16_t virtualKey) override;
  void PumpMessages() override;
  std::string BrowseForFolder(platform::TWindowHandle owner, const std::string& prompt) override;
  bool ChooseColor(platform::TWindowHandle owner, TColorRef& color, platform::TCustomColors& custom) override;
  bool RunFileDialog(platform::TWindowHandle owner, const platform::TFileDialogOptions& options,
                     platform::TFileDialogResult& result) override;
  void BeginProgress(bool cancellable) override;
  bool UpdateProgress(const ProgressInfo& info) override;
  void EndProgress() override;
  void LockProgressCancel() override;
  bool IsProgressHidden() override;

private:
  friend std::unique_ptr<CQtUiServices> InstallQtUiServices();

  void RunHookWhenShown(QDialog& dialog);

  std::unique_ptr<internal::CKeyStateFilter> keys_;
  int waitDepth_ = 0;  // wait cursors of ours on Qt's override-cursor stack
  std::unique_ptr<QProgressDialog> progress_;
  bool progressCancellable_ = false;
  bool progressCancelled_ = false;
  CProgressWindow* progressWindow_ = nullptr;
  TDialogHook hook_;
  TAnswerHook answerHook_;
  bool installed_ = false;
  platform::CUiServices* previous_ = nullptr;
};

// Creates the Qt services and makes them the ones in force until they are
// destroyed. Call at start-up, once the QApplication exists.
std::unique_ptr<CQtUiServices> InstallQtUiServices();

// Runs a modal dialog of a window's own (such as a CQtFileDialog with a side
// widget) as the services in force run theirs: CQtUiServices::ExecDialog
// when those are the Qt services, else exec.
int ExecModalDialog(QDialog& dialog);

}  // namespace tesk::platform_qt
