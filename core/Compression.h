// Whole-buffer zlib calls (RFC 1950 streams at zlib's default level) for the
// block file, the undo snapshots and the image files, and LZ4 block calls for
// the undo snapshots. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tesk {

// The capacity that always holds the compressed form of n bytes (zlib's
// compressBound; 64 bits, so it does not wrap for block sizes).
std::size_t ZlibCompressBound(std::size_t n);

// One stream, finished in one call: true only when it ended within the
// destination, with produced its length; otherwise false and produced 0.
bool ZlibCompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  std::size_t& produced);

// Inflates one stream: true only when its end was reached within the
// destination, with produced the bytes written; otherwise false and produced 0.
bool ZlibDecompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                    std::size_t& produced);

// One stream inflated piece by piece into the caller's buffers, for a reader
// that places what comes out as it comes (rows into tiles) instead of
// holding all of it. Refuses a stream exactly when ZlibDecompress would.
// One stream, one thread.
class CZlibInflater {
public:
  explicit CZlibInflater(std::span<const std::uint8_t> source);
  ~CZlibInflater();
  CZlibInflater(const CZlibInflater&) = delete;
  CZlibInflater& operator=(const CZlibInflater&) = delete;

  // Fills destination as far as the stream goes: produced is its size, or
  // less where the stream ended. False, produced 0, for a damaged stream, one
  // whose input ran out before its end, a failed check, and on every call
  // after such a one.
  bool Inflate(std::span<std::uint8_t> destination, std::size_t& produced);
  // The end of the stream was reached and its check held.
  bool Finished() const;

private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// zlib's adler32 (RFC 1950) of the bytes continuing from adler, a sum it
// gave (1 for a new one): sixteen bytes a step with SSE2, zlib's own value.
std::uint32_t Adler32(std::uint32_t adler, std::span<const std::uint8_t> bytes);

// The capacity that always holds the LZ4 block of n bytes; 0 when n is more
// than one block can take (LZ4_MAX_INPUT_SIZE).
std::size_t Lz4CompressBound(std::size_t n);

// One LZ4 block (LZ4 has no levels here: its default call): true only when
// the whole source fitted in the destination, with produced its length;
// otherwise false and produced 0. An empty source gives false.
bool Lz4Compress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                 std::size_t& produced);

// Decodes one LZ4 block, never reading or writing outside the spans: true
// only for a well-formed block that fits the destination, with produced the
// bytes written; otherwise false and produced 0.
bool Lz4Decompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                   std::size_t& produced);

}  // namespace tesk
