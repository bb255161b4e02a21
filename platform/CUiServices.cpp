// The services in force, and the headless ones that answer without a desktop.
#include "platform/CUiServices.h"

#include "platform/MessageBoxCodes.h"

namespace tesk::platform {
namespace {

// Keeps one installed-services pointer for the whole program and a headless object that answers
// while it is null. UiServices reads the pointer at each call, so a replacement takes effect from
// the next call, but a reference obtained earlier still names the old services.
CHeadlessUiServices g_headless;
CUiServices* g_installed = nullptr;

}  // namespace

CUiServices& UiServices() { return g_installed ? *g_installed : g_headless; }

bool CUiServices::ChooseColor(TWindowHandle, TColorRef&, std::array<TColorRef, 16>&) { return false; }
bool CUiServices::RunFileDialog(TWindowHandle, const TFileDialogOptions&, TFileDialogResult&) { return false; }

// Passing the returned pointer back later restores the earlier state; nullptr brings the headless
// services back.
CUiServices* SetUiServices(CUiServices* services) {
  CUiServices* previous = g_installed;
  g_installed = services;
  return previous;
}

std::uint8_t CHeadlessUiServices::ShowMessageBox(TWindowHandle, const std::string&,
                                                 const std::string&, std::uint8_t,
                                                 std::uint8_t) {
  return msgbox::kAnswerNone;
}

TCursorHandle CHeadlessUiServices::BeginWaitCursor() {
  const TCursorHandle previous = cursor_;
  cursor_ = kWaitCursor;
  return previous;
}

// Nested pairs unwind in reverse: the two begins return 0 and 1, the inner end puts 1 back, the
// outer end 0.
TCursorHandle CHeadlessUiServices::EndWaitCursor(TCursorHandle previous) {
  const TCursorHandle replaced = cursor_;
  cursor_ = previous;
  return replaced;
}

bool CHeadlessUiServices::IsKeyDown(std::uint16_t) { return false; }
void CHeadlessUiServices::PumpMessages() {}
std::string CHeadlessUiServices::BrowseForFolder(TWindowHandle, const std::string&) { return {}; }
void CHeadlessUiServices::BeginProgress(bool) {}
bool CHeadlessUiServices::UpdateProgress(const ProgressInfo&) { return true; }
void CHeadlessUiServices::EndProgress() {}

}  // namespace tesk::platform
