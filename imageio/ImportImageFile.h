// The one entry through which the program loads a picture file (from disk or
// from memory) into a plain 32-bit image, choosing the reader by the file's
// extension.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CImage32;

// extension: the file name's extension with its dot, already lower-cased by
// the caller (compared exactly: ".BMP" matches nothing). ".bmp", ".jpg",
// ".jpeg", ".png", ".tga", ".tif" and ".tiff" have readers; ".psd" and
// anything else give false. resolution becomes 600, or the file's own for a
// TIFF that records one. 1-bit and 8-bit TIFF ink comes in as opaque grey
// (ink 255 black, 0 white). On false the image is undefined.
bool ImportImageFile(CImage32& image, const std::string& path, const std::string& extension, int& resolution);
// The same readers, chosen the same way, on the bytes of a whole file in
// memory, with the same side limit; no message is shown (a picture that
// memory cannot hold is false like a damaged one).
bool ImportImageBytes(std::span<const std::uint8_t> bytes, const std::string& extension, CImage32& image,
                      int& resolution);

}  // namespace tesk
