// CFileSeek over a stdio stream on a descriptor checked to be a regular file,
// so that a pipe or device name can neither block the open nor be read.
#include "core/CFileSeek.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace tesk {

// Reads and writes bytes through one stdio stream while counting the position itself. The open
// calls first run Close, so one object can serve several files in turn. Failures gather in the two
// flags, which a successful open of the same direction clears. A replacing write holds a second
// descriptor beside the stream, and either Commit or Close must end it: Commit puts the new file
// in place, Close discards it.
CFileSeek::~CFileSeek() { Close(); }

void CFileSeek::Close() {
  if (file_ != nullptr) {
    // fclose flushes the buffer, so a full disk may show up only here.
    if (std::fclose(file_) != 0 && writing_) writeFailed_ = true;
    file_ = nullptr;
  }
  if (replacingFd_ >= 0) EndReplacingWrite(replacingFd_, replacing_, false);
  replacingFd_ = -1;
  position_ = 0;
}

bool CFileSeek::OpenReplacing(std::string path) {
  Close();
  const int fd = BeginReplacingWrite(path, replacing_);
  if (fd < 0) return false;
  // The stream writes through a duplicate, so that the new file's own
  // descriptor stays open for the sync and the rename after the stream closes.
  const int stream = dup(fd);
  file_ = stream < 0 ? nullptr : fdopen(stream, "wb");
  if (file_ == nullptr) {
    if (stream >= 0) close(stream);
    EndReplacingWrite(fd, replacing_, false);
    return false;
  }
  replacingFd_ = fd;
  writing_ = true;
  writeFailed_ = false;
  return true;
}

// The stream closes first, so that its last buffered bytes reach the new file before the rename. A
// short write at any earlier point has left writeFailed_ set, which turns this into a discard.
bool CFileSeek::Commit() {
  if (replacingFd_ < 0 || file_ == nullptr) return false;
  if (std::fclose(file_) != 0) writeFailed_ = true;
  file_ = nullptr;
  const bool ok = EndReplacingWrite(replacingFd_, replacing_, !writeFailed_);
  replacingFd_ = -1;
  position_ = 0;
  if (!ok) writeFailed_ = true;
  return ok;
}

bool CFileSeek::Flush() {
  if (file_ == nullptr || !writing_) return false;
  // fflush must come first, since fsync covers only bytes the stream has already handed to the
  // system. An earlier failed write also makes the result false.
  if (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0) writeFailed_ = true;
  return !writeFailed_;
}

bool CFileSeek::Open(const std::string& path, bool forWriting) {
  Close();
  // O_NONBLOCK: opening a pipe must not wait for its other end.
  const int flags = forWriting ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
  const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  struct stat st {};
  // Once the file is known to be regular, O_NONBLOCK is taken off again. Until fdopen succeeds the
  // descriptor has no other owner, so each failure closes it by hand.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  file_ = fdopen(fd, forWriting ? "wb" : "rb");
  if (file_ == nullptr) {
    close(fd);
    return false;
  }
  writing_ = forWriting;
  (forWriting ? writeFailed_ : readFailed_) = false;
  return true;
}

bool CFileSeek::OpenRead(std::string path) { return Open(path, false); }

bool CFileSeek::OpenWrite(std::string path) { return Open(path, true); }

bool CFileSeek::Skip(std::int32_t count) {
  if (file_ == nullptr) return false;
  position_ += count;
  return fseeko(file_, count, SEEK_CUR) == 0;
}

bool CFileSeek::Rewind() {
  if (file_ == nullptr) return false;
  position_ = 0;
  return fseeko(file_, 0, SEEK_SET) == 0;
}

bool CFileSeek::SeekTo(std::int64_t position) {
  if (file_ == nullptr || position < 0) return false;
  position_ = position;
  return fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool CFileSeek::Read(void* buffer, std::int32_t count) {
  if (file_ == nullptr || count < 1 || buffer == nullptr) return false;
  // Counted before the read, so later alignment follows the intended layout even after a short
  // read.
  position_ += count;
  const std::size_t n = static_cast<std::size_t>(count);
  if (std::fread(buffer, 1, n, file_) == n) return true;
  readFailed_ = true;
  return false;
}

bool CFileSeek::Write(const void* buffer, std::int32_t count) {
  if (file_ == nullptr || count < 1 || buffer == nullptr) return false;
  position_ += count;
  const std::size_t n = static_cast<std::size_t>(count);
  if (std::fwrite(buffer, 1, n, file_) == n) return true;
  writeFailed_ = true;
  return false;
}

bool CFileSeek::WriteValue(std::uint32_t value, int byteCount) {
  if (byteCount < 1 || byteCount > 4) return false;
  std::array<std::uint8_t, 4> bytes;
  // Shifting makes the order independent of the machine: 0x12345678 with byteCount 2 writes 78
  // then 56.
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return Write(bytes.data(), byteCount);
}

bool CFileSeek::SkipToAlign(int n) {
  if (file_ == nullptr || n < 1) return false;
  // Skip can take the position below zero, where % gives a negative result; adding n corrects it.
  // At position 10 with n 4 the rest is 2, so 2 bytes are skipped; at -3 the rest is 1, so 3 are.
  const std::int64_t rest = ((position_ % n) + n) % n;
  return rest == 0 || Skip(static_cast<std::int32_t>(n - rest));
}

bool CFileSeek::PadToAlign(int n) {
  // The upper limit of 4 is the size of the zero block below.
  if (file_ == nullptr || n < 1 || n > 4) return false;
  const std::int64_t rest = ((position_ % n) + n) % n;
  constexpr std::array<std::uint8_t, 4> kZeros{};
  return rest == 0 || Write(kZeros.data(), static_cast<std::int32_t>(n - rest));
}

}  // namespace tesk
