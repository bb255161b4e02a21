// TMenuItem: an entry of a menu bar or a pop-up menu with the VCL's names.
// The caption is Shift_JIS, "&" marks the access key, "-" makes a separator
// and a tab puts the rest of the caption at the right, as a key's name.
// Checked shows a mark and changes only when the program sets it (the
// user's choice gives OnClick alone); checking a RadioItem unchecks the
// radio items of its GroupIndex among its siblings. ShortCut is the VCL's
// shortcut word and chooses the item from the keyboard while its menu bar's
// window is active; the key first clicks the menus above the item, as
// opening them does, so that their OnClick sets the items' states before
// the item is chosen (or not, when that left it disabled). An item with children opens them as a submenu, and
// its OnClick runs as the submenu is about to open.
// Items do not own each other: a form holds them as members (or in owning
// containers) and Add, Insert and Delete only place them; an item that is
// destroyed leaves its parent, and its children are left without one.
// User-interface thread only.
#pragma once

#include "platform_qt/TControl.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>

class QAction;
class QKeySequence;
class QMenu;
class QWidget;

namespace tesk {

// A virtual-key code in the low byte, the shift keys above it.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

constexpr TShortCut ShortCut(std::uint16_t key, TShiftState shift) {
  return static_cast<TShortCut>((key & 0xFF) | (shift & ssShift ? scShift : 0) | (shift & ssCtrl ? scCtrl : 0) |
                                (shift & ssAlt ? scAlt : 0));
}

class TMenuItem {
public:
  TMenuItem();
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  std::string GetCaption() const { return caption_; }
  void SetCaption(const std::string& sjis);
  bool IsLine() const { return caption_ == "-"; }
  bool GetChecked() const { return checked_; }
  void SetChecked(bool on);
  bool GetRadioItem() const { return radioItem_; }
  void SetRadioItem(bool on);
  int GetGroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index) { groupIndex_ = index; }
  bool GetEnabled() const;
  void SetEnabled(bool on);
  bool GetVisible() const;
  void SetVisible(bool on);
  // The longer text the status line shows while the item is highlighted.
  std::string GetHint() const { return hint_; }
  void SetHint(const std::string& sjis);
  TShortCut GetShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);
  int Tag = 0;

  int Count() const { return static_cast<int>(items_.size()); }
  // Null out of range.
  TMenuItem* Items(int index) const;
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* GetParent() const { return parent_; }
  // An item that has a parent leaves it first; indexes past the end append.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the item out (it is not destroyed).
  void Delete(int index);

  // Runs OnClick, as the user's choice does.
  void Click();
  // Whether the user could choose it now: shown, enabled, not a separator,
  // no submenu, and so its parents.
  bool CanChoose() const;
  std::function<void()> OnClick;
  // The item at or under this one whose shortcut is key, or null.
  TMenuItem* FindShortCut(const QKeySequence& key);
  // Clicks the menus above this item, the outermost first, as opening them does.
  void ClickParents();

  QAction* Action() const { return action_.get(); }

private:
  friend class TMainMenu;
  friend class TPopupMenu;
  // The root of a menu bar or a pop-up menu: its children go into holder.
  explicit TMenuItem(QWidget* holder);
  QWidget* Holder();
  void ShowCheck();

  std::unique_ptr<QAction> action_;
  std::unique_ptr<QMenu> submenu_;  // while the item has children
  QPointer<QWidget> rootHolder_;    // a root's menu bar or pop-up menu
  bool root_ = false;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  std::string caption_;
  std::string hint_;
  bool checked_ = false;
  bool radioItem_ = false;
  int groupIndex_ = 0;
  TShortCut shortCut_ = scNone;
};

// Appends the items to parent with their captions (UTF-8 here, engine text
// in the items), as the forms build their menus.
void AddMenuItems(TMenuItem& parent, std::initializer_list<std::pair<TMenuItem*, const char*>> items);

}  // namespace tesk
