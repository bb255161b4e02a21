// The own block's encoding and the clipboard seam, over the in-memory clipboard.
#include "platform/CClipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::platform {
namespace {

using TBytes = std::vector<std::uint8_t>;

// A fresh in-memory clipboard for each test, put back afterwards.
class ClipboardTest : public ::testing::Test {
protected:
  // SetClipboard returns the clipboard it replaces. TearDown puts that one back while memory_
  // still exists, so no pointer to a destroyed clipboard stays installed.
  void SetUp() override { previous_ = SetClipboard(&memory_); }
  void TearDown() override { SetClipboard(previous_); }
  CMemoryClipboard memory_;
  CClipboard* previous_ = nullptr;
};

// The header is four magic bytes, then type and size as 32-bit numbers with the lowest byte first.
// Type 100 becomes 100,0,0,0 and size 3 becomes 3,0,0,0, so the block is 12 + 3 = 15 bytes long.
TEST_F(ClipboardTest, BlockIsTwelveByteLittleEndianHeaderThenPayload) {
  TClipboardHeader header;
  header.type = kBlockObjectsCopied;
  header.size = 3;
  const TBytes payload = {7, 8, 9};
  const auto block = EncodeClipboardBlock(header, payload);
  ASSERT_TRUE(block);
  EXPECT_EQ(*block, (TBytes{'T', 'E', 'S', 'K', 100, 0, 0, 0, 3, 0, 0, 0, 7, 8, 9}));
}

// A header left as constructed already carries the magic, so callers set only type and size.
TEST_F(ClipboardTest, FreshHeaderHasMagicTypeZeroSizeZero) {
  const TClipboardHeader header;
  EXPECT_EQ(std::string(header.magic.begin(), header.magic.end()), "TESK");
  EXPECT_EQ(header.type, 0u);
  EXPECT_EQ(header.size, 0u);
}

TEST_F(ClipboardTest, BlocksRoundTripThroughTheClipboard) {
  struct Row {
    const char* what;
    std::uint32_t type;
    TBytes payload;
  };
  // Object references: window, layer -1, 5 objects, n = 2, indices 1 and 4.
  const TBytes objects = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0};
  const std::vector<Row> rows = {
      {"own-image marker, no payload", kBlockOwnImage, {}},
      {"withdrawal, no payload", kBlockWithdrawn, {}},
      {"objects copied, 16 + 4 n bytes", kBlockObjectsCopied, objects},
      {"objects cut", kBlockObjectsCut, objects},
  };
  // The object rows hold two indices, so their payload is 16 + 4 * 2 = 24 bytes. The buffer starts
  // with a stray 0xEE, which a successful read must replace, even when the payload is empty.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TClipboardHeader header;
    header.type = row.type;
    header.size = static_cast<std::uint32_t>(row.payload.size());
    ASSERT_TRUE(PutClipboardBlock(header, row.payload, true));
    TClipboardHeader read;
    TBytes payload = {0xEE};
    ASSERT_EQ(ReadClipboardBlock(read, &payload), TBlockResult::kOk);
    EXPECT_EQ(read.type, row.type);
    EXPECT_EQ(read.size, row.payload.size());
    EXPECT_EQ(payload, row.payload);
    // Only the marker type announces the program's own image; the other types must not, though
    // they are valid blocks.
    EXPECT_EQ(ClipboardHasOwnImage(), row.type == kBlockOwnImage);
  }
}

TEST_F(ClipboardTest, DamagedOrForeignBlocksAreRefusedAndPayloadUntouched) {
  struct Row {
    const char* what;
    TBytes data;
    TBlockResult expected;
  };
  // Eleven bytes is one short of a header. For the size 0xFFFFFFF8, adding the 12 header bytes in
  // 32 bits wraps around to 4, which would seem to fit into 20 bytes. The declared size therefore
  // has to be compared with the 8 bytes left after the header, never added to it.
  const std::vector<Row> rows = {
      {"empty data", {}, TBlockResult::kShort},
      {"eleven bytes", {'T', 'E', 'S', 'K', 0, 0, 0, 0, 0, 0, 0}, TBlockResult::kShort},
      {"wrong first byte", {'t', 'E', 'S', 'K', 0, 0, 0, 0, 0, 0, 0, 0}, TBlockResult::kBadMagic},
      {"wrong last magic byte", {'T', 'E', 'S', 'X', 0, 0, 0, 0, 0, 0, 0, 0}, TBlockResult::kBadMagic},
      {"another program's text under the number", {'T', 'A', 'B', 'L', 'E', '\r', '\n', '0', ',', '1', 0, 0},
       TBlockResult::kBadMagic},
      {"size one beyond the data", {'T', 'E', 'S', 'K', 100, 0, 0, 0, 2, 0, 0, 0, 1}, TBlockResult::kSizeBeyondData},
      {"size near 4 GiB", {'T', 'E', 'S', 'K', 100, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3},
       TBlockResult::kSizeBeyondData},
      {"size 0xFFFFFFF8 with 20 bytes of data",
       {'T', 'E', 'S', 'K', 101, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8},
       TBlockResult::kSizeBeyondData},
      {"own-image marker with a payload", {'T', 'E', 'S', 'K', 0, 0, 0xFF, 0, 1, 0, 0, 0, 9},
       TBlockResult::kSizeForType},
      {"withdrawal with a payload", {'T', 'E', 'S', 'K', 0, 0, 0, 0, 1, 0, 0, 0, 9}, TBlockResult::kSizeForType},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The bytes go straight into the memory clipboard, since encoding a block through the normal
    // path would not produce these damaged forms.
    ASSERT_TRUE(memory_.Put(TClipboardFormat::kOwnBlock, row.data, true));
    TClipboardHeader header;
    TBytes payload = {0xEE};
    EXPECT_EQ(ReadClipboardBlock(header, &payload), row.expected);
    // A caller that passes no payload buffer must get the same verdict, so the checks cannot
    // depend on copying.
    EXPECT_EQ(ReadClipboardBlock(header, nullptr), row.expected);
    EXPECT_FALSE(GetClipboardBlock(header, &payload));
    EXPECT_EQ(payload, TBytes{0xEE});
    EXPECT_FALSE(ClipboardHasOwnImage());
    EXPECT_STRNE(BlockResultText(row.expected), BlockResultText(TBlockResult::kOk));
  }
}

// An object list past 1024 indices is refused however much data follows.
TEST_F(ClipboardTest, ObjectBlocksAreBoundedByTheirLargestList) {
  // The largest payload is the 16 fixed bytes plus 1024 indices of 4 bytes, 4112 in all. Four
  // bytes more is one index too many.
  for (const std::uint32_t size : {kMaxObjectBlockPayload, kMaxObjectBlockPayload + 4}) {
    SCOPED_TRACE(size);
    TClipboardHeader header;
    header.type = kBlockObjectsCopied;
    header.size = size;
    // With no payload given, the encoder fills the declared size with zeros. Both sizes can thus
    // be put, and it is the reading side that refuses the larger one.
    ASSERT_TRUE(PutClipboardBlock(header, {}, true));
    TBytes payload;
    EXPECT_EQ(ReadClipboardBlock(header, &payload),
              size == kMaxObjectBlockPayload ? TBlockResult::kOk : TBlockResult::kSizeForType);
    EXPECT_EQ(payload.size(), size == kMaxObjectBlockPayload ? size : 0u);
  }
}

TEST_F(ClipboardTest, LongerDataThanDeclaredGivesOnlyTheDeclaredPayload) {
  // The block declares one byte but two follow. A clipboard may hand back a buffer longer than
  // what was put, so extra bytes are cut off rather than treated as damage.
  ASSERT_TRUE(memory_.Put(TClipboardFormat::kOwnBlock, TBytes{'T', 'E', 'S', 'K', 101, 0, 0, 0, 1, 0, 0, 0, 5, 6},
                          true));
  TClipboardHeader header;
  TBytes payload;
  ASSERT_TRUE(GetClipboardBlock(header, &payload));
  EXPECT_EQ(payload, TBytes{5});
}

TEST_F(ClipboardTest, NoBlockOnTheClipboardIsAbsent) {
  TClipboardHeader header;
  // Nothing there is reported apart from kShort, which means that a block exists but is too small.
  EXPECT_EQ(ReadClipboardBlock(header, nullptr), TBlockResult::kAbsent);
  EXPECT_FALSE(ClipboardHasOwnImage());
}

TEST_F(ClipboardTest, EncodingRefusesPayloadShorterThanItsSize) {
  TClipboardHeader header;
  // Two bytes cannot fill a declared four, so encoding fails and nothing is put. An empty payload
  // is the exception: it yields 12 + 4 = 16 bytes ending in zeros.
  header.size = 4;
  EXPECT_FALSE(EncodeClipboardBlock(header, TBytes{1, 2}));
  EXPECT_FALSE(PutClipboardBlock(header, TBytes{1, 2}, true));
  EXPECT_FALSE(memory_.Has(TClipboardFormat::kOwnBlock));
  // No payload at all: the declared bytes are zeros.
  const auto block = EncodeClipboardBlock(header, {});
  ASSERT_TRUE(block);
  EXPECT_EQ(block->size(), 16u);
  EXPECT_EQ(block->back(), 0);
}

TEST_F(ClipboardTest, AddingWithoutEmptyingKeepsTheOtherFormats) {
  const TBytes dib = {40, 0, 0, 0};
  ASSERT_TRUE(memory_.Put(TClipboardFormat::kDib, dib, true));
  TClipboardHeader header;
  header.type = kBlockOwnImage;
  // False leaves the clipboard as it is and adds the block beside the bitmap, so the marker can
  // accompany the image it describes.
  ASSERT_TRUE(PutClipboardBlock(header, {}, false));
  EXPECT_EQ(memory_.Get(TClipboardFormat::kDib), dib);
  EXPECT_TRUE(ClipboardHasOwnImage());
  // Text empties first, as a copied colour value replaces the image.
  ASSERT_TRUE(PutClipboardText("12,34"));
  EXPECT_FALSE(memory_.Has(TClipboardFormat::kDib));
  EXPECT_FALSE(ClipboardHasOwnImage());
  EXPECT_EQ(GetClipboardText(), "12,34");
  ASSERT_TRUE(memory_.Clear());
  // After clearing, the result is no text at all, which differs from an empty text.
  EXPECT_FALSE(GetClipboardText());
}

TEST_F(ClipboardTest, InstallingPutsBackThePrevious) {
  CMemoryClipboard other;
  EXPECT_EQ(SetClipboard(&other), &memory_);
  EXPECT_EQ(&Clipboard(), &other);
  // This also takes the local clipboard out of use before it goes out of scope.
  EXPECT_EQ(SetClipboard(&memory_), &other);
}

}  // namespace
}  // namespace tesk::platform
