// ReadTgaImage and SaveTgaImage over the in-house Targa codec.
#include "imageio/TgaFile.h"

#include "core/CFileRead.h"
#include "core/FileUtil.h"
#include "image/CImage32.h"
#include "imageio/internal/TgaCodec.h"

namespace tesk {

// Loads a whole file into memory for the Targa codec to decode, or encodes an image to bytes and
// writes them; a null image is refused first.
bool ReadTgaImage(CImage32* image, const std::string& path) {
  if (!image) return false;
  CFileRead file;
  if (!file.Load(path)) return false;
  return imageio::DecodeTga(file.GetBytes(), *image) == imageio::TTgaResult::kOk;
}

bool SaveTgaImage(const CImage32* image, const std::string& path) {
  if (!image) return false;
  const std::vector<std::uint8_t> bytes = imageio::EncodeTga(*image);
  // An empty encoding counts as failure, and nothing is written.
  return !bytes.empty() && WriteFileReplacing(path, bytes);
}

}  // namespace tesk
