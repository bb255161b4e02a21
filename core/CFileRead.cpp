// CFileRead: one size check, one allocation, one read.
#include "core/CFileRead.h"

#include "core/CFileSeek.h"
#include "core/FileUtil.h"

namespace tesk {
namespace {

// Sizes at or past 2^31 do not fit the signed 32-bit counts of the readers.
constexpr std::uint64_t kMaxLoadBytes = 0x7FFFFFFFu;

}  // namespace

bool CFileRead::Load(std::string path) {
  if (!IsFileExists(path)) return false;
  const std::uint64_t size = FileSizeOf(path);
  if (size == 0 || size > kMaxLoadBytes) return false;
  CFileSeek file;
  if (!file.OpenRead(path)) return false;
  data_.reset();
  size_ = 0;
  TByteBlock data = AllocateBytes(static_cast<std::size_t>(size), false);
  if (!data || !file.Read(data.get(), static_cast<std::int32_t>(size))) return false;
  data_ = std::move(data);
  size_ = static_cast<std::uint32_t>(size);
  return true;
}

}  // namespace tesk
