// The main window's four timers: the watch timer (shortcuts without a
// document, the Tab toggle, a change of the active document, deferred
// histograms, navigator image and selection flag), the tablet timer
// (pointer tracking, the transform panel kept in sight and the edge scroll
// of drags), the marching ants with their adaptive interval, and the
// one-shot desktop capture.
#include "app/TMainForm.h"

#include "app/DocumentStatus.h"
#include "app/TFormProgress.h"
#include "app/TMDIChild.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImage32.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/DesktopGrab.h"
#include "platform_qt/MouseCapture.h"
#include "view/MarchingAnts.h"

#include <array>
#include <cmath>

namespace tesk {
namespace {

namespace vk = platform::vk;

constexpr std::uint32_t kHistogramDelayMs = 5000;
constexpr std::uint32_t kStatusClearMs = 10000;
constexpr std::uint32_t kNaviDelayMs = 1000;
constexpr std::uint32_t kNaviVectorDelayMs = 3000;
constexpr std::uint32_t kSelectionDelayMs = 5000;
constexpr int kEdgeStep = 40;
constexpr int kEdgeBand = 2;
constexpr int kCaptureDpi = 600;

bool Tracking(const TMDIChild& document) { return document.Event.stroking != 0; }

// The keys a box drag may scroll with: none, Shift, Ctrl, or Ctrl and Shift.
bool BoxDragKeys(const CKeySequence& keys) {
  constexpr std::array<std::uint16_t, 2> ctrlShift{vk::kControl, vk::kShift};
  return keys.NoKeyDown() || keys.IsOnlyKeyDown(vk::kShift) || keys.IsOnlyKeyDown(vk::kControl) ||
         keys.IsExactlyDown(ctrlShift);
}

int EdgeStep(int position, int extent) {
  if (position <= kEdgeBand) return -kEdgeStep;
  if (position >= extent - kEdgeBand) return kEdgeStep;
  return 0;
}

}  // namespace

void TMainForm::PollShortcutsWithoutDocument() {
  if (ActiveChild() != nullptr || !IsAppWindowActive()) return;
  if (platform::TickMs() - LastShortcutTime < kShortcutRepeatMs) return;
  HandleGlobalShortcuts();
}

void TMainForm::TimerWatchTimer() {
  OpenPending();
  PollShortcutsWithoutDocument();
  TMDIChild* document = ActiveChild();
  if (document != nullptr && (!document->Ready || !document->Engine || document->Engine->transforming != 0)) return;
  // The controller has no pending flags to hand over between events. Tab
  // toggles on its key presses (ApplicationMessage): a poll here missed
  // taps shorter than a tick.

  const std::uint32_t now = platform::TickMs();
  if (document != LastActiveChild || activeChildGone_) {
    activeChildGone_ = false;
    const CWaitCursor wait;
    if (document != nullptr) {
      document->LastWatchTime = now;
      document->Event.ResetState(true);
      document->FormResize();
      if (MainSeams.updateDitherSetup) MainSeams.updateDitherSetup(*document);
    }
    MainSeams.activeDocumentChanged(document);
    for (int panel = 0; panel < 2; ++panel) StatusBar.Panels().Items(panel)->SetText(std::string());
    LastActiveChild = document;
  }
  if (document == nullptr) return;

  CMangaLayer* layer = document->Engine->GetCurrentLayer();
  if (layer == nullptr) return;
  const std::uint32_t age = now - layer->GetChangeTime();
  const bool idle = !IsEngineBusy() && !Tracking(*document);
  if (age > kHistogramDelayMs && layer->IsChanged() && idle) {
    const CWaitCursor wait;
    const std::uint32_t t0 = platform::TickMs();
    layer->UpdateHistogram();
    const std::uint32_t ms = platform::TickMs() - t0;
    if (MainSeams.layerMemoryText) MainSeams.layerMemoryText();
    MainSeams.repaintLists();
    if ((layer->kind == kLayerKind32 || layer->kind == kLayerKind8) && MainSeams.setObjectStatus) {
      MainSeams.setObjectStatus("Histogram updated (" + std::to_string(ms) + " [ms])");
    }
  }
  if (age > kStatusClearMs && !layer->IsChanged() && !Tracking(*document) && MainSeams.objectStatus &&
      !MainSeams.objectStatus().empty() && MainSeams.setObjectStatus) {
    MainSeams.setObjectStatus(std::string());
  }
  const std::uint32_t naviDelay = layer->kind == kLayerKindVector ? kNaviVectorDelayMs : kNaviDelayMs;
  if (age > naviDelay && !Tracking(*document) && MainSeams.naviRefreshThumbnail) MainSeams.naviRefreshThumbnail();

  CMangaSelect* selection = document->Engine->GetSelection();
  if (selection == nullptr) return;
  if (now - selection->GetChangeTime() > kSelectionDelayMs && selection->IsChanged() && idle) {
    const CWaitCursor wait;
    selection->SetChanged(false);
    if (MainSeams.layerMemoryText) MainSeams.layerMemoryText();
  }
}

void TMainForm::TimerTabletTimer() {
  MainSeams.pollPointerLeave();
  TMDIChild* document = ActiveChild();
  if (document == nullptr) return;
  document->TrackPointer();
  // Tool windows moved or shown over the document make way for its transform panel.
  if (document->PanelTransform.GetVisible()) document->KeepTransformPanelInSight();

  const CMangaEvent& event = document->Event;
  const TMangaToolState& tool = ToolState;
  const bool boxDrag = tool.IsBoxDragTool() && Tracking(*document) && BoxDragKeys(event.keys);
  const bool clicks = tool.IsPointByPointTool() && event.keys.NoKeyDown() && !event.points1.empty();
  const bool lineDrag = (tool.IsToolRuler() || tool.IsToolGrad()) && Tracking(*document);
  if (!(boxDrag || clicks || lineDrag) || document->View.IsTransformed() || document->PointerInCanvas) return;

  // The live pointer, and only over the document window's own edge: the
  // strip between the canvas area and the window's border, scroll bars
  // included. Anywhere else (the menu bar, another window) nothing scrolls.
  int x = 0;
  int y = 0;
  if (!GetCursorPos(x, y) || !ScreenToClient(document->CanvasHandle(), x, y)) return;
  if (x < 0 || y < 0 || x >= document->GetClientWidth() || y >= document->GetClientHeight()) return;
  const int dx = EdgeStep(x, document->View.GetClientWidth());
  const int dy = EdgeStep(y, document->View.GetClientHeight());
  if (dx == 0 && dy == 0) return;
  document->View.GetInfo().ScrollByRotated(-dx, -dy);
  document->View.Invalidate(1, 0, -1);
  document->RedrawCanvas();
  if (MainSeams.naviRepaint) MainSeams.naviRepaint();
}

void TMainForm::TimerAntTimer() {
  TMDIChild* document = ActiveChild();
  if (document == nullptr || !document->Engine) return;
  const CMangaEvent& event = document->Event;
  if (event.strokeStarted != 0 || document->Engine->transforming != 0 || event.IsHandScrollActive() ||
      event.IsHandRotateActive() || (FormProgress && FormProgress->GetVisible())) {
    return;
  }
  const std::uint32_t t0 = platform::TickMs();
  // A dragged selection outline marches where the pointer has taken it.
  const bool emphasis = DocumentSeams.layerEmphasised && DocumentSeams.layerEmphasised();
  const int dx = static_cast<int>(std::floor(event.GetDragDeltaX() + 0.5));
  const int dy = static_cast<int>(std::floor(event.GetDragDeltaY() + 0.5));
  document->View.DrawMarchingAnts(document->CanvasHandle(), static_cast<int>(AntPhase++), dx, dy, event.pressed != 0,
                                  emphasis);
  const int interval = NextAntsInterval(platform::TickMs() - t0);
  if (TimerAnt.GetInterval() != interval) TimerAnt.SetInterval(interval);
}

void TMainForm::FileCaptureDesktopItemClick() {
  TimerCapture.SetInterval(5000);
  TimerCapture.SetEnabled(true);
  ForgetHeldKeys();
}

void TMainForm::TimerCaptureTimer() {
  TimerCapture.SetEnabled(false);
  const CWaitCursor wait;
  // The whole virtual desktop from its own top-left corner, which lies left
  // of or above the primary monitor when another monitor is there.
  CImage32 image;
  if (!GrabDesktop(image)) return;
  image.MaskPixels(1, 0xFF000000u);
  NewDocumentFromImage(&image, nullptr, nullptr, kCaptureDpi);
  ResizeDocumentWindows();
}

}  // namespace tesk
