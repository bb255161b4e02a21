// The combo box over QComboBox: activated tells the user's choice and the
// line edit's textEdited the user's typing, neither fired by program changes.
#include "platform_qt/TComboBox.h"

#include "platform_qt/internal/VclText.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QLineEdit>

#include <algorithm>

namespace tesk {
namespace {

class CComboItems final : public TStrings {
public:
  explicit CComboItems(QComboBox* combo) : combo_(combo) {}
  int Count() const override { return combo_->count(); }
  std::string Get(int index) const override {
    return InRange(index) ? platform_qt::FromQt(combo_->itemText(index)) : std::string();
  }
  void Put(int index, const std::string& sjis) override {
    if (InRange(index)) combo_->setItemText(index, platform_qt::ToQt(sjis));
  }
  void Insert(int index, const std::string& sjis) override {
    if (index >= 0 && index <= Count()) Keep([&] { combo_->insertItem(index, platform_qt::ToQt(sjis)); });
  }
  void Delete(int index) override {
    if (InRange(index)) Keep([&] { combo_->removeItem(index); });
  }
  void Clear() override {
    // Clearing the items leaves an edited text as it is, as in the VCL.
    const QString text = combo_->currentText();
    combo_->clear();
    if (combo_->isEditable()) combo_->setEditText(text);
  }

private:
  // Qt chooses the first item added to an empty box, and the next one when
  // the chosen item goes; the VCL keeps none chosen, or the same text.
  template <typename F>
  void Keep(F change) {
    const bool chosen = combo_->currentIndex() >= 0;
    const QString text = combo_->currentText();
    change();
    if (combo_->currentIndex() < 0 || (chosen && combo_->currentText() == text)) return;
    combo_->setCurrentIndex(chosen ? combo_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
    if (combo_->isEditable()) combo_->setEditText(text);
  }

  QComboBox* combo_;
};

}  // namespace

TComboBox::TComboBox(TControl* parent)
    : TControl(parent, new QComboBox), combo_(static_cast<QComboBox*>(Widget())),
      items_(std::make_unique<CComboItems>(combo_)) {
  SetStyle(TComboBoxStyle::csDropDown);  // a new QComboBox is a pick list
  QObject::connect(combo_, &QComboBox::activated, [this](int) {
    Click();
    if (OnChange) OnChange();
  });
}

TComboBox::~TComboBox() = default;

TComboBoxStyle TComboBox::GetStyle() const {
  return combo_->isEditable() ? TComboBoxStyle::csDropDown : TComboBoxStyle::csDropDownList;
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  const bool editable = style == TComboBoxStyle::csDropDown;
  if (editable == combo_->isEditable()) return;
  combo_->setEditable(editable);
  if (!editable) return;
  // Typed texts are not added as items, nor completed from them.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setCompleter(nullptr);
  QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, [this](const QString&) {
    if (OnChange) OnChange();
  });
}

int TComboBox::GetItemIndex() const {
  const int index = combo_->currentIndex();
  if (index >= 0 && combo_->isEditable() && combo_->currentText() != combo_->itemText(index)) return -1;
  return index;
}

void TComboBox::SetItemIndex(int index) {
  combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
  if (combo_->currentIndex() < 0 && combo_->isEditable()) combo_->setEditText(QString());
}

void TComboBox::SetDropDownCount(int items) { combo_->setMaxVisibleItems(std::max(items, 1)); }

bool TComboBox::GetDroppedDown() const { return combo_->view() != nullptr && combo_->view()->isVisible(); }

std::string TComboBox::ReadCaption() const { return platform_qt::FromQt(combo_->currentText()); }

void TComboBox::WriteCaption(const std::string& sjis) {
  const QString text = platform_qt::ToQt(sjis);
  if (combo_->isEditable()) {
    combo_->setEditText(text);
    return;
  }
  combo_->setCurrentIndex(combo_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

}  // namespace tesk
