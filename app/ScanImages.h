// A scanned frame as an image of the program: line art as 1 bit (a set bit
// is ink), grey as 8-bit ink density, colour as opaque 32 bits; and the
// document resolution a scan gets.
#pragma once

#include "platform/CScanner.h"

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

inline constexpr int kMinScanDpi = 10;

// The image of the frame's depth sized from the frame itself; bpp becomes
// 1, 8 or 32. False for a frame whose bytes do not hold its rows or whose
// depth has no image (images untouched), and when memory is short.
bool ScanToImage(const platform::TScanImage& scan, CImage32* i32, CImage8* i8, CImage1* i1, int& bpp);

// The scanner's resolution, at least 10 dpi and at most the engine's limit.
int ScanDocumentDpi(const platform::TScanImage& scan);

}  // namespace tesk
