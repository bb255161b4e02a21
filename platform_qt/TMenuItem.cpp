// Menu items over QAction; an item with children also owns the QMenu that
// shows them. Qt toggles a checkable action before it tells the choice, so
// the mark is set back to the item's own state there.
#include "platform_qt/TMenuItem.h"

#include "platform/TextConvert.h"
#include "platform_qt/QtVirtualKeys.h"
#include "platform_qt/internal/VclText.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>

namespace tesk {

// Keeps a tree of menu entries in step with Qt's widgets. parent_ and items_ hold the tree, and
// each placed item's action sits in its parent's holder: a root's given widget, or a submenu made
// at the first insert. Both sides change together in Insert and Delete, which moves and
// destruction also go through. A choice arrives as the action's triggered signal, which restores
// the mark and then runs OnClick. For a key, FindShortCut finds the item, ClickParents lets the
// menus above set states, and CanChoose tells whether it may still be chosen.
TMenuItem::TMenuItem() : action_(std::make_unique<QAction>()) {
  QObject::connect(action_.get(), &QAction::triggered, [this] {
    ShowCheck();
    Click();
  });
}

TMenuItem::TMenuItem(QWidget* holder) : TMenuItem() {
  rootHolder_ = holder;
  root_ = true;
}

TMenuItem::~TMenuItem() {
  // The parent must forget this item before it dies, or its items_ would keep a dangling pointer.
  if (parent_) parent_->Delete(parent_->IndexOf(this));
  while (!items_.empty()) Delete(Count() - 1);
}

QWidget* TMenuItem::Holder() {
  // Null once the root's widget has been destroyed, as rootHolder_ is a QPointer; Insert checks
  // for it.
  if (root_) return rootHolder_.data();
  if (!submenu_) {
    submenu_ = std::make_unique<QMenu>();
    action_->setMenu(submenu_.get());
    // An item with a submenu clicks as the submenu opens, so that its
    // handler can set its items' states first.
    QObject::connect(submenu_.get(), &QMenu::aboutToShow, [this] { Click(); });
  }
  return submenu_.get();
}

void TMenuItem::SetCaption(const std::string& sjis) {
  caption_ = sjis;
  action_->setSeparator(IsLine());
  // The styles draw a separator's text as a section title.
  action_->setText(IsLine() ? QString() : platform_qt::ToQt(sjis));
}

void TMenuItem::SetHint(const std::string& sjis) {
  hint_ = sjis;
  action_->setStatusTip(platform_qt::ToQt(sjis));
}

void TMenuItem::ShowCheck() {
  // An unchecked item's action is not even checkable, so a choice cannot give it a mark; a checked
  // one, toggled off by Qt, gets its mark back from checked_.
  action_->setCheckable(checked_);
  action_->setChecked(checked_);
}

void TMenuItem::SetChecked(bool on) {
  checked_ = on;
  if (on && radioItem_ && parent_) {
    // With radio items A and B in group 1 and C in group 2, checking B clears A and leaves C.
    // Unchecking touches no sibling, so a group may have no mark at all.
    for (TMenuItem* other : parent_->items_) {
      if (other != this && other->radioItem_ && other->groupIndex_ == groupIndex_ && other->checked_) {
        other->checked_ = false;
        other->ShowCheck();
      }
    }
  }
  ShowCheck();
}

void TMenuItem::SetRadioItem(bool on) {
  radioItem_ = on;
  if (on && checked_) SetChecked(true);
}

bool TMenuItem::GetEnabled() const { return action_->isEnabled(); }
void TMenuItem::SetEnabled(bool on) { action_->setEnabled(on); }
bool TMenuItem::GetVisible() const { return action_->isVisible(); }
void TMenuItem::SetVisible(bool on) { action_->setVisible(on); }

void TMenuItem::SetShortCut(TShortCut shortCut) {
  shortCut_ = shortCut;
  const QKeyCombination key = platform_qt::QtKeyFromVirtualKey(shortCut & 0xFF);
  // A key without a Qt counterpart leaves the action without a shortcut, though GetShortCut still
  // returns the word. Otherwise 0x4053 splits into key 0x53 (S) and scCtrl, giving Ctrl+S.
  if (shortCut == scNone || key.key() == Qt::Key_unknown) {
    action_->setShortcut(QKeySequence());
    return;
  }
  Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
  if (shortCut & scShift) modifiers |= Qt::ShiftModifier;
  if (shortCut & scCtrl) modifiers |= Qt::ControlModifier;
  if (shortCut & scAlt) modifiers |= Qt::AltModifier;
  action_->setShortcut(QKeySequence(QKeyCombination(modifiers, key.key())));
}

TMenuItem* TMenuItem::Items(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this || item->root_) return;
  for (const TMenuItem* p = this; p; p = p->parent_) {
    if (p == item) return;  // an item cannot hold its own parents
  }
  // This goes before the index is clamped and the holder fetched. Moving item 0 of three to index
  // 3 of the same parent leaves two, so 3 becomes 2, the end; and taking out an only child
  // destroys the submenu that Holder would have returned.
  if (item->parent_) item->parent_->Delete(item->parent_->IndexOf(item));
  index = std::clamp(index, 0, Count());
  QWidget* holder = Holder();
  if (!holder) return;
  QAction* before = index < Count() ? items_[static_cast<std::size_t>(index)]->Action() : nullptr;
  holder->insertAction(before, item->Action());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Delete(int index) {
  TMenuItem* item = Items(index);
  if (!item) return;
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  // Holder() is not used here, since it would make a submenu where there is none.
  if (QWidget* holder = root_ ? rootHolder_.data() : submenu_.get()) holder->removeAction(item->Action());
  if (items_.empty() && submenu_) {
    // Without children the item becomes a plain entry again, which CanChoose accepts; the action
    // lets go of the menu before it is destroyed.
    action_->setMenu(static_cast<QMenu*>(nullptr));
    submenu_.reset();
  }
}

TMenuItem* TMenuItem::FindShortCut(const QKeySequence& key) {
  if (!root_ && shortCut_ != scNone && action_->shortcut() == key) return this;
  for (TMenuItem* item : items_) {
    if (TMenuItem* found = item->FindShortCut(key)) return found;
  }
  return nullptr;
}

void TMenuItem::ClickParents() {
  std::vector<TMenuItem*> parents;
  // The chain is gathered from the inside out and clicked in reverse; the root is no entry and
  // gets no click.
  for (TMenuItem* p = parent_; p && !p->root_; p = p->parent_) parents.push_back(p);
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) (*it)->Click();
}

void TMenuItem::Click() {
  if (OnClick) OnClick();
}

bool TMenuItem::CanChoose() const {
  if (IsLine() || !items_.empty()) return false;
  for (const TMenuItem* p = this; p && !p->root_; p = p->parent_) {
    if (!p->GetVisible() || !p->GetEnabled()) return false;
  }
  return true;
}

void AddMenuItems(TMenuItem& parent, std::initializer_list<std::pair<TMenuItem*, const char*>> items) {
  for (const auto& [item, caption] : items) {
    item->SetCaption(platform::Utf8ToSjis(caption));
    parent.Add(item);
  }
}

}  // namespace tesk
