// Scanned frames into images.
#include "app/ScanImages.h"

#include "engine/EngineTypes.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

#include <algorithm>
#include <cstdint>

namespace tesk {

// Checks a scanned frame's size and buffer, then copies it into the one image that suits its depth
// and colour, and ScanDocumentDpi bounds its resolution. A null image pointer means the caller
// does not take that kind. On failure bpp keeps its value, though the image may already have been
// resized.
bool ScanToImage(const platform::TScanImage& scan, CImage32* i32, CImage8* i8, CImage1* i1, int& bpp) {
  if (scan.width < 1 || scan.height < 1 || scan.width > platform::kMaxScanSide || scan.height > platform::kMaxScanSide) {
    return false;
  }
  const std::int64_t samples = std::int64_t{scan.width} * (scan.color ? 3 : 1);
  // One-bit rows round up to whole bytes, so 10 pixels need 2.
  const std::int64_t needed = scan.depth == 1 ? (samples + 7) / 8 : samples;
  // Rows may be longer than needed. The product is taken in 64 bits so that it cannot overflow
  // int.
  if (scan.bytesPerLine < needed ||
      static_cast<std::int64_t>(scan.bytes.size()) < std::int64_t{scan.bytesPerLine} * scan.height) {
    return false;
  }
  const auto row = [&](int y) { return scan.bytes.data() + static_cast<std::size_t>(y) * scan.bytesPerLine; };
  if (scan.depth == 1 && !scan.color && i1 != nullptr) {
    if (!i1->Resize(scan.width, scan.height)) return false;
    for (int y = 0; y < scan.height; ++y) {
      const std::uint8_t* src = row(y);
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      for (int x = 0; x < scan.width; ++x) i1->SetPixelFast(x, y, (src[x >> 3] >> (7 - (x & 7))) & 1);
    }
    bpp = 1;
    return true;
  }
  if (scan.depth == 8 && !scan.color && i8 != nullptr) {
    if (!i8->Resize(scan.width, scan.height)) return false;
    for (int y = 0; y < scan.height; ++y) {
      const std::uint8_t* src = row(y);
      std::uint8_t* dst = i8->GetPtr(0, y);
      // Grey is inverted on the way in, so a scanned 255 is stored as 0.
      for (int x = 0; x < scan.width; ++x) dst[x] = static_cast<std::uint8_t>(255 - src[x]);
    }
    bpp = 8;
    return true;
  }
  if (scan.depth == 8 && scan.color && i32 != nullptr) {
    if (!i32->Resize(scan.width, scan.height)) return false;
    for (int y = 0; y < scan.height; ++y) {
      const std::uint8_t* src = row(y);
      std::uint32_t* dst = i32->GetPtr(0, y);
      for (int x = 0; x < scan.width; ++x, src += 3) {
        // The bytes 12, 34, 56 in hex become 0xFF123456, with the top byte set to full.
        dst[x] = 0xFF000000u | (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
      }
    }
    bpp = 32;
    return true;
  }
  // Reached by other depths, by one-bit colour, or when the matching image is null.
  return false;
}

int ScanDocumentDpi(const platform::TScanImage& scan) { return std::clamp(scan.dpi, kMinScanDpi, kMaxDpi); }

}  // namespace tesk
