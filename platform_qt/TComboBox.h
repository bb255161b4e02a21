// TComboBox: a drop-down list of Shift_JIS items, editable (csDropDown, the
// VCL's default) or a pick list (csDropDownList). Text is its caption: the
// edited text, or the chosen item's. ItemIndex is -1 for none, and for an
// edited text that is not the chosen item's. As in the VCL, the user's
// choice gives OnClick and then OnChange, the user's typing OnChange; the
// program's changes of ItemIndex, Text and Items fire nothing.
#pragma once

#include "platform_qt/TControl.h"
#include "platform_qt/TStrings.h"

#include <memory>

class QComboBox;

namespace tesk {

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TControl {
public:
  explicit TComboBox(TControl* parent);
  ~TComboBox() override;

  TComboBoxStyle GetStyle() const;
  void SetStyle(TComboBoxStyle style);
  TStrings& Items() { return *items_; }
  const TStrings& Items() const { return *items_; }
  int GetItemIndex() const;
  // -1 (or any index out of range) chooses none and empties the text.
  void SetItemIndex(int index);
  std::string GetText() const { return GetCaption(); }
  void SetText(const std::string& sjis) { SetCaption(sjis); }
  // How many items the open list shows at once.
  void SetDropDownCount(int items);
  // The list is open.
  bool GetDroppedDown() const;

  std::function<void()> OnChange;

protected:
  // A pick list's text chooses the item with that text, or none.
  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;
  bool ClicksFromMouse() const override { return false; }

private:
  QComboBox* combo_;
  std::unique_ptr<TStrings> items_;
};

}  // namespace tesk
