// Bytes at given offsets of a file in memory or on disk, for readers that
// follow offsets: a read outside the file, or one that comes up short, is false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "core/ByteAllocation.h"

namespace tesk::imageio {

class CByteSource {
public:
  virtual ~CByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // n bytes from offset at into out.
  virtual bool Read(std::uint64_t at, std::uint8_t* out, std::size_t n) = 0;
  bool Has(std::uint64_t at, std::uint64_t n) const { return at <= Size() && n <= Size() - at; }
};

class CMemorySource final : public CByteSource {
public:
  explicit CMemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t at, std::uint8_t* out, std::size_t n) override;

private:
  std::span<const std::uint8_t> bytes_;
};

// An open stream, positioned as each read needs; the size is taken once.
class CStreamSource final : public CByteSource {
public:
  explicit CStreamSource(std::FILE* file);
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t at, std::uint8_t* out, std::size_t n) override;

private:
  std::FILE* file_;
  std::uint64_t size_ = 0;
};

// The bytes of a source one after another from an offset on, read in
// blocks, for readers of run-length codes and of libraries' input streams.
class CByteStream {
public:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  CByteStream(CByteSource& source, std::uint64_t at);
  // The next n bytes (n up to kBlockBytes) in one piece, valid until the
  // next call; null once the source ends before them or a read fails.
  const std::uint8_t* Take(std::size_t n);
  // The next bytes as far as one block goes, at most most; empty at the end
  // of the source or when a read fails.
  std::span<const std::uint8_t> Next(std::size_t most);
  // n bytes passed over (not read; the end of the source counts as reached).
  void Skip(std::uint64_t n);

private:
  bool Fill(std::size_t need);

  CByteSource& source_;
  std::uint64_t next_;  // source offset of the byte after the block held
  TByteBlock block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace tesk::imageio
