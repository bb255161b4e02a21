// class_array: the fixed-capacity list in which the engine keeps the things
// whose number the data model limits (layers, selections, vector objects,
// 3D objects, fill entries). It owns its items, keeps them in order and
// knows the current one. Window-message thread only.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <memory>
#include <new>
#include <utility>

namespace tesk {

template <class T, int N>
class class_array {
  static_assert(N > 0, "a class_array holds at least one item");

public:
  class_array() = default;
  ~class_array() { Clear(); }
  class_array(const class_array&) = delete;
  class_array& operator=(const class_array&) = delete;

  // Creates a default-constructed item at the end and makes it current. Null,
  // with nothing changed and index not written, when the array is full (or
  // memory for the item cannot be had).
  T* Add(int& index)
    requires std::default_initializable<T>
  {
    if (count_ >= N) return nullptr;
    std::unique_ptr<T> item(new (std::nothrow) T());
    if (item == nullptr) return nullptr;
    return Add(std::move(item), index);
  }
  T* Add()
    requires std::default_initializable<T>
  {
    int index = 0;
    return Add(index);
  }
  // Takes over an item made elsewhere (a subclass the array cannot create,
  // such as a vector object from the factory above the engine). Null, with
  // the item destroyed and index not written, when item is null or the array
  // is full.
  T* Add(std::unique_ptr<T> item, int& index) {
    if (item == nullptr || count_ >= N) return nullptr;
    index = count_;
    items_[count_] = std::move(item);
    current_ = count_;
    ++count_;
    return items_[index].get();
  }

  // Destroys the item at index and closes the gap. The current index stays
  // where it was unless it fell off the end.
  bool Remove(int index) {
    if (!IsValid(index)) return false;
    items_[index].reset();
    std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
    --count_;
    if (current_ >= count_) --current_;
    if (current_ < 0) current_ = 0;
    return true;
  }

  // Destroys every item from the first to the last; the current index is kept.
  void Clear() {
    for (int i = 0; i < count_; ++i) items_[i].reset();
    count_ = 0;
  }

  // Places the item at from at index to; the items between shift one place
  // toward the gap it left. The moved item becomes current.
  bool Move(int to, int from) {
    if (count_ < 2 || to == from || !IsValid(to) || !IsValid(from)) return false;
    const auto first = items_.begin();
    if (from < to) {
      std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
      std::rotate(first + to, first + from, first + from + 1);
    }
    current_ = to;
    return true;
  }

  void SetCurrent(int i) {
    if (IsValid(i)) current_ = i;
  }

  void SetAt(int i, bool value)
    requires std::same_as<T, bool>
  {
    if (IsValid(i)) *items_[i] = value;
  }

  int GetCount() const { return count_; }
  T* GetAt(int i) { return IsValid(i) ? items_[i].get() : nullptr; }
  const T* GetAt(int i) const { return IsValid(i) ? items_[i].get() : nullptr; }
  // -1 while the array is empty.
  int GetCurrentIndex() const { return count_ > 0 ? current_ : -1; }
  T* GetCurrent() { return GetAt(GetCurrentIndex()); }
  const T* GetCurrent() const { return GetAt(GetCurrentIndex()); }

  static constexpr int Capacity() { return N; }

  // Exchanges the items, their count and the current one with other's; no
  // item moves in memory.
  void Swap(class_array& other) noexcept {
    items_.swap(other.items_);
    std::swap(count_, other.count_);
    std::swap(current_, other.current_);
  }

private:
  bool IsValid(int i) const { return i >= 0 && i < count_; }

  int count_ = 0;
  // Slots 0 .. count_ - 1 hold the items in order, the rest are null. The
  // table is part of the array, so adding never moves an item in memory.
  std::array<std::unique_ptr<T>, N> items_{};
  int current_ = 0;
};

}  // namespace tesk
