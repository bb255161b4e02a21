// The listeners of one event that several windows react to: each window
// adds its reaction once, and a call runs them all in the list's order.
// User-interface thread only; a listener does not add to the list it runs from.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tesk {

template <class... A>
class TListeners {
public:
  using TListener = std::function<void(A...)>;

  // Runs after the listeners added before it.
  void Add(TListener listener) { listeners_.push_back(std::move(listener)); }
  // Runs before the listeners added before it.
  void AddFirst(TListener listener) { listeners_.insert(listeners_.begin(), std::move(listener)); }

  // Each listener in turn; nothing when there is none.
  void operator()(A... args) const {
    for (const TListener& listener : listeners_) listener(args...);
  }
  explicit operator bool() const { return !listeners_.empty(); }

private:
  std::vector<TListener> listeners_;
};

}  // namespace tesk
