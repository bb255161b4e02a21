// Path tests over stat; replacing writes over a temporary file created
// exclusively beside the target.
#include "core/FileUtil.h"

#include "core/CFileRead.h"
#include "core/PathText.h"
#include "core/StringConvert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tesk {
namespace {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A name no other writer uses: the process id, a count and the clock, tried
// with O_EXCL until one is free.
int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
  static unsigned counter = 0;
  const std::string stem = GetFolderOf(target) + "." + GetFileNameOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    temporary = stem + IntToString(static_cast<int>(getpid())) + "-" +
                IntToString(static_cast<int>(++counter & 0x7FFFFFFF)) + "-" +
                IntToString(static_cast<int>(now.tv_nsec)) + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolderOf(const std::string& path) {
  const std::string folder = GetFolderOf(path);
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename reaches the disk; a folder that cannot be synced changes nothing
  close(fd);
}

}  // namespace

std::uint64_t FileSizeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool IsFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsFolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return AddTrailingBackslash(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

int BeginReplacingWrite(const std::string& path, TReplacingWrite& write) {
  if (path.empty()) return -1;
  write = TReplacingWrite{path, {}, false, 0};
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) write.target = resolved;
  }
  write.exists = stat(write.target.c_str(), &st) == 0;
  if (write.exists && !S_ISREG(st.st_mode)) return -1;
  write.mode = static_cast<unsigned>(st.st_mode & 07777);
  return CreateTemporaryBeside(write.target, write.temporary);
}

bool EndReplacingWrite(int fd, const TReplacingWrite& write, bool ok) {
  if (fd < 0) return false;
  if (ok && write.exists) fchmod(fd, write.mode);  // keeps the old file's permissions
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && std::rename(write.temporary.c_str(), write.target.c_str()) == 0;
  if (!ok) {
    unlink(write.temporary.c_str());
    return false;
  }
  SyncFolderOf(write.target);
  return true;
}

bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
  TReplacingWrite write;
  const int fd = BeginReplacingWrite(path, write);
  if (fd < 0) return false;
  return EndReplacingWrite(fd, write, WriteAll(fd, bytes));
}

std::string GetCanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
  struct stat st {};
  if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size == 0) return WriteFileReplacing(to, {});  // CFileRead refuses empty files
  CFileRead source;
  if (!source.Load(from)) return false;
  return WriteFileReplacing(to, source.GetBytes());
}

}  // namespace tesk
