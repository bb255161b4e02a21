// Path tests, the temporary folder and replacing writes.
#include "core/FileUtil.h"

#include "core/CFileSeek.h"
#include "tests/core/TestFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

TEST(FileUtil, SizesAreSixtyFourBit) {
  CTempFolder dir;
  WriteBytes(dir / "five", "12345");
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  // A missing file and a folder both give 0, as an empty file does, so a caller that must tell
  // them apart has to ask IsFileExists too.
  EXPECT_EQ(FileSizeOf(dir / "five"), 5u);
  EXPECT_EQ(FileSizeOf(dir / "missing"), 0u);
  EXPECT_EQ(FileSizeOf(dir / "sub"), 0u) << "a folder has no file size";
  // A sparse file of 4 GiB + 5 bytes: the low 32 bits alone would say 5.
  const int fd = open((dir / "huge").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 0x100000005LL), 0);
  close(fd);
  EXPECT_EQ(FileSizeOf(dir / "huge"), 0x100000005ull);
}

TEST(FileUtil, ExistenceIsOfThePathAsWritten) {
  CTempFolder dir;
  // These entries are bait for the patterns in the table: "*.png" and "?.png" would find a.png,
  // "a?c" would find abc and "su?" would find sub if a path were ever expanded instead of taken
  // literally.
  WriteBytes(dir / "a.png", "x");
  WriteBytes(dir / "abc", "x");
  WriteBytes(dir / "x?y", "x");
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "s*").c_str(), 0755), 0);
  // Link targets are relative, so they are resolved from the folder that holds the link, not from
  // the working directory.
  ASSERT_EQ(symlink("abc", (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir / "dangling").c_str()), 0);
  const struct {
    std::string path;
    bool exists;
    bool folder;
    const char* fault;
  } rows[] = {
      {dir / "a.png", true, false, "a file"},
      {dir / "sub", true, true, "a folder is an existing entry"},
      {dir / "sub/", true, true, "a folder named with its separator"},
      {dir / "none", false, false, "missing entry"},
      {dir / "link", true, false, "a link counts as what it points to"},
      {dir / "dangling", false, false, "a link to nothing names nothing"},
      {dir / "*.png", false, false, "a star matched another file"},
      {dir / "a?c", false, false, "a question mark matched another file"},
      {dir / "?.png", false, false, "a question mark matched another file"},
      {dir / "x?y", true, false, "a name holding a question mark is itself"},
      {dir / "s*", true, true, "a folder named with a star is itself"},
      {dir / "su?", false, false, "a pattern found a folder"},
      {"", false, false, "empty path"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(IsFileExists(row.path), row.exists);
    EXPECT_EQ(IsFolderExists(row.path), row.folder);
  }
}

TEST(FileUtil, TempFolderEndsWithSeparator) {
  const char* before = std::getenv("TMPDIR");
  // The value is copied before setenv and unsetenv run, because the pointer from getenv may no
  // longer be valid once the environment changes.
  const std::string saved = before != nullptr ? before : "";
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(GetTempFolder(), "/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(GetTempFolder(), "/tmp/");
  // Puts the variable back only if there was one; if not, the unsetenv above has already left the
  // environment as it was found.
  if (before != nullptr) setenv("TMPDIR", saved.c_str(), 1);
}

TEST(FileUtil, WriteFileReplacingSwapsTheWholeFile) {
  CTempFolder dir;
  const std::string path = dir / "settings.xml";
  // The old content is longer than the new, so writing over it in place without cutting the file
  // would leave a visible tail.
  WriteBytes(path, "old content that is longer");
  // 0640 differs from the 0644 a new file commonly gets, so the check below can tell kept
  // permissions from default ones.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const auto bytes = testing::Bytes("new");
  ASSERT_TRUE(WriteFileReplacing(path, bytes));
  EXPECT_EQ(ReadBytes(path), "new");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions are kept";
  EXPECT_EQ(testing::NamesIn(dir.Path()), std::vector<std::string>{"settings.xml"}) << "a temporary was left";

  // The target does not exist yet and there are no bytes: the write must still create the file.
  // Existence is checked separately because FileSizeOf gives 0 for a missing file as well.
  ASSERT_TRUE(WriteFileReplacing(dir / "empty", {}));
  EXPECT_TRUE(IsFileExists(dir / "empty"));
  EXPECT_EQ(FileSizeOf(dir / "empty"), 0u);
}

TEST(FileUtil, AReadOnlyFileIsRefusedAndAWritableOneKeepsItsBits) {
  // The bits themselves decide, so root (whom access() lets write anything)
  // sees the same refusals as the file's owner.
  const struct {
    mode_t mode;
    bool replaced;
    const char* fault;
  } rows[] = {
      {0444, false, "read-only for everyone was replaced"},
      {0400, false, "read-only for its owner was replaced"},
      {0464, false, "writable by the group only, not by its owner, was replaced"},
      {0644, true, "an ordinary file"},
      {0600, true, "private to its owner"},
      {0660, true, "shared with the group"},
      {0755, true, "executable bits"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CTempFolder dir;
    const std::string path = dir / "doc.vkp";
    WriteBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
    EXPECT_EQ(WriteFileReplacing(path, testing::Bytes("new")), row.replaced);
    EXPECT_EQ(ReadBytes(path), row.replaced ? "new" : "old");
    CFileSeek stream;
    // By now a replaced file has been through one write and has kept its mode, so the stream meets
    // the same permission bits and must give the same answer.
    EXPECT_EQ(stream.OpenReplacing(path), row.replaced) << "the streaming writers' way";
    if (row.replaced) {
      // The bytes go in after OpenReplacing and take the file's place at Commit, so the content is
      // compared only after that.
      ASSERT_TRUE(stream.Write("newer", 5));
      EXPECT_TRUE(stream.Commit());
    }
    EXPECT_EQ(ReadBytes(path), row.replaced ? "newer" : "old");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits as well as the nine permission bits, so a
    // stray one would show.
    EXPECT_EQ(st.st_mode & 07777, row.mode) << "the permission bits changed";
    EXPECT_EQ(testing::NamesIn(dir.Path()), std::vector<std::string>{"doc.vkp"}) << "a temporary was left";
  }
  // A link to a read-only file is refused at its target.
  CTempFolder dir;
  WriteBytes(dir / "real", "old");
  ASSERT_EQ(chmod((dir / "real").c_str(), 0444), 0);
  ASSERT_EQ(symlink("real", (dir / "link").c_str()), 0);
  EXPECT_FALSE(WriteFileReplacing(dir / "link", testing::Bytes("new")));
  EXPECT_EQ(ReadBytes(dir / "real"), "old");
}

TEST(FileUtil, WriteFileReplacingThroughALinkWritesItsTarget) {
  CTempFolder dir;
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
  WriteBytes(dir / "real/config.xml", "old");
  ASSERT_EQ(symlink("real/config.xml", (dir / "config.xml").c_str()), 0);
  ASSERT_TRUE(WriteFileReplacing(dir / "config.xml", testing::Bytes("new")));
  struct stat st {};
  // lstat describes the link itself. stat would follow it and report a regular file whether or not
  // the link had survived.
  ASSERT_EQ(lstat((dir / "config.xml").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  EXPECT_EQ(ReadBytes(dir / "real/config.xml"), "new");
}

TEST(FileUtil, AFailedWriteLeavesTheOldFile) {
  CTempFolder dir;
  const std::string path = dir / "doc.bin";
  WriteBytes(path, "old");
  // Used below as if it were a folder: a path that goes through a regular file cannot be opened,
  // so no temporary can be made beside the target.
  WriteBytes(dir / "plain", "a file, not a folder");
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  // 4096 bytes against the limit of 100 set below, so the write cannot finish and the old file
  // must not have been touched by then.
  const std::string big(4096, 'x');
  {
    // As on a full disk: the new bytes cannot all be written.
    testing::CFileSizeLimit limit(100);
    EXPECT_FALSE(WriteFileReplacing(path, testing::Bytes(big)));
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_FALSE(WriteFileReplacing(dir / "plain/doc.bin", testing::Bytes("x"))) << "parent is a file";
  EXPECT_FALSE(WriteFileReplacing(dir / "folder", testing::Bytes("x"))) << "a folder is no file to replace";
  EXPECT_FALSE(WriteFileReplacing("", testing::Bytes("x")));
  EXPECT_EQ(testing::NamesIn(dir.Path()), (std::vector<std::string>{"doc.bin", "folder", "plain"}))
      << "a temporary was left behind";
}

// The rename needs the folder's write permission, not the file's: a folder
// the user may not write takes no replacing write, and the old file stays.
// The write runs without root's privileges, which would let it through.
TEST(FileUtil, AFolderWithoutWritePermissionTakesNoReplacingWrite) {
  CTempFolder dir;
  const uid_t user = testing::UnprivilegedUser();
  // The child has to pass through this folder to reach the ones inside, so it is given to the same
  // user. A group of -1 leaves the group unchanged.
  ASSERT_EQ(chown(dir.Path().c_str(), user, static_cast<gid_t>(-1)), 0);
  // The 0755 row is the control: it shows that the child can write where it is allowed to, so the
  // refusal in the 0555 row comes from the folder's mode.
  const struct {
    mode_t mode;
    bool written;
  } rows[] = {{0755, true}, {0555, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    // The mode is printed in decimal, so 0755 makes "f493" and 0555 makes "f365". What matters is
    // only that the rows get different folders.
    const std::string folder = dir / ("f" + std::to_string(row.mode));
    const std::string file = folder + "/config.xml";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteBytes(file, "old");
    ASSERT_EQ(chown(folder.c_str(), user, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chown(file.c_str(), user, static_cast<gid_t>(-1)), 0);
    // The mode is set last, because a 0555 folder would no longer take the file when the test
    // itself runs without root.
    ASSERT_EQ(chmod(folder.c_str(), row.mode), 0);
    // The optional keeps two outcomes apart: no value means the child never got to try, while
    // false means that the write was refused.
    const std::optional<bool> written = testing::RunUnprivileged([&] {
      const std::string bytes = "new";
      return WriteFileReplacing(file, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    });
    // Write permission returns before any check that can leave the test, so that the file inside
    // can be deleted again during cleanup.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_TRUE(written.has_value()) << "the child could not give up root's privileges";
    EXPECT_EQ(*written, row.written) << (row.written ? "the unprivileged child cannot write a folder of its own"
                                                     : "a folder without write permission took the write");
    EXPECT_EQ(ReadBytes(file), row.written ? "new" : "old");
    EXPECT_EQ(testing::NamesIn(folder), std::vector<std::string>{"config.xml"}) << "a temporary was left";
  }
}

// A name as the replacing write gives its temporaries, for a process id.
std::string TemporaryName(const std::string& target, long long pid, const char* rest = "-1-2.tmp") {
  // For "config.xml" and process 42 this gives ".config.xml.42-1-2.tmp". Another ending makes a
  // near miss, and an empty one leaves just the prefix up to the process id.
  return "." + target + "." + std::to_string(pid) + rest;
}

void SetOld(const std::string& path) {
  // Access and modification time are both set, far earlier than the start of any process now
  // running. NOFOLLOW makes the call act on a link itself, not its target.
  const timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 1 January 2000
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A save killed half-way leaves its temporary beside the settings: the
// next start removes those of processes that are gone, and nothing else.
TEST(FileUtil, StaleTemporariesOfReplacingWritesAreRemoved) {
  CTempFolder dir;
  // A real leftover: a process that began a replacing write and died.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TReplacingWrite write;
    // The write is begun and never ended, which leaves the temporary behind. _exit skips
    // destructors and exit handlers, so the child does not clean up the folder it shares with the
    // parent; its status says whether the write began.
    _exit(BeginReplacingWrite(dir / "config.xml", write) >= 0 ? 0 : 1);
  }
  int status = -1;
  // Waiting also reaps the child. Until then it would remain as a zombie and its process id would
  // still count as in use.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const long long dead = child;
  std::vector<std::string> leftover;
  for (const std::string& name : testing::NamesIn(dir.Path())) leftover.push_back(name);
  ASSERT_EQ(leftover.size(), 1u);
  // rfind with position 0 matches only at the start, so this tests for the prefix
  // ".config.xml.<pid>" and leaves the numbers after it open.
  ASSERT_EQ(leftover[0].rfind(TemporaryName("config.xml", dead, ""), 0), 0u) << leftover[0];

  // This process's own write under way, and a file its pid had before it began.
  TReplacingWrite running;
  const int fd = BeginReplacingWrite(dir / "shortcut.xml", running);
  ASSERT_GE(fd, 0);
  // The process id is alive, being this test's own, but the file dates from before the process
  // started. It must therefore belong to an earlier process with the same number, and is stale.
  const std::string reused = TemporaryName("label.xml", getpid());
  WriteBytes(dir / reused, "x");
  SetOld(dir / reused);
  // Process 1 is running for as long as the system or container is. A file written now could be
  // its own and must stay, while one from 2000 is older than the process and must go.
  const std::string initNow = TemporaryName("brush.xml", 1);
  const std::string initOld = TemporaryName("palette.xml", 1);
  WriteBytes(dir / initNow, "x");
  WriteBytes(dir / initOld, "x");
  SetOld(dir / initOld);

  // From the third row on the names carry the dead process's id, so only a fault in their shape
  // keeps them from being removed. Every row is a plain file, written with content that is
  // compared afterwards.
  const struct {
    std::string name;
    const char* why;  // why it must stay
  } kept[] = {
      {"config.xml", "the settings themselves"},
      {".config.xml.tmp", "no process id"},
      {TemporaryName("config.xml", dead).substr(1), "no leading dot"},
      {TemporaryName("config.xml", dead, "-1.tmp"), "two numbers"},
      {TemporaryName("config.xml", dead, "-1-2.tmpx"), "another ending"},
      {TemporaryName("config.xml", dead, "-x-2.tmp"), "a count that is no number"},
      {"." + std::to_string(dead) + "-1-2.tmp", "no target name"},
      {"notes-" + TemporaryName("a", dead), "the user's own name"},
  };
  for (const auto& row : kept) WriteBytes(dir / row.name, "keep");
  // This name and the link's below have the full stale shape and a dead process id. They must stay
  // because of what they are, a folder and a symbolic link, not regular files.
  const std::string folderName = TemporaryName("folder", dead);
  ASSERT_EQ(mkdir((dir / folderName).c_str(), 0755), 0);
  const std::string linkName = TemporaryName("link", dead);
  ASSERT_EQ(symlink("config.xml", (dir / linkName).c_str()), 0);
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  // A perfectly stale name one level down: only the given folder itself is searched.
  const std::string inSub = "sub/" + TemporaryName("config.xml", dead);
  WriteBytes(dir / inSub, "x");
  const std::string foreign = TemporaryName("foreign.xml", dead);
  // Giving a file to another user needs root, so this case is set up and checked only then.
  const bool root = geteuid() == 0;
  if (root) {
    WriteBytes(dir / foreign, "x");
    ASSERT_EQ(chown((dir / foreign).c_str(), 65534, 65534), 0);
  }

  // The three are the dead child's leftover, the old file under this process's id and the old file
  // under process 1.
  EXPECT_EQ(RemoveStaleTemporaries(dir.Path()), 3);
  EXPECT_FALSE(IsFileExists(dir / leftover[0])) << "a dead process's temporary stayed";
  EXPECT_FALSE(IsFileExists(dir / reused)) << "a temporary older than the process of its pid stayed";
  EXPECT_FALSE(IsFileExists(dir / initOld)) << "a temporary older than the process of its pid stayed";
  EXPECT_TRUE(IsFileExists(running.temporary)) << "a write under way lost its temporary";
  EXPECT_TRUE(IsFileExists(dir / initNow)) << "a running process's temporary removed";
  for (const auto& row : kept) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(ReadBytes(dir / row.name), "keep");
  }
  EXPECT_TRUE(IsFolderExists(dir / folderName)) << "a folder removed";
  struct stat st {};
  // IsFileExists would follow the link and answer for config.xml, so lstat is used to see the link
  // itself.
  EXPECT_EQ(lstat((dir / linkName).c_str(), &st), 0) << "a link removed";
  EXPECT_TRUE(IsFileExists(dir / inSub)) << "a subfolder searched";
  if (root) {
    EXPECT_TRUE(IsFileExists(dir / foreign)) << "another user's file removed";
  }
  // Begin and End share the descriptor and the record, and this End comes after the sweep on
  // purpose: completing the write shows that its temporary was still usable.
  EXPECT_TRUE(EndReplacingWrite(fd, running, true)) << "the write under way was disturbed";
  EXPECT_EQ(RemoveStaleTemporaries(dir / "missing"), 0);
}

TEST(FileUtil, CopyFileReplacing) {
  CTempFolder dir;
  // The explicit length of 3 keeps the zero byte in the middle; built from the literal alone, the
  // string would end after "a".
  WriteBytes(dir / "from", std::string("a\0b", 3));
  WriteBytes(dir / "empty", "");
  WriteBytes(dir / "to", "old");
  ASSERT_TRUE(CopyFileReplacing(dir / "from", dir / "to"));
  EXPECT_EQ(ReadBytes(dir / "to"), std::string("a\0b", 3));
  ASSERT_TRUE(CopyFileReplacing(dir / "empty", dir / "to")) << "an empty file copies too";
  EXPECT_EQ(FileSizeOf(dir / "to"), 0u);
  // A source that cannot be copied must not leave even an empty destination, which is why a name
  // not used before is given.
  EXPECT_FALSE(CopyFileReplacing(dir / "missing", dir / "to2"));
  EXPECT_FALSE(IsFileExists(dir / "to2"));
  EXPECT_FALSE(CopyFileReplacing(dir.Path(), dir / "to2")) << "a folder is no file to copy";
  EXPECT_FALSE(IsFileExists(dir / "to2"));
}

TEST(FileUtil, CopyFileReplacingCopiesFilesPastFourGigabytes) {
  // Sparse, with bytes at both ends and past the 2 and 4 GiB marks; the
  // holes stay holes in the copy, so no gigabytes are written.
  CTempFolder dir;
  // The 1 is widened to off_t before the shift, which would overflow a 32-bit int. Cut to 32 bits
  // the size would be 7, so a copy with a narrow length shows at once.
  const off_t size = (off_t{1} << 32) + 7;
  const int fd = open((dir / "big.vkp").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  const struct {
    off_t at;
    const char* bytes;
  } marks[] = {{0, "head"}, {(off_t{1} << 31) + 1, "past2"}, {size - 3, "end"}};
  for (const auto& mark : marks) {
    const auto n = static_cast<ssize_t>(std::strlen(mark.bytes));
    ASSERT_EQ(pwrite(fd, mark.bytes, static_cast<std::size_t>(n), mark.at), n);
  }
  close(fd);
  // The destination already exists and is far smaller, so the copy has to replace it and not
  // merely create it.
  WriteBytes(dir / "backup.vkp", "an older backup");
  ASSERT_TRUE(CopyFileReplacing(dir / "big.vkp", dir / "backup.vkp"));
  EXPECT_EQ(FileSizeOf(dir / "backup.vkp"), static_cast<std::uint64_t>(size));
  const int copy = open((dir / "backup.vkp").c_str(), O_RDONLY);
  ASSERT_GE(copy, 0);
  const auto readAt = [&](off_t at, std::size_t n) {
    // The string is cut to what pread returned, with an error counted as 0, so a short or failed
    // read compares as a shorter string and not as filler.
    std::string read(n, '?');
    const ssize_t got = pread(copy, read.data(), n, at);
    read.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    return read;
  };
  for (const auto& mark : marks) EXPECT_EQ(readAt(mark.at, std::strlen(mark.bytes)), mark.bytes);
  // 1 GiB lies between the first two marks, where nothing was written.
  EXPECT_EQ(readAt(off_t{1} << 30, 2), std::string(2, '\0')) << "a hole reads as zeros";
  close(copy);
}

}  // namespace
}  // namespace tesk
