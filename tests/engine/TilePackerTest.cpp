// Tests of CTilePacker: the stream layout, its packed size, the round trip
// at every depth and mode, and unpacking of damaged streams.
#include "engine/CTilePacker.h"
#include "tests/image/TileBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Builds the word from single bytes, low byte first, so the offset needs no alignment. An offset
// too near the end fails the test without stopping it, and the early return keeps the read inside
// the span.
std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  EXPECT_LE(at + 4, bytes.size());
  if (at + 4 > bytes.size()) return 0xDEADBEEF;
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The stream is owned heap memory; tests damage it in place to reach the
// checks of the reading side.
std::uint8_t* Writable(const CTilePacker8& packer) { return const_cast<std::uint8_t*>(packer.GetBytes().data()); }

using testing::MutableTileBytes;
using testing::TileBytes;

// Sizes are compared first, so memcmp stays inside both spans. Two empty spans match without
// passing memcmp their pointers, which may be null.
bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// Each tile absent (a quarter), uniform (a quarter: one value, or 0
// allocated) or noisy (varied runs that still compress, or pure noise).
template <class TTile>
void FillRandom(TTile& image, std::mt19937& rng) {
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      const unsigned kind = rng() % 4;
      // Skipped before MutableTileBytes is called, so the tile is never allocated.
      if (kind == 0) continue;
      const auto bytes = MutableTileBytes(image, tx, ty);
      ASSERT_FALSE(bytes.empty());
      if (kind == 1) {
        // One uniform tile in three is all 0 yet allocated, which the packer has to keep apart
        // from an absent tile.
        const auto value = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : 0xFF);
        std::memset(bytes.data(), value, bytes.size());
      } else if (kind == 2) {
        // The base rises by one every 37 bytes and the random part adds 0 to 3: bytes 0 to 36 hold
        // 0 to 3, bytes 37 to 73 hold 1 to 4.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i / 37 + (rng() % 4));
      } else {
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
      }
    }
  }
}

// --- Stream layout ---

class TilePackerLayout : public ::testing::Test {
protected:
  // Gives a grid of 4 x 4 tiles with none allocated yet, which the tests of absent entries rely
  // on.
  void SetUp() override { ASSERT_TRUE(image_.Resize(512, 512)); }
  CImageTile8 image_;
};

TEST_F(TilePackerLayout, EmptyRectangleIsOneZeroWord) {
  CTilePacker8 packer(kPackLz4);
  EXPECT_FALSE(packer.IsPacked());
  EXPECT_EQ(packer.GetSize(), 0u) << "nothing held before packing";
  image_.SetPixel(3, 3, 9);
  // Width 0 covers no tile whatever the height, so tile (0, 0) is not listed although it holds ink
  // and the rectangle starts in it.
  packer.Pack(image_, 10, 10, 0, 40);
  ASSERT_TRUE(packer.IsPacked());
  ASSERT_EQ(packer.GetBytes().size(), 4u);
  EXPECT_EQ(WordAt(packer.GetBytes(), 0), 0u);
  EXPECT_EQ(packer.GetSize(), 1024u) << "4 bytes take one 1,024-byte step";
  CImageTile8 target;
  ASSERT_TRUE(target.Resize(512, 512));
  target.SetPixel(1, 1, 5);
  EXPECT_TRUE(packer.Unpack(target));
  EXPECT_EQ(target.GetPixel(1, 1), 5) << "an empty stream changes nothing";
  EXPECT_EQ(target.CountTiles(), 1);
}

TEST_F(TilePackerLayout, RectanglesWidenToWholeTiles) {
  CTilePacker8 packer(kPackRaw);
  // Pixel 130 lies in column 130 / 128 = 1 and pixel 5 in row 0, so a single pixel takes in that
  // whole tile.
  packer.Pack(image_, 130, 5, 1, 1);
  auto bytes = packer.GetBytes();
  ASSERT_EQ(bytes.size(), 16u) << "count + one absent entry";
  EXPECT_EQ(WordAt(bytes, 0), 1u);
  EXPECT_EQ(WordAt(bytes, 4), 1u) << "tile column 1";
  EXPECT_EQ(WordAt(bytes, 8), 0u) << "tile row 0";
  EXPECT_EQ(WordAt(bytes, 12), 128u) << "absent";

  packer.Pack(image_, 100, 100, 200, 40);  // (100,100)-(300,140)
  // Packing again replaces the stream, so the span has to be fetched anew. The last pixel, (299,
  // 139), lies in tile (2, 1): 3 columns by 2 rows.
  bytes = packer.GetBytes();
  ASSERT_EQ(WordAt(bytes, 0), 6u);
  // An absent entry is three words, column, row and marker, so entry i starts at byte 4 + 12 * i.
  ASSERT_EQ(bytes.size(), 4u + 6 * 12);
  const std::uint32_t expected[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i) + ": rows top to bottom, each left to right");
    EXPECT_EQ(WordAt(bytes, 4 + 12 * i), expected[i][0]);
    EXPECT_EQ(WordAt(bytes, 8 + 12 * i), expected[i][1]);
  }
}

TEST_F(TilePackerLayout, UniformTilesCarryTheirValue) {
  ASSERT_NE(image_.GetOrCreateTile(0, 0), nullptr);  // allocated, all 0
  CTilePacker8 packer(kPackLz4);
  // The rectangle ends exactly on the tile's edge and must not pull in column 1 or row 1.
  packer.Pack(image_, 0, 0, 128, 128);
  const auto bytes = packer.GetBytes();
  ASSERT_EQ(bytes.size(), 20u) << "count + 16-byte uniform entry";
  EXPECT_EQ(WordAt(bytes, 12), 255u);
  EXPECT_EQ(bytes[16], 0) << "the value";
  EXPECT_EQ(bytes[17] | bytes[18] | bytes[19], 0) << "3 pad bytes";
  CImageTile8 target;
  ASSERT_TRUE(target.Resize(512, 512));
  EXPECT_TRUE(packer.Unpack(target));
  ASSERT_NE(target.GetTile(0, 0), nullptr) << "an allocated zero tile comes back allocated";
  EXPECT_TRUE(target.GetTile(0, 0)->IsAll(0));

  CImageTile32 white;
  // 200 pixels need two tiles each way. Tile (1, 1) spans 128 to 255, so filling it also sets
  // pixels past the image's edge.
  ASSERT_TRUE(white.Resize(200, 200));
  auto* tile = white.GetOrCreateTile(1, 1);
  ASSERT_NE(tile, nullptr);
  tile->Fill(0xFFFFFFFFu);
  CTilePacker32 packer32(kPackZlib);
  packer32.Pack(white, 128, 128, 1, 1);
  const auto words = packer32.GetBytes();
  ASSERT_EQ(words.size(), 20u) << "4 value bytes need no pad";
  EXPECT_EQ(WordAt(words, 12), 255u);
  EXPECT_EQ(WordAt(words, 16), 0xFFFFFFFFu);
}

TEST_F(TilePackerLayout, RawModeStoresTheRows) {
  auto* tile = image_.GetOrCreateTile(1, 1);
  ASSERT_NE(tile, nullptr);
  for (int y = 0; y < 128; ++y) {
    // The sum wraps at 256: (127, 127) gives 508, stored as 252. No two rows are alike, so a
    // shifted or swapped row would show.
    for (int x = 0; x < 128; ++x) tile->SetPixel(x, y, static_cast<std::uint8_t>(x + 3 * y));
  }
  CTilePacker8 packer(kPackRaw);
  packer.Pack(image_, 200, 200, 10, 10);
  const auto bytes = packer.GetBytes();
  // The count, then column, row and marker, then the size word, then 128 x 128 bytes: 16,404 in
  // all.
  ASSERT_EQ(bytes.size(), 4u + 12 + 4 + 16384);
  EXPECT_EQ(WordAt(bytes, 12), 0u);
  EXPECT_EQ(WordAt(bytes, 16), 16384u);
  EXPECT_TRUE(SameBytes(bytes.subspan(20), tile->Pixels()));
  EXPECT_EQ(packer.GetSize(), 17408u) << "16,404 bytes in 1,024-byte steps";
}

TEST_F(TilePackerLayout, PackedSizeStepsAboveTheBytes) {
  // 4 + 85 absent entries = 1,024 bytes exactly: a 2,048-byte buffer.
  CImageTile8 wide;
  ASSERT_TRUE(wide.Resize(85 * 128, 128));
  CTilePacker8 packer(kPackLz4);
  packer.Pack(wide, 0, 0, 85 * 128, 128);
  ASSERT_EQ(packer.GetBytes().size(), 1024u);
  // The size is bytes / 1,024 + 1 steps, so an exact multiple still takes one step more.
  EXPECT_EQ(packer.GetSize(), 2048u);
}

TEST_F(TilePackerLayout, CompressedModesMarkTheirEntries) {
  auto* tile = image_.GetOrCreateTile(0, 0);
  ASSERT_NE(tile, nullptr);
  // The diagonal keeps the tile from being uniform, which would be stored as a bare value, and
  // leaves it mostly zero so that it compresses well.
  for (int y = 0; y < 128; ++y) tile->SetPixel(y, y, 200);
  for (const int mode : {kPackZlib, kPackLz4}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    CTilePacker8 packer(mode);
    packer.Pack(image_, 0, 0, 1, 1);
    const auto bytes = packer.GetBytes();
    // The mode number itself is written as the marker, so renumbering the constants would change
    // the stream.
    EXPECT_EQ(WordAt(bytes, 12), static_cast<std::uint32_t>(mode));
    const std::uint32_t size = WordAt(bytes, 16);
    EXPECT_GT(size, 0u);
    EXPECT_LT(size, 16384u);
    // The size word holds the length without padding, while the data is padded to a multiple of 4.
    // A size of 101 takes 104 bytes and gives a stream of 124.
    EXPECT_EQ(bytes.size(), 20 + (size + 3) / 4 * 4);
  }
}

// A mode without a compressor stores the tile raw, as a failed compression
// does: never a size of 0, which would come back as a blank tile.
TEST_F(TilePackerLayout, TileThatDoesNotCompressIsStoredRaw) {
  auto* tile = image_.GetOrCreateTile(0, 0);
  ASSERT_NE(tile, nullptr);
  // One set pixel is enough to make the tile non-uniform; otherwise it would be stored as a value
  // and compression would not be tried.
  tile->SetPixel(5, 7, 1);
  CTilePacker8 packer(7);
  packer.Pack(image_, 0, 0, 1, 1);
  const auto bytes = packer.GetBytes();
  EXPECT_EQ(WordAt(bytes, 12), 0u);
  EXPECT_EQ(WordAt(bytes, 16), 16384u);
  CImageTile8 target;
  ASSERT_TRUE(target.Resize(512, 512));
  EXPECT_TRUE(packer.Unpack(target));
  EXPECT_EQ(target.GetPixel(5, 7), 1);
}

// --- Round trip ---

template <class TTile>
void RoundTripCases(std::uint32_t seed) {
  std::mt19937 rng(seed);
  // 6 x 4 tiles with partly used edges, one exact tile, and 3 x 2 tiles whose second row holds a
  // single pixel line.
  const int sizes[][2] = {{700, 500}, {128, 128}, {300, 129}};
  int cases = 0;
  for (const auto& size : sizes) {
    TTile source;
    ASSERT_TRUE(source.Resize(size[0], size[1]));
    FillRandom(source, rng);
    for (const int mode : {kPackRaw, kPackZlib, kPackLz4}) {
      for (int r = 0; r < 4; ++r) {
        // The corner runs from -50 to 49 past the far edge, so some rectangles start outside the
        // image or miss it altogether.
        const int x = static_cast<int>(rng() % static_cast<unsigned>(size[0] + 100)) - 50;
        const int y = static_cast<int>(rng() % static_cast<unsigned>(size[1] + 100)) - 50;
        // Width and height can be 0, which must leave the target as it was.
        const int w = static_cast<int>(rng() % static_cast<unsigned>(size[0]));
        const int h = static_cast<int>(rng() % static_cast<unsigned>(size[1]));
        SCOPED_TRACE("size " + std::to_string(size[0]) + "x" + std::to_string(size[1]) + " mode " +
                     std::to_string(mode) + " rect " + std::to_string(x) + "," + std::to_string(y) + " " +
                     std::to_string(w) + "x" + std::to_string(h));
        TTile target;
        ASSERT_TRUE(target.Resize(size[0], size[1]));
        // The target starts with tiles of its own, so a tile wrongly kept inside the rectangle or
        // touched outside it shows up against the copy in before.
        FillRandom(target, rng);
        TTile before;
        ASSERT_TRUE(before.Assign(target));
        CTilePacker<TTile> packer(mode);
        packer.Pack(source, x, y, w, h);
        ASSERT_TRUE(packer.IsPacked());
        ASSERT_TRUE(packer.Unpack(target));
        ASSERT_TRUE(packer.Unpack(target)) << "the stream is not consumed";
        for (int ty = 0; ty < source.GetTilesDown(); ++ty) {
          for (int tx = 0; tx < source.GetTilesAcross(); ++tx) {
            // A tile is inside when it shares at least one pixel with the rectangle. With x = 100
            // and w = 28 the right edge is 128, and column 1 stays out because 128 < 128 fails.
            // The tests of w and h are needed: x = 100 with w = 0 would otherwise still count
            // column 0.
            const bool inside = w > 0 && h > 0 && tx * 128 < x + w && (tx + 1) * 128 > x && ty * 128 < y + h &&
                                (ty + 1) * 128 > y;
            const TTile& want = inside ? source : before;
            EXPECT_EQ(target.GetTile(tx, ty) != nullptr, want.GetTile(tx, ty) != nullptr)
                << "presence of tile " << tx << "," << ty << (inside ? " inside" : " outside");
            EXPECT_TRUE(SameBytes(TileBytes(target, tx, ty), TileBytes(want, tx, ty)))
                << "bytes of tile " << tx << "," << ty << (inside ? " inside" : " outside");
          }
        }
        ++cases;
      }
    }
  }
  // 3 sizes, 3 modes and 4 rectangles each, so that a loop that runs empty cannot pass.
  EXPECT_EQ(cases, 36);
}

TEST(TilePackerRoundTrip, OneBit) { RoundTripCases<CImageTile1>(11); }
TEST(TilePackerRoundTrip, EightBit) { RoundTripCases<CImageTile8>(12); }
TEST(TilePackerRoundTrip, ThirtyTwoBit) { RoundTripCases<CImageTile32>(13); }

TEST(TilePackerRoundTrip, FilledLargeLayerComesBackIdentical) {
  CImageTile8 source;
  ASSERT_TRUE(source.Resize(3000, 2000));
  for (int ty = 0; ty < source.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < source.GetTilesAcross(); ++tx) {
      const auto bytes = MutableTileBytes(source, tx, ty);
      ASSERT_FALSE(bytes.empty());
      // The pattern repeats every 256 bytes, so it compresses, while tx and ty alter it so that no
      // two tiles are alike and a misplaced tile would show.
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 31 + tx * 7) ^ ty);
    }
  }
  CTilePacker8 packer(kPackLz4);
  packer.Pack(source, 0, 0, 3000, 2000);
  // 3000 x 2000 takes 24 x 16 tiles, 6,291,456 bytes of plain pixels.
  EXPECT_LT(packer.GetSize(), 24u * 16u * 16384u) << "compressed, not raw";
  CImageTile8 target;
  ASSERT_TRUE(target.Resize(3000, 2000));
  ASSERT_TRUE(packer.Unpack(target));
  ASSERT_EQ(target.CountTiles(), source.CountTiles());
  for (int ty = 0; ty < source.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < source.GetTilesAcross(); ++tx) {
      ASSERT_TRUE(SameBytes(TileBytes(target, tx, ty), TileBytes(source, tx, ty))) << tx << "," << ty;
    }
  }
}

// An absent entry tells the reader to delete the tile, unlike a tile the stream does not list at
// all. All four entries here are absent.
TEST(TilePackerRoundTrip, TileAbsentWhenPackedIsDeleted) {
  CImageTile32 source;
  ASSERT_TRUE(source.Resize(256, 256));
  CTilePacker32 packer(kPackLz4);
  packer.Pack(source, 0, 0, 256, 256);
  CImageTile32 target;
  ASSERT_TRUE(target.Resize(256, 256));
  target.SetPixel(200, 200, 0xFF123456u);
  ASSERT_EQ(target.CountTiles(), 1);
  EXPECT_TRUE(packer.Unpack(target));
  EXPECT_EQ(target.CountTiles(), 0);
}

// --- Damaged streams ---

class TilePackerDamage : public ::testing::Test {
protected:
  // Three noisy tiles in a row, each a compressed entry.
  void SetUp() override {
    ASSERT_TRUE(source_.Resize(384, 128));
    std::mt19937 rng(5);
    for (int tx = 0; tx < 3; ++tx) {
      const auto bytes = MutableTileBytes(source_, tx, 0);
      ASSERT_FALSE(bytes.empty());
      // The value steps every 50 bytes and the random low bit keeps the data from being trivial;
      // byte 0 of a tile is 0 or 1.
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i / 50 + rng() % 2);
    }
    ASSERT_TRUE(target_.Resize(384, 128));
    // 77 cannot be the source's first byte, so this pixel tells whether unpacking wrote the tile.
    for (int tx = 0; tx < 3; ++tx) target_.SetPixel(tx * 128, 0, 77);
  }
  // Byte offset of entry i's size word.
  std::size_t SizeWordOf(const CTilePacker8& packer, int entry) const {
    const auto bytes = packer.GetBytes();
    std::size_t at = 4;
    // Skips the four words of an entry and its padded data. If entry 0 has size 101, entry 1
    // starts at 4 + 16 + 104 = 124 and its size word is at 136. This holds only for entries that
    // carry a size word, so not for absent or uniform ones.
    for (int i = 0; i < entry; ++i) at += 16 + (WordAt(bytes, at + 12) + 3) / 4 * 4;
    return at + 12;
  }
  void SetWord(const CTilePacker8& packer, std::size_t at, std::uint32_t value) {
    std::uint8_t* p = Writable(packer) + at;
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(value >> (8 * k));
  }
  // Entry 0 written, entry 1 and 2 untouched.
  void ExpectStoppedAtSecond() {
    EXPECT_TRUE(SameBytes(TileBytes(target_, 0, 0), TileBytes(source_, 0, 0))) << "written before stays";
    EXPECT_EQ(target_.GetPixel(128, 0), 77) << "the bad tile is left as it was";
    EXPECT_EQ(target_.GetPixel(256, 0), 77) << "unpacking stopped";
  }
  CImageTile8 source_;
  CImageTile8 target_;
};

TEST_F(TilePackerDamage, SizeWordBeyondTheTileStops) {
  for (const int mode : {kPackRaw, kPackLz4, kPackZlib}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // Puts 77 back into tile 0, which the previous mode overwrote; the fixed seed gives the same
    // source again.
    SetUp();
    CTilePacker8 packer(mode);
    packer.Pack(source_, 0, 0, 384, 128);
    // In raw mode 16,384 + 16 + 16,384 = 32,784 bytes still follow this word, more than the 32,769
    // claimed. The end of the stream therefore cannot catch it; the limit set by the tile has to.
    SetWord(packer, SizeWordOf(packer, 1), 2 * 16384 + 1);
    EXPECT_FALSE(packer.Unpack(target_));
    ExpectStoppedAtSecond();
  }
}

TEST_F(TilePackerDamage, SizeWordBeyondTheStreamStops) {
  CTilePacker8 packer(kPackLz4);
  // Only two tiles are packed, so the data of entry 1 runs to the end of the stream.
  packer.Pack(source_, 0, 0, 256, 128);
  target_.SetPixel(256, 0, 77);
  const std::size_t at = SizeWordOf(packer, 1);
  const auto left = static_cast<std::uint32_t>(packer.GetBytes().size() - at - 4);
  // One more than the bytes left after the size word, the smallest size that overruns.
  SetWord(packer, at, left + 1);
  EXPECT_FALSE(packer.Unpack(target_));
  ExpectStoppedAtSecond();
}

TEST_F(TilePackerDamage, DataThatDoesNotDecodeStops) {
  for (const int mode : {kPackLz4, kPackZlib}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    SetUp();
    CTilePacker8 packer(mode);
    packer.Pack(source_, 0, 0, 384, 128);
    const std::size_t at = SizeWordOf(packer, 1);
    // The size word stays valid, so it is the decoder that has to refuse. A zlib header needs 8 in
    // its low four bits, and 0xF7 has 7 there.
    std::memset(Writable(packer) + at + 4, 0xF7, 8);
    EXPECT_FALSE(packer.Unpack(target_));
    ExpectStoppedAtSecond();
  }
}

TEST_F(TilePackerDamage, UnknownMarkerAndForeignGridStop) {
  CTilePacker8 packer(kPackLz4);
  packer.Pack(source_, 0, 0, 384, 128);
  // The marker is the word just before the size word.
  SetWord(packer, SizeWordOf(packer, 1) - 4, 9);
  EXPECT_FALSE(packer.Unpack(target_));
  ExpectStoppedAtSecond();

  SetUp();
  CTilePacker8 fresh(kPackLz4);
  fresh.Pack(source_, 0, 0, 384, 128);
  CImageTile8 narrow;
  ASSERT_TRUE(narrow.Resize(200, 128));
  EXPECT_FALSE(fresh.Unpack(narrow)) << "tile 2 lies outside a 2-tile grid";
  // Entries carry whole tiles, so the columns past pixel 200 are written too.
  EXPECT_TRUE(SameBytes(TileBytes(narrow, 1, 0), TileBytes(source_, 1, 0)));
}

}  // namespace
}  // namespace tesk
