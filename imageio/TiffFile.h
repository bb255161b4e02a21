// The baseline TIFF readers: little-endian files (first directory only),
// uncompressed strips of 1-bit bilevel, 8-bit grey or 24-bit RGB pixels,
// and the file's resolution; the import's into plain images, the open
// command's into tiled layers. Written against the TIFF 6.0 layout.
// User-interface thread only.
#pragma once

#include "image/ImageTypes.h"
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

// The open command's reader of the subset the program writes, into the tiled
// image of the file's depth (resized to the file's size; the other targets
// may be null): "II" with the directory at offset 8 (a later directory is
// ignored), uncompressed, 1 sample of 1 or 8 bits or three of 8. Photometric
// 1 inverts 1-bit and 8-bit samples; the resolution is taken as per inch
// whatever the unit, and written only when the file holds one from 1 to
// 65535. Sizes outside 1 .. 32760 and rows that end past the file are
// refused before the target is sized. False with no message; a target may
// already be resized when a later step refuses, and the caller discards it.
bool ReadTiff(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int& resolution, int& depth,
              const std::string& path, ProgressCallback progress);

}  // namespace tesk
