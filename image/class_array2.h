// class_array2: a class_array of items with a parallel array of selection
// flags, so that several items can be selected while one is current.
// The owners keep both arrays in step: they add, move and remove an item and
// its flag together, with the same indices. Window-message thread only.
#pragma once

#include "image/class_array.h"

namespace tesk {

template <class T, int N>
class class_array2 {
public:
  class_array<T, N> objects;
  class_array<bool, N> flags;

  // Exchanges both arrays with other's.
  void Swap(class_array2& other) noexcept {
    objects.Swap(other.objects);
    flags.Swap(other.flags);
  }

  void ClearSelection() {
    for (int i = 0; i < flags.GetCount(); ++i) flags.SetAt(i, false);
  }

  int CountSelected() const {
    int n = 0;
    for (int i = 0; i < flags.GetCount(); ++i) n += IsSelected(i) ? 1 : 0;
    return n;
  }

  // Makes item i current and the only one selected; nothing happens for an
  // index outside the objects.
  void Select(int i) {
    if (objects.GetAt(i) == nullptr) return;
    objects.SetCurrent(i);
    flags.SetCurrent(i);
    ClearSelection();
    flags.SetAt(i, true);
  }

  // Makes the current item and the selection agree: with nothing selected the
  // current item becomes the selection; with a current item that is not
  // selected, the last selected item becomes current.
  void SyncSelection() {
    if (objects.GetCount() == 0) return;
    const int current = objects.GetCurrentIndex();
    const bool currentValid = objects.GetAt(current) != nullptr;
    if (CountSelected() == 0 && currentValid) {
      flags.SetCurrent(current);
      ClearSelection();
      flags.SetAt(current, true);
    }
    if (currentValid && IsSelected(current)) return;
    for (int i = objects.GetCount() - 1; i >= 0; --i) {
      if (IsSelected(i)) {
        objects.SetCurrent(i);
        flags.SetCurrent(i);
        return;
      }
    }
  }

private:
  bool IsSelected(int i) const {
    const bool* flag = flags.GetAt(i);
    return flag != nullptr && *flag;
  }
};

}  // namespace tesk
