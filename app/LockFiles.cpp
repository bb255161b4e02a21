// Lock files and the list of the ones this program made.
#include "app/LockFiles.h"

#include "core/PathText.h"
#include "core/XmlAccess.h"
#include "platform/TextConvert.h"

#include <tinyxml2.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tesk {
namespace {

// The list stays readable by tinyxml2 whatever it holds; a file far larger
// than any list the program writes is not read.
constexpr std::uint64_t kMaxLockListBytes = 16u << 20;

bool EndsWith(const std::string& text, const std::string& tail) {
  // The length test must come first: with a tail longer than the text the subtraction would wrap
  // and compare would throw.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsRegularNotLink(const std::string& path) {
  // lstat describes a link itself rather than its target, so a link to a regular file is refused.
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads at most limit bytes of a regular file, never through a link.
bool ReadHead(const std::string& path, std::size_t limit, std::string& bytes) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer. The type is then checked on
  // the descriptor, so the file tested is the file read.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes.assign(ok ? limit : 0, '\0');
  std::size_t got = 0;
  while (ok && got < limit) {
    const ssize_t n = read(fd, bytes.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    // End of file leaves ok true: a file shorter than limit is a success, and bytes is cut to what
    // arrived.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return ok;
}

// The account's name; without a password entry (a container) the
// environment's, then the number.
std::string LoginName() {
  const uid_t uid = getuid();
  // The entry's strings live in this buffer; returning a std::string copies the name before the
  // buffer goes. If the buffer is too small the lookup fails and the environment is tried.
  std::vector<char> buffer(16384);
  passwd entry {};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "uid" + std::to_string(uid);
}

std::string HostName() {
  std::array<char, 256> name{};
  // One byte is held back so that the zeroed array still ends the name if the system cuts it
  // without a terminator.
  if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "localhost";
  return name.data();
}

}  // namespace

std::string DefaultLockUser() { return platform::Utf8ToSjis(LoginName() + "@" + HostName()); }

// ReadLockHolder shows only the first line, lockUser. IsOwnLockFile compares the whole text, so
// another account, host or list path makes the lock someone else's.
std::string MakeLockText(const std::string& lockUser, const std::string& lockListPath) {
  return lockUser + "\n" + LoginName() + "@" + HostName() + " " + lockListPath;
}

std::vector<std::string> ReadLockList(const std::string& listPath) {
  std::vector<std::string> list;
  tinyxml2::XMLDocument document;
  // A list that cannot be loaded reads as an empty one; the caller is not told the difference.
  if (!XmlLoadFile(document, listPath, kMaxLockListBytes)) return list;
  const tinyxml2::XMLElement* root = document.FirstChildElement("Files");
  const int count = XmlCountChildren(root, "File");
  for (int i = 0; i < count; ++i) list.push_back(XmlGetAttr(XmlGetChild(root, "File", i), "name"));
  return list;
}

bool WriteLockList(const std::string& listPath, const std::vector<std::string>& list) {
  tinyxml2::XMLDocument document;
  document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  tinyxml2::XMLElement* root = document.NewElement("Files");
  document.InsertEndChild(root);
  for (const std::string& entry : list) {
    tinyxml2::XMLElement* file = document.NewElement("File");
    file->SetAttribute("name", entry.c_str());  // paths are UTF-8 already
    root->InsertEndChild(file);
  }
  return XmlSaveFile(document, listPath);
}

bool WriteLockFile(const std::string& lockPath, const std::string& text) {
  // An existing lock is emptied and overwritten, but a link in its place makes the open fail.
  const int fd = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from done; an interrupted call is
    // repeated.
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // close stands first so that it runs even after a failed write; the other way round, a false ok
  // would skip it and leak the descriptor.
  return close(fd) == 0 && ok;
}

bool IsOwnLockFile(const std::string& lockPath, const std::string& lockText) {
  const std::string suffix = kLockSuffix;
  // A path that is nothing but the suffix names no document and is refused.
  if (!EndsWith(lockPath, suffix) || lockPath.size() == suffix.size()) return false;
  if (!IsRegularNotLink(lockPath)) return false;
  struct stat document {};
  // The document is checked with stat, which follows links: unlike the lock, it may be a link to a
  // regular file.
  if (stat(lockPath.substr(0, lockPath.size() - suffix.size()).c_str(), &document) != 0 ||
      !S_ISREG(document.st_mode)) {
    return false;
  }
  // One byte more than the text: a longer file is not ours.
  std::string bytes;
  return ReadHead(lockPath, lockText.size() + 1, bytes) && bytes == lockText;
}

std::string ReadLockHolder(const std::string& lockPath) {
  std::string bytes;
  if (!ReadHead(lockPath, kLockHolderReadBytes, bytes)) return {};
  std::string name;
  std::size_t chars = 0;
  // The limit counts characters, not bytes: a two-byte character adds one to chars, and skipped
  // control bytes add none.
  for (std::size_t i = 0; i < bytes.size() && chars < kLockHolderShownChars; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\n' || byte == '\r' || byte == 0) break;
    if (byte < 0x20 || byte == 0x7F) continue;
    if (!IsSingleByteChar(byte)) {
      if (i + 1 >= bytes.size()) break;  // half a character at the cut
      // Only the lead is skipped; the next round looks at the following byte by itself, so a line
      // end there still ends the name.
      if (static_cast<unsigned char>(bytes[i + 1]) < 0x40) continue;  // no trail byte: the lead is dropped
      name += bytes.substr(i, 2);
      ++i;
    } else {
      name += static_cast<char>(byte);
    }
    ++chars;
  }
  return name;
}

}  // namespace tesk
