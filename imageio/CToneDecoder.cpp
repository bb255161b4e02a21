// The ".tq2" screentone reader.
#include "imageio/CToneDecoder.h"

#include "core/ByteAllocation.h"
#include "core/Compression.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/LittleEndian.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace tesk {
namespace {

// Reads screentone files from a byte source, either a disk file or memory, that stays attached
// between calls. CheckHeader must pass before Walk runs, because it is what rejects a missing
// source. Walk then steps through the chunk headers and hands each to a visitor, which picks a
// chunk and says how far to skip. DecodeNearest chooses a resolution in one walk and leaves a
// second walk and the unpacking to DecodeAtDpi, while ReadImageAtDpi reads an unpacked image.
// Results are built in local images and reach the caller's output last.
constexpr std::uint64_t kToneHeaderBytes = 352;
constexpr std::uint64_t kToneChunkHeaderBytes = 60;
constexpr std::size_t kToneNameOffset = 16;
constexpr std::size_t kToneNameBytes = 320;
// Ascending order matters: DecodeNearest keeps the first of two equally near entries, so the lower
// one wins a tie.
constexpr std::array<int, 4> kToneResolutions{150, 300, 600, 1200};
// Deflate cannot expand more than about 1032 : 1; an announced inflated
// length past that (plus a little) cannot come from the stored bytes.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kInflateSlack = 1024;

// The array parameter admits only four-character tags at compile time; the terminating zero is not
// compared.
bool IsTag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

// One chunk header as Walk read it. Only dataBytes has been checked against the file size; the
// visitors' methods must check the sizes they use.
struct CToneDecoder::TChunk {
  std::uint64_t dataAt = 0;     // file offset of the data behind the header
  std::uint64_t dataBytes = 0;  // chunk length less the header
  std::uint32_t dpi = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t kind = 0;
  // Looked at only by ReadImageAtDpi: 1 is one byte a pixel, 2 is four.
  std::uint32_t format = 0;
  // 1 for the zlib data DecodeAtDpi unpacks, 0 for the plain bytes ReadImageAtDpi takes.
  std::uint32_t compression = 0;
  std::uint32_t stored = 0;
  std::uint32_t inflated = 0;
};

CToneDecoder::CToneDecoder(bool filter) : filter_(filter) {}

CToneDecoder::~CToneDecoder() {
  // The source reads through file_, so it goes before the file is closed.
  source_.reset();
  if (file_) std::fclose(file_);
}

bool CToneDecoder::Open(const std::string& path) {
  source_.reset();
  if (file_) std::fclose(file_);
  // Cleared before the early returns, so that a failed Open leaves no closed handle for the
  // destructor to close again.
  file_ = nullptr;
  if (!IsFileExists(path)) return false;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  source_ = std::make_unique<imageio::CStreamSource>(file_);
  return true;
}

bool CToneDecoder::OpenBytes(std::span<const std::uint8_t> bytes) {
  source_ = std::make_unique<imageio::CMemorySource>(bytes);
  return true;
}

bool CToneDecoder::CheckHeader(std::string* name) {
  if (!source_) return false;
  std::uint8_t header[kToneHeaderBytes];
  if (!source_->Read(0, header, sizeof header)) return false;
  if (!IsTag(header, "TQ2 ") || !IsTag(header + 12, "0100")) return false;
  const std::uint32_t patternClass = imageio::LoadU32(header + 336);
  // Any other class passes with either setting.
  if (filter_ ? patternClass == 1 : patternClass == 2) return false;
  if (name) {
    // A name may fill all 320 bytes without a terminator, so the length is bounded; the class
    // field follows directly at 336.
    const auto* text = reinterpret_cast<const char*>(header + kToneNameOffset);
    *name = std::string(text, strnlen(text, kToneNameBytes));
  }
  return true;
}

// Needs a source that CheckHeader accepted. A visitor ending the walk early counts as success.
// Each round advances by at least the 60 header bytes, so even a skip of 0 cannot loop forever.
template <class Visit>
bool CToneDecoder::Walk(Visit visit) {
  const std::uint64_t size = source_->Size();
  std::uint64_t at = kToneHeaderBytes;
  while (at < size) {
    // Comparing with the bytes left, instead of adding to the offset, keeps these checks free of
    // wraparound; this one also guarantees that dataAt is not past size.
    if (size - at < kToneChunkHeaderBytes) return false;
    std::uint8_t h[kToneChunkHeaderBytes];
    if (!source_->Read(at, h, sizeof h)) return false;
    if (!IsTag(h, "TQLD")) return false;
    const std::uint32_t headerLength = imageio::LoadU32(h + 4);
    const std::uint32_t chunkLength = imageio::LoadU32(h + 8);
    if (headerLength != kToneChunkHeaderBytes || chunkLength < headerLength) return false;
    TChunk chunk;
    chunk.dataAt = at + kToneChunkHeaderBytes;
    chunk.dataBytes = chunkLength - headerLength;
    if (chunk.dataBytes > size - chunk.dataAt) return false;
    chunk.dpi = imageio::LoadU32(h + 12);
    chunk.width = imageio::LoadU32(h + 16);
    chunk.height = imageio::LoadU32(h + 20);
    chunk.kind = imageio::LoadU32(h + 24);
    chunk.format = imageio::LoadU32(h + 28);
    chunk.compression = imageio::LoadU32(h + 32);
    chunk.stored = imageio::LoadU32(h + 36);
    chunk.inflated = imageio::LoadU32(h + 40);
    std::uint64_t skip = 0;
    if (!visit(chunk, skip)) return true;
    if (skip > size - chunk.dataAt) return false;
    at = chunk.dataAt + skip;
  }
  return true;
}

bool CToneDecoder::DecodeNearest(int dpi, CImageTile1& out, int& chosenDpi) {
  if (!CheckHeader(nullptr)) return false;
  std::array<bool, kToneResolutions.size()> present{};
  // The walk's result is not used: resolutions found ahead of a damaged header still count.
  Walk([&](const TChunk& c, std::uint64_t& skip) {
    skip = c.dataBytes;
    if (c.kind != 0 || c.compression != 1) return true;
    for (std::size_t i = 0; i < kToneResolutions.size(); ++i) {
      if (c.dpi == static_cast<std::uint32_t>(kToneResolutions[i])) present[i] = true;
    }
    return true;
  });
  bool any = false;
  std::int64_t best = 99999;
  int chosen = 0;
  for (std::size_t i = 0; i < kToneResolutions.size(); ++i) {
    if (!present[i]) continue;
    any = true;
    const std::int64_t distance = std::llabs(static_cast<std::int64_t>(kToneResolutions[i]) - dpi);
    // With 300 and 600 present and dpi 450, both distances are 150; the strict comparison keeps
    // 300.
    if (distance < best) {
      best = distance;
      chosen = kToneResolutions[i];
    }
  }
  if (!any) return false;
  chosenDpi = chosen;
  return DecodeAtDpi(chosen, out);
}

bool CToneDecoder::DecodeAtDpi(int dpi, CImageTile1& out) {
  if (!CheckHeader(nullptr)) return false;
  TChunk found;
  bool has = false;
  Walk([&](const TChunk& c, std::uint64_t& skip) {
    skip = c.dataBytes;
    // The sign test keeps a negative dpi from matching a huge unsigned value. The first matching
    // chunk wins.
    if (c.kind == 0 && c.compression == 1 && dpi >= 0 && c.dpi == static_cast<std::uint32_t>(dpi)) {
      found = c;
      has = true;
      return false;
    }
    return true;
  });
  if (!has) return false;
  // Every count is checked against what the file holds before a byte is allocated.
  if (!imageio::IsImageSizeAccepted(found.width, found.height)) return false;
  // Rows are padded to whole bytes: a width of 13 gives (13 + 7) / 8 = 2 bytes.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(found.width) + 7) / 8;
  const std::uint64_t imageBytes = rowBytes * found.height;
  if (found.stored == 0 || found.stored > found.dataBytes) return false;
  if (!source_->Has(found.dataAt, found.stored)) return false;
  if (found.inflated < imageBytes) return false;
  // 10 stored bytes may announce at most 10 * 1032 + 1024 = 11344 inflated bytes, which limits the
  // allocation below by what the file really holds.
  if (found.inflated > static_cast<std::uint64_t>(found.stored) * kMaxInflateRatio + kInflateSlack) return false;
  TByteBlock packed = AllocateBytes(found.stored, false);
  TByteBlock rows = AllocateBytes(found.inflated, false);
  if (!packed || !rows) return false;
  if (!source_->Read(found.dataAt, packed.get(), found.stored)) return false;
  std::size_t produced = 0;
  if (!ZlibDecompress({packed.get(), found.stored}, {rows.get(), found.inflated}, produced)) return false;
  if (produced < imageBytes) return false;  // a short image is damaged, never read past its end
  CImageTile1 image;
  const int w = static_cast<int>(found.width);
  const int h = static_cast<int>(found.height);
  if (!image.Resize(w, h)) return false;
  const std::uint8_t* p = rows.get();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; x += 8) {
      const std::uint8_t b = *p++;
      // The image starts out all zero, so zero bytes need no store.
      if (b != 0) image.SetByte(x, y, b);
    }
  }
  // Reached only with every row in place, so a failure above leaves out as it was.
  out.Swap(image);
  return true;
}

bool CToneDecoder::ReadImageAtDpi(CImage8& out, int kind, std::string& name) {
  // name is filled here and keeps its value even if no image is read afterwards.
  if (!CheckHeader(&name)) return false;
  bool read = false;
  bool damaged = false;
  Walk([&](const TChunk& c, std::uint64_t& skip) {
    skip = c.stored;
    // Without the sign test, a kind of -1 would match a stored 4294967295.
    if (kind < 0 || c.kind != static_cast<std::uint32_t>(kind) || c.compression != 0) return true;
    if (c.format != 1 && c.format != 2) return true;
    if (!imageio::IsImageSizeAccepted(c.width, c.height)) {
      damaged = true;
      return false;
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(c.width) * c.height;
    // Computed in 64 bits; a 100 x 50 image needs 5000 bytes in format 1 and 20000 in format 2.
    const std::uint64_t bytes = pixels * (c.format == 2 ? 4 : 1);
    if (bytes > c.stored || !source_->Has(c.dataAt, bytes)) {
      damaged = true;
      return false;
    }
    TByteBlock buffer = AllocateBytes(bytes, false);
    CImage8 image;
    if (!buffer || !image.Resize(static_cast<int>(c.width), static_cast<int>(c.height)) || image.Pixels().empty()) {
      ShowOutOfMemoryWarning();
      damaged = true;
      return false;
    }
    if (!source_->Read(c.dataAt, buffer.get(), bytes)) {
      damaged = true;
      return false;
    }
    std::span<std::uint8_t> target = image.Pixels();
    if (c.format == 1) {
      std::memcpy(target.data(), buffer.get(), pixels);
    } else {
      // Format 2 uses only the first of each pixel's four bytes, inverted: 255 becomes 0 and 0
      // becomes 255. Format 1 is copied unchanged.
      for (std::uint64_t i = 0; i < pixels; ++i) target[i] = static_cast<std::uint8_t>(255 - buffer[i * 4]);
    }
    read = out.Copy(image);
    damaged = !read;
    // The first chunk that fits ends the walk, whether or not the copy succeeded.
    return false;
  });
  return read && !damaged;
}

bool DecodeToneFileNearest(const std::string& path, int dpi, CImageTile1& out, int& chosenDpi) {
  // With the filter set, files of pattern class 1 are refused.
  CToneDecoder decoder(true);
  return decoder.Open(path) && decoder.DecodeNearest(dpi, out, chosenDpi);
}

bool ReadToneFilePreview(const std::string& path, int kind, CImage8& out, std::string& name) {
  CToneDecoder decoder(true);
  return decoder.Open(path) && decoder.ReadImageAtDpi(out, kind, name);
}

}  // namespace tesk
