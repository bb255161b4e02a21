// Any bytes as a BMP file, through the import's decoder and the open
// command's four row readers: refused, or decoded at the size the headers
// give within the side limit (the decoder's image opaque).
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "imageio/internal/BmpDecode.h"
#include "imageio/internal/BmpRows.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void CheckSide(tesk::TImageSize s) {
  if (s.width < 1 || s.width > 32760 || s.height < 1 || s.height > 32760) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  const std::span<const std::uint8_t> file(data, size);
  tesk::CImage32 image;
  int w = 0;
  int h = 0;
  if (tesk::imageio::DecodeBmp(file, image, w, h) == tesk::imageio::TBmpResult::kOk) {
    if (image.GetWidth() != w || image.GetHeight() != h) std::abort();
    CheckSide({w, h});
    for (std::uint32_t p : image.Pixels()) {
      if (p >> 24 != 0xFF) std::abort();
    }
  }

  using tesk::imageio::TBmpRowKind;
  for (TBmpRowKind kind : {TBmpRowKind::kColor24, TBmpRowKind::kPalette8, TBmpRowKind::kGray8, TBmpRowKind::kMono1}) {
    tesk::imageio::CMemorySource in(file);
    tesk::CImageTile32 tiles32;
    tesk::CImageTile8 tiles8;
    tesk::CImageTile1 tiles1;
    int resolution = -1;
    if (!tesk::imageio::ReadBmpRows(in, kind, &tiles32, &tiles8, &tiles1, resolution, nullptr)) continue;
    if (resolution < 0 || resolution > 65535) std::abort();
    CheckSide(kind == TBmpRowKind::kGray8 ? tiles8.GetSize() : kind == TBmpRowKind::kMono1 ? tiles1.GetSize()
                                                                                           : tiles32.GetSize());
  }
  return 0;
}
