// The baseline TIFF reader: little-endian files (first directory only),
// uncompressed strips of 1-bit bilevel, 8-bit grey or 24-bit RGB
// pixels, and the file's resolution. Written against the TIFF 6.0 layout.
// User-interface thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <string>

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

// Fills the target of the file's depth (1: bit set = ink, 8: ink amount,
// 24: opaque colour); the other targets may be null. depth becomes 0, 1, 8
// or 24, and resolution is written only when the file holds a usable
// XResolution or YResolution (per centimetre converted to per inch). True
// when the pixels were decoded into the target of their depth.
bool ReadTiffImage(CImage32* image32, CImage8* image8, CImage1* image1, int& resolution, int& depth,
                   const std::string& path, ProgressCallback progress);

}  // namespace tesk
