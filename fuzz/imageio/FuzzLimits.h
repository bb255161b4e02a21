// Keeps the picture fuzz targets within the fuzzer's memory limit: sizes up
// to 32760 a side pass the readers' guard, so the image allocation itself is
// refused above 256 MiB, as a machine short of memory would refuse it.
#pragma once

#include "core/ByteAllocation.h"

#include <cstddef>

namespace tesk::fuzz {

inline void LimitAllocations() {
  static const bool installed = [] {
    SetByteAllocationHook([](std::size_t bytes) { return bytes <= (std::size_t{256} << 20); });
    return true;
  }();
  (void)installed;
}

}  // namespace tesk::fuzz
