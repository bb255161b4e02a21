// Any bytes as a TIFF file, through both readers: the import's into plain
// images and the open command's into tiled layers. Each refuses, or decodes
// into the target of the depth it reports, within the side limit.
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "imageio/internal/TiffDecode.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void CheckDecoded(int depth, int resolution, int width, int height) {
  if ((depth != 1 && depth != 8 && depth != 24) || resolution < 1 || resolution > 65535 || width < 1 ||
      width > 32760 || height < 1 || height > 32760) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  const std::span<const std::uint8_t> file(data, size);
  tesk::CImage32 image32;
  tesk::CImage8 image8;
  tesk::CImage1 image1;
  int resolution = 600;
  int depth = -1;
  if (tesk::imageio::DecodeTiff(file, &image32, &image8, &image1, resolution, depth, nullptr)) {
    const tesk::CImageBase& target = depth == 1 ? static_cast<const tesk::CImageBase&>(image1)
                                     : depth == 8 ? static_cast<const tesk::CImageBase&>(image8)
                                                  : image32;
    CheckDecoded(depth, resolution, target.GetWidth(), target.GetHeight());
  }

  tesk::CImageTile32 tiles32;
  tesk::CImageTile8 tiles8;
  tesk::CImageTile1 tiles1;
  resolution = 600;
  depth = -1;
  if (tesk::imageio::DecodeTiffToTiles(file, &tiles32, &tiles8, &tiles1, resolution, depth, nullptr)) {
    const tesk::TImageSize s = depth == 1 ? tiles1.GetSize() : depth == 8 ? tiles8.GetSize() : tiles32.GetSize();
    CheckDecoded(depth, resolution, s.width, s.height);
  }
  return 0;
}
