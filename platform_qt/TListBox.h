// TListBox: a list of Shift_JIS items. ItemIndex is the item with the focus
// rectangle (-1 for none); with MultiSelect (extended, as the VCL's default
// ExtendedSelect) Selected tells each item's selection. OnClick fires when
// the user changes the selection, by mouse or keyboard, as in the VCL, and
// not for the program's changes; mouse events and OnDblClick come from the
// items' area, in its coordinates.
#pragma once

#include "platform_qt/TControl.h"
#include "platform_qt/TStrings.h"

#include <memory>
#include <vector>

class QListWidget;

namespace tesk {

class TListBox : public TControl {
public:
  explicit TListBox(TControl* parent);
  ~TListBox() override;

  TStrings& Items() { return *items_; }
  const TStrings& Items() const { return *items_; }
  int GetItemIndex() const;
  // Without MultiSelect it also selects the item alone; -1 selects none.
  void SetItemIndex(int index);
  bool GetMultiSelect() const;
  void SetMultiSelect(bool on);
  bool GetSelected(int index) const;
  void SetSelected(int index, bool on);
  int GetSelCount() const;
  // The first item shown at the top.
  int GetTopIndex() const;
  void SetTopIndex(int index);
  int GetItemHeight() const;

protected:
  bool ClicksFromMouse() const override { return false; }

private:
  template <typename F>
  void Quietly(F change);
  // Whether the focus row or the selection differs from when last asked.
  bool SelectionMoved();

  QListWidget* list_;
  std::unique_ptr<TStrings> items_;
  bool program_ = false;  // a change of the program's own, which fires nothing
  std::vector<int> selection_;  // the focus row, then the selected rows
};

}  // namespace tesk
