// The readers that write a PNG's or BMP's rows straight into a tiled image
// of the depth the document layer will have: grey sources become 8-bit ink,
// two-colour bitmaps 1-bit ink, everything else 32-bit colour. Paper-white
// segments of 8-bit and 1-bit rows allocate no tile. Progress is reported
// once per row and cannot cancel. User-interface thread only.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <string>

namespace tesk {

class CPngDecoder;

// From a decoder that Open succeeded on; the target is resized to the
// image. PngToTiles8 needs 8 bits per pixel and gives ink 255 - grey;
// PngToTiles32 takes every kind: palette entries opaque (the transparency
// chunk is not applied), RGB opaque, grey with alpha as grey and alpha.
// False without an open decoder or a target, for damaged data, or (8)
// for another depth.
bool PngToTiles8(CPngDecoder& decoder, CImageTile8* target, ProgressCallback progress);
bool PngToTiles32(CPngDecoder& decoder, CImageTile32* target, ProgressCallback progress);

// Uncompressed BMP files of the member's bit count: 24 bits to opaque
// colour; 8 bits through the palette to opaque colour, or to ink 255 -
// (red + green + blue) / 3 of the entry; 1 bit to ink, the bits inverted when
// palette entry 0 is darker than entry 1. The pixel rows are read from the
// file header's offset, bottom-up (top-down for a negative height).
// resolution becomes 96 at once, then the header's pixels per metre in dpi
// once the headers are read (0 when it is 0 or out of 1 .. 65535). False for
// a file that cannot be opened, another bit count or compression, an
// information header shorter than 40 bytes, sides outside 1 .. 32760, a
// colour count above 2^bits, or rows that end past the file.
bool BmpToTiles32(CImageTile32* target, const std::string& path, int& resolution, ProgressCallback progress);
bool BmpPaletteToTiles32(CImageTile32* target, const std::string& path, int& resolution, ProgressCallback progress);
bool BmpGrayToTiles8(CImageTile8* target, const std::string& path, int& resolution, ProgressCallback progress);
bool Bmp1ToTiles1(CImageTile1* target, const std::string& path, int& resolution, ProgressCallback progress);

}  // namespace tesk
