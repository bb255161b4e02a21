// The .vkp container: its head and parts, the containers it refuses, and
// that no save or load leaves a file behind or, failing, harms the old file.
#include "core/FileUtil.h"
#include "core/PathText.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentReader.h"
#include "docfile/DocumentWriter.h"
#include "docfile/QuickReaders.h"
#include "tests/docfile/DocumentFixtures.h"
#include "tests/docfile/PayloadFixtures.h"
#include "tests/core/AllocationWatch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::TTestDocument;

// Reads a little-endian word from the highest byte down. The cast to an unsigned byte matters: a
// char of 0x80 or more could otherwise be sign-extended and set all the bits above it. The index
// is not checked, so the caller must make sure four bytes are there.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

TEST(DocumentContainer, HoldsTheHeadThenTheTwoPartsUnchanged) {
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  TTestDocument doc;
  doc.engine.Create(120, 80, kLayerKind8);
  ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "c.vkp", nullptr));
  const std::string bytes = testing::ReadBytes(folder / "c.vkp");
  // Must hold before the words at 8, 12 and 16 are read, since U32At does not check its index.
  ASSERT_GE(bytes.size(), kContainerHeadSize);
  // The length 8 is given because the magic ends in a NUL, at which a plain C string would stop
  // after 7 characters.
  EXPECT_EQ(bytes.substr(0, 8), std::string("vklpack\0", 8));
  // This word holds the upper bits of both part lengths, so it is zero as long as each part is
  // shorter than 4 GiB.
  EXPECT_EQ(U32At(bytes, 8), 0u);
  const std::uint32_t l1 = U32At(bytes, 12);
  const std::uint32_t l2 = U32At(bytes, 16);
  // The head takes 20 bytes, the description follows at 20 and the block part at 20 + L1, with
  // nothing between or after them.
  EXPECT_EQ(kContainerHeadSize + l1 + l2, bytes.size());
  EXPECT_EQ(bytes.substr(20, 5), "<?xml");
  EXPECT_EQ(bytes.substr(20 + l1, 4), "PAC ");

  ASSERT_EQ(mkdir((folder / "parts").c_str(), 0700), 0);
  std::string description;
  std::string blocks;
  // The last two arguments are outputs: they receive the paths of the files written, which are
  // then compared with the same ranges of the container.
  ASSERT_TRUE(UnpackDocumentFile(folder / "c.vkp", folder / "parts/", description, blocks));
  EXPECT_EQ(testing::ReadBytes(description), bytes.substr(20, l1));
  EXPECT_EQ(testing::ReadBytes(blocks), bytes.substr(20 + l1, l2));
  EXPECT_EQ(blocks, ReplaceFileExt(description, ".vklbin")) << "the reader finds the block file beside";

  // The head states where the parts end, so bytes after 20 + L1 + L2 must be ignored and not
  // refused.
  testing::WriteBytes(folder / "tail.vkp", bytes + "trailing bytes of another program");
  TTestDocument loaded;
  TDocumentLoadInfo info;
  EXPECT_TRUE(LoadPackedDocument(loaded.engine, folder / "tail.vkp", nullptr, info, nullptr)) << info.error;
  EXPECT_EQ(loaded.engine.GetLayer(0)->kind, kLayerKind8);
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST(DocumentContainer, BuildAndSplitAreInverse) {
  const std::vector<std::uint8_t> a{1, 2, 3};
  const std::vector<std::uint8_t> b{};
  std::vector<std::uint8_t> container;
  ASSERT_TRUE(BuildContainer(a, b, container));
  // 20 bytes of head, 3 of the first part and 0 of the second.
  ASSERT_EQ(container.size(), 23u);
  std::span<const std::uint8_t> x;
  std::span<const std::uint8_t> y;
  // The results are spans, which own no bytes, so the container has to outlive them.
  ASSERT_TRUE(SplitContainer(container, x, y));
  EXPECT_TRUE(std::equal(x.begin(), x.end(), a.begin(), a.end()));
  EXPECT_TRUE(y.empty()) << "an empty part is a whole part";
}

TEST(DocumentContainer, RefusesDamageAndLeavesNoTemporaryFile) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(20, 20, kLayerKind32);
  ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "good.vkp", nullptr));
  const std::string good = testing::ReadBytes(folder / "good.vkp");
  // Changes one little-endian word of the head in a copy, leaving the parts as they were.
  const auto withU32 = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  std::string magic = good;
  magic[7] = 'X';
  // Sound framing around a description whose root width is not a number.
  const std::string xml = R"(<?xml version="1.0"?><Vorkel width="12a" height="5"/>)";
  // The block part runs from 20 + L1 to the end, because a packed file has nothing after it.
  const std::string goodBlocks = good.substr(20 + U32At(good, 12));
  std::vector<std::uint8_t> notANumber;
  ASSERT_TRUE(BuildContainer(std::vector<std::uint8_t>(xml.begin(), xml.end()),
                             std::vector<std::uint8_t>(goodBlocks.begin(), goodBlocks.end()), notANumber));
  // A word of 1 at offset 8 adds 4 GiB to L1, far past the end of this file. In the wrapping row
  // L1 is 0xFFFFFFF0 and L2 is 0x20: added in 32 bits they give 16, which would seem to fit, while
  // the true sum is over 4 GiB. 19 bytes is one short of a head.
  const struct {
    const char* why;
    std::string bytes;
  } rows[] = {
      {"magic byte 7 not NUL", magic},
      {"reserved word 1", withU32(8, 1)},
      {"19 bytes", good.substr(0, 19)},
      {"an empty file", ""},
      {"L1 + L2 one byte past the end", withU32(16, U32At(good, 16) + 1)},
      {"L1 + L2 wrapping 32 bits", withU32(16, 0x20).replace(12, 4, std::string("\xF0\xFF\xFF\xFF", 4))},
      {"a root width that is not a number", std::string(notANumber.begin(), notANumber.end())},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // Made anew for each row, so a leftover file is reported under the row that caused it.
    testing::CPrivateTmpDir tmp;
    testing::WriteBytes(folder / "bad.vkp", row.bytes);
    TTestDocument loaded;
    TDocumentLoadInfo info;
    EXPECT_FALSE(LoadPackedDocument(loaded.engine, folder / "bad.vkp", nullptr, info, nullptr));
    EXPECT_FALSE(info.error.empty());
    CImage32 thumb;
    int w = 0;
    int h = 0;
    // The previews have to refuse the same files as the full load, including the one whose framing
    // is sound and whose root width is not a number.
    EXPECT_FALSE(LoadPackedDocumentThumbnail(thumb, folder / "bad.vkp", w, h));
    TComicFrameInfo frame;
    EXPECT_FALSE(LoadPackedDocumentComicFrame(folder / "bad.vkp", frame));
    // A refused file must not leave half-read values in the frame.
    EXPECT_EQ(frame.width, 1) << "the reset values";
    EXPECT_TRUE(tmp.Entries().empty());
  }
}

TEST(DocumentContainer, AFailedSaveLeavesThePreviousFileByteForByte) {
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  const std::string target = folder / "keep.vkp";
  TTestDocument first;
  first.engine.Create(64, 64, kLayerKind32);
  ASSERT_TRUE(PackDocumentFile(first.engine, target, nullptr));
  const std::string before = testing::ReadBytes(target);

  // A larger document whose parts fit under the limit but whose container does
  // not: the disk fills up while the container itself is written.
  TTestDocument second;
  second.engine.Create(1000, 1000, kLayerKind32);
  test::TSeededPixels seeded(7);
  // Scatters opaque pixels over the whole layer, so the block part grows well beyond that of the
  // small first document.
  for (int i = 0; i < 4000; ++i) {
    second.engine.GetLayer(0)->pixels32.SetPixel(static_cast<int>(seeded.Next() % 1000),
                                                 static_cast<int>(seeded.Next() % 1000), seeded.Next() | 0xFF000000u);
  }
  {
    // The trial files go into a folder of their own, because the target's folder is listed
    // afterwards and may hold only the old file.
    CTempFolder probe;
    // Packs once without a limit to learn how large the container becomes.
    ASSERT_TRUE(PackDocumentFile(second.engine, probe / "size.vkp", nullptr));
    const auto size = FileSizeOf(probe / "size.vkp");
    // The limit applies to each file by itself. The container is larger than its block part by 20
    // + L1 bytes, so a limit 300 bytes below the container's size stops the container, while the
    // block file still fits when 20 + L1 is at least 300. The save on the next line confirms that
    // it does.
    testing::CFileSizeLimit limit(static_cast<rlim_t>(size - 300));
    ASSERT_TRUE(SaveDocumentXml(second.engine, probe / "parts.vkl", nullptr)) << "the parts still fit";
    EXPECT_FALSE(PackDocumentFile(second.engine, target, nullptr));
  }
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both files in full on a failure.
  EXPECT_TRUE(testing::ReadBytes(target) == before) << "the previous file changed";
  EXPECT_EQ(testing::NamesIn(folder.Path()), std::vector<std::string>{"keep.vkp"}) << "no temporary beside it";
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST(DocumentContainer, ATargetThatCannotBeWrittenFailsWithoutLeftovers) {
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  TTestDocument doc;
  doc.engine.Create(20, 20, kLayerKind1);
  ASSERT_EQ(mkdir((folder / "dir.vkp").c_str(), 0700), 0);
  testing::WriteBytes(folder / "kept.vkp", "a file the user made read-only");
  // Putting a finished temporary over a file by renaming needs write permission on the folder, not
  // on the file. A pack that saves this way has to look at the target's own permission, or the
  // file would be replaced.
  ASSERT_EQ(chmod((folder / "kept.vkp").c_str(), 0444), 0);
  EXPECT_FALSE(PackDocumentFile(doc.engine, folder / "missing/x.vkp", nullptr));
  EXPECT_FALSE(PackDocumentFile(doc.engine, folder / "dir.vkp", nullptr));
  EXPECT_FALSE(PackDocumentFile(doc.engine, folder / "kept.vkp", nullptr));
  EXPECT_EQ(testing::ReadBytes(folder / "kept.vkp"), "a file the user made read-only");
  // A new document has revision 0 and creation time 0. Both must still be so after three refused
  // saves, so a failing target may not leave the document stamped.
  EXPECT_EQ(doc.engine.revision, 0) << "the document changed for a save that could not happen";
  EXPECT_EQ(doc.engine.createTime, 0u);
  EXPECT_TRUE(tmp.Entries().empty());
  EXPECT_EQ(testing::NamesIn(folder.Path()), (std::vector<std::string>{"dir.vkp", "kept.vkp"}));
}

TEST(DocumentContainer, TheHeadStatesPartsUpToTheLimitOfItsLengths) {
  // A length of exactly this value has 0 in its low 32 bits, so a head that kept only those bits
  // would state an empty part.
  constexpr std::uint64_t k4G = std::uint64_t{1} << 32;
  // Each length has 48 bits: the low 32 in its own word and the upper 16 in half of the word at 8.
  // For l2 = 3 * k4G + 9 the word at 16 is 9 and the word at 8 is 0x30000. For l1 = k4G + 7 they
  // are 7, at 12, and 1.
  const struct {
    std::uint64_t l1;
    std::uint64_t l2;
    bool ok;
    const char* why;
  } rows[] = {
      {5, (std::uint64_t{1} << 31) + 1, true, "a block part past 2 GiB"},
      {5, 0xFFFFFFFFu, true, "the largest part of the first form"},
      {5, k4G, true, "a block part of 4 GiB"},
      {5, 3 * k4G + 9, true, "a block part past 12 GiB"},
      {k4G + 7, 5, true, "a description past 4 GiB"},
      {5, kMostContainerPart, true, "the largest part the head can state"},
      {5, kMostContainerPart + 1, false, "a block part the head would wrap"},
      {kMostContainerPart + 1, 5, false, "a description the head would wrap"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    std::array<std::uint8_t, kContainerHeadSize> head{};
    ASSERT_EQ(BuildContainerHead(row.l1, row.l2, head), row.ok);
    // After a refusal the head's contents are not looked at.
    if (!row.ok) continue;
    const std::string bytes(head.begin(), head.end());
    EXPECT_EQ(bytes.substr(0, 8), std::string("vklpack\0", 8));
    const std::uint32_t high = U32At(bytes, 8);
    // The description's upper bits take the low half of the word and the block part's the high
    // half. Swapping them would pass for small parts and fail in the rows past 4 GiB.
    EXPECT_EQ(high & 0xFFFFu, row.l1 >> 32);
    EXPECT_EQ(high >> 16, row.l2 >> 32);
    EXPECT_EQ(U32At(bytes, 12), static_cast<std::uint32_t>(row.l1));
    EXPECT_EQ(U32At(bytes, 16), static_cast<std::uint32_t>(row.l2));
    if (row.l1 < k4G && row.l2 < k4G) {
      EXPECT_EQ(high, 0u) << "the first form, byte for byte";
    }
  }
}

// A sparse container whose block part passes 4 GiB: its parts are found
// where the head says, the block part's last bytes included.
TEST(DocumentContainer, AContainerWhoseBlockPartPassesFourGigabytesSplits) {
  CTempFolder folder;
  const std::string description = "<?xml version=\"1.0\"?><Vorkel/>";
  const std::string tail = "the last block";
  // The low 32 bits of this length are 4096 + 14 = 4110, so a reader that ignored the word at 8
  // would find a block part of 4110 bytes.
  const std::uint64_t l2 = (std::uint64_t{1} << 32) + 4096 + tail.size();
  std::array<std::uint8_t, kContainerHeadSize> head{};
  ASSERT_TRUE(BuildContainerHead(description.size(), l2, head));
  // The 3 extra bytes show that the block part ends where the head says and not where the file
  // does.
  const std::uint64_t size = kContainerHeadSize + description.size() + l2 + 3;  // and bytes after the parts
  const int fd = open((folder / "huge.vkp").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // Setting the size without writing leaves a hole that reads as zeros, so on a file system with
  // sparse files the 4 GiB take almost no disk space.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  const std::string front = std::string(head.begin(), head.end()) + description + "PAC ";
  ASSERT_EQ(pwrite(fd, front.data(), front.size(), 0), static_cast<ssize_t>(front.size()));
  // The tail ends exactly at the end of the block part, before the 3 extra bytes.
  const auto tailAt = static_cast<off_t>(kContainerHeadSize + description.size() + l2 - tail.size());
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), tailAt), static_cast<ssize_t>(tail.size()));
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A mapping stays valid after its descriptor is closed, so the file can be let go of here
  // whether or not mmap succeeded.
  close(fd);
  ASSERT_NE(mapped, MAP_FAILED);
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(mapped), size);
  std::span<const std::uint8_t> x;
  std::span<const std::uint8_t> y;
  EXPECT_TRUE(SplitContainer(bytes, x, y));
  EXPECT_EQ(std::string(x.begin(), x.end()), description);
  EXPECT_EQ(y.size(), l2);
  // Taking 4 bytes from the front and the tail's length from the end is only valid if the span is
  // as long as expected.
  if (y.size() == l2) {
    EXPECT_EQ(std::string(y.begin(), y.begin() + 4), "PAC ");
    EXPECT_EQ(std::string(y.end() - static_cast<std::ptrdiff_t>(tail.size()), y.end()), tail);
  }
  // Taking off 3 bytes would remove just the extra ones, so taking off 4 cuts the last byte of the
  // block part.
  EXPECT_FALSE(SplitContainer(bytes.first(size - 4), x, y)) << "one byte short of the block part";
  // Has to come last: bytes, x and y all point into the mapping.
  munmap(mapped, size);
}

// A pack writes straight into the target's folder: it works where no
// temporary folder can be made, leaves nothing beside the target, and its
// block part is byte for byte the block file of the pair.
TEST(DocumentContainer, APackNeedsNoTemporaryFolder) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(300, 200, kLayerKind32);
  test::FillSeeded(doc.engine.GetLayer(0)->pixels32, 0, 0, 300, 200, 5);
  int index = 0;
  ASSERT_NE(doc.engine.AddLayer8(index), nullptr);
  // Saved from the same document before the pack, the pair provides the block file that the
  // container's second part is compared with.
  ASSERT_TRUE(SaveDocumentXml(doc.engine, folder / "pair.vkl", nullptr));
  testing::WriteBytes(folder / "not-a-folder", "x");
  testing::CPrivateTmpDir tmp;
  setenv("TMPDIR", (folder / "not-a-folder").c_str(), 1);  // mkdtemp fails under a file
  ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "c.vkp", nullptr));
  // The names of the pair and of the plain file are expected too, so any other entry is something
  // the pack left behind.
  EXPECT_EQ(testing::NamesIn(folder.Path()),
            (std::vector<std::string>{"c.vkp", "not-a-folder", "pair.vkl", "pair.vklbin"}));
  const std::string bytes = testing::ReadBytes(folder / "c.vkp");
  const std::uint32_t l1 = U32At(bytes, 12);
  EXPECT_EQ(U32At(bytes, 8), 0u);
  EXPECT_EQ(kContainerHeadSize + l1 + U32At(bytes, 16), bytes.size());
  EXPECT_TRUE(bytes.substr(20 + l1) == testing::ReadBytes(folder / "pair.vklbin")) << "the block part differs";
  TTestDocument loaded;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPackedDocument(loaded.engine, folder / "c.vkp", nullptr, info, nullptr)) << info.error;
  ASSERT_EQ(loaded.engine.GetLayerCount(), 2);
  // The last pixel of the layer, in the corner farthest from the origin, where a block part cut
  // short or shifted would be likely to show.
  EXPECT_EQ(loaded.engine.GetLayer(0)->pixels32.GetPixel(299, 199),
            doc.engine.GetLayer(0)->pixels32.GetPixel(299, 199));
}

// Opening and the previews split the container in memory: they work where
// no temporary folder can be made, and leave nothing anywhere.
TEST(DocumentContainer, OpeningAndPreviewsNeedNoTemporaryFolder) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(120, 80, kLayerKind8);
  // Packed while the temporary folder is still usable, so what follows tests only the reading
  // side.
  ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "c.vkp", nullptr));
  testing::WriteBytes(folder / "not-a-folder", "x");
  testing::CPrivateTmpDir tmp;
  setenv("TMPDIR", (folder / "not-a-folder").c_str(), 1);  // mkdtemp fails under a file
  TTestDocument loaded;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPackedDocument(loaded.engine, folder / "c.vkp", nullptr, info, nullptr)) << info.error;
  EXPECT_EQ(loaded.engine.GetWidth(), 120);
  ASSERT_EQ(loaded.engine.GetLayerCount(), 1);
  EXPECT_EQ(loaded.engine.GetLayer(0)->kind, kLayerKind8);
  CImage32 thumb;
  int w = 0;
  int h = 0;
  EXPECT_TRUE(LoadPackedDocumentThumbnail(thumb, folder / "c.vkp", w, h));
  // w and h receive the document's size, not the size of the small picture, for which any width
  // above 0 is accepted here.
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 80);
  EXPECT_GT(thumb.GetWidth(), 0);
  TComicFrameInfo frame;
  EXPECT_TRUE(LoadPackedDocumentComicFrame(folder / "c.vkp", frame));
  EXPECT_EQ(frame.width, 120);
  EXPECT_EQ(testing::NamesIn(folder.Path()), (std::vector<std::string>{"c.vkp", "not-a-folder"}));
}

// Packing streams both parts into the target: memory holds neither part nor
// the container whole, so their sizes are bounded only by the head.
TEST(DocumentContainer, APackNeverHoldsItsPartsInMemory) {
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  TTestDocument doc;
  doc.engine.Create(384, 384, kLayerKind32);
  // Twelve layers of 384 x 384 at 4 bytes a pixel hold 7,077,888 bytes. Each has its own seed, so
  // no two are filled alike, and such noise hardly compresses, which keeps the block part above 6
  // MiB.
  for (int i = 0; i < 12; ++i) {
    int index = 0;
    CMangaLayer* layer = doc.engine.AddLayer32(index);
    ASSERT_NE(layer, nullptr);
    test::FillSeeded(layer->pixels32, 0, 0, 384, 384, static_cast<std::uint32_t>(i + 1));
  }
  std::size_t largest = 0;
  {
    // The watch covers the pack alone. Reading the finished file back below allocates all of it at
    // once and would spoil the measurement.
    testing::CAllocationWatch watch;
    ASSERT_TRUE(PackDocumentFile(doc.engine, folder / "big.vkp", nullptr));
    largest = watch.Largest();
  }
  const std::string bytes = testing::ReadBytes(folder / "big.vkp");
  const std::uint32_t l2 = U32At(bytes, 16);
  // The next check compares with a third of this size, so it means something only if the part is
  // large. Above 6 MiB the bound is over 2 MiB, which leaves room for one layer's 589,824 bytes
  // but not for the whole part.
  ASSERT_GT(l2, 6u << 20) << "the fixture's block part is large";
  EXPECT_LT(largest, l2 / 3) << "a part was read into memory whole";
  TTestDocument loaded;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPackedDocument(loaded.engine, folder / "big.vkp", nullptr, info, nullptr)) << info.error;
  // The layer made by Create and the twelve added ones.
  EXPECT_EQ(loaded.engine.GetLayerCount(), 13);
  EXPECT_EQ(loaded.engine.GetLayer(12)->pixels32.GetPixel(383, 383),
            doc.engine.GetLayer(12)->pixels32.GetPixel(383, 383));
}

}  // namespace
}  // namespace tesk
