// CFileSeek's position and sticky flags, and CFileRead's whole-file loads.
#include "core/CFileSeek.h"

#include "core/CFileRead.h"
#include "tests/core/AllocationWatch.h"
#include "tests/core/TestFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// Both flags are already set on a new object, so code that asks them without having opened a file
// sees a failure and not a success.
TEST(CFileSeek, WithoutAFileEverythingFails) {
  CFileSeek file;
  EXPECT_TRUE(file.ReadFailed());
  EXPECT_TRUE(file.WriteFailed());
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_FALSE(file.Read(buffer.data(), 4));
  EXPECT_FALSE(file.Write(buffer.data(), 4));
  EXPECT_FALSE(file.Skip(1));
  EXPECT_FALSE(file.Rewind());
  EXPECT_FALSE(file.WriteValue(1, 1));
  EXPECT_FALSE(file.SkipToAlign(4)) << "aligned already, but there is no file";
  EXPECT_FALSE(file.PadToAlign(2));
  EXPECT_EQ(file.GetPosition(), 0);
}

TEST(CFileSeek, ShortReadsStaySticky) {
  CTempFolder dir;
  // Six bytes let the first read of 4 succeed and leave 2, so the following request for 8 comes up
  // short.
  WriteBytes(dir / "six", "abcdef");
  CFileSeek file;
  ASSERT_TRUE(file.OpenRead(dir / "six"));
  EXPECT_FALSE(file.ReadFailed());
  EXPECT_TRUE(file.WriteFailed()) << "a read open leaves the write flag";
  std::array<char, 8> buffer{};
  EXPECT_FALSE(file.Read(buffer.data(), 0)) << "count 0";
  EXPECT_FALSE(file.ReadFailed()) << "count 0 touches no flag";
  ASSERT_TRUE(file.Read(buffer.data(), 4));
  EXPECT_EQ(std::string(buffer.data(), 4), "abcd");
  // Two bytes are left and 8 are asked for. The position moves by the request, 4 + 8 = 12, and not
  // to the real end at 6, so after a failed read it no longer tells where the data ended.
  EXPECT_FALSE(file.Read(buffer.data(), 8)) << "past the end";
  EXPECT_TRUE(file.ReadFailed());
  EXPECT_EQ(file.GetPosition(), 12) << "the requested count is counted";
  // Rewind works even after a read ran past the end, but it resets the position alone. The flag
  // covers the whole time since the open, so a caller can do many reads and ask once at the end.
  ASSERT_TRUE(file.Rewind());
  EXPECT_TRUE(file.Read(buffer.data(), 2));
  EXPECT_TRUE(file.ReadFailed()) << "a later good read does not clear the flag";
  file.Close();
  EXPECT_TRUE(file.ReadFailed()) << "nor does closing";
  EXPECT_EQ(file.GetPosition(), 0);
  ASSERT_TRUE(file.OpenRead(dir / "six"));
  EXPECT_FALSE(file.ReadFailed()) << "a new open clears it";
  // The file opened before is gone too after a failed open, as IsOpen shows, while the flags still
  // speak of that earlier file. The result of OpenRead therefore has to be checked itself.
  EXPECT_FALSE(file.OpenRead(dir / "missing"));
  EXPECT_FALSE(file.ReadFailed()) << "a failed open leaves the flags";
  EXPECT_FALSE(file.IsOpen());
}

TEST(CFileSeek, WritesValuesAndPadding) {
  CTempFolder dir;
  CFileSeek file;
  ASSERT_TRUE(file.OpenWrite(dir / "out"));
  EXPECT_FALSE(file.WriteFailed());
  // Values go out lowest byte first: 0x04030201 with 2 bytes gives 01 02, and 0xAABBCCDD with 3
  // gives DD CC BB. Sizes 0 and 5 are refused and leave the position alone, so it stands at 2 + 3
  // = 5.
  EXPECT_TRUE(file.WriteValue(0x04030201, 2)) << "the two lowest bytes";
  EXPECT_FALSE(file.WriteValue(0x04030201, 0));
  EXPECT_FALSE(file.WriteValue(0x04030201, 5));
  EXPECT_TRUE(file.WriteValue(0xAABBCCDD, 3));
  EXPECT_EQ(file.GetPosition(), 5);
  // From position 5 the next multiple of 4 is 8, so three zero bytes are written.
  EXPECT_TRUE(file.PadToAlign(4));
  EXPECT_EQ(file.GetPosition(), 8);
  EXPECT_TRUE(file.PadToAlign(4)) << "aligned: nothing to write";
  EXPECT_FALSE(file.PadToAlign(5));
  EXPECT_FALSE(file.Write("x", 0));
  file.Close();
  // Calls refused for their arguments, such as size 0, size 5 or alignment 5, return false without
  // setting the flag. It tells of bytes that were lost, not of calls that were turned down.
  EXPECT_FALSE(file.WriteFailed());
  // The length 8 is given because the expected bytes hold zeros, at which a plain literal would
  // end.
  EXPECT_EQ(ReadBytes(dir / "out"), std::string("\x01\x02\xDD\xCC\xBB\0\0\0", 8));
}

TEST(CFileSeek, SeekToGoesBackToFillInALengthAndOnToTheEnd) {
  CTempFolder dir;
  CFileSeek file;
  EXPECT_FALSE(file.SeekTo(0)) << "no file";
  ASSERT_TRUE(file.OpenWrite(dir / "out"));
  // Two bytes are reserved for a length that is not yet known. Going back to offset 1 changes just
  // the second of them, and 00 00 a b c becomes 00 07 a b c.
  ASSERT_TRUE(file.WriteValue(0, 2));
  ASSERT_TRUE(file.Write("abc", 3));
  EXPECT_FALSE(file.SeekTo(-1));
  ASSERT_TRUE(file.SeekTo(1));
  EXPECT_EQ(file.GetPosition(), 1);
  ASSERT_TRUE(file.WriteValue(7, 1));
  // Offset 5 is the end of what was written. Without this step the "d" would land at offset 2,
  // over the "a".
  ASSERT_TRUE(file.SeekTo(5));
  ASSERT_TRUE(file.Write("d", 1));
  EXPECT_EQ(file.GetPosition(), 6);
  file.Close();
  EXPECT_FALSE(file.WriteFailed());
  // The literal is split after \x07 because a hex escape takes in all hex digits that follow, and
  // a, b, c and d are such digits.
  EXPECT_EQ(ReadBytes(dir / "out"), std::string("\0\x07" "abcd", 6));
}

TEST(CFileSeek, SkipToAlignCountsFromItsOwnPosition) {
  CTempFolder dir;
  WriteBytes(dir / "ten", "0123456789");
  CFileSeek file;
  ASSERT_TRUE(file.OpenRead(dir / "ten"));
  // From 6 the next multiple of 4 is 8. The second call finds 8 aligned already and succeeds
  // without moving; reading '8' then shows that the stream itself stands where the counted
  // position says.
  ASSERT_TRUE(file.Skip(6));
  ASSERT_TRUE(file.SkipToAlign(4));
  EXPECT_EQ(file.GetPosition(), 8);
  ASSERT_TRUE(file.SkipToAlign(4));
  EXPECT_EQ(file.GetPosition(), 8);
  char c = 0;
  ASSERT_TRUE(file.Read(&c, 1));
  EXPECT_EQ(c, '8');
  EXPECT_FALSE(file.SkipToAlign(0));
  // The read left the position at 9, so a skip of -9 ends exactly at the start. Negative counts
  // are allowed.
  EXPECT_TRUE(file.Skip(-9));
  EXPECT_EQ(file.GetPosition(), 0);
}

TEST(CFileSeek, ABufferedWriteThatFailsAtCloseIsReported) {
  CTempFolder dir;
  CFileSeek file;
  ASSERT_TRUE(file.OpenWrite(dir / "out"));
  const std::string bytes(64, 'x');
  {
    // Close has to run inside this scope, while the limit of 10 bytes holds. The 64 bytes fit the
    // stream's buffer, so the write looks good and the error appears when closing flushes them.
    // WriteFailed must therefore be asked after Close.
    testing::CFileSizeLimit limit(10);
    EXPECT_TRUE(file.Write(bytes.data(), 64)) << "the stream buffers the bytes";
    file.Close();
  }
  EXPECT_TRUE(file.WriteFailed()) << "the lost bytes were reported as written";
}

TEST(CFileSeek, AReplacingWriteTakesThePlaceOfTheOldFileOnlyAtCommit) {
  CTempFolder dir;
  const std::string path = dir / "out";
  WriteBytes(path, "old");
  // The mode 0640 differs from the 0644 a new file commonly gets, so the check at the end can tell
  // kept permissions from default ones.
  chmod(path.c_str(), 0640);
  CFileSeek file;
  EXPECT_FALSE(file.Commit()) << "nothing was opened for replacing";
  ASSERT_TRUE(file.OpenReplacing(path));
  EXPECT_TRUE(file.Write("new bytes", 9));
  // Close without Commit gives up the new bytes, and the old content stays.
  file.Close();  // abandoned
  EXPECT_EQ(ReadBytes(path), "old");
  ASSERT_TRUE(file.OpenReplacing(path));
  {
    // Nine bytes against a limit of 4 cannot all reach the disk. Commit has to notice this before
    // the new file takes the old one's place, or the old content would be lost for a cut one.
    testing::CFileSizeLimit limit(4);
    file.Write("new bytes", 9);
    EXPECT_FALSE(file.Commit()) << "a short write must not replace the file";
  }
  EXPECT_EQ(ReadBytes(path), "old");
  ASSERT_TRUE(file.OpenReplacing(path));
  EXPECT_TRUE(file.Write("new bytes", 9));
  EXPECT_TRUE(file.Commit());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadBytes(path), "new bytes");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions";
  // Three replacing opens succeeded: one was abandoned, one failed at Commit and one went through.
  // A temporary left by any of them would make the count more than 1.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary is left";
  EXPECT_FALSE(file.OpenReplacing(dir / "missing/out"));
}

TEST(CFileSeek, OnlyRegularFilesOpen) {
  CTempFolder dir;
  // A plain blocking open of a pipe for reading waits until someone opens it for writing, so a
  // wrong order of checks would hang the test and not fail it.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  CFileSeek file;
  EXPECT_FALSE(file.OpenRead(dir / "pipe")) << "a pipe without a writer must not block the open";
  EXPECT_FALSE(file.OpenWrite(dir / "pipe"));
  EXPECT_FALSE(file.OpenRead(dir / "sub"));
  EXPECT_FALSE(file.OpenWrite(dir / "sub"));
  // A character device opens readily and never reaches an end, so the kind of file has to be
  // looked at and not just whether the open worked.
  EXPECT_FALSE(file.OpenRead("/dev/zero"));
}

TEST(CFileRead, LoadsWholeFilesOnly) {
  CTempFolder dir;
  // The length is passed so that the zero byte in the middle is written too. The load has to
  // return all 3 bytes and not stop at the zero.
  WriteBytes(dir / "data", std::string("x\0y", 3));
  WriteBytes(dir / "empty", "");
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  CFileRead file;
  ASSERT_TRUE(file.Load(dir / "data"));
  ASSERT_EQ(file.GetSize(), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()), 3), std::string("x\0y", 3));
  EXPECT_FALSE(file.Load(dir / "missing"));
  EXPECT_EQ(file.GetSize(), 3u) << "a file that cannot be opened leaves the content";
  EXPECT_FALSE(file.Load(dir / "empty"));
  EXPECT_FALSE(file.Load(dir / "sub"));
  EXPECT_FALSE(file.Load(dir / "*")) << "a wildcard is no file name";
}

TEST(CFileRead, FilesPastTwoGigabytesAreAskedForWhole) {
  // Sparse files (no disk space); the allocator refuses, so no gigabytes are
  // read: what counts is that the whole 64-bit size reaches it, where the
  // low 32 bits would ask for 5 bytes and a 2 GiB cap for nothing.
  CTempFolder dir;
  // The first size, 2147483651, no longer fits a signed 32-bit number. The second, 4294967301, has
  // 5 as its low 32 bits.
  const struct {
    const char* name;
    off_t size;
  } rows[] = {{"two-gib-and-three", (off_t{1} << 31) + 3}, {"four-gib-and-five", (off_t{1} << 32) + 5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const int fd = open((dir / row.name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Growing an empty file this way leaves a hole that takes up no data blocks, yet its reported
    // size is the full one.
    ASSERT_EQ(ftruncate(fd, row.size), 0);
    close(fd);
    // Set up once the file exists, so the largest request noted is the one Load makes. Refused
    // requests are noted as well, which is how the size is seen without the memory.
    testing::CAllocationWatch refuse(true);
    CFileRead file;
    EXPECT_FALSE(file.Load(dir / row.name));
    EXPECT_EQ(refuse.Largest(), static_cast<std::size_t>(row.size));
    EXPECT_EQ(file.GetData(), nullptr);
    EXPECT_EQ(file.GetSize(), 0u);
  }
}

TEST(CFileRead, MemoryThatCannotBeHadFailsTheLoad) {
  CTempFolder dir;
  WriteBytes(dir / "data", "abc");
  // Here the file opens and its size is known, and what fails is the memory. Load must then report
  // failure and leave no pointer and no size, so that nobody reads 3 bytes from a null pointer.
  testing::CAllocationWatch refuse(true);
  CFileRead file;
  EXPECT_FALSE(file.Load(dir / "data"));
  EXPECT_EQ(file.GetData(), nullptr);
  EXPECT_EQ(file.GetSize(), 0u);
}

}  // namespace
}  // namespace tesk
