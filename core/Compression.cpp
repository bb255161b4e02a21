// zlib's stream calls fed in pieces, since its counts are 32-bit; LZ4's
// block calls, whose counts are int and which take one block at a time.
#include "core/Compression.h"

#include <lz4.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <limits>

namespace tesk {
namespace {

constexpr std::size_t kPiece = std::numeric_limits<uInt>::max();

// Moves the next pieces of the spans into the stream's counters.
void Feed(z_stream& z, std::span<const std::uint8_t> source, std::size_t& in,
          std::span<std::uint8_t> destination, std::size_t& out) {
  if (z.avail_in == 0 && in < source.size()) {
    const std::size_t n = std::min(kPiece, source.size() - in);
    z.next_in = const_cast<Bytef*>(source.data() + in);
    z.avail_in = static_cast<uInt>(n);
    in += n;
  }
  if (z.avail_out == 0 && out < destination.size()) {
    const std::size_t n = std::min(kPiece, destination.size() - out);
    z.next_out = destination.data() + out;
    z.avail_out = static_cast<uInt>(n);
    out += n;
  }
}

}  // namespace

std::size_t ZlibCompressBound(std::size_t n) {
  static_assert(sizeof(uLong) >= sizeof(std::size_t), "compressBound must not wrap");
  return static_cast<std::size_t>(compressBound(static_cast<uLong>(n)));
}

bool ZlibCompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  std::size_t& produced) {
  produced = 0;
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  std::size_t in = 0;
  std::size_t out = 0;
  int status = Z_OK;
  do {
    Feed(z, source, in, destination, out);
    const bool last = in == source.size();
    status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
  } while (status == Z_OK);  // Z_BUF_ERROR once no progress is possible
  const std::size_t length = static_cast<std::size_t>(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) return false;
  produced = length;
  return true;
}

// inflate checks the stream's Adler-32 a byte at a time; it is told not to
// (it still reads the four check bytes at the end), and the check is made
// here over the output with the vector sum, piece by piece. A stream is
// refused exactly when zlib would refuse it: for the same faults, or for a
// check that differs.
struct CZlibInflater::TState {
  z_stream z{};
  bool ready = false;
  bool checkHere = false;
  bool failed = false;
  bool finished = false;
  std::span<const std::uint8_t> source;
  std::size_t in = 0;
  std::uint32_t adler = 1;

  // The check is the last four bytes inflate took, most significant first.
  bool CheckHolds() const {
    const auto used = static_cast<std::size_t>(z.total_in);
    if (used < 4) return false;
    const std::uint8_t* check = source.data() + used - 4;
    const std::uint32_t stored = std::uint32_t{check[0]} << 24 | std::uint32_t{check[1]} << 16 |
                                 std::uint32_t{check[2]} << 8 | std::uint32_t{check[3]};
    return adler == stored;
  }
};

CZlibInflater::CZlibInflater(std::span<const std::uint8_t> source) : state_(std::make_unique<TState>()) {
  state_->source = source;
  state_->ready = inflateInit(&state_->z) == Z_OK;
  state_->checkHere = state_->ready && inflateValidate(&state_->z, 0) == Z_OK;
  state_->failed = !state_->ready;
}

CZlibInflater::~CZlibInflater() {
  if (state_->ready) inflateEnd(&state_->z);
}

bool CZlibInflater::Inflate(std::span<std::uint8_t> destination, std::size_t& produced) {
  produced = 0;
  TState& s = *state_;
  if (s.failed) return false;
  if (s.finished) return true;
  std::size_t out = 0;
  s.z.avail_out = 0;
  int status = Z_OK;
  do {
    Feed(s.z, s.source, s.in, destination, out);
    status = inflate(&s.z, Z_NO_FLUSH);
  } while (status == Z_OK);  // Z_BUF_ERROR once input or room has run out
  const std::size_t written = out - s.z.avail_out;
  if (s.checkHere) s.adler = Adler32(s.adler, destination.first(written));
  if (status == Z_STREAM_END) {
    s.finished = true;
    s.failed = s.checkHere && !s.CheckHolds();
  } else {
    // Without room left the stream may go on in the next call; with room
    // left it ran out of input, or is damaged.
    s.failed = status != Z_BUF_ERROR || written < destination.size();
  }
  if (s.failed) return false;
  produced = written;
  return true;
}

bool CZlibInflater::Finished() const { return state_->finished && !state_->failed; }

bool ZlibDecompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                    std::size_t& produced) {
  CZlibInflater inflater(source);
  if (inflater.Inflate(destination, produced) && inflater.Finished()) return true;
  produced = 0;
  return false;
}

namespace {

constexpr std::uint32_t kAdlerBase = 65521;
// The most bytes summed before s2 could pass 2^32 (zlib's NMAX), a multiple of 16.
constexpr std::size_t kAdlerRun = 5552;

}  // namespace

// Per run of at most kAdlerRun bytes, sixteen bytes a step: with s1 the sum
// at the step's start, the step adds the bytes b0 .. b15 to s1 and
// 16 s1 + 16 b0 + 15 b1 + .. + 1 b15 to s2. The vector keeps the bytes' sum
// (psadbw), the running total of the sums at each step's start, and the
// weighted sums (bytes widened to 16 bits, pmaddwd by 16 .. 1); the scalar
// sums then take them whole, in 64 bits, before the remainders.
std::uint32_t Adler32(std::uint32_t adler, std::span<const std::uint8_t> bytes) {
  std::uint64_t s1 = adler & 0xFFFFu;
  std::uint64_t s2 = adler >> 16;
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    const std::size_t run = std::min(n, kAdlerRun);
    std::size_t i = 0;
#if defined(__SSE2__)
    const std::size_t steps = run / 16;
    if (steps > 0) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
      const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
      __m128i sums = zero;     // bytes so far, two 64-bit lanes
      __m128i starts = zero;   // the byte sums at each step's start, added up
      __m128i weighted = zero; // four 32-bit lanes
      for (std::size_t k = 0; k < steps; ++k, i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        starts = _mm_add_epi64(starts, sums);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
      }
      alignas(16) std::uint64_t sum2[2], start2[2];
      alignas(16) std::uint32_t weight4[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(sum2), sums);
      _mm_store_si128(reinterpret_cast<__m128i*>(start2), starts);
      _mm_store_si128(reinterpret_cast<__m128i*>(weight4), weighted);
      // Both lanes of starts hold partial sums of the same steps, so the
      // total of the step-start sums is their sum.
      const std::uint64_t byteSum = sum2[0] + sum2[1];
      const std::uint64_t startSum = start2[0] + start2[1];
      const std::uint64_t weightSum = std::uint64_t{weight4[0]} + weight4[1] + weight4[2] + weight4[3];
      s2 += 16 * (steps * s1 + startSum) + weightSum;
      s1 += byteSum;
    }
#endif
    for (; i < run; ++i) {
      s1 += p[i];
      s2 += s1;
    }
    s1 %= kAdlerBase;
    s2 %= kAdlerBase;
    p += run;
    n -= run;
  }
  return static_cast<std::uint32_t>(s2 << 16 | s1);
}

std::size_t Lz4CompressBound(std::size_t n) {
  if (n > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) return 0;
  return static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(n)));
}

bool Lz4Compress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                 std::size_t& produced) {
  produced = 0;
  if (source.empty() || source.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) return false;
  const std::size_t room = std::min(destination.size(), static_cast<std::size_t>(std::numeric_limits<int>::max()));
  if (room == 0) return false;
  const int n = LZ4_compress_default(reinterpret_cast<const char*>(source.data()),
                                     reinterpret_cast<char*>(destination.data()), static_cast<int>(source.size()),
                                     static_cast<int>(room));
  if (n <= 0) return false;
  produced = static_cast<std::size_t>(n);
  return true;
}

bool Lz4Decompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                   std::size_t& produced) {
  produced = 0;
  constexpr auto kIntMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  if (source.empty() || source.size() > kIntMax || destination.empty()) return false;
  const std::size_t room = std::min(destination.size(), kIntMax);
  const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(source.data()),
                                    reinterpret_cast<char*>(destination.data()), static_cast<int>(source.size()),
                                    static_cast<int>(room));
  if (n < 0) return false;
  produced = static_cast<std::size_t>(n);
  return true;
}

}  // namespace tesk
