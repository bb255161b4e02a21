// CBitStream: a growable in-memory byte buffer with a read/write position in
// bytes and bits, for packed binary records: undo tile snapshots, block
// payloads, images inside objects and the reader of older documents.
//
// Bit k of a run is bit (k mod 8) of byte (k div 8), least significant first,
// so a 32-bit value written at any bit offset lies as its little-endian bytes
// shifted by that offset. Sizes and positions are 64-bit inside; the stream
// never holds more than 2 GiB - 1 bytes. Reads are bounded by the data that
// was written (or read from a file), never by the grown room, which is zero-
// filled. Nothing throws; failures are the false (or 0) results.
// A stream belongs to one operation on one thread.
#pragma once

#include "core/ByteAllocation.h"

#include <cstdint>
#include <cstdio>
#include <span>

namespace tesk {

class CBitStream {
public:
  // growthStep: bytes added per growth (callers use 1024 and 1048576); a step
  // below 1 counts as 1.
  explicit CBitStream(std::int32_t growthStep);
  CBitStream(const CBitStream&) = delete;
  CBitStream& operator=(const CBitStream&) = delete;

  // Releases the buffer: no room, no data, both positions 0.
  void Clear();
  // Room for n more bytes from the position (one more when inside a byte), in
  // whole growth steps. False, the stream unchanged, when n is negative, the
  // stream would pass its limit or memory is short.
  bool Reserve(std::int32_t n);

  bool WriteU32(std::uint32_t value);
  // All bytes of source (nothing written, true, for none).
  bool WriteBytes(std::span<const std::uint8_t> source);
  // Source bits 0 .. n - 1 (n from 1 to 8 x source size).
  bool WriteBits(std::span<const std::uint8_t> source, std::int32_t n);
  // The low n bits (1 to 32) of value.
  bool WriteValueBits(std::uint32_t value, std::int32_t n);
  // To the next byte boundary with bits of ones or zeros; Align4 then to the
  // next multiple of 4 bytes with 0xFF or 0x00 bytes.
  bool AlignByte(bool fillWithOnes);
  bool Align4(bool fillWithOnes);

  // 0 when fewer than 32 bits of data lie ahead.
  std::uint32_t ReadU32();
  // Fills all of destination (at least 1 byte); false, not moving, when
  // fewer bytes of data lie ahead.
  bool ReadBytes(std::span<std::uint8_t> destination);
  // Sets destination bits 0 .. n - 1 (n from 1 to 8 x destination size).
  bool ReadBits(std::span<std::uint8_t> destination, std::int32_t n);

  // Backwards stops at byte 0 (both positions 0); forwards makes room first.
  bool Seek(std::int32_t n);
  bool SeekBits(std::int32_t n);
  // To the next byte boundary, then (n above 1) to the next multiple of n
  // bytes: the reading side of Align4 with n = 4. n below 1 does nothing.
  bool AlignRead(std::int32_t n);
  bool Rewind();
  // Reads n bytes from the stream's current place into the buffer at the
  // position, which must be at a byte boundary, and advances by what came.
  // Room is made only for the bytes the file still holds; true when all n came.
  bool ReadFromFile(std::FILE* file, std::int32_t n);

  const std::uint8_t* GetBuffer() const { return buffer_.get(); }
  std::int64_t GetCapacity() const { return capacity_; }
  std::int64_t GetBytePos() const { return bytePos_; }
  std::int32_t GetBitPos() const { return bitPos_; }
  // Bytes of data: up to the furthest bit written, rounded up.
  std::int64_t GetSize() const { return (validBits_ + 7) / 8; }

private:
  bool ReserveBytes(std::int64_t n);
  std::int64_t BitPosition() const { return bytePos_ * 8 + bitPos_; }
  void MoveToBit(std::int64_t bit);
  void CopyBitsIn(const std::uint8_t* source, std::int64_t n);
  void CopyBitsOut(std::uint8_t* destination, std::int64_t n);
  bool WriteFill(std::int64_t nBits, bool ones);

  std::int32_t initialStep_;
  std::int32_t growStep_;
  std::int64_t capacity_ = 0;
  std::int64_t bytePos_ = 0;
  std::int32_t bitPos_ = 0;
  TByteBlock buffer_;
  std::int64_t validBits_ = 0;  // the end of the data, in bits
};

}  // namespace tesk
