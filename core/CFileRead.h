// CFileRead: a whole file in one memory block, for readers that parse from
// memory. Sizes are 64-bit: a file is refused only when memory cannot hold
// it. User-interface thread only.
#pragma once

#include "core/ByteAllocation.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CFileRead {
public:
  CFileRead() = default;

  // False when the path does not exist, the file is empty, cannot be opened,
  // memory is short or the read comes up short; then nothing is held. Once
  // the file is open, the previous content is released.
  bool Load(std::string path);

  const std::uint8_t* GetData() const { return data_.get(); }
  std::size_t GetSize() const { return size_; }
  std::span<const std::uint8_t> GetBytes() const { return {data_.get(), size_}; }

private:
  TByteBlock data_;
  std::size_t size_ = 0;
};

}  // namespace tesk
