// The writers of the folders above the shell, put together for the program.
#include "app/ProgramWriters.h"

#include "image/CImage32.h"
#include "imageio/JpegFile.h"
#include "imageio/TgaFile.h"

#include <algorithm>
#include <cstdint>

namespace tesk {

TDocumentWriters ProgramWriters() {
  TDocumentWriters writers;
  writers.WriteJpegFile = [](const CImage32& image, const std::string& path, int quality) {
    return WriteJpegImage(&image, path, static_cast<std::uint8_t>(std::clamp(quality, 1, 100)));
  };
  writers.WriteTgaFile = [](const CImage32& image, const std::string& path) { return SaveTgaImage(&image, path); };
  writers.EncodeThumbnailJpeg = [](const CImage32& image, std::uint8_t** data, std::uint32_t* length) {
    return EncodeJpegToMemory(&image, 90, data, length);
  };
  return writers;
}

}  // namespace tesk
