// How image objects turn their pixels into a picture file and back when they
// travel inside an object exchange file: the image-file writers and readers,
// unless a test installs a codec of its own to watch or refuse them. Both
// work on bytes in memory: no temporary file. Without a codec (an empty
// entry), exporting an image object that keeps no file bytes fails, and
// importing one gives an object without an image.
// Window-message thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tesk {

class CImage32;

struct TImageFileCodec {
  // The image as a PNG file into bytes (8 bits a sample, RGBA, not
  // interlaced, sBIT 8, 8, 8, 8); false when it could not be made.
  bool (*encodePng)(const CImage32& image, std::vector<std::uint8_t>& bytes) = nullptr;
  // A picture file into image with the reader the extension chooses
  // (lower case, with its dot: ".png"); resolution gets the file's, or 600.
  // False for an extension without a reader and for bytes it cannot decode;
  // a picture whose header gives more than maxPixels pixels (or sides past
  // the canvas limit) is refused before anything is allocated for it.
  bool (*decode)(std::span<const std::uint8_t> bytes, const std::string& extension, CImage32& image,
                 int& resolution, std::int64_t maxPixels) = nullptr;
};

// Installs the codec; returns the one in force before (tests put it back).
TImageFileCodec SetImageFileCodec(const TImageFileCodec& codec);
const TImageFileCodec& GetImageFileCodec();

}  // namespace tesk
