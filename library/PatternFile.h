// Pattern image files: the 1-bit and 8-bit BMP pattern readers, the loading
// of any pattern file as a 1-bit, 8-bit or colour pattern, and the thumbnail
// (50 x 50) and repeat image (256 x 128) that the library keeps beside every
// pattern. User-interface thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

inline constexpr int kPatternKind1 = 1;
inline constexpr int kPatternKind8 = 8;
inline constexpr int kPatternKind32 = 32;

inline constexpr int kThumbnailSide = 50;
inline constexpr int kLoopImageWidth = 256;
inline constexpr int kLoopImageHeight = 128;

// The side-file name of a pattern file: its name without the extension,
// "_", the extension without its dot, ".bmp" (dots.png: dots_png.bmp;
// tone: tone_.bmp). Only the file-name part of path is used.
std::string MakeThumbnailFileName(const std::string& path);

// An uncompressed 1-bit BMP into image: a set bit is the darker of the two
// palette colours. dpi gets the horizontal resolution (96 until the header
// is read). False, image untouched, for a file that cannot be opened, is
// not such a BMP or is damaged: every header field is checked (sides 1 ..
// 32760, a negative height read top-down, at most 2^bits colours) and the
// rows must all be in the file.
bool ReadPatternBmp1(CImage1& image, const std::string& path, int& dpi, ProgressCallback progress = nullptr);
// An uncompressed 8-bit BMP into image: 255 - the average grey of each
// pixel's palette entry (black is full ink); an index past the colours
// used reads as index 0.
bool ReadPatternBmp8(CImage8& image, const std::string& path, int& dpi, ProgressCallback progress = nullptr);
// The same on a whole file in memory.
bool ReadPatternBmp1Bytes(CImage1& image, std::span<const std::uint8_t> file, int& dpi);
bool ReadPatternBmp8Bytes(CImage8& image, std::span<const std::uint8_t> file, int& dpi);

// The thumbnail: source scaled to fit 50 x 50, centred on the light
// checkerboard with a half-black outline. The repeat image: source repeated
// from (0, 0) over a 256 x 128 checkerboard. The Write forms also write the
// picture to path as a 24-bit BMP at 96 dpi; a failed write is not
// reported (the picture in memory stays).
void DrawPatternThumbnail(const CImage32& source, CImage32& thumbnail);
void DrawPatternLoopImage(const CImage32& source, CImage32& loop);
void WritePatternThumbnail(const CImage32& source, CImage32& thumbnail, const std::string& path);
void WritePatternLoopImage(const CImage32& source, CImage32& loop, const std::string& path);

// A pattern file as a monochrome pattern, chosen by its extension in any
// case: a 1-bit BMP, a one-channel Bitmap PSD, a ".tq2" tone at the
// resolution nearest to dpi or image 0 of a ".tn1" give kind 1 in image1;
// an all-grey 8-bit BMP, a one-channel Grayscale PSD or image 1 of a ".tn1"
// give kind 8 in image8. Anything else, and a screentone file that does not
// decode, gives 32 with neither image changed: the caller then reads the
// file as a colour picture.
int LoadPatternImage(const std::string& path, CImage1& image1, CImage8& image8, int dpi);

// A side image is drawn at most this large; one read from the library may
// be somewhat larger, never a picture of gigabytes.
inline constexpr std::int64_t kMaxSideImagePixels = 1024 * 1024;

// A picture file, or else a ".tq2" tone decoded at the resolution nearest
// to 600 dpi, into image (replaced). A picture whose header gives more than
// maxPixels pixels is refused before it is decoded (a pattern's are held to
// what its tiled copy may hold, kMaxPatternTilePixels; a side image's to
// kMaxSideImagePixels). False, image undefined, when neither reads.
bool LoadImageFile(CImage32& image, const std::string& path, std::int64_t maxPixels);

}  // namespace tesk
