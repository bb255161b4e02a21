// The two byte sources: a span, and a stream read with fseeko and fread.
#include "imageio/internal/ByteSource.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

namespace tesk::imageio {

// Gives random access to a file's bytes, and on top of it a forward stream read in blocks. Both
// sources check the range with Has before touching anything. CByteStream keeps its unread bytes
// between begin_ and end_ of one block; Take, Next and Skip consume them, and Fill tops them up.
bool CMemorySource::Read(std::uint64_t at, std::uint8_t* out, std::size_t n) {
  if (!Has(at, n)) return false;
  if (n > 0) std::memcpy(out, bytes_.data() + at, n);
  return true;
}

// If the end cannot be found the size stays 0, and Has then refuses every read of one byte or
// more.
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

CByteStream::CByteStream(CByteSource& source, std::uint64_t at)
    : source_(source), next_(at), block_(AllocateBytes(kBlockBytes, false)) {}

bool CByteStream::Fill(std::size_t need) {
  if (!block_ || need > kBlockBytes) return false;
  // The bytes left to the front, then as many more as the block and the source hold.
  const std::size_t held = end_ - begin_;
  // The ranges may overlap, so this cannot be memcpy.
  if (held > 0 && begin_ > 0) std::memmove(block_.get(), block_.get() + begin_, held);
  begin_ = 0;
  end_ = held;
  const std::uint64_t left = next_ < source_.Size() ? source_.Size() - next_ : 0;
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes - held, left));
  // next_ and end_ move only after a successful read, so a failure leaves the held bytes usable.
  if (held + n < need || !source_.Read(next_, block_.get() + held, n)) return false;
  next_ += n;
  end_ += n;
  return true;
}

const std::uint8_t* CByteStream::Take(std::size_t n) {
  if (end_ - begin_ < n && !Fill(n)) return nullptr;
  const std::uint8_t* at = block_.get() + begin_;
  begin_ += n;
  return at;
}

// Refills only when nothing is held, so it may return fewer than most before the source ends.
std::span<const std::uint8_t> CByteStream::Next(std::size_t most) {
  if (begin_ == end_ && !Fill(1)) return {};
  const std::size_t n = std::min(most, end_ - begin_);
  const std::uint8_t* at = block_.get() + begin_;
  begin_ += n;
  return {at, n};
}

void CByteStream::Skip(std::uint64_t n) {
  const std::uint64_t held = end_ - begin_;
  if (n <= held) {
    begin_ += static_cast<std::size_t>(n);
    return;
  }
  begin_ = end_ = 0;
  // With 10 bytes held, skipping 50 moves next_ on by 40; if that passes the end, Fill finds
  // nothing left.
  next_ += n - held;
}

}  // namespace tesk::imageio
