// TTaskWatch: a piece of work that runs on another thread, watched by the
// thread that started it: that one asks it to stop, the work tells how far
// it got. Header only; any thread.
#pragma once

#include <atomic>

namespace tesk {

struct TTaskWatch {
  std::atomic<bool> stop{false};  // set by the watcher; the work ends at its next check
  std::atomic<int> percent{0};    // set by the work, 0 .. 100

  bool Stopped() const { return stop.load(std::memory_order_relaxed); }
  void SetPercent(int value) { percent.store(value, std::memory_order_relaxed); }
};

}  // namespace tesk
