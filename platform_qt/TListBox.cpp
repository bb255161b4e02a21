// The list box over QListWidget, whose selection signal fires for every
// change: the program's own are marked so that they stay silent.
#include "platform_qt/TListBox.h"

#include "platform_qt/internal/VclText.h"

#include <QListWidget>

#include <utility>
#include <vector>

namespace tesk {
namespace {

// Presents the list widget's rows as TStrings. Insert, Delete and Clear can move the selection, so
// they run through quietly_, which keeps OnClick silent. An index out of range changes nothing,
// and Get then gives an empty string.
class CListItems final : public TStrings {
public:
  CListItems(QListWidget* list, std::function<void(std::function<void()>)> quietly)
      : list_(list), quietly_(std::move(quietly)) {}
  int Count() const override { return list_->count(); }
  std::string Get(int index) const override {
    return InRange(index) ? platform_qt::FromQt(list_->item(index)->text()) : std::string();
  }
  void Put(int index, const std::string& sjis) override {
    if (InRange(index)) list_->item(index)->setText(platform_qt::ToQt(sjis));
  }
  void Insert(int index, const std::string& sjis) override {
    // An index equal to Count appends: with 3 items, index 3 adds a fourth.
    if (index >= 0 && index <= Count()) quietly_([&] { list_->insertItem(index, platform_qt::ToQt(sjis)); });
  }
  void Delete(int index) override {
    // takeItem hands the item over to the caller, who must delete it.
    if (InRange(index)) quietly_([&] { delete list_->takeItem(index); });
  }
  void Clear() override {
    quietly_([&] { list_->clear(); });
  }

private:
  QListWidget* list_;
  std::function<void(std::function<void()>)> quietly_;
};

}  // namespace

TListBox::TListBox(TControl* parent)
    : TControl(parent, new QListWidget), list_(static_cast<QListWidget*>(Widget())),
      items_(std::make_unique<CListItems>(list_, [this](std::function<void()> change) { Quietly(change); })) {
  TakeMouseFrom(list_->viewport());
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt may tell one press's change twice: a click goes out once per change.
  QObject::connect(list_, &QListWidget::itemSelectionChanged, [this] {
    // SelectionMoved is asked first so that it records the program's changes too. Otherwise, after
    // the program moved from row 0 to 2, a user's click back on row 0 would match the old record
    // and be lost.
    if (SelectionMoved() && !program_) Click();
  });
}

TListBox::~TListBox() = default;

template <typename F>
void TListBox::Quietly(F change) {
  // Restoring the former value, not false, keeps an outer call quiet when calls nest.
  const bool outer = std::exchange(program_, true);
  change();
  program_ = outer;
}

bool TListBox::SelectionMoved() {
  // Focus on row 2 with rows 1 and 2 selected gives {2, 1, 2}; no focus and no selection gives
  // {-1}.
  std::vector<int> now{list_->currentRow()};
  for (int i = 0, n = list_->count(); i < n; ++i) {
    if (list_->item(i)->isSelected()) now.push_back(i);
  }
  if (now == selection_) return false;
  selection_ = std::move(now);
  return true;
}

int TListBox::GetItemIndex() const { return list_->currentRow(); }

void TListBox::SetItemIndex(int index) {
  Quietly([&] {
    if (index < 0 || index >= list_->count()) {
      list_->setCurrentRow(-1);
      if (!GetMultiSelect()) list_->clearSelection();
      return;
    }
    // NoUpdate moves the focus row and leaves the multiple selection as it is.
    list_->setCurrentRow(index, GetMultiSelect() ? QItemSelectionModel::NoUpdate
                                                 : QItemSelectionModel::ClearAndSelect);
  });
}

bool TListBox::GetMultiSelect() const { return list_->selectionMode() == QAbstractItemView::ExtendedSelection; }

void TListBox::SetMultiSelect(bool on) {
  Quietly([&] {
    list_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  });
}

bool TListBox::GetSelected(int index) const {
  return index >= 0 && index < list_->count() && list_->item(index)->isSelected();
}

void TListBox::SetSelected(int index, bool on) {
  if (index < 0 || index >= list_->count()) return;
  Quietly([&] {
    // In single mode selecting also moves the focus row, so ItemIndex follows; otherwise just the
    // item's own selection changes.
    if (on && !GetMultiSelect()) list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else list_->item(index)->setSelected(on);
  });
}

int TListBox::GetSelCount() const { return static_cast<int>(list_->selectedItems().size()); }

int TListBox::GetTopIndex() const {
  // Looks up the item just inside the top-left corner; with none there, as in an empty list, the
  // answer is 0.
  const QListWidgetItem* top = list_->itemAt(1, 1);
  return top ? list_->row(top) : 0;
}

void TListBox::SetTopIndex(int index) {
  if (index < 0 || index >= list_->count()) return;
  // The scroll range still applies, so one of the last rows may end up below the top.
  list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}

int TListBox::GetItemHeight() const {
  // An empty list has no row to measure, so the font's height stands in.
  return list_->count() > 0 ? list_->visualItemRect(list_->item(0)).height() : list_->fontMetrics().height();
}

}  // namespace tesk
