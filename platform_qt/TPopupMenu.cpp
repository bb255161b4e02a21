// The pop-up menu over QMenu::exec, which chooses an item's action (and so
// runs its OnClick) before it returns.
#include "platform_qt/TPopupMenu.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace tesk {
namespace {

TPopupMenu::TChooser& Chooser() {
  static TPopupMenu::TChooser chooser;
  return chooser;
}

}  // namespace

TPopupMenu::TPopupMenu() : menu_(std::make_unique<QMenu>()), items_(new TMenuItem(menu_.get())) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::SetChooser(TChooser chooser) { Chooser() = std::move(chooser); }

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup();
  if (const TChooser& chooser = Chooser()) {
    TMenuItem* item = chooser(*this, x, y);
    // Only an item of this menu, as the user could reach it.
    for (const TMenuItem* p = item; p; p = p->GetParent()) {
      if (p == items_.get()) {
        if (item->CanChoose()) item->Action()->trigger();
        break;
      }
    }
    return;
  }
  menu_->exec(QPoint(x, y));
}

}  // namespace tesk
