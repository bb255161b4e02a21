// The pictures of the open dialog's preview: a file read only to be looked
// at, reduced while it is decoded, within a fixed memory budget, and never
// with a message to the user. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

class CImage32;

// What one preview may take, the file's bytes included where a reader holds
// the whole file.
inline constexpr std::uint64_t kPreviewBudgetBytes = std::uint64_t{64} << 20;

struct TPreviewSize {
  int width = 0;  // the file's own size, once its header was read
  int height = 0;
  int decodedWidth = 0;  // the rows the reader decoded before averaging them down
  int decodedHeight = 0;
};

// The picture of path reduced by area averaging to at most maxSide a side
// (aspect kept, never enlarged). extension: lower-cased with its dot; ".bmp",
// ".jpg", ".jpeg", ".png", ".tga", ".tif" and ".tiff" are read. PNG, TIFF
// and BMP are decoded row by row into the reduced picture, JPEG at
// libjpeg's 1/2, 1/4 or 1/8 size as far as the preview allows; a file whose
// reading would pass the budget (an interlaced PNG, a large Targa, a JPEG or
// BMP file larger than the budget) has no preview. False for no preview.
bool ReadPreviewImage(CImage32& preview, const std::string& path, const std::string& extension, int maxSide,
                      TPreviewSize& size);

}  // namespace tesk
