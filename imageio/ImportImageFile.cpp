// ImportImageFile: the reader by extension, and the 1-bit and 8-bit TIFF
// images turned into the 32-bit image that every caller expects.
#include "imageio/ImportImageFile.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "imageio/BmpFile.h"
#include "imageio/CPngDecoder.h"
#include "imageio/JpegFile.h"
#include "imageio/TgaFile.h"
#include "imageio/TiffFile.h"

namespace tesk {
namespace {

constexpr std::uint32_t Grey(std::uint32_t v) { return 0xFF000000u | v * 0x010101u; }

bool ImportTiff(CImage32& image, const std::string& path, int& resolution) {
  CImage8 ink8;
  CImage1 ink1;
  int depth = 0;
  if (!ReadTiffImage(&image, &ink8, &ink1, resolution, depth, path, nullptr)) return false;
  if (depth == 24) return true;
  const CImageBase& ink = depth == 8 ? static_cast<const CImageBase&>(ink8) : ink1;
  if (!image.Resize(ink.GetWidth(), ink.GetHeight())) return false;
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::uint32_t* row = image.GetPtr(0, y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      row[x] = depth == 8 ? Grey(255u - ink8.GetPixel(x, y)) : ink1.GetPixel(x, y) ? Grey(0) : Grey(255);
    }
  }
  return true;
}

}  // namespace

bool ImportImageFile(CImage32& image, const std::string& path, const std::string& extension, int& resolution) {
  resolution = 600;
  if (extension == ".bmp") return ReadBmpImage(&image, path);
  if (extension == ".jpg" || extension == ".jpeg") return ReadJpegImage(&image, path);
  if (extension == ".png") {
    CPngDecoder decoder;
    if (!decoder.Open(path)) return false;
    return decoder.ReadImage(&image, nullptr);
  }
  if (extension == ".psd") return false;  // the PSD reader is not connected yet
  if (extension == ".tga") return ReadTgaImage(&image, path);
  if (extension == ".tif" || extension == ".tiff") return ImportTiff(image, path, resolution);
  return false;
}

}  // namespace tesk
