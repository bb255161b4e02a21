// CFileRead: one size check, one allocation, one read in pieces.
#include "core/CFileRead.h"

#include "core/CFileSeek.h"
#include "core/FileUtil.h"

#include <algorithm>
#include <limits>

namespace tesk {
namespace {

// CFileSeek counts are signed 32-bit: larger files come in pieces.
constexpr std::uint64_t kReadPiece = std::uint64_t{1} << 30;

}  // namespace

bool CFileRead::Load(std::string path) {
  if (!IsFileExists(path)) return false;
  const std::uint64_t size = FileSizeOf(path);
  if (size == 0 || size > std::numeric_limits<std::size_t>::max()) return false;
  CFileSeek file;
  if (!file.OpenRead(path)) return false;
  data_.reset();
  size_ = 0;
  TByteBlock data = AllocateBytes(static_cast<std::size_t>(size), false);
  if (!data) return false;
  for (std::uint64_t done = 0; done < size;) {
    const std::uint64_t n = std::min(kReadPiece, size - done);
    if (!file.Read(data.get() + done, static_cast<std::int32_t>(n))) return false;
    done += n;
  }
  data_ = std::move(data);
  size_ = static_cast<std::size_t>(size);
  return true;
}

}  // namespace tesk
