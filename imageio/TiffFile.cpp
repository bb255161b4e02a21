// The baseline TIFF readers. Every offset and count of the file is checked
// against its size before it is followed, and the targets are sized only
// after all the pixel rows are known to lie inside the file. One walk of the
// directory serves both: the import's plain images and the open command's
// tiled layers, which read the subset the program writes.
#include "imageio/TiffFile.h"

#include "core/ByteAllocation.h"
#include "core/CFileRead.h"
#include "core/CFileSeek.h"
#include "core/MessageBox.h"
#include "image/BitRow.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "imageio/internal/ByteSource.h"
#include "imageio/internal/CRowSink32.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/LittleEndian.h"
#include "imageio/internal/TiffDecode.h"
#include "imageio/internal/TileRows.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tesk {
namespace imageio {
namespace {

// One opaque pixel of an RGB row.
constexpr std::uint32_t OpaqueRgb(const std::uint8_t* p) {
  return 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

enum TTag : std::uint16_t {
  kWidth = 256,
  kHeight = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kXResolution = 282,
  kYResolution = 283,
  kPlanarConfig = 284,
  kResolutionUnit = 296,
};
enum TFieldType : std::uint16_t { kShort = 3, kLong = 4 };

// An entry whose value lies elsewhere in the file, kept in directory order:
// the order decides which depth a strip is decoded at and which resolution wins.
struct TRemembered {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;
  std::uint64_t fieldAt;  // where the value field itself lies
};

// The import reads any baseline file of the three depths; the open command
// reads the program's own subset as it always has: the directory at 8, the
// resolution taken as per inch whatever the unit, photometric consulted only
// for inverting 1-bit and 8-bit samples.
struct TTiffRules {
  bool ownSubset = false;
};

// A value that fits in the field: a SHORT sits in its first two bytes.
std::uint32_t ScalarValue(std::uint16_t type, std::uint32_t value) {
  return type == kShort ? (value & 0xFFFF) : value;
}

bool ReadU16(CByteSource& in, std::uint64_t at, std::uint32_t& value) {
  std::uint8_t b[2];
  if (!in.Read(at, b, 2)) return false;
  value = LoadU16(b);
  return true;
}

// The three targets, any of which may be null; PutRow is the subclass's.
template <class T32, class T8, class T1>
class CTiffTargets {
public:
  CTiffTargets(T32* image32, T8* image8, T1* image1) : i32_(image32), i8_(image8), i1_(image1) {}
  bool Has(int depth) const { return depth == 1 ? i1_ != nullptr : depth == 8 ? i8_ != nullptr : i32_ != nullptr; }
  bool Resize(int depth, int w, int h) {
    return depth == 1 ? i1_->Resize(w, h) : depth == 8 ? i8_->Resize(w, h) : i32_->Resize(w, h);
  }

protected:
  T32* i32_;
  T8* i8_;
  T1* i1_;
};

// Decoded rows into the plain images.
class CPlainTargets : public CTiffTargets<CImage32, CImage8, CImage1> {
public:
  using CTiffTargets::CTiffTargets;
  void PutRow(int depth, int y, const std::uint8_t* row, bool invert) {
    if (depth == 1) {
      const int w = i1_->GetWidth();
      for (int i = 0; i < (w + 7) / 8; ++i) {
        auto b = static_cast<std::uint8_t>(invert ? ~row[i] : row[i]);
        ReverseBits(&b);
        i1_->SetByte(i * 8, y, b);
      }
    } else if (depth == 8) {
      std::uint8_t* out = i8_->GetPtr(0, y);
      for (int x = 0; x < i8_->GetWidth(); ++x) out[x] = static_cast<std::uint8_t>(invert ? 255 - row[x] : row[x]);
    } else {
      std::uint32_t* out = i32_->GetPtr(0, y);
      for (int x = 0; x < i32_->GetWidth(); ++x, row += 3) {
        out[x] = OpaqueRgb(row);
      }
    }
  }
};

// Decoded rows into the tiled images, through their row buffers, so that
// paper-white segments of 1-bit and 8-bit rows allocate no tile.
class CTiledTargets : public CTiffTargets<CImageTile32, CImageTile8, CImageTile1> {
public:
  using CTiffTargets::CTiffTargets;
  void PutRow(int depth, int y, const std::uint8_t* row, bool invert) {
    if (depth == 1) {
      const int w = i1_->GetWidth();
      std::uint8_t* out = ClearedTileRow(*i1_);
      for (int i = 0; i < (w + 7) / 8; ++i) {
        out[i] = static_cast<std::uint8_t>(invert ? ~row[i] : row[i]);
        ReverseBits(&out[i]);
      }
      // The bits past the last pixel belong to no pixel: they stay clear.
      if (w % 8 != 0) out[w / 8] &= static_cast<std::uint8_t>((1u << (w % 8)) - 1);
      StoreTileRow(*i1_, y);
    } else if (depth == 8) {
      std::uint8_t* out = ClearedTileRow(*i8_);
      for (int x = 0; x < i8_->GetWidth(); ++x) out[x] = static_cast<std::uint8_t>(invert ? 255 - row[x] : row[x]);
      StoreTileRow(*i8_, y);
    } else {
      auto* out = reinterpret_cast<std::uint32_t*>(ClearedTileRow(*i32_));
      for (int x = 0; x < i32_->GetWidth(); ++x, row += 3) {
        out[x] = OpaqueRgb(row);
      }
      StoreTileRow(*i32_, y);
    }
  }
};

// Decoded rows as 32-bit rows for a row sink, as the import turns them:
// ink black on white, colour opaque.
class CSinkTargets {
public:
  explicit CSinkTargets(CRowSink32& sink) : sink_(sink) {}
  bool Has(int) const { return true; }
  bool Resize(int, int w, int h) {
    width = w;
    height = h;
    row_ = AllocateArray<std::uint32_t>(static_cast<std::size_t>(w), false);
    return row_ && sink_.Begin(w, h);
  }
  void PutRow(int depth, int y, const std::uint8_t* row, bool invert) {
    std::uint32_t* out = row_.get();
    for (int x = 0; x < width; ++x) {
      if (depth == 1) {
        const bool ink = ((row[x / 8] >> (7 - x % 8)) & 1) != (invert ? 1 : 0);
        out[x] = ink ? 0xFF000000u : 0xFFFFFFFFu;
      } else if (depth == 8) {
        const std::uint32_t ink = invert ? 255u - row[x] : row[x];
        out[x] = 0xFF000000u | (255u - ink) * 0x010101u;
      } else {
        out[x] = OpaqueRgb(row + 3 * static_cast<std::ptrdiff_t>(x));
      }
    }
    sink_.PutRow(y, out);
  }

  int width = 0;
  int height = 0;

private:
  CRowSink32& sink_;
  TBlock<std::uint32_t> row_;
};

template <class TTargets>
bool WalkTiff(CByteSource& in, const TTiffRules& rules, TTargets& targets, int& resolution, int& depth,
              ProgressCallback progress) {
  std::array<std::uint8_t, 8> header;
  if (!in.Read(0, header.data(), header.size())) return false;
  if (header[0] != 'I' || header[1] != 'I' || LoadU16(&header[2]) != 42) return false;
  // Other writers (libtiff among them) may put the directory after the pixels.
  const std::uint64_t directoryAt = LoadU32(&header[4]);
  if (directoryAt < 8 || (rules.ownSubset && directoryAt != 8)) return false;
  std::uint32_t entries = 0;
  if (!ReadU16(in, directoryAt, entries) || !in.Has(directoryAt + 2, std::uint64_t{12} * entries)) return false;
  std::vector<std::uint8_t> directory(std::size_t{12} * entries);
  if (!in.Read(directoryAt + 2, directory.data(), directory.size())) return false;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerSample = 0;
  std::uint32_t compression = 1;
  std::uint32_t photometric = 0;
  std::uint32_t samplesPerPixel = 0;
  std::uint32_t rowsPerStrip = 0;  // 0: one strip holds every row
  std::uint32_t planar = 1;
  std::uint32_t unit = 2;
  std::vector<TRemembered> remembered;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint8_t* at = directory.data() + std::size_t{12} * i;
    const TRemembered e{LoadU16(at), LoadU16(at + 2), LoadU32(at + 4), LoadU32(at + 8),
                        directoryAt + 2 + std::uint64_t{12} * i + 8};
    const std::uint32_t v = ScalarValue(e.type, e.value);
    switch (e.tag) {
      case kWidth: width = v; break;
      case kHeight: height = v; break;
      case kBitsPerSample:
        if (e.count == 3) remembered.push_back(e);
        else bitsPerSample = e.value & 0xFFFF;
        break;
      case kCompression: compression = e.value & 0xFFFF; break;
      case kPhotometric: photometric = e.value & 0xFFFF; break;
      case kStripOffsets: remembered.push_back(e); break;
      case kSamplesPerPixel: samplesPerPixel = e.value & 0xFFFF; break;
      case kRowsPerStrip: rowsPerStrip = v; break;
      case kXResolution:
      case kYResolution: remembered.push_back(e); break;
      case kPlanarConfig: planar = e.value & 0xFFFF; break;
      case kResolutionUnit: unit = e.value & 0xFFFF; break;
      default: break;
    }
  }
  if (compression != 1) return false;

  depth = 0;
  if (samplesPerPixel == 1 && bitsPerSample == 1) depth = 1;
  if (samplesPerPixel == 1 && bitsPerSample == 8) depth = 8;

  bool decoded = false;
  for (const TRemembered& e : remembered) {
    if (e.tag == kBitsPerSample) {
      std::array<std::uint8_t, 6> bits;
      if (!in.Read(e.value, bits.data(), bits.size())) return false;
      if (LoadU16(&bits[0]) == 8 && LoadU16(&bits[2]) == 8 && LoadU16(&bits[4]) == 8) depth = 24;
      continue;
    }
    if (e.tag == kXResolution || e.tag == kYResolution) {
      std::array<std::uint8_t, 8> rational;
      if (!in.Read(e.value, rational.data(), rational.size())) return false;
      const std::uint64_t numerator = LoadU32(&rational[0]);
      const std::uint64_t denominator = LoadU32(&rational[4]);
      if (denominator == 0) continue;
      // Per centimetre (unit 3) times 2.54; kept only when it is a sane dpi.
      const bool perCm = unit == 3 && !rules.ownSubset;
      const std::uint64_t dpi = perCm ? numerator * 254 / (denominator * 100) : numerator / denominator;
      if (dpi >= 1 && dpi <= 65535) resolution = static_cast<int>(dpi);
      continue;
    }

    // StripOffsets: decoded by the depth known at this point.
    if (depth != 1 && depth != 8 && depth != 24) {
      if (rules.ownSubset) return false;
      continue;
    }
    const bool photometricFits = rules.ownSubset || (depth == 24 ? photometric == 2 && planar != 2 : photometric <= 1);
    if (!photometricFits || !targets.Has(depth)) return false;
    if (!IsImageSizeAccepted(width, height)) return false;
    const std::uint64_t rowBytes = depth == 1 ? (std::uint64_t{width} + 7) / 8 : std::uint64_t{width} * depth / 8;

    // The strips: one at the value, or an array of offsets there, each of
    // rowsPerStrip rows. Every row must lie inside the file.
    const std::uint32_t perStrip = rowsPerStrip == 0 || rowsPerStrip > height ? height : rowsPerStrip;
    const std::uint32_t strips = (height + perStrip - 1) / perStrip;
    if (e.count == 0 || (e.count > 1 && e.count < strips)) return false;
    const std::uint64_t offsetBytes = e.type == kShort ? 2 : 4;
    // An array of up to 4 bytes sits in the value field itself.
    const std::uint64_t arrayAt = offsetBytes * e.count <= 4 ? e.fieldAt : e.value;
    std::vector<std::uint64_t> stripAt(strips);
    for (std::uint32_t s = 0; s < strips; ++s) {
      if (e.count == 1) {
        stripAt[s] = std::uint64_t{e.value} + std::uint64_t{s} * perStrip * rowBytes;
      } else {
        std::array<std::uint8_t, 4> offset{};
        if (!in.Read(arrayAt + offsetBytes * s, offset.data(), offsetBytes)) return false;
        stripAt[s] = offsetBytes == 2 ? LoadU16(offset.data()) : LoadU32(offset.data());
      }
      const std::uint32_t rows = std::min(perStrip, height - s * perStrip);
      if (!in.Has(stripAt[s], rowBytes * rows)) return false;
    }

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    TByteBlock row = AllocateBytes(static_cast<std::size_t>(rowBytes), false);
    if (!row || !targets.Resize(depth, w, h)) return false;
    const bool invert = photometric == 1 && depth != 24;
    for (int y = 0; y < h; ++y) {
      const std::uint32_t s = static_cast<std::uint32_t>(y) / perStrip;
      const std::uint64_t at = stripAt[s] + (static_cast<std::uint32_t>(y) - s * perStrip) * rowBytes;
      // The file may have changed since its size was taken.
      if (!in.Read(at, row.get(), static_cast<std::size_t>(rowBytes))) return false;
      targets.PutRow(depth, y, row.get(), invert);
      ReportProgress(progress, y, h);
    }
    decoded = true;
  }
  return decoded;
}

}  // namespace

bool DecodeTiff(std::span<const std::uint8_t> file, CImage32* image32, CImage8* image8, CImage1* image1,
                int& resolution, int& depth, ProgressCallback progress) {
  CMemorySource in(file);
  CPlainTargets targets(image32, image8, image1);
  return WalkTiff(in, TTiffRules{}, targets, resolution, depth, progress);
}

bool DecodeTiffToTiles(std::span<const std::uint8_t> file, CImageTile32* image32, CImageTile8* image8,
                       CImageTile1* image1, int& resolution, int& depth, ProgressCallback progress) {
  CMemorySource in(file);
  CTiledTargets targets(image32, image8, image1);
  return WalkTiff(in, TTiffRules{true}, targets, resolution, depth, progress);
}

bool DecodeTiffRows(CByteSource& in, CRowSink32& sink, int& width, int& height) {
  CSinkTargets targets(sink);
  int resolution = 0;
  int depth = 0;
  const bool ok = WalkTiff(in, TTiffRules{}, targets, resolution, depth, nullptr);
  width = targets.width;
  height = targets.height;
  return ok;
}

bool ReadTiffRows(const std::string& path, CRowSink32& sink, int& width, int& height) {
  width = height = 0;
  CFileSeek file;
  if (!file.OpenRead(path)) return false;
  CStreamSource in(file.GetFile());
  return DecodeTiffRows(in, sink, width, height);
}

bool DecodeTiffRows(std::span<const std::uint8_t> file, CRowSink32& sink, int& width, int& height) {
  width = height = 0;
  CMemorySource in(file);
  return DecodeTiffRows(in, sink, width, height);
}

}  // namespace imageio

bool ReadTiffImage(CImage32* image32, CImage8* image8, CImage1* image1, int& resolution, int& depth,
                   const std::string& path, ProgressCallback progress) {
  CFileRead file;
  if (!file.Load(path)) return false;
  return imageio::DecodeTiff(file.GetBytes(), image32, image8, image1, resolution, depth, progress);
}

bool ReadTiff(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int& resolution, int& depth,
              const std::string& path, ProgressCallback progress) {
  CFileSeek file;
  if (!file.OpenRead(path)) return false;
  imageio::CStreamSource in(file.GetFile());
  imageio::CTiledTargets targets(image32, image8, image1);
  return imageio::WalkTiff(in, imageio::TTiffRules{true}, targets, resolution, depth, progress);
}

}  // namespace tesk
