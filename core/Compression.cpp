// zlib's stream calls fed in pieces, since its counts are 32-bit; LZ4's
// block calls, whose counts are int and which take one block at a time.
#include "core/Compression.h"

#include <lz4.h>
#include <zlib.h>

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

bool ZlibDecompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                    std::size_t& produced) {
  produced = 0;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::size_t in = 0;
  std::size_t out = 0;
  int status = Z_OK;
  do {
    Feed(z, source, in, destination, out);
    status = inflate(&z, Z_NO_FLUSH);
  } while (status == Z_OK);  // Z_BUF_ERROR once input or room has run out
  const std::size_t length = static_cast<std::size_t>(z.total_out);
  inflateEnd(&z);
  if (status != Z_STREAM_END) return false;
  produced = length;
  return true;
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
