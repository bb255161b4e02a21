// The ".tn1" pattern reader.
#include "imageio/CTQ3Decoder.h"

#include "core/ByteAllocation.h"
#include "core/Compression.h"
#include "core/FileUtil.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TileRowBlocks.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tesk {
namespace {

constexpr std::uint64_t kTn1HeaderBytes = 24;
constexpr std::uint64_t kTn1ChunkHeaderBytes = 56;
// One strip's rows; real files keep a few rows a strip, far below this.
constexpr std::uint64_t kMaxTn1StripBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kTn1ZlibOverhead = 64;
// Deflate expands at most about 1032 : 1.
constexpr std::uint64_t kTn1MaxInflateRatio = 1032;

struct TTn1Chunk {
  std::uint64_t at = 0;   // file offset of the chunk header
  std::uint64_t end = 0;  // file offset behind the chunk
  std::uint32_t number = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;
  std::uint32_t rowsPerStrip = 0;
  std::uint32_t strips = 0;
};

// A source for one operation: the file opened for it, or the bytes given.
struct TTn1Source {
  std::FILE* file = nullptr;
  std::unique_ptr<imageio::CByteSource> source;
  ~TTn1Source() {
    source.reset();
    if (file) std::fclose(file);
  }
};

bool OpenTn1Source(TTn1Source& s, const std::string& path, std::span<const std::uint8_t> bytes, bool inMemory) {
  if (inMemory) {
    s.source = std::make_unique<imageio::CMemorySource>(bytes);
    return true;
  }
  s.file = std::fopen(path.c_str(), "rb");
  if (!s.file) return false;
  s.source = std::make_unique<imageio::CStreamSource>(s.file);
  return true;
}

// The outputs a chunk's rows go into: sized (and emptied) first, then row
// by row, the row's first rowBytes bytes in the depth's own form.
bool SizeOutput(CImage1& image, int w, int h) { return image.Resize(w, h) && image.Fill({}); }
bool SizeOutput(CImage8& image, int w, int h) { return image.Resize(w, h) && image.Fill({}); }
bool SizeOutput(CImageTile1& image, int w, int h) { return image.Resize(w, h); }
bool SizeOutput(CImageTile8& image, int w, int h) { return image.Resize(w, h); }

bool PutRow(CImage1& image, int y, const std::uint8_t* row, std::size_t rowBytes) {
  std::uint8_t* target = image.GetRowPtr(y);
  if (target) std::memcpy(target, row, rowBytes);
  return target != nullptr;
}
bool PutRow(CImage8& image, int y, const std::uint8_t* row, std::size_t rowBytes) {
  std::uint8_t* target = image.GetPtr(0, y);
  if (target) std::memcpy(target, row, rowBytes);
  return target != nullptr;
}
// Over the whole width: all-zero 128-pixel segments allocate no tile.
bool PutRow(CImageTile1& image, int y, const std::uint8_t* row, std::size_t rowBytes) {
  return StoreImageRow1(image, y, {row, rowBytes});
}
bool PutRow(CImageTile8& image, int y, const std::uint8_t* row, std::size_t rowBytes) {
  return StoreImageRow8(image, y, {row, rowBytes});
}

// The rows of one chunk into an output of its depth (a temporary that the
// caller keeps only when every strip decoded). Buffers grow with what the
// strips hold, so a small file cannot make large allocations.
template <class TImage>
bool DecodeTn1Chunk(imageio::CByteSource& in, const TTn1Chunk& c, std::uint64_t rowBytes, TImage& image) {
  const int w = static_cast<int>(c.width);
  const int h = static_cast<int>(c.height);
  if (c.stride < rowBytes || c.rowsPerStrip == 0) return false;
  const std::uint64_t stripBytes = static_cast<std::uint64_t>(c.stride) * c.rowsPerStrip;
  if (stripBytes > kMaxTn1StripBytes) return false;
  // A strip takes at least its 4-byte length word, and no stream inflates
  // past the deflate ratio: the image must be one the chunk can hold.
  const std::uint64_t dataBytes = c.end - c.at - kTn1ChunkHeaderBytes;
  if (c.strips > dataBytes / 4) return false;
  if (rowBytes * c.height > (dataBytes + kTn1ZlibOverhead) * kTn1MaxInflateRatio) return false;
  if (!SizeOutput(image, w, h)) return false;
  TByteBlock packed;
  std::uint64_t packedCap = 0;
  TByteBlock rows;
  std::uint64_t rowsCap = 0;
  std::uint64_t at = c.at + kTn1ChunkHeaderBytes;
  std::uint64_t y = 0;
  for (std::uint32_t strip = 0; strip < c.strips && y < c.height; ++strip) {
    std::uint8_t word[4];
    if (at > c.end || c.end - at < 4 || !in.Read(at, word, 4)) return false;
    const std::uint32_t length = imageio::LoadU32(word);
    at += 4;
    // Twice the rows, and room for zlib's own few bytes on tiny strips.
    if (length == 0 || length > 2 * stripBytes + kTn1ZlibOverhead || length > c.end - at) return false;
    if (length > packedCap) {
      packed = AllocateBytes(length, false);
      packedCap = packed ? length : 0;
      if (!packed) return false;
    }
    if (!in.Read(at, packed.get(), length)) return false;
    at = (at + length + 3) & ~std::uint64_t{3};
    const std::uint64_t need = std::min<std::uint64_t>(stripBytes, (length + kTn1ZlibOverhead) * kTn1MaxInflateRatio);
    if (need > rowsCap) {
      rows = AllocateBytes(need, false);
      rowsCap = rows ? need : 0;
      if (!rows) return false;
    }
    std::memset(rows.get(), 0, need);
    std::size_t produced = 0;
    if (!ZlibDecompress({packed.get(), length}, {rows.get(), need}, produced)) return false;
    for (std::uint32_t r = 0; r < c.rowsPerStrip && y < c.height; ++r, ++y) {
      const std::uint64_t from = static_cast<std::uint64_t>(r) * c.stride;
      if (from + rowBytes > need) continue;  // past what the stream can hold: stays 0
      if (!PutRow(image, static_cast<int>(y), rows.get() + from, static_cast<std::size_t>(rowBytes))) return false;
    }
  }
  return true;
}

}  // namespace

bool CTQ3Decoder::Open(const std::string& path, std::uint32_t mode) {
  open_ = IsFileExists(path);
  path_ = path;
  mode_ = mode;
  inMemory_ = false;
  return open_;
}

bool CTQ3Decoder::OpenBytes(std::span<const std::uint8_t> bytes, std::uint32_t mode) {
  bytes_ = bytes;
  mode_ = mode;
  inMemory_ = true;
  open_ = true;
  return true;
}

template <class Visit>
bool CTQ3Decoder::Walk(Visit visit) {
  if (!open_) return false;
  TTn1Source s;
  if (!OpenTn1Source(s, path_, bytes_, inMemory_)) return false;
  imageio::CByteSource& in = *s.source;
  std::uint8_t header[kTn1HeaderBytes];
  if (!in.Read(0, header, sizeof header)) return false;
  if ((mode_ == 1 && std::memcmp(header, "TN1 ", 4) != 0) || (mode_ == 0 && std::memcmp(header, "TQ3 ", 4) != 0)) {
    return false;
  }
  const std::uint64_t size = in.Size();
  std::uint64_t at = kTn1HeaderBytes;
  while (at < size) {
    std::uint8_t h[kTn1ChunkHeaderBytes];
    if (!in.Read(at, h, sizeof h) || std::memcmp(h, "TQ3D", 4) != 0) break;
    const std::uint32_t length = imageio::LoadU32(h + 8);
    if (length < kTn1ChunkHeaderBytes || length > size - at) break;
    TTn1Chunk c;
    c.at = at;
    c.end = at + length;
    c.number = imageio::LoadU32(h + 12);
    c.width = imageio::LoadU32(h + 16);
    c.height = imageio::LoadU32(h + 20);
    c.stride = imageio::LoadU32(h + 28);
    c.rowsPerStrip = imageio::LoadU32(h + 32);
    c.strips = imageio::LoadU32(h + 36);
    if (!visit(in, c)) break;
    at = c.end;
  }
  return true;
}

bool CTQ3Decoder::HasChunk(std::uint32_t number) {
  bool found = false;
  Walk([&](imageio::CByteSource&, const TTn1Chunk& c) {
    found = c.number == number;
    return !found;
  });
  return found;
}

// Every chunk of the number into temporaries of the outputs' kinds; the
// output of its depth takes the last one once all of them decoded.
template <class TOut1, class TOut8>
bool CTQ3Decoder::ReadChunks(TOut1* image1, TOut8* image8, std::uint32_t number) {
  TOut1 read1;
  TOut8 read8;
  int decoded = 0;
  bool damaged = false;
  Walk([&](imageio::CByteSource& in, const TTn1Chunk& c) {
    if (c.number != number) return true;
    const bool ok = imageio::IsImageSizeAccepted(c.width, c.height) &&
                    (number == 0 ? DecodeTn1Chunk(in, c, (static_cast<std::uint64_t>(c.width) + 7) / 8, read1)
                                 : DecodeTn1Chunk(in, c, c.width, read8));
    if (!ok) damaged = true;
    ++decoded;
    return ok;
  });
  if (decoded == 0 || damaged) return false;
  if (number == 0) return image1 == nullptr || image1->Copy(read1);
  return image8 == nullptr || image8->Copy(read8);
}

bool CTQ3Decoder::ReadImages(CImage1* image1, CImage8* image8, std::uint32_t number) {
  return ReadChunks(image1, image8, number);
}

bool CTQ3Decoder::ReadTiles(CImageTile1* image1, CImageTile8* image8, std::uint32_t number) {
  return ReadChunks(image1, image8, number);
}

bool CTQ3Decoder::ReadImage8(CImage8& image, std::uint32_t number) {
  CImageTile8 ink;
  if (number == 0 || !ReadTiles(nullptr, &ink, number)) return false;
  CImage8 read;
  return read.Resize(ink.GetWidth(), ink.GetHeight()) && CopyTileToImage8(read, 0, 0, ink) && image.Copy(read);
}

bool CTQ3Decoder::ReadImage32(CImage32& image, std::uint32_t number) {
  CImageTile8 ink;
  if (number == 0 || !ReadTiles(nullptr, &ink, number)) return false;
  CImage32 picture;
  if (!picture.Resize(ink.GetWidth(), ink.GetHeight()) || picture.Pixels().empty()) return false;
  picture.Fill(0xFFFFFFFFu);
  TBltInfo32 info;
  info.op = kBltOpLerp;  // the value mixes white towards black, alpha kept
  info.paintColor = 0xFF000000u;
  CImage32::BltFromTile8(info, picture, 0, 0, ink);
  return image.Copy(picture);
}

bool CopyTileToImage8(CImage8& target, int x, int y, const CImageTile8& source) {
  return BlendTilesToImage8(TBltInfo(), target, x, y, source);
}

bool HasTn1FileImage(const std::string& path, int number) {
  CTQ3Decoder decoder;
  return number >= 0 && decoder.Open(path, 1) && decoder.HasChunk(static_cast<std::uint32_t>(number));
}

bool ReadTn1FileImages(const std::string& path, CImage1* image1, CImage8* image8, int number) {
  CTQ3Decoder decoder;
  return number >= 0 && decoder.Open(path, 1) && decoder.ReadImages(image1, image8, static_cast<std::uint32_t>(number));
}

bool ReadTn1FileImage8(const std::string& path, CImage8& image, int number) {
  CTQ3Decoder decoder;
  return number > 0 && decoder.Open(path, 1) && decoder.ReadImage8(image, static_cast<std::uint32_t>(number));
}

bool ReadTn1FileImage32(const std::string& path, CImage32& image, int number) {
  CTQ3Decoder decoder;
  return number > 0 && decoder.Open(path, 1) && decoder.ReadImage32(image, static_cast<std::uint32_t>(number));
}

}  // namespace tesk
