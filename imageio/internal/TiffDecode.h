// ReadTiffImage and ReadTiff on the bytes of a whole file in memory.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <span>

namespace tesk {
class CImage1;
class CImage8;
class CImage32;
}  // namespace tesk

namespace tesk::imageio {

bool DecodeTiff(std::span<const std::uint8_t> file, CImage32* image32, CImage8* image8, CImage1* image1,
                int& resolution, int& depth, ProgressCallback progress);
bool DecodeTiffToTiles(std::span<const std::uint8_t> file, CImageTile32* image32, CImageTile8* image8,
                       CImageTile1* image1, int& resolution, int& depth, ProgressCallback progress);

}  // namespace tesk::imageio
