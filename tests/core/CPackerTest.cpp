// The named block file: written here and read back by a reader of the file
// layout written in this test over plain zlib, by CPackerDecode, and against
// damaged and hostile files.
#include "core/CPackerDecode.h"

#include "core/CPackerEncode.h"
#include "core/Compression.h"
#include "tests/core/AllocationWatch.h"
#include "tests/core/TestFiles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// The layout: blocks back to back; a 132-byte header of "PAC ", then u32
// little-endian total, mode, stored, unpacked at 4, 8, 12, 16, 48 zero
// bytes at 20, a NUL-padded 64-byte name at 68; the payload follows.
struct TLayoutBlock {
  // The offset counts from the start of the file and lets a test check that the next header
  // follows the payload directly.
  std::size_t offset;
  std::uint32_t total, mode, stored, unpacked;
  // Kept as findings and not as reasons to stop, so a test can report stray bytes in the reserved
  // part or behind the name while it still compares the rest of the block.
  bool reservedZero;
  std::string name;
  bool namePaddedWithZeros;
  std::string payload;  // unpacked with zlib's uncompress for mode 1
};

// Goes from the highest byte down, so the bytes 84 00 00 00 give 132. The cast to unsigned char
// keeps a byte such as 0xFF from being widened as -1 and setting the bits above it. The caller
// makes sure that four bytes are there.
std::uint32_t U32At(const std::string& f, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(f[at + static_cast<std::size_t>(i)]);
  return v;
}

// Follows the chain from header to header and gives up as a whole at the first break, so a result
// means that each byte of the file belongs to some block. An empty file yields an empty list, not
// a failure.
std::optional<std::vector<TLayoutBlock>> ReadLayout(const std::string& f) {
  std::vector<TLayoutBlock> blocks;
  for (std::size_t at = 0; at < f.size();) {
    // The room for a whole header is checked first, so the reads at fixed offsets below stay
    // inside the string.
    if (f.size() - at < 132 || f.compare(at, 4, "PAC ") != 0) return std::nullopt;
    TLayoutBlock b{at, U32At(f, at + 4), U32At(f, at + 8), U32At(f, at + 12), U32At(f, at + 16), true, {},
                   true, {}};
    for (std::size_t i = 20; i < 68; ++i) b.reservedZero = b.reservedZero && f[at + i] == '\0';
    const std::string field = f.substr(at + 68, 64);
    // A name without a zero byte would make find return npos, and the whole 64-byte field would be
    // taken as the name.
    b.name = field.substr(0, field.find('\0'));
    b.namePaddedWithZeros = field.find_first_not_of('\0', b.name.size()) == std::string::npos;
    // The total has to agree with the stored size and fit into the rest of the file. Because of
    // the second test, the next position never passes the end, and f.size() - at cannot wrap.
    if (b.total != 132 + b.stored || b.total > f.size() - at) return std::nullopt;
    const std::string stored = f.substr(at + 132, b.stored);
    if (b.mode == 0) {
      b.payload = stored;
    } else {
      std::string out(b.unpacked, '\0');
      // Goes in as the room available and comes back as the bytes really produced.
      uLongf length = b.unpacked;
      // uncompress wants room for at least one byte.
      std::string room = out.empty() ? std::string(1, '\0') : out;
      // A stream that unpacks to more than the header claims does not fit the room and fails here.
      // One that unpacks to less passes, and its payload is then shorter than unpacked, which the
      // caller can compare.
      if (uncompress(reinterpret_cast<Bytef*>(room.data()), &length,
                     reinterpret_cast<const Bytef*>(stored.data()), stored.size()) != Z_OK) {
        return std::nullopt;
      }
      // Cutting to the produced length also takes away the filler byte of an empty block.
      b.payload = room.substr(0, length);
    }
    blocks.push_back(b);
    at += b.total;
  }
  return blocks;
}

// A linear congruential generator, so the same seed gives the same bytes on each run. It takes the
// top byte of the state because the low bits of such a generator modulo 2^32 repeat after very
// short periods, which would make the data compressible.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) {
    seed = seed * 22695477u + 1u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

std::string Text(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Each test starts from a freshly written file of six blocks that covers both modes, empty
// payloads in both, and the longest name. The three payloads are kept as members so the tests can
// compare what they read back.
class PackerFile : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = dir_ / "doc.vklbin";
    // 4 * 16 * 12 makes 768 bytes of noise, and the loop below sets each seventh one to zero.
    thumb_ = Pattern(4 * 16 * 12, 1);
    for (std::size_t i = 0; i < thumb_.size(); i += 7) thumb_[i] = 0;  // some redundancy
    layer_ = Pattern(1000, 2);
    image_ = std::vector<std::uint8_t>(5000, 0x5A);
    CPackerEncode out;
    ASSERT_TRUE(out.Open(path_));
    ASSERT_TRUE(out.WriteBlock(thumb_, "thumb", kPackerModeZlib));
    ASSERT_TRUE(out.WriteBlock(layer_, "layer0img", kPackerModeStored));
    ASSERT_TRUE(out.WriteBlock(image_, "layer1vector0", kPackerModeZlib));
    // An empty payload takes two different forms on disk: stored mode writes nothing after the
    // header, while zlib mode writes a stream that unpacks to nothing.
    ASSERT_TRUE(out.WriteBlock({}, "empty0", kPackerModeStored));
    ASSERT_TRUE(out.WriteBlock({}, "empty1", kPackerModeZlib));
    // With 63 bytes the name leaves room for exactly one zero in its 64-byte field. The block also
    // comes last, which the truncation test relies on when it cuts bytes off the end.
    ASSERT_TRUE(out.WriteBlock(layer_, std::string(63, 'n'), kPackerModeStored));
    // The blocks may still sit in the stream's buffer until this call, and its result covers all
    // the writes before it.
    ASSERT_TRUE(out.Close());
  }
  CTempFolder dir_;
  std::string path_;
  std::vector<std::uint8_t> thumb_, layer_, image_;
};

TEST_F(PackerFile, AnIndependentReaderOfTheLayoutAgrees) {
  const std::string file = ReadBytes(path_);
  const auto blocks = ReadLayout(file);
  ASSERT_TRUE(blocks.has_value()) << "the chain does not follow the layout";
  // The loop below indexes expected by the block number, so a wrong count has to end the test
  // here.
  ASSERT_EQ(blocks->size(), 6u);
  const struct {
    std::string name;
    std::uint32_t mode;
    std::string payload;
  } expected[] = {{"thumb", 1, Text(thumb_)},         {"layer0img", 0, Text(layer_)},
                  {"layer1vector0", 1, Text(image_)}, {"empty0", 0, ""},
                  {"empty1", 1, ""},                  {std::string(63, 'n'), 0, Text(layer_)}};
  for (std::size_t i = 0; i < blocks->size(); ++i) {
    const TLayoutBlock& b = (*blocks)[i];
    SCOPED_TRACE(expected[i].name.substr(0, 16));
    EXPECT_EQ(b.name, expected[i].name);
    EXPECT_EQ(b.mode, expected[i].mode);
    // Compares the header's claim with the known payload, while the next check compares the bytes
    // that came out of the stream. An error in one would not show in the other.
    EXPECT_EQ(b.unpacked, expected[i].payload.size());
    EXPECT_EQ(b.payload, expected[i].payload);
    EXPECT_TRUE(b.reservedZero);
    EXPECT_TRUE(b.namePaddedWithZeros);
    if (b.mode == 0) {
      EXPECT_EQ(b.stored, b.unpacked);
    }
  }
  // The first block starts at 0, so its header and stored bytes together give the offset of the
  // second.
  EXPECT_EQ((*blocks)[1].offset, 132u + (*blocks)[0].stored) << "the second header follows the first payload";
  EXPECT_LT((*blocks)[2].stored, 200u) << "5000 equal bytes were not compressed";
  EXPECT_EQ((*blocks)[3].total, 132u) << "a size-0 stored block is a bare header";
  EXPECT_EQ((*blocks)[3].stored, 0u);
  EXPECT_GT((*blocks)[4].stored, 0u) << "a size-0 zlib block holds the empty stream";
  EXPECT_EQ(file.substr(132, 2), "\x78\x9C") << "an RFC 1950 stream at the default level";
}

TEST_F(PackerFile, BlocksAreFoundByExactName) {
  CPackerDecode in;
  ASSERT_TRUE(in.Open(path_));
  const struct {
    std::string name;
    bool found;
    std::vector<std::uint8_t> payload;
    const char* fault;
  } rows[] = {
      {"thumb", true, thumb_, "the first block"},
      {"layer0img", true, layer_, "a stored block"},
      {"layer1vector0", true, image_, "a zlib block after others"},
      {std::string(63, 'n'), true, layer_, "a name of 63 bytes"},
      {"Thumb", false, {}, "case ignored"},
      {"thumb2", false, {}, "a prefix matched"},
      {"thum", false, {}, "a longer name matched"},
      {"layer9img", false, {}, "a missing name found"},
      {"", false, {}, "the empty name found"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    TPackerHeader header;
    // Starts out non-null, so a failed lookup that leaves the pointer alone is told apart from one
    // that clears it.
    TByteBlock data = AllocateBytes(1, true);
    // The limit of 1 MiB lies above all payloads of the fixture, so a refusal here can come from
    // the name alone.
    EXPECT_EQ(in.ReadBlock(row.name, header, data, 1u << 20), row.found);
    EXPECT_EQ(in.HasBlock(row.name), row.found);
    if (!row.found) {
      EXPECT_EQ(data, nullptr) << "the data pointer is cleared";
      continue;
    }
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(header.unpacked, row.payload.size());
    EXPECT_EQ(std::vector<std::uint8_t>(data.get(), data.get() + header.unpacked), row.payload);
  }
  for (const char* empty : {"empty0", "empty1"}) {
    SCOPED_TRACE(empty);
    TPackerHeader header;
    TByteBlock data;
    // A limit of 0 still admits an empty block. Success comes with a null pointer here, so callers
    // have to go by the returned value and not by the pointer.
    EXPECT_TRUE(in.ReadBlock(empty, header, data, 0));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(header.unpacked, 0u);
  }
}

TEST_F(PackerFile, APayloadLargerThanTheCallerExpectsIsRefused) {
  CPackerDecode in;
  ASSERT_TRUE(in.Open(path_));
  TPackerHeader header;
  TByteBlock data;
  // The limit applies to the unpacked size: the block takes fewer than 200 bytes in the file but
  // unpacks to 5000, one more than allowed. The limit itself is included, as the last read with
  // exactly 1000 shows.
  EXPECT_FALSE(in.ReadBlock("layer1vector0", header, data, 4999));
  EXPECT_FALSE(in.ReadBlock("layer0img", header, data, 999));
  EXPECT_TRUE(in.HasBlock("layer0img")) << "a block refused is still there, unlike a missing one";
  EXPECT_TRUE(in.ReadBlock("layer0img", header, data, 1000));
}

TEST_F(PackerFile, ATruncatedLastBlockLeavesTheEarlierOnes) {
  const std::string file = ReadBytes(path_);
  const std::string cut = dir_ / "cut.vklbin";
  // One byte less leaves 999 of the last payload's 1000 bytes, with its header whole. The name is
  // therefore still found, while the data cannot be read.
  WriteBytes(cut, file.substr(0, file.size() - 1));
  CPackerDecode in;
  ASSERT_TRUE(in.Open(cut));
  TPackerHeader header;
  TByteBlock data;
  EXPECT_FALSE(in.ReadBlock(std::string(63, 'n'), header, data, 1u << 20));
  EXPECT_TRUE(in.HasBlock(std::string(63, 'n'))) << "a block cut short is there, damaged";
  EXPECT_TRUE(in.ReadBlock("thumb", header, data, 1u << 20));
  EXPECT_TRUE(in.ReadBlock("empty1", header, data, 0));
  // Cutting 1100 bytes takes the whole payload and 100 bytes of the header, so 32 of its 132 bytes
  // remain. The block before it must still be readable.
  WriteBytes(cut, file.substr(0, file.size() - 1000 - 100));  // into the last header
  // The same object is opened a second time, and what it reads now has to come from the shorter
  // file.
  ASSERT_TRUE(in.Open(cut));
  EXPECT_FALSE(in.ReadBlock(std::string(63, 'n'), header, data, 1u << 20));
  EXPECT_TRUE(in.ReadBlock("empty1", header, data, 0));
}

TEST(CPackerEncode, ARefusedBlockFailsTheWholeFile) {
  CTempFolder dir;
  const std::vector<std::uint8_t> bytes(10, 1);
  // The name with a zero inside is built with its length, as it would otherwise end after the "a".
  const struct {
    std::string name;
    std::int32_t mode;
    const char* fault;
  } rows[] = {
      {std::string(64, 'n'), kPackerModeStored, "a name of 64 bytes has no room for its NUL"},
      {std::string("a\0b", 3), kPackerModeStored, "a name with a zero byte cannot be found again"},
      {"thumb", 2, "an unknown mode"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CPackerEncode out;
    ASSERT_TRUE(out.Open(dir / "out"));
    EXPECT_TRUE(out.WriteBlock(bytes, "before", kPackerModeStored));
    EXPECT_FALSE(out.WriteBlock(bytes, row.name, row.mode));
    // A refusal does not stop later blocks from being written. It is remembered until Close, so a
    // caller who ignores the single results still learns that the file is incomplete.
    EXPECT_TRUE(out.WriteBlock(bytes, "after", kPackerModeZlib));
    EXPECT_FALSE(out.Close()) << "the save reported success with a block missing";
    // The chain must stay readable with the blocks before and after the refused one, so refusing
    // has to happen before the first byte of its header goes out.
    const auto blocks = ReadLayout(ReadBytes(dir / "out"));
    ASSERT_TRUE(blocks.has_value());
    EXPECT_EQ(blocks->size(), 2u) << "the refused block wrote something";
  }
  CPackerEncode closed;
  EXPECT_FALSE(closed.WriteBlock(bytes, "x", kPackerModeStored));
  EXPECT_FALSE(closed.Close()) << "never opened";
}

TEST(CPackerEncode, CompressionBufferHoldsIncompressibleData) {
  CTempFolder dir;
  const std::vector<std::uint8_t> noise = Pattern(300000, 7);
  CPackerEncode out;
  ASSERT_TRUE(out.Open(dir / "out"));
  {
    // The watch covers this one call. A single request of the bound's size means that the output
    // is never grown on the way and cannot turn out too small.
    testing::CAllocationWatch watch;
    EXPECT_TRUE(out.WriteBlock(noise, "noise", kPackerModeZlib));
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_EQ(watch.Largest(), ZlibCompressBound(noise.size())) << "sized by zlib's worst case";
  }
  EXPECT_TRUE(out.Close());
  const auto blocks = ReadLayout(ReadBytes(dir / "out"));
  ASSERT_TRUE(blocks.has_value());
  // Deflate falls back to storing what it cannot shrink and adds a few bytes of its own, so a
  // buffer of just the input's size would not do.
  EXPECT_GT((*blocks)[0].stored, noise.size()) << "noise grows under deflate";
  EXPECT_EQ((*blocks)[0].payload, Text(noise));
}

TEST(CPackerEncode, FailuresOfMemoryAndDiskReachClose) {
  CTempFolder dir;
  const std::vector<std::uint8_t> bytes = Pattern(8192, 3);
  {
    CPackerEncode out;
    ASSERT_TRUE(out.Open(dir / "nomemory"));
    {
      // Memory is refused during the write alone and is back again when Close runs, so the failure
      // that Close reports must have been remembered from the write.
      testing::CAllocationWatch refuse(true);
      EXPECT_FALSE(out.WriteBlock(bytes, "thumb", kPackerModeZlib));
    }
    EXPECT_FALSE(out.Close());
  }
  {
    CPackerEncode out;
    ASSERT_TRUE(out.Open(dir / "full"));
    // Starts as true, so the expectation below can hold only if Close itself returned false.
    bool closed = true;
    {
      testing::CFileSizeLimit limit(1000);
      // The result is left unchecked because buffering decides how much of the failure shows
      // already here. What counts is the result of Close.
      out.WriteBlock(bytes, "layer0img", kPackerModeStored);
      // Closed while the limit still holds, since the last buffered bytes are flushed at this
      // point.
      closed = out.Close();
    }
    EXPECT_FALSE(closed) << "a full disk reported as a good save";
  }
  CPackerEncode out;
  EXPECT_FALSE(out.Open(dir / "missing/out"));
}

// Hostile and damaged files, each built by hand from the layout.
std::string Header(const std::string& tag, std::uint32_t total, std::uint32_t mode, std::uint32_t stored,
                   std::uint32_t unpacked, const std::string& name) {
  // The numbers are written just as they are given, without being checked against each other, so
  // the tests can build headers that contradict themselves.
  std::string h = tag.substr(0, 4);
  for (const std::uint32_t v : {total, mode, stored, unpacked}) {
    // The lowest byte goes first, so 142 becomes 8E 00 00 00.
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>(v >> (8 * i)));
  }
  h += std::string(48, '\0');
  // The name may have at most 64 bytes; a longer one would make the subtraction wrap around.
  h += name + std::string(64 - name.size(), '\0');
  return h;
}

std::string Deflated(const std::string& bytes) {
  // Sized by the worst case so that compressing cannot fail for lack of room, then cut to the
  // bytes produced.
  std::vector<std::uint8_t> out(ZlibCompressBound(bytes.size()));
  std::size_t produced = 0;
  const auto* source = reinterpret_cast<const std::uint8_t*>(bytes.data());
  EXPECT_TRUE(ZlibCompress({source, bytes.size()}, out, produced));
  return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(produced));
}

TEST(CPackerDecode, HostileHeadersFailWithoutLargeAllocations) {
  CTempFolder dir;
  const std::string ten = "0123456789";
  // An intact block set behind one whose total is too small. Its name is not the one asked for, so
  // finding it would not hide the fault.
  const std::string good = Header("PAC ", 132 + 3, 0, 3, 3, "good") + "abc";
  // Unpacks to exactly 100 bytes, so that claims of 101 and 99 miss by one in each direction.
  const std::string stream = Deflated(std::string(100, 'z'));
  const auto streamSize = static_cast<std::uint32_t>(stream.size());
  // Totals of 142 are the 132 bytes of the header and 10 of payload. The last two files carry the
  // name y, so the search for x has to walk on and runs into the cut itself.
  const struct {
    std::string file;
    const char* fault;
  } rows[] = {
      {Header("PAC ", 142, 1, 10, 0xFFFFFFFFu, "x") + ten, "4 GiB claimed by 10 stored bytes"},
      {Header("PAC ", 142, 0, 10, 0xFFFFFFFFu, "x") + ten, "a stored payload past its block"},
      {Header("PAC ", 142, 1, 0xFFFFFFFFu, 200, "x") + ten, "stored bytes past the block"},
      {Header("PAC ", 131, 0, 0, 0, "x") + good, "a total below the header size"},
      {Header("PAC ", 0xFFFFFFFFu, 0, 0, 0, "x") + ten, "a total past the file (32-bit wrap)"},
      {Header("PAC!", 142, 0, 10, 10, "x") + ten, "a wrong tag"},
      {Header("PAC ", 132 + streamSize, 1, streamSize, 101, "x") + stream, "a stream shorter than claimed"},
      {Header("PAC ", 132 + streamSize, 1, streamSize, 99, "x") + stream, "a stream longer than claimed"},
      {Header("PAC ", 142, 1, 10, 50, "x") + ten, "data that is no zlib stream"},
      {Header("PAC ", 142, 0, 10, 10, "y") + ten.substr(0, 5), "a payload cut short"},
      {Header("PAC ", 132, 0, 0, 0, "y").substr(0, 131), "a header cut short"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    WriteBytes(dir / "bad", row.file);
    CPackerDecode in;
    // Opening succeeds for all of these files, so damage is reported when a block is read and a
    // good open says nothing about the blocks.
    ASSERT_TRUE(in.Open(dir / "bad"));
    // Placed after Open, so that just the memory asked for while reading is measured.
    testing::CAllocationWatch watch;
    TPackerHeader header;
    TByteBlock data;
    // The largest possible limit, so it cannot be what stops the block claiming 4 GiB. The checks
    // of the header against the file have to do that before memory is asked for.
    EXPECT_FALSE(in.ReadBlock("x", header, data, 0xFFFFFFFFu));
    EXPECT_EQ(data, nullptr);
    EXPECT_LE(watch.Largest(), 4096u) << "memory asked for on the word of a header";
  }
}

TEST(CPackerDecode, UnknownModesArePassedOver) {
  CTempFolder dir;
  // Both blocks are named x and have a total of 132 + 3. The first has mode 7, so the search must
  // go on past a matching name to the block it can read, and the mode of 0 checked below proves
  // which one was returned.
  const std::string file =
      Header("PAC ", 135, 7, 3, 3, "x") + "bad" + Header("PAC ", 135, 0, 3, 3, "x") + "abc";
  WriteBytes(dir / "modes", file);
  CPackerDecode in;
  ASSERT_TRUE(in.Open(dir / "modes"));
  TPackerHeader header;
  TByteBlock data;
  ASSERT_TRUE(in.ReadBlock("x", header, data, 3));
  EXPECT_EQ(header.mode, 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), 3), "abc");
  EXPECT_FALSE(in.Open(dir / "missing"));
  WriteBytes(dir / "empty", "");
  EXPECT_FALSE(in.Open(dir / "empty"));
}

// Blocks far into a block file of 8 GiB, read from bytes the caller holds:
// the file is sparse and mapped, so only the pages of the headers are read.
TEST(CPackerDecode, BlocksPastFourGigabytesAreFoundInTheCallersBytes) {
  CTempFolder dir;
  // The largest total the 32-bit field can hold; the stored size is 132 less, so these headers are
  // consistent and must be accepted.
  constexpr std::uint32_t kMostTotal = 0xFFFFFFFFu;
  constexpr std::uint32_t kMostStored = kMostTotal - 132;
  // One factor is widened before the multiplication. The result, 8589934590, would become
  // 4294967294 if it were worked out in 32 bits.
  const std::uint64_t far = 2 * std::uint64_t{kMostTotal};
  const std::string tail = Header("PAC ", 135, 0, 3, 3, "far") + "abc";
  const std::uint64_t size = far + tail.size();
  const int fd = open((dir / "huge.vklbin").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // The file gets its full length first, and the three writes below then fill in the headers. All
  // between them stays a hole that reads as zeros.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  const struct {
    std::uint64_t at;
    std::string bytes;
  } parts[] = {{0, Header("PAC ", kMostTotal, 0, kMostStored, kMostStored, "big0")},
               {kMostTotal, Header("PAC ", kMostTotal, 0, kMostStored, kMostStored, "big1")},
               {far, tail}};
  for (const auto& part : parts) {
    // Writes at a given offset without moving the file position, and the full count is checked
    // since a partly written header would break the chain.
    ASSERT_EQ(pwrite(fd, part.bytes.data(), part.bytes.size(), static_cast<off_t>(part.at)),
              static_cast<ssize_t>(part.bytes.size()));
  }
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A mapping stays valid after its descriptor is closed.
  close(fd);
  ASSERT_NE(mapped, MAP_FAILED);
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(mapped), size);

  CPackerDecode in;
  ASSERT_TRUE(in.OpenBytes(bytes));
  TPackerHeader header;
  TByteBlock data;
  EXPECT_TRUE(in.HasBlock("big1"));
  ASSERT_TRUE(in.ReadBlock("far", header, data, 3)) << "the chain was walked with 32-bit offsets";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), 3), "abc");
  testing::CAllocationWatch watch;
  // The size in the header is compared with the limit before memory is asked for, so the count of
  // allocations stays at 0 for a block of almost 4 GiB.
  EXPECT_FALSE(in.ReadBlock("big1", header, data, 1u << 20)) << "larger than the caller expects";
  EXPECT_EQ(watch.Count(), 0u);
  // A missing name makes the search follow the chain to its end, past both large blocks and the
  // last small one.
  EXPECT_FALSE(in.HasBlock("beyond"));
  EXPECT_FALSE(in.OpenBytes({})) << "no bytes are no block file";
  // Unmapped after the last read, since the reader works on bytes that belong to the caller.
  munmap(mapped, size);
}

TEST(Compression, WholeBufferCalls) {
  const std::string text(1000, 'q');
  const std::string stream = Deflated(text);
  const auto* source = reinterpret_cast<const std::uint8_t*>(stream.data());
  std::vector<std::uint8_t> out(1000);
  // A value that no correct call leaves behind, so it would show if the output were not set.
  std::size_t produced = 7;
  EXPECT_TRUE(ZlibDecompress({source, stream.size()}, out, produced));
  EXPECT_EQ(produced, 1000u);
  EXPECT_EQ(std::string(out.begin(), out.end()), text);
  // One byte less than the text needs. A failed call sets the count to 0, so a caller does not
  // take a partly filled buffer for a result.
  std::vector<std::uint8_t> small(999);
  EXPECT_FALSE(ZlibDecompress({source, stream.size()}, small, produced)) << "a capacity below the real size";
  EXPECT_EQ(produced, 0u);
  // Just the last byte is missing, and it belongs to the checksum that ends a zlib stream. All
  // 1000 bytes could be unpacked before that, yet the call has to fail.
  EXPECT_FALSE(ZlibDecompress({source, stream.size() - 1}, out, produced)) << "a stream without its end";
  std::vector<std::uint8_t> tiny(4);
  const auto* plain = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_FALSE(ZlibCompress({plain, text.size()}, tiny, produced)) << "output that does not fit";
  EXPECT_EQ(produced, 0u);
  EXPECT_FALSE(ZlibCompress({plain, text.size()}, {}, produced));
}

TEST(Compression, Lz4BlockCalls) {
  std::vector<std::uint8_t> plain(5000);
  // The first term repeats after 13 bytes, which lets the data shrink, and the second steps up
  // after each 500, so the pattern changes along the way. The largest value is 12 + 9 = 21 and
  // fits a byte.
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>((i * 7) % 13 + (i / 500));
  std::vector<std::uint8_t> block(Lz4CompressBound(plain.size()));
  ASSERT_GE(block.size(), plain.size());
  std::size_t packed = 0;
  ASSERT_TRUE(Lz4Compress(plain, block, packed));
  ASSERT_GT(packed, 0u);
  ASSERT_LT(packed, plain.size());
  // The buffer has the size of the bound, so the view is cut to the bytes really produced; a raw
  // LZ4 block has no end mark, and its length must be given exactly.
  const std::span<const std::uint8_t> source(block.data(), packed);
  std::vector<std::uint8_t> out(plain.size());
  std::size_t produced = 0;
  ASSERT_TRUE(Lz4Decompress(source, out, produced));
  EXPECT_EQ(produced, plain.size());
  EXPECT_EQ(out, plain);

  std::vector<std::uint8_t> small(plain.size() - 1);
  produced = 7;
  EXPECT_FALSE(Lz4Decompress(source, small, produced)) << "a destination below the real size";
  EXPECT_EQ(produced, 0u);
  EXPECT_FALSE(Lz4Decompress(source.first(packed - 3), out, produced)) << "a block cut short";
  EXPECT_EQ(produced, 0u);
  // In an LZ4 block the first F0 announces 15 literals or more and the second adds 240, which
  // makes 255, while just 62 bytes follow. The decoder has to notice this before it copies.
  std::vector<std::uint8_t> junk(64, 0xF0);
  EXPECT_FALSE(Lz4Decompress(junk, out, produced)) << "bytes that are no block";
  std::vector<std::uint8_t> tiny(4);
  EXPECT_FALSE(Lz4Compress(plain, tiny, produced)) << "output that does not fit";
  EXPECT_EQ(produced, 0u);
  EXPECT_FALSE(Lz4Compress({}, block, produced));
  // A bound of 0 stands for an input that cannot be compressed in one block, so it must be tested
  // for before a buffer is sized by it.
  EXPECT_EQ(Lz4CompressBound(std::size_t{1} << 31), 0u) << "more than one block takes";
}

}  // namespace
}  // namespace tesk
