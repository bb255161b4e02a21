// CBitStream: byte-aligned runs are single copies, others go bit by bit.
#include "core/CBitStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace tesk {
namespace {

// Positions stay within what a signed 32-bit count can name.
constexpr std::int64_t kMaxStreamBytes = 0x7FFFFFFF;

// The shift picks the byte and the mask the bit in it: bit 10 is bit 2 of byte 1.
bool BitAt(const std::uint8_t* bytes, std::int64_t i) { return ((bytes[i >> 3] >> (i & 7)) & 1u) != 0; }

void SetBitAt(std::uint8_t* bytes, std::int64_t i, bool value) {
  const auto mask = static_cast<std::uint8_t>(1u << (i & 7));
  bytes[i >> 3] = static_cast<std::uint8_t>(value ? bytes[i >> 3] | mask : bytes[i >> 3] & ~mask);
}

// Built with shifts, so the stored order does not depend on the machine's own byte order.
std::array<std::uint8_t, 4> LittleEndian(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

}  // namespace

// growStep_ copies initialStep_, which works because initialStep_ is declared first. The minimum
// of 1 keeps ReserveBytes from dividing by zero.
CBitStream::CBitStream(std::int32_t growthStep)
    : initialStep_(std::max(growthStep, 1)), growStep_(initialStep_) {}

void CBitStream::Clear() {
  buffer_.reset();
  capacity_ = 0;
  bytePos_ = 0;
  bitPos_ = 0;
  validBits_ = 0;
  growStep_ = initialStep_;
}

bool CBitStream::Reserve(std::int32_t n) { return n >= 0 && ReserveBytes(n); }

bool CBitStream::ReserveBytes(std::int64_t n) {
  // Inside a byte, n more bytes end partway through one further byte, so that one is counted too.
  const std::int64_t wanted = n + (bitPos_ != 0 ? 1 : 0);
  const std::int64_t need = bytePos_ + wanted;
  if (need <= capacity_) return true;
  if (need > kMaxStreamBytes) return false;
  // With a step of 1024, 1000 wanted bytes grow the buffer by 1024 and 3000 by 3072. An exact
  // multiple gets one step more: 1024 grows it by 2048.
  const std::int64_t growth = wanted < growStep_ ? growStep_ : (wanted / growStep_ + 1) * growStep_;
  // Capping at the limit still leaves enough room, because need was checked against the same
  // limit.
  const std::int64_t capacity = std::min(capacity_ + growth, kMaxStreamBytes);
  // The old buffer stays in place until the new one exists, so a failed request changes nothing.
  TByteBlock grown = AllocateBytes(static_cast<std::size_t>(capacity), true);
  if (!grown) return false;
  if (capacity_ > 0) std::memcpy(grown.get(), buffer_.get(), static_cast<std::size_t>(capacity_));
  buffer_ = std::move(grown);
  capacity_ = capacity;
  return true;
}

void CBitStream::MoveToBit(std::int64_t bit) {
  bytePos_ = bit / 8;
  bitPos_ = static_cast<std::int32_t>(bit % 8);
}

// Does no checks of its own: callers reserve the room first. The end of data only moves forward,
// so overwriting earlier bits does not shorten the stream.
void CBitStream::CopyBitsIn(const std::uint8_t* source, std::int64_t n) {
  const std::int64_t start = BitPosition();
  for (std::int64_t k = 0; k < n; ++k) SetBitAt(buffer_.get(), start + k, BitAt(source, k));
  MoveToBit(start + n);
  validBits_ = std::max(validBits_, start + n);
}

// Callers must have compared the run with validBits_ first. Destination bits past n keep their
// values.
void CBitStream::CopyBitsOut(std::uint8_t* destination, std::int64_t n) {
  const std::int64_t start = BitPosition();
  for (std::int64_t k = 0; k < n; ++k) SetBitAt(destination, k, BitAt(buffer_.get(), start + k));
  MoveToBit(start + n);
}

bool CBitStream::WriteU32(std::uint32_t value) {
  const auto bytes = LittleEndian(value);
  return WriteBytes(bytes);
}

bool CBitStream::WriteBytes(std::span<const std::uint8_t> source) {
  if (source.empty()) return true;
  if (source.size() > static_cast<std::size_t>(kMaxStreamBytes)) return false;
  const auto n = static_cast<std::int64_t>(source.size());
  // Off a byte boundary, source and buffer bytes do not line up, so memcpy cannot be used.
  if (bitPos_ != 0) {
    if (!ReserveBytes(n + 1)) return false;
    CopyBitsIn(source.data(), 8 * n);
    return true;
  }
  if (!ReserveBytes(n)) return false;
  std::memcpy(buffer_.get() + bytePos_, source.data(), source.size());
  bytePos_ += n;
  validBits_ = std::max(validBits_, 8 * bytePos_);
  return true;
}

bool CBitStream::WriteBits(std::span<const std::uint8_t> source, std::int32_t n) {
  // Compared in 64 bits so that 8 times the size cannot wrap.
  if (n <= 0 || static_cast<std::uint64_t>(n) > 8 * static_cast<std::uint64_t>(source.size())) return false;
  if (!ReserveBytes(n / 8 + 2)) return false;
  CopyBitsIn(source.data(), n);
  return true;
}

bool CBitStream::WriteValueBits(std::uint32_t value, std::int32_t n) {
  if (n < 1 || n > 32) return false;
  const auto bytes = LittleEndian(value);
  // The lowest bit goes first: value 6 with n = 3 writes the bits 0, 1, 1.
  return WriteBits(bytes, n);
}

// The source is a single byte, so nBits must be 1 to 8; AlignByte asks for 1 to 7.
bool CBitStream::WriteFill(std::int64_t nBits, bool ones) {
  const std::array<std::uint8_t, 1> fill{static_cast<std::uint8_t>(ones ? 0xFF : 0x00)};
  return WriteBits(fill, static_cast<std::int32_t>(nBits));
}

bool CBitStream::AlignByte(bool fillWithOnes) {
  if (bitPos_ == 0) return true;
  return ReserveBytes(1) && WriteFill(8 - bitPos_, fillWithOnes);
}

bool CBitStream::Align4(bool fillWithOnes) {
  if (!AlignByte(fillWithOnes)) return false;
  // At byte 6 the rest is 2, so two fill bytes lead to byte 8. Three fill bytes are the most ever
  // needed.
  const std::int64_t rest = bytePos_ % 4;
  if (rest == 0) return true;
  std::array<std::uint8_t, 3> fill;
  fill.fill(fillWithOnes ? 0xFF : 0x00);
  return WriteBytes(std::span<const std::uint8_t>(fill).first(static_cast<std::size_t>(4 - rest)));
}

std::uint32_t CBitStream::ReadU32() {
  std::array<std::uint8_t, 4> bytes{};
  // A failed read gives the same 0 as a stored zero, so callers that must tell them apart use
  // ReadBytes.
  if (!ReadBytes(bytes)) return 0;
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool CBitStream::ReadBytes(std::span<std::uint8_t> destination) {
  if (destination.empty() || destination.size() > static_cast<std::size_t>(kMaxStreamBytes)) return false;
  const auto n = static_cast<std::int64_t>(destination.size());
  // The bound is the end of written data, not the capacity. A forward seek may pass that end, and
  // reads there fail until something is written.
  if (!buffer_ || BitPosition() + 8 * n > validBits_) return false;
  if (bitPos_ != 0) {
    CopyBitsOut(destination.data(), 8 * n);
    return true;
  }
  std::memcpy(destination.data(), buffer_.get() + bytePos_, destination.size());
  bytePos_ += n;
  return true;
}

bool CBitStream::ReadBits(std::span<std::uint8_t> destination, std::int32_t n) {
  if (n <= 0 || static_cast<std::uint64_t>(n) > 8 * static_cast<std::uint64_t>(destination.size())) {
    return false;
  }
  if (!buffer_ || BitPosition() + n > validBits_) return false;
  CopyBitsOut(destination.data(), n);
  return true;
}

// The bit offset survives a move by bytes: from byte 2, bit 3, a seek of -2 lands on byte 0, bit
// 3, while -3 goes to the very start. Seeking forward makes room but does not extend the data.
bool CBitStream::Seek(std::int32_t n) {
  if (n < 0) {
    bytePos_ += n;
    if (bytePos_ < 0) MoveToBit(0);
    return true;
  }
  if (!ReserveBytes(n)) return false;
  bytePos_ += n;
  return true;
}

bool CBitStream::SeekBits(std::int32_t n) {
  if (n < 0) {
    MoveToBit(std::max<std::int64_t>(BitPosition() + n, 0));
    return true;
  }
  if (!ReserveBytes(n / 8 + 2)) return false;
  MoveToBit(BitPosition() + n);
  return true;
}

bool CBitStream::AlignRead(std::int32_t n) {
  if (n < 1) return true;
  // From bit 13 with n = 4, this rounds up to bit 16, which is byte 2, and the next line adds two
  // bytes to reach bit 32.
  std::int64_t bit = (BitPosition() + 7) / 8 * 8;
  if (n > 1 && (bit / 8) % n != 0) bit += 8 * (n - (bit / 8) % n);
  const std::int64_t ahead = (bit - BitPosition() + 7) / 8;
  if (!ReserveBytes(ahead)) return false;
  MoveToBit(bit);
  return true;
}

bool CBitStream::Rewind() {
  bytePos_ = 0;
  bitPos_ = 0;
  return true;
}

bool CBitStream::ReadFromFile(std::FILE* file, std::int32_t n) {
  if (file == nullptr || n < 0 || bitPos_ != 0) return false;
  std::int64_t wanted = n;
  struct stat st {};
  const off_t at = ftello(file);
  // For a regular file the request is cut to what is left, so a huge n from a damaged record does
  // not cause a huge allocation. Pipes and the like keep the full n.
  if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && at >= 0) {
    wanted = std::min<std::int64_t>(wanted, std::max<std::int64_t>(st.st_size - at, 0));
  }
  if (wanted > 0 && !ReserveBytes(wanted)) return false;
  const std::size_t got =
      wanted > 0 ? std::fread(buffer_.get() + bytePos_, 1, static_cast<std::size_t>(wanted), file) : 0;
  // A short read still keeps and counts the bytes that came.
  bytePos_ += static_cast<std::int64_t>(got);
  validBits_ = std::max(validBits_, 8 * bytePos_);
  // Compared with n, not with the reduced request, so a file that ends early gives false.
  return static_cast<std::int64_t>(got) == n;
}

}  // namespace tesk
