// TPopupMenu: a menu that pops up at a point of the screen. Popup runs
// OnPopup (where the items are set up for the moment), then shows the menu
// until the user chooses or dismisses; a chosen item's OnClick runs before
// Popup returns. A chooser set for tests answers in place of the user, with
// no menu shown: the item it returns is chosen when the user could choose
// it, null dismisses. User-interface thread only.
#pragma once

#include "platform_qt/TMenuItem.h"

#include <functional>
#include <memory>

class QMenu;

namespace tesk {

class TPopupMenu {
public:
  TPopupMenu();
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  TMenuItem& Items() { return *items_; }
  // Screen coordinates of the menu's top-left corner.
  void Popup(int x, int y);
  std::function<void()> OnPopup;

  QMenu* Menu() const { return menu_.get(); }

  using TChooser = std::function<TMenuItem*(TPopupMenu& menu, int x, int y)>;
  // For every pop-up menu of the program; an empty chooser restores the user.
  static void SetChooser(TChooser chooser);

private:
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<TMenuItem> items_;
};

}  // namespace tesk
