// Any bytes as a PNG file through libpng, decoded from disk and from memory
// into a plain image and into tiled layers: libpng's errors must come back as false (never an
// abort or exit), and a decoded image has the header's size.
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "imageio/CPngDecoder.h"
#include "imageio/RowsToTiles.h"
#include "fuzz/imageio/FuzzLimits.h"
#include "fuzz/support/ScratchFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  const std::string path = tesk::fuzz::Scratch().Write("in.png", data, size);
  tesk::CPngDecoder decoder;
  if (!decoder.Open(path)) return 0;
  if (decoder.width < 1 || decoder.width > 32760 || decoder.height < 1 || decoder.height > 32760) std::abort();
  const int w = static_cast<int>(decoder.width);
  const int h = static_cast<int>(decoder.height);
  tesk::CImage32 image;
  const bool read = decoder.ReadImage(&image, nullptr);
  if (read && (image.GetWidth() != w || image.GetHeight() != h)) std::abort();

  // The same bytes from memory: the same header and the same outcome.
  tesk::CPngDecoder memory;
  if (!memory.OpenBytes({data, size}) || memory.width != decoder.width || memory.height != decoder.height) std::abort();
  tesk::CImage32 fromMemory;
  if (memory.ReadImage(&fromMemory, nullptr) != read) std::abort();
  const tesk::CImage32& constMemory = fromMemory;
  const tesk::CImage32& constImage = image;
  if (read && !std::ranges::equal(constMemory.Pixels(), constImage.Pixels())) std::abort();

  // The open command's readers, each on a decoder of its own.
  tesk::CPngDecoder rows;
  if (!rows.Open(path)) std::abort();
  if (rows.bitsPerPixel == 8 && rows.colorType != 3) {
    tesk::CImageTile8 tiles;
    if (tesk::PngToTiles8(rows, &tiles, nullptr) && (tiles.GetWidth() != w || tiles.GetHeight() != h)) std::abort();
  } else {
    tesk::CImageTile32 tiles;
    if (tesk::PngToTiles32(rows, &tiles, nullptr) && (tiles.GetWidth() != w || tiles.GetHeight() != h)) std::abort();
  }
  return 0;
}
