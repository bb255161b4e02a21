// The tile packer against the reference stream: the same bytes and the same
// counted size for seeded layers of every depth and mode, packed one after
// another through one packer (so its reused room is covered too), large ones
// on several threads, and the unpacked tiles equal to what was packed.
#include "engine/CTilePacker.h"

#include "core/ByteAllocation.h"
#include "engine/TileHelpers.h"
#include "tests/engine/PackReference.h"
#include "tests/image/TileBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// What each present tile holds; a layer draws its tiles from a mix of these.
enum class ETileFill { kUniform, kUniformOdd, kFewDots, kRuns, kNoise };

template <class TTile>
void FillTile(TTile& image, int tx, int ty, ETileFill fill, std::mt19937& rng) {
  const auto bytes = testing::MutableTileBytes(image, tx, ty);
  ASSERT_FALSE(bytes.empty());
  switch (fill) {
    case ETileFill::kUniform: std::memset(bytes.data(), rng() % 2 == 0 ? 0 : 0xFF, bytes.size()); break;
    case ETileFill::kUniformOdd: {  // neither 0 nor all ones; the 32-bit word's four bytes differ
      constexpr std::uint8_t kWord[4] = {0x12, 0x34, 0x56, 0x78};
      const std::uint8_t other = TTile::kIs8 ? 0x5A : 0xFF;
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = TTile::kIs32 ? kWord[i % 4] : other;
      break;
    }
    case ETileFill::kFewDots:
      std::memset(bytes.data(), 0, bytes.size());
      for (int k = 0; k < 5; ++k) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng() | 1);
      break;
    case ETileFill::kRuns:
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i / 29 + rng() % 3);
      break;
    case ETileFill::kNoise:  // does not compress: LZ4's block is larger than the tile
      for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = rng();
        std::memcpy(bytes.data() + i, &word, 4);
      }
      break;
  }
}

// presentPercent of the tiles present, each of a fill drawn from the rng.
template <class TTile>
void FillLayer(TTile& image, int presentPercent, std::mt19937& rng) {
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (static_cast<int>(rng() % 100) >= presentPercent) continue;
      FillTile(image, tx, ty, static_cast<ETileFill>(rng() % 5), rng);
    }
  }
}

// Unpacks into a target of seeded tiles (presentPercent of them): inside the
// rectangle's tiles the source's come back, outside the target's stay.
template <class TTile>
void ExpectUnpacked(const CTilePacker<TTile>& packer, const TTile& source, int x, int y, int w, int h,
                    std::mt19937& rng, int presentPercent) {
  TTile target;
  ASSERT_TRUE(target.Resize(source.GetWidth(), source.GetHeight()));
  FillLayer(target, presentPercent, rng);
  TTile before;
  ASSERT_TRUE(before.Assign(target));
  ASSERT_TRUE(packer.Unpack(target));
  for (int ty = 0; ty < source.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < source.GetTilesAcross(); ++tx) {
      const bool inside = w > 0 && h > 0 && tx * 128 < x + w && (tx + 1) * 128 > x && ty * 128 < y + h &&
                          (ty + 1) * 128 > y;
      const auto got = testing::TileBytes(target, tx, ty);
      const auto expected = testing::TileBytes(inside ? source : before, tx, ty);
      ASSERT_EQ(got.size(), expected.size()) << "presence of tile " << tx << "," << ty;
      ASSERT_TRUE(got.empty() || std::memcmp(got.data(), expected.data(), got.size()) == 0)
          << "bytes of tile " << tx << "," << ty;
    }
  }
}

struct TDiffLayer {
  const char* what;
  int width;
  int height;
  int presentPercent;
};

// Each row is a layer shape that once went wrong or could: tiny and odd
// sizes with edge tiles, sparse layers of mostly absent tiles and dense ones.
constexpr TDiffLayer kDiffLayers[] = {
    {"one pixel", 1, 1, 100},          {"odd, dense", 383, 257, 100}, {"odd, sparse", 1031, 645, 15},
    {"wide strip", 2049, 3, 60},       {"no tiles", 300, 300, 0},     {"dense, large", 1280, 1024, 100},
    {"tall, half present", 129, 1500, 50},
    {"dense, compressed on several threads", 0, 0, 100},  // sized below to 16 MiB of tile bytes
};

template <class TTile>
void ExpectSameAsReference(std::uint32_t seed) {
  std::mt19937 rng(seed);
  for (const int mode : {kPackRaw, kPackZlib, kPackLz4, 7}) {
    CTilePacker<TTile> packer(mode);  // one packer for every case of the mode
    int cases = 0;
    for (const TDiffLayer& layer : kDiffLayers) {
      // 37 tiles across and as many rows as 16 MiB of tiles take, an edge cut.
      constexpr int kRawTile = TTile::kSegmentBytes * 128;
      const bool large = layer.width == 0;
      const int width = large ? 37 * 128 - 5 : layer.width;
      const int height = large ? ((16 << 20) / kRawTile / 37 + 1) * 128 - 70 : layer.height;
      TTile source;
      ASSERT_TRUE(source.Resize(width, height));
      FillLayer(source, layer.presentPercent, rng);
      const NRECT all = TileSquares(source);
      const int rects[][4] = {
          {all.x, all.y, all.width, all.height},
          {0, 0, width, height},
          {-70, -5, 200, 140},
          {static_cast<int>(rng() % 400) - 100, static_cast<int>(rng() % 400) - 100,
           static_cast<int>(rng() % 700), static_cast<int>(rng() % 700)},
          {50, 50, 0, 10},
      };
      for (const auto& r : rects) {
        SCOPED_TRACE(std::string(layer.what) + ", mode " + std::to_string(mode) + ", rect " + std::to_string(r[0]) +
                     "," + std::to_string(r[1]) + " " + std::to_string(r[2]) + "x" + std::to_string(r[3]));
        packer.Pack(source, r[0], r[1], r[2], r[3]);
        const testing::TReferencePack want = testing::ReferencePack(source, r[0], r[1], r[2], r[3], mode);
        ASSERT_EQ(packer.IsPacked(), want.packed);
        EXPECT_EQ(packer.GetSize(), want.size) << "the size the undo budget counts";
        // Unpacked before the bytes are asked for: from the runs of the threads.
        ExpectUnpacked(packer, source, r[0], r[1], r[2], r[3], rng, large ? 5 : 50);
        const auto bytes = packer.GetBytes();
        ASSERT_EQ(bytes.size(), want.bytes.size());
        ASSERT_TRUE(std::memcmp(bytes.data(), want.bytes.data(), bytes.size()) == 0) << "the packed bytes";
        ++cases;
      }
    }
    EXPECT_EQ(cases, 40);
  }
}

// A packer used again and again, its bytes not always asked for in between:
// the runs that threads wrote, and their rooms, are reused or dropped.
TEST(TilePackerDifferential, RunsOfThreadsOutliveTheNextPack) {
  std::mt19937 rng(105);
  CImageTile32 large;
  ASSERT_TRUE(large.Resize(37 * 128, 7 * 128));  // 259 tiles, 16 MiB
  FillLayer(large, 100, rng);
  CImageTile32 small;
  ASSERT_TRUE(small.Resize(300, 200));
  FillLayer(small, 100, rng);
  CTilePacker32 packer(kPackLz4);
  const struct {
    const CImageTile32* image;
    bool askBytes;
  } steps[] = {{&large, false}, {&small, true}, {&large, false}, {&large, true}, {&small, false}, {&large, true}};
  for (const auto& step : steps) {
    const CImageTile32& image = *step.image;
    SCOPED_TRACE(std::string(&image == &large ? "large" : "small") + (step.askBytes ? ", bytes asked" : ""));
    packer.Pack(image, 0, 0, image.GetWidth(), image.GetHeight());
    ExpectUnpacked(packer, image, 0, 0, image.GetWidth(), image.GetHeight(), rng, 5);
    const testing::TReferencePack want =
        testing::ReferencePack(image, 0, 0, image.GetWidth(), image.GetHeight(), kPackLz4);
    EXPECT_EQ(packer.GetSize(), want.size);
    if (!step.askBytes) continue;
    ASSERT_EQ(packer.GetBytes().size(), want.bytes.size());
    EXPECT_TRUE(std::memcmp(packer.GetBytes().data(), want.bytes.data(), want.bytes.size()) == 0);
    ExpectUnpacked(packer, image, 0, 0, image.GetWidth(), image.GetHeight(), rng, 5);
  }
}

// A new packer per pack, as each undo record has, some released before the
// next pack and some kept: the streams of released ones are taken again by
// later packs (on one thread and on several, into blocks larger and smaller
// than they need), and their old bytes never show through.
TEST(TilePackerDifferential, LaterPackersReuseReleasedStreams) {
  std::mt19937 rng(106);
  CImageTile32 large;
  ASSERT_TRUE(large.Resize(37 * 128, 7 * 128));  // 259 tiles, 16 MiB: several threads
  FillLayer(large, 100, rng);
  CImageTile32 medium;
  ASSERT_TRUE(medium.Resize(12 * 128 - 3, 5 * 128));  // 60 tiles, one thread, a stream past 1 MiB
  FillLayer(medium, 100, rng);
  CImageTile8 eight;
  ASSERT_TRUE(eight.Resize(20 * 128, 9 * 128));
  FillLayer(eight, 100, rng);
  const struct {
    const CImageTile32* image;  // null: the 8-bit layer
    bool keep;
  } steps[] = {{&large, false}, {&large, false}, {&medium, false}, {&large, true},  {nullptr, false},
               {&medium, true}, {&large, false}, {nullptr, false}, {&medium, false}, {&large, false}};
  std::vector<std::pair<std::unique_ptr<CTilePacker32>, const CImageTile32*>> kept;
  int packed = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE("step " + std::to_string(packed));
    if (step.image == nullptr) {
      CTilePacker8 packer(kPackLz4);
      packer.Pack(eight, 0, 0, eight.GetWidth(), eight.GetHeight());
      const testing::TReferencePack want =
          testing::ReferencePack(eight, 0, 0, eight.GetWidth(), eight.GetHeight(), kPackLz4);
      EXPECT_EQ(packer.GetSize(), want.size);
      ExpectUnpacked(packer, eight, 0, 0, eight.GetWidth(), eight.GetHeight(), rng, 5);
      ASSERT_EQ(packer.GetBytes().size(), want.bytes.size());
      EXPECT_TRUE(std::memcmp(packer.GetBytes().data(), want.bytes.data(), want.bytes.size()) == 0);
      ++packed;
      continue;
    }
    const CImageTile32& image = *step.image;
    auto packer = std::make_unique<CTilePacker32>(kPackLz4);
    packer->Pack(image, 0, 0, image.GetWidth(), image.GetHeight());
    const testing::TReferencePack want =
        testing::ReferencePack(image, 0, 0, image.GetWidth(), image.GetHeight(), kPackLz4);
    ASSERT_TRUE(packer->IsPacked());
    EXPECT_EQ(packer->GetSize(), want.size) << "the size the undo budget counts";
    ExpectUnpacked(*packer, image, 0, 0, image.GetWidth(), image.GetHeight(), rng, 5);
    ASSERT_EQ(packer->GetBytes().size(), want.bytes.size());
    EXPECT_TRUE(std::memcmp(packer->GetBytes().data(), want.bytes.data(), want.bytes.size()) == 0);
    if (step.keep) kept.emplace_back(std::move(packer), &image);
    ++packed;
  }
  EXPECT_EQ(packed, 10);
  ASSERT_EQ(kept.size(), 2u);
  for (const auto& [packer, source] : kept) {  // the kept streams were not handed to later packs
    ASSERT_TRUE(packer->IsPacked());
    const CImageTile32& image = *source;
    const testing::TReferencePack want =
        testing::ReferencePack(image, 0, 0, image.GetWidth(), image.GetHeight(), kPackLz4);
    ASSERT_EQ(packer->GetBytes().size(), want.bytes.size());
    EXPECT_TRUE(std::memcmp(packer->GetBytes().data(), want.bytes.data(), want.bytes.size()) == 0);
  }

  // A released stream waiting for a pack is still asked of the allocator:
  // refused, nothing is packed; once memory comes the pack is whole.
  {
    CTilePacker32 released(kPackLz4);
    released.Pack(large, 0, 0, large.GetWidth(), large.GetHeight());
    ASSERT_TRUE(released.IsPacked());
  }
  CTilePacker32 packer(kPackLz4);
  const TByteAllocationHook previous = SetByteAllocationHook([](std::size_t) { return false; });
  packer.Pack(large, 0, 0, large.GetWidth(), large.GetHeight());
  SetByteAllocationHook(previous);
  EXPECT_FALSE(packer.IsPacked());
  EXPECT_EQ(packer.GetSize(), 0u);
  packer.Pack(large, 0, 0, large.GetWidth(), large.GetHeight());
  const testing::TReferencePack want =
      testing::ReferencePack(large, 0, 0, large.GetWidth(), large.GetHeight(), kPackLz4);
  ASSERT_TRUE(packer.IsPacked());
  ASSERT_EQ(packer.GetBytes().size(), want.bytes.size());
  EXPECT_TRUE(std::memcmp(packer.GetBytes().data(), want.bytes.data(), want.bytes.size()) == 0);
}

TEST(TilePackerDifferential, OneBitLayersPackAsTheReference) { ExpectSameAsReference<CImageTile1>(101); }
TEST(TilePackerDifferential, EightBitLayersPackAsTheReference) { ExpectSameAsReference<CImageTile8>(102); }
TEST(TilePackerDifferential, ThirtyTwoBitLayersPackAsTheReference) { ExpectSameAsReference<CImageTile32>(103); }

// Memory refused while packing leaves nothing packed, counted or unpacked,
// also in place of an earlier stream; the packer packs again once it comes.
TEST(TilePackerDifferential, RefusedMemoryLeavesNothingPacked) {
  CImageTile8 source;
  ASSERT_TRUE(source.Resize(400, 300));
  std::mt19937 rng(104);
  FillLayer(source, 100, rng);
  CTilePacker8 packer(kPackLz4);
  packer.Pack(source, 0, 0, 400, 300);
  ASSERT_TRUE(packer.IsPacked());
  CImageTile8 larger;
  ASSERT_TRUE(larger.Resize(4000, 300));
  FillLayer(larger, 100, rng);
  const TByteAllocationHook previous = SetByteAllocationHook([](std::size_t) { return false; });
  packer.Pack(larger, 0, 0, 4000, 300);
  SetByteAllocationHook(previous);
  EXPECT_FALSE(packer.IsPacked());
  EXPECT_EQ(packer.GetSize(), 0u);
  EXPECT_TRUE(packer.GetBytes().empty());
  CImageTile8 target;
  ASSERT_TRUE(target.Resize(4000, 300));
  EXPECT_TRUE(packer.Unpack(target));
  EXPECT_EQ(target.CountTiles(), 0) << "nothing to unpack";

  packer.Pack(larger, 0, 0, 4000, 300);
  const testing::TReferencePack want = testing::ReferencePack(larger, 0, 0, 4000, 300, kPackLz4);
  ASSERT_TRUE(packer.IsPacked());
  ASSERT_EQ(packer.GetBytes().size(), want.bytes.size());
  EXPECT_TRUE(std::memcmp(packer.GetBytes().data(), want.bytes.data(), want.bytes.size()) == 0);
}

}  // namespace
}  // namespace tesk
