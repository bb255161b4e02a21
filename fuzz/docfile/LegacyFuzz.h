// What the fuzz targets of the two older-generation readers share: the
// allocations limited and the vector objects installed once, and the bytes
// written as the file the reader opens.
#pragma once

#include "fuzz/imageio/FuzzLimits.h"
#include "fuzz/support/ScratchFolder.h"
#include "vector/CMangaVector.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tesk::fuzz {

inline std::string LegacyInput(const char* name, const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    LimitAllocations();
    InstallVectorObjects();
    return true;
  }();
  (void)ready;
  return Scratch().Write(name, data, size);
}

}  // namespace tesk::fuzz
