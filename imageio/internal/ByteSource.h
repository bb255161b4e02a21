// Bytes at given offsets of a file in memory or on disk, for readers that
// follow offsets: a read outside the file, or one that comes up short, is false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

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

}  // namespace tesk::imageio
