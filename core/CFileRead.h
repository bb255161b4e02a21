// CFileRead: a whole file in one memory block, for readers that parse from
// memory. Files of 2 GiB or more are refused. User-interface thread only.
#pragma once

#include "core/ByteAllocation.h"

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CFileRead {
public:
  CFileRead() = default;

  // False when the path does not exist, the file is empty or 2 GiB or more,
  // cannot be opened, memory is short or the read comes up short; then
  // nothing is held. Once the file is open, the previous content is released.
  bool Load(std::string path);

  const std::uint8_t* GetData() const { return data_.get(); }
  std::uint32_t GetSize() const { return size_; }
  std::span<const std::uint8_t> GetBytes() const { return {data_.get(), size_}; }

private:
  TByteBlock data_;
  std::uint32_t size_ = 0;
};

}  // namespace tesk
