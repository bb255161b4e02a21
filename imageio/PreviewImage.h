// The pictures of the open dialog's preview: a file read only to be looked
// at, reduced while it is decoded, within a fixed memory budget, and never
// with a message to the user. Runs on any one thread at a time; a watch
// lets the thread that started it stop it and follow it.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

class CImage32;
struct TTaskWatch;

// What one preview may take beyond the reduced picture and a few rows.
inline constexpr std::uint64_t kPreviewBudgetBytes = std::uint64_t{64} << 20;

struct TPreviewSize {
  int width = 0;  // the file's own size, once its header was read
  int height = 0;
  int decodedWidth = 0;  // the rows the reader decoded before averaging them down
  int decodedHeight = 0;
  // The header was read, but the picture cannot be read within the budget
  // (a JPEG of several scans needs all its coefficients at once).
  bool overBudget = false;
};

// The picture of path reduced by area averaging to at most maxSide a side
// (aspect kept, never enlarged). extension: lower-cased with its dot; ".bmp",
// ".jpg", ".jpeg", ".png", ".psd" (its merged image), ".tga", ".tif" and
// ".tiff" are read. The file is read as the decoder needs it, never whole:
// BMP, Targa, TIFF, PSD and PNG rows
// go into the reduced picture as they are decoded, JPEG at libjpeg's 1/2,
// 1/4 or 1/8 size as far as the preview allows, an interlaced PNG too large
// for the budget from its first pass (an eighth a side). False for no
// preview. watch (may be null): once its stop is set, the next read of the
// file fails and the preview ends false; its percent follows the rows.
bool ReadPreviewImage(CImage32& preview, const std::string& path, const std::string& extension, int maxSide,
                      TPreviewSize& size, TTaskWatch* watch = nullptr);

}  // namespace tesk
