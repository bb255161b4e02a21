// Watches the core byte allocator for one scope: records the largest request
// and, when asked, refuses every request. The hook is removed on scope exit,
// also when an assertion leaves the test early.
#pragma once

#include "core/ByteAllocation.h"

#include <algorithm>
#include <cstddef>

namespace tesk::testing {

class CAllocationWatch {
public:
  explicit CAllocationWatch(bool refuse = false) {
    largest_ = 0;
    count_ = 0;
    refuse_ = refuse;
    previous_ = SetByteAllocationHook([](std::size_t bytes) {
      largest_ = std::max(largest_, bytes);
      ++count_;
      return !refuse_;
    });
  }
  ~CAllocationWatch() { SetByteAllocationHook(previous_); }
  CAllocationWatch(const CAllocationWatch&) = delete;
  CAllocationWatch& operator=(const CAllocationWatch&) = delete;

  std::size_t Largest() const { return largest_; }
  std::size_t Count() const { return count_; }

private:
  static inline std::size_t largest_ = 0;
  static inline std::size_t count_ = 0;
  static inline bool refuse_ = false;
  TByteAllocationHook previous_ = nullptr;
};

}  // namespace tesk::testing
