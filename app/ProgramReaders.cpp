// The readers of the folders above the shell, put together for the program.
#include "app/ProgramReaders.h"

#include "image/CImage32.h"
#include "imageio/BmpFile.h"
#include "imageio/CPngDecoder.h"
#include "imageio/ImportImageFile.h"

#include <memory>

namespace tesk {

// Gives the shell callbacks that import a picture, open a PNG and probe a BMP, so that it can call
// the image readers through one table.
TDocumentReaders ProgramReaders() {
  TDocumentReaders readers;
  readers.ImportImageFile = [](CImage32& image, const std::string& path, const std::string& extension,
                               int& resolution) { return ImportImageFile(image, path, extension, resolution); };
  readers.OpenPng = [](const std::string& path, int& bitsPerPixel, int& colorType) -> std::shared_ptr<CPngDecoder> {
    auto decoder = std::make_shared<CPngDecoder>();
    // A failed open returns null and leaves both outputs as they were.
    if (!decoder->Open(path)) return nullptr;
    // Read only after Open has succeeded; the caller then shares ownership of the opened decoder.
    bitsPerPixel = decoder->bitsPerPixel;
    colorType = decoder->colorType;
    return decoder;
  };
  readers.ProbeBmpFile = [](const std::string& path, int& bitCount, bool& compressed, bool& hasColor) {
    return ProbeBmpFile(path, bitCount, compressed, hasColor);
  };
  return readers;
}

}  // namespace tesk
