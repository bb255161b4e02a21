// Path tests over stat; replacing writes over a temporary file created
// exclusively beside the target; copies in pieces that keep holes.
#include "core/FileUtil.h"

#include "core/ByteAllocation.h"
#include "core/PathText.h"
#include "core/StringConvert.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string_view>

namespace tesk {
namespace {

constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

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
  static std::atomic<unsigned> counter{0};  // writers on several threads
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

// The process id in a name CreateTemporaryBeside gives, else nothing.
std::optional<long long> TemporaryPid(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() <= kEnd.size() + 1 || name.front() != '.' || !name.ends_with(kEnd)) return std::nullopt;
  name.remove_suffix(kEnd.size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < 2) return std::nullopt;  // ".x." at least: a target name
  std::string_view numbers = name.substr(dot + 1);
  long long pid = -1;
  for (int part = 0; part < 3; ++part) {
    const std::size_t dash = part < 2 ? numbers.find('-') : numbers.size();
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view digits = numbers.substr(0, dash);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || digits.size() > 10 || error != std::errc() || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    if (part == 0) pid = value;
    numbers.remove_prefix(std::min(numbers.size(), dash + 1));
  }
  return pid;
}

// When the process began, in seconds since the epoch; nothing when that
// cannot be told (then its files are left alone).
std::optional<long long> ProcessStart(long long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The command in parentheses may hold anything; the fields follow the last ")".
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(line).substr(close + 1);
  unsigned long long ticks = 0;
  for (int field = 3; field <= 22; ++field) {  // field 22 is the start, in clock ticks after boot
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    if (field == 22 && std::from_chars(rest.data(), rest.data() + end, ticks).ec != std::errc()) return std::nullopt;
    rest.remove_prefix(end);
  }
  std::ifstream system("/proc/stat");
  long long boot = -1;
  for (std::string word; system >> word;) {
    if (word == "btime") {
      system >> boot;
      break;
    }
  }
  const long perSecond = sysconf(_SC_CLK_TCK);
  if (boot < 0 || perSecond <= 0) return std::nullopt;
  return boot + static_cast<long long>(ticks / static_cast<unsigned long long>(perSecond));
}

// Whether no running process can still be writing a temporary of this pid
// last changed at `written` (seconds since the epoch).
bool IsTemporaryStale(long long pid, long long written) {
  if (pid <= 0 || pid > INT_MAX) return true;  // no process has such an id
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  const std::optional<long long> started = ProcessStart(pid);
  // A second's slack: the start is rounded down to whole seconds.
  return started && written < *started - 1;
}

// A file the user made read-only is refused rather than replaced: the rename
// would need only the folder's permission. The owner's write bit is what
// "read-only" clears, and it counts for root too, whom access() never stops.
bool IsWritable(const std::string& path, const struct stat& st) {
  const uid_t user = geteuid();
  if ((user == 0 || user == st.st_uid) && (st.st_mode & S_IWUSR) == 0) return false;
  return access(path.c_str(), W_OK) == 0;
}

// Copies the bytes of [from, to) at the same offsets; false when the source
// ends early or a write falls short.
bool CopyRange(int in, int out, std::uint64_t from, std::uint64_t to, std::span<std::uint8_t> buffer) {
  while (from < to) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), to - from));
    const ssize_t n = pread(in, buffer.data(), want, static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (std::size_t done = 0; done < static_cast<std::size_t>(n);) {
      const ssize_t w = pwrite(out, buffer.data() + done, static_cast<std::size_t>(n) - done,
                               static_cast<off_t>(from + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<std::size_t>(w);
    }
    from += static_cast<std::uint64_t>(n);
  }
  return true;
}

// The first size bytes of in onto out, whose length is already size: only
// the runs of data are copied, holes stay holes (64-bit offsets throughout).
bool CopyDataRuns(int in, int out, std::uint64_t size) {
  const TByteBlock block = AllocateBytes(kCopyPiece, false);
  if (!block) return false;
  const std::span<std::uint8_t> buffer(block.get(), kCopyPiece);
  for (std::uint64_t at = 0; at < size;) {
    const off_t data = lseek(in, static_cast<off_t>(at), SEEK_DATA);
    if (data < 0 && errno == ENXIO) return true;  // only a hole is left
    if (data < 0) return CopyRange(in, out, at, size, buffer);  // a file system without holes
    const off_t hole = lseek(in, data, SEEK_HOLE);
    const std::uint64_t end =
        hole < 0 ? size : std::min<std::uint64_t>(size, static_cast<std::uint64_t>(hole));
    if (!CopyRange(in, out, static_cast<std::uint64_t>(data), end, buffer)) return false;
    at = end;
  }
  return true;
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
  if (write.exists && (!S_ISREG(st.st_mode) || !IsWritable(write.target, st))) return -1;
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

std::string FreeAsideName(const std::string& path) {
  std::string aside = path + ".bad";
  for (int n = 2; IsFileExists(aside) && n < 1000; ++n) aside = path + ".bad" + std::to_string(n);
  return IsFileExists(aside) ? std::string() : aside;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return false;
  }
  TReplacingWrite write;
  const int out = BeginReplacingWrite(to, write);
  if (out < 0) {
    close(in);
    return false;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // The length first, so that a hole at the end stays a hole.
  bool ok = ftruncate(out, st.st_size) == 0 && CopyDataRuns(in, out, size);
  struct stat after {};
  ok = ok && fstat(in, &after) == 0 && after.st_size == st.st_size;  // not cut short meanwhile
  close(in);
  return EndReplacingWrite(out, write, ok);
}

int RemoveStaleTemporaries(const std::string& folder) {
  const int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* dir = fdopendir(dirFd);
  if (dir == nullptr) {
    close(dirFd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::optional<long long> pid = TemporaryPid(entry->d_name);
    struct stat st {};
    if (!pid || fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid() || !IsTemporaryStale(*pid, static_cast<long long>(st.st_mtime))) {
      continue;
    }
    if (unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);  // closes dirFd too
  return removed;
}

}  // namespace tesk
