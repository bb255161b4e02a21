// The writers of a saved layer or a flattened document: BMP and TIFF laid out
// byte by byte, PNG through libpng, each from a tiled image of 32, 8 or 1
// bits (or a plain 32-bit image: the thumbnail side file, a pattern's side
// images).
//
// Pixel meanings: 32 bits 0xAARRGGBB, not premultiplied; 8 bits an ink amount
// (0 paper, 255 full ink); 1 bit, set = ink. A pixel of an absent tile is 0.
// BMP and TIFF blend 32-bit pixels over opaque white (BMP with
// BlendPixelOverOpaque, TIFF with the rounded form); an RGBA PNG keeps them
// as stored, an RGB PNG drops the alpha.
//
// Every writer goes through a new file beside the target that replaces it
// only once everything was written: false (a file that cannot be created, a
// short write, a libpng error, an unsized image or one whose BMP or TIFF
// size fields would pass 32 bits) leaves the old file as it was. Progress is
// reported once per row (row, row count); its answer is not used. The image
// is only read, apart from its row buffer. User-interface thread only.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class CFileSeek;
class CImage32;

// 24-bit (blended over white), 8-bit with a grey palette (byte 255 - ink)
// and 1-bit with the palette black, white (bit 0 = ink); rows bottom-up,
// padded to 4 bytes; dpi goes into both pixels-per-metre fields.
bool WriteBmp32(const CImageTile32& image, const std::string& path, int dpi, ProgressCallback progress);
bool WriteBmp8(const CImageTile8& image, const std::string& path, int dpi, ProgressCallback progress);
bool WriteBmp1(const CImageTile1& image, const std::string& path, int dpi, ProgressCallback progress);
// The plain image as the 24-bit form; false for an image without pixels.
bool WriteBmpImage(const CImage32& image, const std::string& path, int dpi, ProgressCallback progress = nullptr);

// Little-endian baseline TIFF: 11 directory entries, one uncompressed
// strip. RGB (blended over white), 8-bit WhiteIsZero (byte = ink) and 1-bit
// WhiteIsZero (bit 1 = ink); the resolution dpi / 1 per inch.
bool WriteTiff32(const CImageTile32& image, const std::string& path, int dpi, ProgressCallback progress);
bool WriteTiff8(const CImageTile8& image, const std::string& path, int dpi, ProgressCallback progress);
bool WriteTiff1(const CImageTile1& image, const std::string& path, int dpi, ProgressCallback progress);
// One directory entry: tag, field type, value count and the 32-bit value
// field (a SHORT in its low two bytes). False once a write came up short.
bool WriteIfdEntry(CFileSeek& file, std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value);

// 8 bits a sample with an sBIT chunk, not interlaced. Grey 255 - ink; grey
// 0 for ink and 255 for paper; RGBA; RGB.
bool WritePngGray8(const CImageTile8& image, const std::string& path, ProgressCallback progress);
bool WritePngMono(const CImageTile1& image, const std::string& path, ProgressCallback progress);
bool WritePngRgba(const CImageTile32& image, const std::string& path, ProgressCallback progress);
bool WritePngRgb(const CImageTile32& image, const std::string& path, ProgressCallback progress);
bool WritePngRgbImage(const CImage32& image, const std::string& path, ProgressCallback progress = nullptr);
// The plain image as an RGBA PNG (8 bits a sample, sBIT 8, 8, 8, 8) made in
// memory, the pixels as stored. False, bytes empty, for an unsized image or
// when memory is short.
bool EncodePngRgbaImage(const CImage32& image, std::vector<std::uint8_t>& bytes);

}  // namespace tesk
