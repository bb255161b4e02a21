// Targa files: any Truevision TGA 2.0 image of the listed kinds is read into
// a 32-bit image, and a 32-bit image is written as a run-length true-colour
// file with the version 2.0 footer. User-interface thread only.
#pragma once

#include <string>

namespace tesk {

class CImage32;

// Image types 1, 2, 3 and their run-length forms 9, 10, 11. Pixel depth 8
// gives grey (or a colour-map index), 16 gives 5-bit channels times 8, 24
// and 32 give blue, green, red (and alpha, kept only at 32). False for any
// file the codec refuses; the image is then undefined.
bool ReadTgaImage(CImage32* image, const std::string& path);
// Writes the image top row first with alpha; the old file stays when the
// write fails.
bool SaveTgaImage(const CImage32* image, const std::string& path);

}  // namespace tesk
