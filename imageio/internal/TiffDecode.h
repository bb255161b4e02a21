// ReadTiffImage and ReadTiff on the bytes of a whole file in memory, and the
// import's reading of a file on disk row by row.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <span>
#include <string>

namespace tesk {
class CImage1;
class CImage8;
class CImage32;
}  // namespace tesk

namespace tesk::imageio {

class CByteSource;
class CRowSink32;

bool DecodeTiff(std::span<const std::uint8_t> file, CImage32* image32, CImage8* image8, CImage1* image1,
                int& resolution, int& depth, ProgressCallback progress);
bool DecodeTiffToTiles(std::span<const std::uint8_t> file, CImageTile32* image32, CImageTile8* image8,
                       CImageTile1* image1, int& resolution, int& depth, ProgressCallback progress);

// The pixels ReadTiffImage decodes, as opaque 32-bit rows (1-bit and 8-bit
// ink black on white) into sink, read from the file as they are needed.
// width and height are the file's once its rows were found in it.
bool ReadTiffRows(const std::string& path, CRowSink32& sink, int& width, int& height);
bool DecodeTiffRows(CByteSource& in, CRowSink32& sink, int& width, int& height);
// The pixels' sink for bytes in memory: the size probe of the import.
bool DecodeTiffRows(std::span<const std::uint8_t> file, CRowSink32& sink, int& width, int& height);

}  // namespace tesk::imageio
