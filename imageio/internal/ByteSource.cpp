// The two byte sources: a span, and a stream read with fseeko and fread.
#include "imageio/internal/ByteSource.h"

#include <sys/types.h>

#include <cstring>

namespace tesk::imageio {

bool CMemorySource::Read(std::uint64_t at, std::uint8_t* out, std::size_t n) {
  if (!Has(at, n)) return false;
  if (n > 0) std::memcpy(out, bytes_.data() + at, n);
  return true;
}

CStreamSource::CStreamSource(std::FILE* file) : file_(file) {
  if (file_ && fseeko(file_, 0, SEEK_END) == 0) {
    const off_t end = ftello(file_);
    if (end > 0) size_ = static_cast<std::uint64_t>(end);
  }
}

bool CStreamSource::Read(std::uint64_t at, std::uint8_t* out, std::size_t n) {
  if (!file_ || !Has(at, n)) return false;
  if (n == 0) return true;
  if (fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0) return false;
  return std::fread(out, 1, n, file_) == n;
}

}  // namespace tesk::imageio
