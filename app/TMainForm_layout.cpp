// The default arrangement of the main window and the tool windows on the
// screen's available area, by their outer frames: at a start without
// stored places (again once the window manager has framed the windows,
// whose decoration is unknown before) and after the Window menu's reset.
#include "app/TFormAlign.h"
#include "app/TFormColor.h"
#include "app/TFormControl.h"
#include "app/TFormNavi.h"
#include "app/TFormToolbar.h"
#include "app/TMainForm.h"
#include "app/ToolWindowLayout.h"
#include "app/ToolWindowPlace.h"
#include "core/CConfigFile.h"
#include "platform_qt/CDisplayList.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace tesk {
namespace {

// The settings section that holds each tool window's place, by TTabWindow.
constexpr std::array<const char*, kTabWindowCount> kPlaceSections{
    "NaviWindow", "LayerWindow", "ObjectWindow", "BrushWindow", "BrushControlWindow",
    "ColorWindow", "PaletteWindow", "ToolWindow", "ControlWindow", "AlignWindow"};

constexpr int kStatusGap = 4;  // between the lower windows and the main status bar

NRECT ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The widths of a window's decoration on each side; all 0 before the window
// manager framed it.
struct TFrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

TFrameMargins MarginsOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

bool IsFramed(const QWidget& window) { return window.isVisible() && window.frameGeometry() != window.geometry(); }

}  // namespace

TForm* TMainForm::ToolWindowForm(TTabWindow window) const {
  switch (window) {
    case TTabWindow::kNavi: return FormNavi.get();
    case TTabWindow::kColor: return FormColor.get();
    case TTabWindow::kToolbar: return FormToolbar.get();
    case TTabWindow::kToolOption: return FormControl.get();
    case TTabWindow::kAlign: return FormAlign.get();
    default: return ToolWindow(window).form;
  }
}

void TMainForm::ArrangeWindows(std::bitset<kTabWindowCount> toolWindows, bool mainWindow) {
  CDisplayList monitors;
  monitors.Refresh();
  QWidget* main = Widget();
  const TMonitorInfo* monitor = monitors.MonitorOf(ToRect(main->frameGeometry()));
  if (monitor == nullptr) return;  // no screen known: the places stay as they are
  const NRECT& area = monitor->workArea;
  if (mainWindow && !main->isMaximized() && !main->isMinimized()) {
    const TFrameMargins m = MarginsOf(*main);
    SetBounds(area.x, area.y, area.width - m.left - m.right, area.height - m.top - m.bottom);
  }
  if (toolWindows.none()) return;

  // A window not framed yet is taken with the widest decoration of the others.
  TFrameMargins widest;
  for (int i = 0; i < kTabWindowCount; ++i) {
    const TForm* form = ToolWindowForm(static_cast<TTabWindow>(i));
    if (form == nullptr || !IsFramed(*form->Widget())) continue;
    const TFrameMargins m = MarginsOf(*form->Widget());
    widest = {std::max(widest.left, m.left), std::max(widest.top, m.top), std::max(widest.right, m.right),
              std::max(widest.bottom, m.bottom)};
  }
  TToolWindowSlots places;
  for (int i = 0; i < kTabWindowCount; ++i) {
    const TForm* form = ToolWindowForm(static_cast<TTabWindow>(i));
    if (form == nullptr) continue;
    const QWidget& window = *form->Widget();
    const bool arranged = toolWindows.test(static_cast<std::size_t>(i));
    // A hidden window the user placed covers nothing; a shown one stays.
    if (!arranged && !window.isVisible()) continue;
    const TFrameMargins m = IsFramed(window) ? MarginsOf(window) : widest;
    TToolWindowSlot& slot = places[static_cast<std::size_t>(i)];
    slot.width = form->GetWidth() + m.left + m.right;
    slot.height = form->GetHeight() + m.top + m.bottom;
    if (!arranged) {
      slot.keepsPlace = true;
      slot.frame = ToRect(window.frameGeometry());
    }
  }
  const QRect mainFrame = main->frameGeometry();
  TToolLayoutScreen screen;
  screen.workArea = area;
  screen.mainFrame = ToRect(mainFrame);
  screen.toolTop = ToolWindowMinTop(std::numeric_limits<int>::min());
  screen.toolBottom = mainFrame.y() + mainFrame.height() - StatusBar.GetHeight() - kStatusGap;
  const QScreen* primary = QGuiApplication::primaryScreen();
  screen.tallScreen = primary != nullptr && primary->virtualGeometry().height() >= 1000;
  const TToolWindowFrames frames = DefaultToolWindowFrames(screen, places);
  for (int i = 0; i < kTabWindowCount; ++i) {
    TForm* form = ToolWindowForm(static_cast<TTabWindow>(i));
    const NRECT& frame = frames[static_cast<std::size_t>(i)];
    if (form == nullptr || !toolWindows.test(static_cast<std::size_t>(i)) || frame.IsEmpty()) continue;
    form->SetBounds(frame.x, frame.y, form->GetWidth(), form->GetHeight());
  }
}

void TMainForm::ArrangeUnplacedWindows() {
  unplacedToolWindows_.reset();
  storedPlaced_.reset();
  for (int i = 0; i < kTabWindowCount; ++i) {
    if (!ReadToolWindowPlace(Config, kPlaceSections[static_cast<std::size_t>(i)], TPlaceSize::kNone)) {
      unplacedToolWindows_.set(static_cast<std::size_t>(i));
    } else if (const TForm* form = ToolWindowForm(static_cast<TTabWindow>(i))) {
      storedFramePlaces_[static_cast<std::size_t>(i)] = {form->GetLeft(), form->GetTop()};
      storedPlaced_.set(static_cast<std::size_t>(i));
    }
  }
  std::int32_t state = 0;
  mainUnplaced_ = !Config.GetNum("MainWindow", "WindowState", &state);
  ArrangeWindows(unplacedToolWindows_, mainUnplaced_);
}

void TMainForm::ArrangeFramedWindows() {
  // Once: later the windows are where the user leaves them.
  const std::bitset<kTabWindowCount> tools = std::exchange(unplacedToolWindows_, {});
  const bool main = std::exchange(mainUnplaced_, false);
  const std::bitset<kTabWindowCount> placed = std::exchange(storedPlaced_, {});
  // A window moved or resized in the moment between its show and its frame
  // may have been placed by its client instead: its frame goes back to the
  // stored place, or the window would creep at every start.
  for (int i = 0; i < kTabWindowCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    TForm* form = ToolWindowForm(static_cast<TTabWindow>(i));
    if (!placed.test(index) || form == nullptr || !form->Widget()->isVisible()) continue;
    const auto [left, top] = storedFramePlaces_[index];
    if (form->GetLeft() != left || form->GetTop() != top) form->SetBounds(left, top, form->GetWidth(), form->GetHeight());
  }
  if (tools.any() || main) ArrangeWindows(tools, main);
}

}  // namespace tesk
