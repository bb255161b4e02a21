// The main window's application message hook (Alt and Space kept from the
// menus, pen packets to the active document, the pen-tail eraser), the key
// forwarding of the tool windows with the global shortcut actions, the Tab
// toggle, the throttled edit actions, dropped files and paths handed over.
#include "app/TMainForm.h"

#include "app/DocumentSeams.h"
#include "app/SelectRangeWindow.h"
#include "app/TFormControl.h"
#include "app/TFormProgress.h"
#include "app/TMDIChild.h"
#include "brush/CMangaControl.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "input/CTablet.h"
#include "platform/Clock.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/CApplicationEventFilter.h"
#include "platform_qt/MouseCapture.h"
#include "platform_qt/QtVirtualKeys.h"
#include "platform_qt/TabletPackets.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <charconv>
#include <cmath>

namespace tesk {
namespace {

namespace vk = platform::vk;

constexpr std::uint32_t kAltReleaseMs = 400;
constexpr std::uint32_t kTabToggleMs = 300;
constexpr std::uint8_t kMessagePenInfo = 29;  // "タブレット情報"
constexpr std::uint8_t kMessageNoPen = 30;    // "ペンが認識されていません"
constexpr std::uint8_t kMsgTabletReopened = 27;  // "タブレットを初期化しました"

// Shortcut actions (indexes of the shortcut table).
constexpr int kActionTools = 30;  // 0 .. 29 select toolbar slots
constexpr int kActionForeBGChange = 30;
constexpr int kActionForeBGInit = 31;
constexpr int kActionBeginSnap = 32;
constexpr int kActionBrushPrev = 33;
constexpr int kActionBrushNext = 34;
constexpr int kActionBrushInterpolate = 43;
constexpr int kActionSnap0 = 44;

bool Tracking(const TMDIChild* document) { return document != nullptr && document->Event.stroking != 0; }

std::string Fixed3(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  return std::string(buffer, result.ptr);
}

// The application's event filter: key and pen events become hook messages.
// A spontaneous key or tablet event is offered first to its top-level
// window, so it is taken there, once; proximity goes to the application.
class CApplicationHook final : public platform_qt::CApplicationEventFilter {
public:
  explicit CApplicationHook(TMainForm& form) : form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: return watched->isWindowType() && OnKey(*static_cast<QKeyEvent*>(event));
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
        if (watched->isWindowType()) OnPen(*event);
        return false;  // packets go on to the window as well
      case QEvent::TabletEnterProximity:
      case QEvent::TabletLeaveProximity:
        if (watched == QCoreApplication::instance()) OnPen(*event);
        return false;
      case QEvent::DragEnter:
      case QEvent::DragMove: return OnDrag(watched, static_cast<QDropEvent&>(*event), false);
      case QEvent::Drop: return OnDrag(watched, static_cast<QDropEvent&>(*event), true);
      case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive &&
            restorePending_) {
          restorePending_ = false;
          form_.ApplicationRestore();
        }
        return false;
      case QEvent::WindowStateChange:
        if (watched == form_.Widget()) {
          if (form_.Widget()->isMinimized()) {
            restorePending_ = true;
          } else if (restorePending_) {
            restorePending_ = false;
            form_.ApplicationRestore();
          }
        }
        return false;
      default: return false;
    }
  }

private:
  bool OnKey(const QKeyEvent& event) {
    if (event.type() == QEvent::KeyRelease && event.isAutoRepeat()) return false;  // a held key repeats as presses
    const std::uint16_t key = platform_qt::VirtualKeyFromQtKey(event.key(), event.modifiers());
    if (key == 0) return false;
    const bool down = event.type() == QEvent::KeyPress;
    // As the system tells them: keys with Alt held (Ctrl not), and Alt itself, are system keys.
    const bool alt = key == vk::kMenu || (event.modifiers().testFlag(Qt::AltModifier) &&
                                           !event.modifiers().testFlag(Qt::ControlModifier));
    TAppMessage message;
    message.key = key;
    message.repeat = event.isAutoRepeat();
    message.message = alt ? (down ? kMessageSysKeyDown : kMessageSysKeyUp) : (down ? kMessageKeyDown : kMessageKeyUp);
    return form_.ApplicationMessage(message);
  }

  void OnPen(const QEvent& event) {
    platform::TTabletPacket packet;
    if (form_.Tablet == nullptr || !platform_qt::TabletPacketFromEvent(event, packet)) return;
    form_.Tablet->QueuePacket(packet);
    TAppMessage message;
    message.message = kTabletPacketMessage;
    form_.ApplicationMessage(message);
  }

  // Local files only, by URL: a path of any length arrives whole.
  bool OnDrag(QObject* watched, QDropEvent& event, bool drop) {
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != form_.Widget()) return false;
    const QMimeData* data = event.mimeData();
    if (data == nullptr || !data->hasUrls()) return false;
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    if (paths.empty()) return false;
    event.acceptProposedAction();
    if (drop) form_.WMDropFiles(paths);
    return true;
  }

  TMainForm& form_;
  bool restorePending_ = false;
};

}  // namespace

void TMainForm::InstallApplicationHook() {
  hook_ = std::make_unique<CApplicationHook>(*this);
  Widget()->setAcceptDrops(true);
}

bool TMainForm::ApplicationMessage(const TAppMessage& m) {
  // Tab toggles on its press, wherever in the program's windows it lands: a
  // tap between two watch ticks is not lost, a second tap always comes
  // back, and a held key's repeats toggle at the 300 ms rate.
  if (m.message == kMessageKeyDown && m.key == vk::kTab && !IsKeyDown(vk::kControl) && IsAppWindowActive()) {
    if (m.repeat) {
      ToggleToolWindows();
    } else {
      ToggleToolWindowsNow();
    }
  }
  if (Tablet == nullptr) return false;
  bool handled = false;
  bool packetHandled = false;
  TMDIChild* document = ActiveChild();
  if (document == nullptr) {
    packetHandled = Tablet->HandleMessage(m.message);
  } else {
    CMangaEvent& event = document->Event;
    // While a long operation pumps events the controller gets nothing: its
    // handlers would edit the document under the operation. The keys are
    // still kept from the menus.
    const bool busy = IsEngineBusy();
    const auto key = [&](const TDocumentSeams::TKeyHandler& handler) {
      if (!busy) {
        RefreshAllWindows(handler ? handler(event, document->CanvasHandle(), m.key) : 0);
        document->SetToolCursor(event.GetCursorId());
      }
      handled = true;
    };
    // The key of this very press counts as held, as the system's key state
    // already says when its message is looked at.
    const auto held = [&](std::uint16_t k) { return IsKeyDown(k) || (m.message == kMessageSysKeyDown && m.key == k); };
    if (m.message == kMessageSysKeyDown && held(vk::kMenu) && held(vk::kSpace) &&
        (m.key == vk::kMenu || m.key == vk::kSpace)) {
      key(DocumentSeams.keyDown);
    } else if (m.message == kMessageSysKeyUp && m.key == vk::kMenu &&
               platform::TickMs() - document->LastKeyTime > kAltReleaseMs) {
      key(DocumentSeams.keyUp);
    }
    packetHandled = Tablet->HandleMessage(m.message);
    if (packetHandled && !busy && DocumentSeams.tabletSample) {
      // The toolkit maps the screen point into the canvas window, whatever
      // frame, caption or maximised state the document window has.
      // The pen's fraction of a pixel is kept: strokes follow it.
      const double left = std::floor(Tablet->x);
      const double top = std::floor(Tablet->y);
      int x = static_cast<int>(left);
      int y = static_cast<int>(top);
      if (ScreenToClient(document->CanvasHandle(), x, y)) {
        RefreshAllWindows(
            DocumentSeams.tabletSample(event, document->CanvasHandle(), x + (Tablet->x - left), y + (Tablet->y - top)));
      }
    }
  }
  if (packetHandled && Tablet->contextOpen) {
    document = ActiveChild();  // a sample's refresh may have closed nothing, but ask again
    if (document == nullptr) {
      std::string text;
      if (Tablet->inProximity) {
        text = GetUiMessage(kMessagePenInfo) + " : " + " p " + std::to_string(Tablet->rawPressure) + "/" +
               std::to_string(Tablet->pressureMax) + " x " + std::to_string(static_cast<int>(Tablet->x)) + " y " +
               std::to_string(static_cast<int>(Tablet->y)) + " alt " + Fixed3(Tablet->altitude);
      } else {
        text = GetUiMessage(kMessageNoPen);
      }
      TStatusPanel* panel = StatusBar.Panels().Items(1);
      if (panel->GetText() != text) panel->SetText(text);
    }
    PenTail(document);
  }
  return handled;
}

void TMainForm::PenTail(TMDIChild* document) {
  if (TailActive && Tablet->altitude >= 0.0) {
    ToolState = MainSeams.savedToolChoice ? MainSeams.savedToolChoice() : tailSaved_;
    if (MainSeams.reselectCurrentTool) MainSeams.reselectCurrentTool();
    if (MainSeams.brushPanes) MainSeams.brushPanes();
    TailActive = false;
  }
  if (TailMode == 1 && !TailActive && !Tracking(document) && Tablet->altitude < 0.0) {
    tailSaved_ = ToolState;
    if (MangaSystem.view.quickMask) {
      ToolState.group = 4;
      ToolState.sub4 = 7;  // selection eraser
    } else {
      ToolState.group = 0;
      ToolState.sub0 = 3;  // eraser
    }
    if (MainSeams.reselectCurrentToolTemporary) MainSeams.reselectCurrentToolTemporary();
    if (MainSeams.brushPanes) MainSeams.brushPanes();
    TailActive = true;
  }
}

void TMainForm::ApplicationRestore() {
  ReopenTablet();
  if (TMDIChild* document = ActiveChild()) document->Event.ResetState(true);
}

void TMainForm::ReopenTablet() {
  if (Tablet == nullptr) return;
  const TMDIChild* document = ActiveChild();
  if (document != nullptr && document->Event.strokeStarted != 0) return;
  if (!Tablet->IsContextOpen()) return;
  {
    const CWaitCursor wait;
    Tablet->Reopen(TabletMode, platform_qt::TabletScreens());
  }
  StatusBar.Panels().Items(0)->SetText(GetUiMessage(kMsgTabletReopened) + " (#" +
                                       std::to_string(Tablet->contextNumber) + ")");
}

namespace {

// Keys of the other windows reach the document only when it takes input.
bool TakesKeys(const TMainForm& form, const TMDIChild* document) {
  return document != nullptr && !IsEngineBusy() &&
         !(form.DocumentSeams.layerEmphasised && form.DocumentSeams.layerEmphasised());
}

}  // namespace

void TMainForm::ForwardKeyDown(std::uint16_t key) {
  TMDIChild* document = ActiveChild();
  if (!TakesKeys(*this, document)) return;
  RefreshAllWindows(DocumentSeams.keyDown ? DocumentSeams.keyDown(document->Event, document->CanvasHandle(), key) : 0);
  document->SetToolCursor(document->Event.GetCursorId());
  document->UpdateStatus();
  HandleGlobalShortcuts();
}

void TMainForm::ForwardKeyUp(std::uint16_t key) {
  TMDIChild* document = ActiveChild();
  if (!TakesKeys(*this, document)) return;
  RefreshAllWindows(DocumentSeams.keyUp ? DocumentSeams.keyUp(document->Event, document->CanvasHandle(), key) : 0);
  document->SetToolCursor(document->Event.GetCursorId());
  document->UpdateStatus();
  if (DocumentSeams.naviButtons) DocumentSeams.naviButtons();
}

void TMainForm::HandleGlobalShortcuts() {
  TMDIChild* document = ActiveChild();
  if (Tracking(document) || (MainSeams.scene3DWindowShown && MainSeams.scene3DWindowShown())) return;
  const auto down = [this](int action) { return MainSeams.isShortcutDown && MainSeams.isShortcutDown(action); };
  std::uint32_t flags = 0;
  const bool selectPen = MangaSystem.view.quickMask;
  if ((ToolState.group == 4 || ToolState.group == 1) && !selectPen) {
    for (std::uint8_t mode = 0; mode < 4; ++mode) {
      if (down(kActionSnap0 + mode)) {
        Align.SetShapeSnap(mode);
        flags |= kRefreshSnap;
      }
    }
  }
  if (ToolState.group == 0 || selectPen) {
    for (std::uint8_t mode = 0; mode < 7; ++mode) {
      if (!down(kActionSnap0 + mode)) continue;
      if (document != nullptr && mode == 0) {
        document->EndSnapDirection();
      } else if (document != nullptr && mode == 1) {
        if (Align.settingGuide != 0) {
          Align.settingGuide = 0;
        } else {
          document->BeginSnapDirectionAt(static_cast<int>(document->Event.cursorPos.x),
                                         static_cast<int>(document->Event.cursorPos.y));
        }
      } else {
        if (document != nullptr && mode >= 2 && mode <= 5) Align.settingGuide = 0;
        Align.SetBrushSnap(mode);
      }
      if (MainSeams.updateSnapStatus) MainSeams.updateSnapStatus();
    }
  }
  if (down(kActionBrushInterpolate)) {
    if (MainSeams.stepBrushRedraw) MainSeams.stepBrushRedraw();
    LastShortcutTime = platform::TickMs();
  }
  if (down(kActionForeBGInit) && MangaControl) {
    MangaControl->ResetColors();
    flags |= kRefreshForeColor;
  }
  if (down(kActionForeBGChange) && MangaControl) {
    MangaControl->SwapColors();
    flags |= kRefreshForeColor;
  }
  if (down(kActionBeginSnap) && MainSeams.beginSnapPlacement) MainSeams.beginSnapPlacement();
  for (const auto& [action, step] : {std::pair{kActionBrushPrev, -1}, std::pair{kActionBrushNext, 1}}) {
    if (!down(action)) continue;
    if (MainSeams.selectBrush) MainSeams.selectBrush(step);
    flags |= kRefreshBrushSize;
  }
  bool toolChosen = false;
  for (int slot = 0; slot < kActionTools; ++slot) {
    if (!down(slot)) continue;
    if (MainSeams.selectToolSlot) MainSeams.selectToolSlot(slot);
    toolChosen = true;
  }
  if (toolChosen) Widget()->setFocus();
  if (flags != 0) {
    RefreshAllWindows(flags);
    LastShortcutTime = platform::TickMs();
  }
}

void TMainForm::ToggleToolWindows() {
  const std::uint32_t now = platform::TickMs();
  if (now - LastTabToggleTime < kTabToggleMs) return;
  ToggleToolWindowsNow();
}

void TMainForm::ToggleToolWindowsNow() {
  const std::uint32_t now = platform::TickMs();
  {
    const CWaitCursor wait;
    for (int i = 0; i < kTabWindowCount; ++i) {
      // Hiding takes the windows the Tab settings name; showing brings back
      // each as the user left it.
      if (ToolWindowsShown && !TabWindows[static_cast<std::size_t>(i)]) continue;
      const TToolWindowEntry& entry = ToolWindow(static_cast<TTabWindow>(i));
      if (entry.showFromTab) entry.showFromTab(!ToolWindowsShown);
    }
    Widget()->activateWindow();
  }
  ToolWindowsShown = !ToolWindowsShown;
  LastTabToggleTime = now;
}

bool TMainForm::IsAppWindowActive() const {
  if (MainSeams.isAppWindowActive) return MainSeams.isAppWindowActive();
  return QApplication::activeWindow() == Widget();
}

bool TMainForm::IsProgramWindowActive() const {
  const QWidget* active = QApplication::activeWindow();
  if (active == nullptr) return false;
  // The document windows live inside the main window.
  if (active == Widget()) return true;
  // The tool windows, all but the option window and the colour-range
  // window, whose fields take their own keys; never a dialog.
  if (active->windowType() != Qt::Tool || active->isModal()) return false;
  for (const TForm* excluded :
       std::initializer_list<const TForm*>{FormControl.get(), FormSelectRange.get()}) {
    if (excluded != nullptr && excluded->Widget() == active) return false;
  }
  return true;
}

namespace {

// The throttled edit actions: a document, and 150 ms since the last one.
TMDIChild* ThrottledDocument(TMainForm& form) {
  TMDIChild* document = form.ActiveChild();
  if (document == nullptr || form.IsBusy()) return nullptr;
  const std::uint32_t now = platform::TickMs();
  if (now - form.LastShortcutTime < kShortcutRepeatMs) return nullptr;
  form.LastShortcutTime = now;
  return document;
}

}  // namespace

void TMainForm::DoEditFill() {
  TMDIChild* document = ThrottledDocument(*this);
  if (document == nullptr) return;
  const CWaitCursor wait;
  RefreshAllWindows(MainSeams.fillSelected ? MainSeams.fillSelected(*document) : 0);
}

void TMainForm::DoEditFillPattern() {
  if (ThrottledDocument(*this) != nullptr && MainSeams.pastePattern) MainSeams.pastePattern();
}

void TMainForm::DoEditClear() {
  TMDIChild* document = ThrottledDocument(*this);
  if (document == nullptr || !document->Engine) return;
  const CMangaLayer* layer = document->Engine->GetCurrentLayer();
  if (layer == nullptr) return;
  const CWaitCursor wait;
  if (layer->IsRaster()) {
    RefreshAllWindows(MainSeams.clearSelected ? MainSeams.clearSelected(*document) : 0);
  } else if (MainSeams.deleteSelectedObjects) {
    MainSeams.deleteSelectedObjects();
  }
}

void TMainForm::WMDropFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) OpenOrQueue(path);
}

void TMainForm::OpenOrQueue(const std::string& path) {
  if (path.empty()) return;
  // Opening inside a running operation, or under a modal dialog, would
  // start a second edit in the middle of the first: it waits.
  if (IsBusy() || QApplication::activeModalWidget() != nullptr || !pendingOpens_.empty()) {
    pendingOpens_.push_back(path);
    return;
  }
  if (seams_.openDocument) seams_.openDocument(*this, path, true, false);
}

void TMainForm::OpenPending() {
  if (pendingOpens_.empty() || IsBusy() || QApplication::activeModalWidget() != nullptr) return;
  std::vector<std::string> paths;
  paths.swap(pendingOpens_);
  for (const std::string& path : paths) {
    if (seams_.openDocument) seams_.openDocument(*this, path, true, false);
  }
}

}  // namespace tesk
