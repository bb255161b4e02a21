// The one entry through which the program loads a picture file (from disk or
// from memory) into a plain 32-bit image, choosing the reader by the file's
// extension.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CImage32;

// The most pixels a picture may have: sides from 1 to the canvas limit.
inline constexpr std::int64_t kAnyImagePixels = std::int64_t{32760} * 32760;

// extension: the file name's extension with its dot, already lower-cased by
// the caller (compared exactly: ".BMP" matches nothing). ".bmp", ".jpg",
// ".jpeg", ".png", ".psd" (its merged image), ".tga", ".tif" and ".tiff"
// have readers; anything else gives false. resolution becomes 600, or the
// file's own for a TIFF that records one. 1-bit and 8-bit TIFF ink comes in as opaque grey
// (ink 255 black, 0 white). A picture whose header gives more than
// maxPixels pixels is refused before its pixels are decoded: a small file
// may claim a huge picture, and a caller that holds pictures to less (a
// brush tip, a pattern, an image object) never pays for more. On false the
// image is undefined.
bool ImportImageFile(CImage32& image, const std::string& path, const std::string& extension, int& resolution,
                     std::int64_t maxPixels);
bool ImportImageFile(CImage32& image, const std::string& path, const std::string& extension, int& resolution);
// The same readers, chosen the same way, on the bytes of a whole file in
// memory, with the same limits; no message is shown (a picture that memory
// cannot hold is false like a damaged one).
bool ImportImageBytes(std::span<const std::uint8_t> bytes, const std::string& extension, CImage32& image,
                      int& resolution, std::int64_t maxPixels);
bool ImportImageBytes(std::span<const std::uint8_t> bytes, const std::string& extension, CImage32& image,
                      int& resolution);
// The size a picture's header gives, read without decoding its pixels (for
// TIFF, its first image's); false for an extension without a reader or a
// header that does not read.
bool ReadImageSize(std::span<const std::uint8_t> bytes, const std::string& extension, int& width, int& height);

}  // namespace tesk
