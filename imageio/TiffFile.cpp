// The baseline TIFF reader. Every offset and count of the file is checked
// against its size before it is followed; the targets are sized only after
// all the pixel rows are known to lie inside the file.
#include "imageio/TiffFile.h"

#include "core/CFileRead.h"
#include "core/MessageBox.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/LittleEndian.h"
#include "imageio/internal/TiffDecode.h"

#include <vector>

namespace tesk {
namespace imageio {
namespace {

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

class CReader {
public:
  explicit CReader(std::span<const std::uint8_t> file) : file_(file) {}
  bool Has(std::uint64_t at, std::uint64_t bytes) const { return at <= file_.size() && bytes <= file_.size() - at; }
  std::uint16_t U16(std::uint64_t at) const { return LoadU16(file_.data() + at); }
  std::uint32_t U32(std::uint64_t at) const { return LoadU32(file_.data() + at); }
  const std::uint8_t* At(std::uint64_t at) const { return file_.data() + at; }

private:
  std::span<const std::uint8_t> file_;
};

// A value that fits in the field: a SHORT sits in its first two bytes.
std::uint32_t ScalarValue(std::uint16_t type, std::uint32_t value) {
  return type == kShort ? (value & 0xFFFF) : value;
}

std::uint8_t ReverseBits(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

bool DecodeTiff(std::span<const std::uint8_t> file, CImage32* image32, CImage8* image8, CImage1* image1,
                int& resolution, int& depth, ProgressCallback progress) {
  const CReader in(file);
  // The first directory may lie anywhere after the header: libtiff writes it
  // after the pixel data.
  if (!in.Has(0, 8) || file[0] != 'I' || file[1] != 'I' || in.U16(2) != 42) return false;
  const std::uint64_t directoryAt = in.U32(4);
  if (directoryAt < 8 || !in.Has(directoryAt, 2)) return false;
  const std::uint32_t entries = in.U16(directoryAt);
  if (!in.Has(directoryAt + 2, std::uint64_t{12} * entries)) return false;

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
    const std::uint64_t at = directoryAt + 2 + std::uint64_t{12} * i;
    const TRemembered e{in.U16(at), in.U16(at + 2), in.U32(at + 4), in.U32(at + 8), at + 8};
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
      if (!in.Has(e.value, 6)) return false;
      if (in.U16(e.value) == 8 && in.U16(e.value + 2) == 8 && in.U16(e.value + 4) == 8) depth = 24;
      continue;
    }
    if (e.tag == kXResolution || e.tag == kYResolution) {
      if (!in.Has(e.value, 8)) return false;
      const std::uint64_t numerator = in.U32(e.value);
      const std::uint64_t denominator = in.U32(e.value + 4);
      if (denominator == 0) continue;
      // Per centimetre (unit 3) times 2.54; kept only when it is a sane dpi.
      const std::uint64_t dpi = unit == 3 ? numerator * 254 / (denominator * 100) : numerator / denominator;
      if (dpi >= 1 && dpi <= 65535) resolution = static_cast<int>(dpi);
      continue;
    }

    // StripOffsets: decoded by the depth known at this point.
    if (depth != 1 && depth != 8 && depth != 24) continue;
    const bool photometricFits = depth == 24 ? photometric == 2 && planar != 2 : photometric <= 1;
    if (!photometricFits) return false;
    if ((depth == 1 && !image1) || (depth == 8 && !image8) || (depth == 24 && !image32)) return false;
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
    if (e.count > 1 && !in.Has(arrayAt, offsetBytes * e.count)) return false;
    std::vector<std::uint64_t> stripAt(strips);
    for (std::uint32_t s = 0; s < strips; ++s) {
      if (e.count == 1) {
        stripAt[s] = std::uint64_t{e.value} + std::uint64_t{s} * perStrip * rowBytes;
      } else {
        const std::uint64_t at = arrayAt + offsetBytes * s;
        stripAt[s] = offsetBytes == 2 ? in.U16(at) : in.U32(at);
      }
      const std::uint32_t rows = std::min(perStrip, height - s * perStrip);
      if (!in.Has(stripAt[s], rowBytes * rows)) return false;
    }

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const bool resized = depth == 1 ? image1->Resize(w, h) : depth == 8 ? image8->Resize(w, h) : image32->Resize(w, h);
    if (!resized) return false;
    const bool invert = photometric == 1;
    for (int y = 0; y < h; ++y) {
      const std::uint32_t s = static_cast<std::uint32_t>(y) / perStrip;
      const std::uint8_t* row = in.At(stripAt[s] + (static_cast<std::uint32_t>(y) - s * perStrip) * rowBytes);
      if (depth == 1) {
        for (std::uint64_t i = 0; i < rowBytes; ++i) {
          const auto b = static_cast<std::uint8_t>(invert ? ~row[i] : row[i]);
          image1->SetByte(static_cast<int>(i * 8), y, ReverseBits(b));
        }
      } else if (depth == 8) {
        std::uint8_t* out = image8->GetPtr(0, y);
        for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(invert ? 255 - row[x] : row[x]);
      } else {
        std::uint32_t* out = image32->GetPtr(0, y);
        for (int x = 0; x < w; ++x, row += 3) {
          out[x] = 0xFF000000u | (std::uint32_t{row[0]} << 16) | (std::uint32_t{row[1]} << 8) | row[2];
        }
      }
      ReportProgress(progress, y, h);
    }
    decoded = true;
  }
  return decoded;
}

}  // namespace imageio

bool ReadTiffImage(CImage32* image32, CImage8* image8, CImage1* image1, int& resolution, int& depth,
                   const std::string& path, ProgressCallback progress) {
  CFileRead file;
  if (!file.Load(path)) return false;
  return imageio::DecodeTiff(file.GetBytes(), image32, image8, image1, resolution, depth, progress);
}

}  // namespace tesk
