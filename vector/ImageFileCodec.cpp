// The installed picture codec of image objects.
#include "vector/ImageFileCodec.h"

#include "imageio/ImageFileWriters.h"
#include "imageio/ImportImageFile.h"

#include <utility>

namespace tesk {
namespace {

TImageFileCodec& Installed() {
  static TImageFileCodec codec{&EncodePngRgbaImage, &ImportImageBytes};
  return codec;
}

}  // namespace

TImageFileCodec SetImageFileCodec(const TImageFileCodec& codec) { return std::exchange(Installed(), codec); }

const TImageFileCodec& GetImageFileCodec() { return Installed(); }

}  // namespace tesk
