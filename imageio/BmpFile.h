// BMP files: the in-house decoder that stands in for the platform's bitmap
// loader, and the header probe with which the open command picks a layer depth.
//
// Decoded: BITMAPCOREHEADER (12 bytes) and BITMAPINFOHEADER with its later
// forms (40, 52, 56, 108 and 124 bytes); 1, 4 and 8 bits with a palette,
// 16 (5-5-5) , 24 and 32 bits uncompressed; BI_BITFIELDS at 16 and 32 bits;
// BI_RLE8 and BI_RLE4. Rows bottom-up, or top-down for a negative height
// (uncompressed only). User-interface thread only.
#pragma once

#include <string>

namespace tesk {

class CImage32;

// Every pixel opaque (an alpha channel is not used). False for a file the
// decoder refuses; when the image cannot be allocated the out-of-memory
// message is shown first.
bool ReadBmpImage(CImage32* image, const std::string& path);

// True for an uncompressed BMP of 1, 8 or 24 bits per pixel. bitCount and
// compressed are filled once the headers are read; hasColor (reset once the
// depth passes) is set when an 8-bit palette holds a non-grey entry among
// its colours-used entries (0: 256, never more than 256).
bool ProbeBmpFile(const std::string& path, int& bitCount, bool& compressed, bool& hasColor);

}  // namespace tesk
