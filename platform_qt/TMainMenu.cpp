// The main menu over the form window's QMenuBar.
#include "platform_qt/TMainMenu.h"

#include "platform_qt/CApplicationEventFilter.h"
#include "platform_qt/TForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>

namespace tesk {
namespace {

QMenuBar* MakeBar(TForm* form) {
  const int width = form->GetClientWidth(), height = form->GetClientHeight();
  auto* bar = new QMenuBar;
  bar->setNativeMenuBar(false);  // the bar is the form's own, as the client size reckons with it
  // An empty bar has no height: it takes a menu's height at once, so that the
  // items added later do not take theirs from the client.
  QAction probe(QStringLiteral("X"));
  bar->addAction(&probe);
  bar->setMinimumHeight(bar->sizeHint().height());
  bar->removeAction(&probe);
  form->MainWindow()->setMenuBar(bar);
  form->SetClientSize(width, height);
  return bar;
}

// Sees each shortcut key before the toolkit looks it up, so that the menus
// above the item set its state first. The key is offered to its receiver's
// parents in turn: it is taken once, at the first.
class CShortcutFilter final : public platform_qt::CApplicationEventFilter {
public:
  CShortcutFilter(QMenuBar* bar, TMenuItem& root) : bar_(bar), root_(root) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) {
      seen_ = nullptr;
      return false;
    }
    if (event == seen_) return false;
    seen_ = event;
    if (bar_ == nullptr || !InBarWindow(watched)) return false;
    const QKeyCombination key = static_cast<QKeyEvent*>(event)->keyCombination();
    TMenuItem* item = root_.FindShortCut(QKeySequence(key));
    // The toolkit also matches a keypad key by its plain name.
    if (item == nullptr && key.keyboardModifiers().testFlag(Qt::KeypadModifier)) {
      item = root_.FindShortCut(QKeySequence(QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key())));
    }
    if (item != nullptr) item->ClickParents();
    return false;
  }

private:
  bool InBarWindow(QObject* watched) const {
    QWidget* window = bar_->window();
    if (watched->isWidgetType()) return static_cast<QWidget*>(watched)->window() == window;
    return watched->isWindowType() && watched == window->windowHandle();
  }

  QPointer<QMenuBar> bar_;
  TMenuItem& root_;
  const QEvent* seen_ = nullptr;  // identifies the key being offered, never dereferenced
};

}  // namespace

TMainMenu::TMainMenu(TForm* form)
    : bar_(MakeBar(form)),
      items_(new TMenuItem(bar_.data())),
      shortcutFilter_(std::make_unique<CShortcutFilter>(bar_.data(), *items_)) {}

QMenuBar* TMainMenu::MenuBar() const { return bar_.data(); }

TMainMenu::~TMainMenu() {
  shortcutFilter_.reset();
  items_.reset();
  delete bar_.data();
}

}  // namespace tesk
