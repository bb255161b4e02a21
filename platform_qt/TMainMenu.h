// TMainMenu: a form's menu bar; the items of Items() are its menus. The bar
// sits above the form's client, which keeps its size when the bar arrives.
// A shortcut key pressed in the form clicks the menus above its item first
// (see TMenuItem). User-interface thread only.
#pragma once

#include "platform_qt/TMenuItem.h"

#include <memory>

#include <QPointer>

class QMenuBar;
class QObject;

namespace tesk {

class TForm;

class TMainMenu {
public:
  explicit TMainMenu(TForm* form);
  ~TMainMenu();
  TMainMenu(const TMainMenu&) = delete;
  TMainMenu& operator=(const TMainMenu&) = delete;

  TMenuItem& Items() { return *items_; }
  QMenuBar* MenuBar() const;

private:
  QPointer<QMenuBar> bar_;
  std::unique_ptr<TMenuItem> items_;
  std::unique_ptr<QObject> shortcutFilter_;
};

}  // namespace tesk
