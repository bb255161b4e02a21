// The zlib calls: the vector Adler-32 against zlib's own, and inflation,
// whose check the vector sum makes, accepting and refusing streams exactly
// as zlib's uncompress does.
#include "core/Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// Lengths around the vector step (16) and the run between remainders (5552),
// at every start offset within a step, from several starting sums, over
// seeded, all-0xFF (the largest sums) and all-zero bytes. A wrong weight, a
// step start sum left out or a remainder taken too late changes the value.
TEST(Compression, Adler32MatchesZlib) {
  std::mt19937 rng(65521);
  std::vector<std::uint8_t> seeded(120000);
  for (auto& b : seeded) b = static_cast<std::uint8_t>(rng());
  const std::vector<std::uint8_t> full(seeded.size(), 0xFF);
  const std::vector<std::uint8_t> zero(seeded.size(), 0);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 70; ++n) lengths.push_back(n);
  for (const std::size_t n : {5535u, 5551u, 5552u, 5553u, 5568u, 11103u, 11104u, 11120u, 65536u, 100001u}) {
    lengths.push_back(n);
  }
  const std::uint32_t starts[] = {1u, 0u, 0xFFF0FFF0u, 0x12345678u % 65521u | (0x9ABCu % 65521u) << 16};
  int compared = 0;
  for (const std::vector<std::uint8_t>* bytes : {&std::as_const(seeded), &full, &zero}) {
    for (const std::size_t n : lengths) {
      for (std::size_t offset = 0; offset < 16; offset += n > 100 ? 5 : 1) {
        for (const std::uint32_t start : starts) {
          SCOPED_TRACE(::testing::Message() << "length " << n << " offset " << offset << " start " << start);
          const std::uint8_t* p = bytes->data() + offset;
          const auto expected = static_cast<std::uint32_t>(adler32(start, p, static_cast<uInt>(n)));
          ASSERT_EQ(Adler32(start, {p, n}), expected);
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

struct TStream {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> data;  // what the whole stream holds
};

// Streams made by zlib, whole and damaged: every check byte changed, data
// bytes changed at seeded places, cut by 1 .. 5 bytes, and with bytes after
// the end.
std::vector<TStream> MadeStreams() {
  std::mt19937 rng(1950);
  std::vector<TStream> streams;
  for (const std::size_t raw : {0u, 1u, 100u, 5553u, 65536u}) {
    std::vector<std::uint8_t> data(raw);
    for (std::size_t i = 0; i < raw;) {  // runs, so that the stream is short
      const auto v = static_cast<std::uint8_t>(rng());
      for (std::size_t k = rng() % 12; k > 0 && i < raw; --k) data[i++] = v;
    }
    uLongf length = compressBound(static_cast<uLong>(raw));
    std::vector<std::uint8_t> packed(length);
    EXPECT_EQ(compress(packed.data(), &length, data.data(), static_cast<uLong>(raw)), Z_OK);
    packed.resize(length);
    const std::string size = std::to_string(raw) + " bytes";
    streams.push_back({size + " whole", packed, data});
    for (std::size_t k = 1; k <= 4; ++k) {
      std::vector<std::uint8_t> bad = packed;
      bad[bad.size() - k] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
      streams.push_back({size + " check byte " + std::to_string(k) + " from the end changed", bad, data});
    }
    for (int k = 0; k < 6 && packed.size() > 6; ++k) {
      std::vector<std::uint8_t> bad = packed;
      const std::size_t at = 2 + rng() % (packed.size() - 6);
      bad[at] ^= static_cast<std::uint8_t>(1 + rng() % 255);
      streams.push_back({size + " data byte " + std::to_string(at) + " changed", bad, data});
    }
    for (std::size_t cut = 1; cut <= 5; ++cut) {
      std::vector<std::uint8_t> bad(packed.begin(), packed.end() - static_cast<std::ptrdiff_t>(cut));
      streams.push_back({size + " cut by " + std::to_string(cut), bad, data});
    }
    std::vector<std::uint8_t> longer = packed;
    longer.insert(longer.end(), {0x55, 0xAA, 0x00});
    streams.push_back({size + " with bytes after the end", longer, data});
  }
  return streams;
}

// Destinations one byte short, exact and larger. The result, the length
// and every destination byte (what was written before a fault too) must be
// those of zlib's uncompress.
TEST(Compression, InflationAcceptsAndRefusesAsUncompress) {
  const std::vector<TStream> streams = MadeStreams();
  ASSERT_FALSE(streams.empty());
  int accepted = 0, refused = 0;
  for (const TStream& s : streams) {
    const std::size_t raw = s.data.size();
    // No room at all is left out: uncompress then inflates into a byte of its own.
    for (const std::size_t room : {raw + 1, raw > 0 ? raw : 2, raw > 1 ? raw - 1 : 3}) {
      SCOPED_TRACE(::testing::Message() << s.name << ", room " << room);
      std::vector<std::uint8_t> expected(room + 1, 0xC3), got(room + 1, 0xC3);
      uLongf zlibLength = static_cast<uLongf>(room);
      const bool zlibOk =
          uncompress(expected.data(), &zlibLength, s.bytes.data(), static_cast<uLong>(s.bytes.size())) == Z_OK;
      std::size_t produced = 99;
      const bool ok = ZlibDecompress(s.bytes, {got.data(), room}, produced);
      ASSERT_EQ(ok, zlibOk);
      EXPECT_EQ(produced, ok ? static_cast<std::size_t>(zlibLength) : 0u);
      EXPECT_EQ(got, expected);
      (ok ? accepted : refused) += 1;
    }
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

// The same streams taken in pieces of one byte, of a few bytes that split
// the check's sums between calls, and of a piece larger than the whole: a
// stream uncompress accepts comes out whole, byte for byte, and finished;
// one it refuses fails in some call, and every call after a failure fails
// too, giving nothing.
TEST(Compression, PiecewiseInflationGivesTheWholeStreamOrFails) {
  for (const TStream& s : MadeStreams()) {
    std::vector<std::uint8_t> whole(s.data.size() + 1);
    uLongf zlibLength = static_cast<uLongf>(whole.size());
    const bool zlibOk = uncompress(whole.data(), &zlibLength, s.bytes.data(), static_cast<uLong>(s.bytes.size())) == Z_OK;
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4099}, s.data.size() + 1}) {
      SCOPED_TRACE(::testing::Message() << s.name << ", pieces of " << piece);
      CZlibInflater inflater(s.bytes);
      std::vector<std::uint8_t> out;
      bool failed = false;
      for (;;) {
        std::vector<std::uint8_t> buffer(piece, 0xC3);
        std::size_t produced = 99;
        if (!inflater.Inflate(buffer, produced)) {
          EXPECT_EQ(produced, 0u);
          failed = true;
          break;
        }
        ASSERT_LE(produced, piece);
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(produced));
        if (produced < piece) break;
      }
      EXPECT_EQ(failed, !zlibOk);
      EXPECT_EQ(inflater.Finished(), zlibOk);
      if (zlibOk) {
        EXPECT_EQ(out, s.data);
        std::vector<std::uint8_t> more(4);
        std::size_t produced = 99;
        EXPECT_TRUE(inflater.Inflate(more, produced)) << "a finished stream gives nothing more";
        EXPECT_EQ(produced, 0u);
      } else {
        std::vector<std::uint8_t> more(4);
        std::size_t produced = 99;
        EXPECT_FALSE(inflater.Inflate(more, produced));
        EXPECT_EQ(produced, 0u);
      }
    }
  }
}

}  // namespace
}  // namespace tesk
