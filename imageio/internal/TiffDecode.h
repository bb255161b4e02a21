// ReadTiffImage on the bytes of a whole file in memory.
#pragma once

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

}  // namespace tesk::imageio
