// The BMP row readers of imageio/RowsToTiles.h on any byte source.
#pragma once

#include "image/ImageTypes.h"
#include "imageio/internal/ByteSource.h"
#include "platform/ProgressInfo.h"

namespace tesk::imageio {

enum class TBmpRowKind { kColor24, kPalette8, kGray8, kMono1 };

// The target of the kind's depth is used: 32 bits for kColor24 and
// kPalette8, 8 for kGray8, 1 for kMono1; the others may be null.
bool ReadBmpRows(CByteSource& in, TBmpRowKind kind, CImageTile32* target32, CImageTile8* target8,
                 CImageTile1* target1, int& resolution, ProgressCallback progress);

}  // namespace tesk::imageio
