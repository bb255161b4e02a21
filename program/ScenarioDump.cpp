// The scenario tests' view of the windows: SIGUSR1 wakes the event loop
// through a pipe, which writes the visible widget tree as JSON.
#include "program/ScenarioDump.h"

#include "app/DocumentDump.h"
#include "platform_qt/ClippedText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

namespace tesk {
namespace {

int gWake[2] = {-1, -1};  // written by the signal handler, read by the UI thread

void OnDumpSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gWake[1], &byte, 1);  // a full pipe: a dump is pending anyway
  errno = saved;
}

QJsonObject Rect(const QRect& r) { return {{"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()}}; }

// A menu's or menu bar's entries, each with its rectangle on the screen.
QJsonArray Items(const QWidget* holder, const std::function<QRect(QAction*)>& geometry) {
  QJsonArray items;
  for (QAction* action : holder->actions()) {
    QJsonObject item = Rect(QRect(holder->mapToGlobal(geometry(action).topLeft()), geometry(action).size()));
    item["text"] = action->text();
    item["separator"] = action->isSeparator();
    item["shortcut"] = action->shortcut().toString(QKeySequence::PortableText);
    item["enabled"] = action->isEnabled();
    item["visible"] = action->isVisible();
    item["checked"] = action->isChecked();
    item["submenu"] = action->menu() != nullptr;
    items.append(item);
  }
  return items;
}

QJsonObject Describe(QWidget* widget) {
  QJsonObject node = Rect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
  node["class"] = widget->metaObject()->className();
  if (!widget->objectName().isEmpty()) node["name"] = widget->objectName();
  node["enabled"] = widget->isEnabled();
  if (widget->hasFocus()) node["focus"] = true;
  if (widget->isWindow()) {
    node["title"] = widget->windowTitle();
    node["window"] = static_cast<qint64>(widget->internalWinId());
    node["active"] = widget->isActiveWindow();
    node["modal"] = widget->isModal();
    // The outer rectangle with the window manager's decoration (the client's without one).
    node["frame"] = Rect(widget->frameGeometry());
    node["type"] = widget->windowType() == Qt::Tool ? "tool" : widget->windowType() == Qt::Dialog ? "dialog" : "window";
  }
  if (auto* sub = qobject_cast<QMdiSubWindow*>(widget)) {
    node["title"] = sub->windowTitle();
    node["active"] = sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() == sub;
    DescribeDocumentWindow(*sub, node);
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    node["text"] = button->text();
    if (button->isCheckable()) node["checked"] = button->isChecked();
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    node["text"] = label->text();
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    node["text"] = edit->text();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    node["text"] = combo->currentText();
    node["current"] = combo->currentIndex();
    QJsonArray entries;  // what its list offers, in order
    for (int i = 0; i < combo->count(); ++i) entries.append(combo->itemText(i));
    node["entries"] = entries;
  } else if (auto* status = qobject_cast<QStatusBar*>(widget)) {
    node["text"] = status->currentMessage();  // a one-line status shown in simple mode
  } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
    QJsonArray entries;  // the tabs' texts, in order
    QJsonArray places;   // where each tab is on the screen
    for (int i = 0; i < tabs->count(); ++i) {
      entries.append(tabs->tabText(i));
      const QRect r = tabs->tabRect(i);
      places.append(Rect(QRect(tabs->mapToGlobal(r.topLeft()), r.size())));
    }
    node["entries"] = entries;
    node["places"] = places;
    node["current"] = tabs->currentIndex();
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    QJsonArray entries;  // the rows' texts, in order
    QJsonArray places;   // each row on the screen (empty while scrolled away)
    for (int i = 0; i < list->count(); ++i) {
      entries.append(list->item(i)->text());
      const QRect r = list->visualItemRect(list->item(i));
      places.append(Rect(QRect(list->viewport()->mapToGlobal(r.topLeft()), r.size())));
    }
    node["entries"] = entries;
    node["places"] = places;
    node["current"] = list->currentRow();
  }
  if (platform_qt::IsTextClipped(*widget)) node["clipped"] = true;
  if (auto* menu = qobject_cast<QMenu*>(widget)) {
    node["items"] = Items(menu, [menu](QAction* a) { return menu->actionGeometry(a); });
  } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
    node["items"] = Items(bar, [bar](QAction* a) { return bar->actionGeometry(a); });
  }
  QJsonArray children;
  for (QObject* object : widget->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child != nullptr && !child->isWindow() && child->isVisible()) children.append(Describe(child));
  }
  if (!children.isEmpty()) node["children"] = children;
  return node;
}

void WriteDump() {
  char byte[64];
  while (::read(gWake[0], byte, sizeof byte) > 0) {
  }
  QJsonArray windows;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) windows.append(Describe(window));
  }
  // Renamed into place once complete: the reader never sees half a file.
  QSaveFile file(QString::fromLocal8Bit(std::getenv("KW_SCENARIO_DUMP")));
  if (!file.open(QIODevice::WriteOnly)) return;
  // The window a modal loop runs for takes the keys (a window manager would give it the focus).
  const QWidget* modal = QApplication::activeModalWidget();
  const QJsonObject dump{{"windows", windows},
                         {"modal", modal != nullptr ? static_cast<qint64>(modal->internalWinId()) : 0},
                         {"popup", QApplication::activePopupWidget() != nullptr}};
  file.write(QJsonDocument(dump).toJson(QJsonDocument::Indented));
  file.commit();
}

void StartListening() {
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    auto* notifier = new QSocketNotifier(gWake[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { WriteDump(); });
  });
}

}  // namespace

void InstallScenarioDump() {
  const char* path = std::getenv("KW_SCENARIO_DUMP");
  if (path == nullptr || path[0] == '\0' || gWake[0] >= 0) return;
  if (::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnDumpSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);
  qAddPreRoutine(StartListening);  // the notifier needs the application's event loop
}

}  // namespace tesk
