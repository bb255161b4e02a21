// The bitmap brushes' tip.
#include "library/CMangaBrushBitmap.h"

#include "core/CpuFeatures.h"
#include "core/PathText.h"
#include "image/CImage32.h"
#include "image/kernels/PixelKernels.h"
#include "imageio/ImportImageFile.h"

#include <cctype>

namespace tesk {
namespace {

// A tip is a small picture; one past this is refused by its header, before
// it is decoded.
constexpr std::int64_t kMaxTipPixels = 4096LL * 4096LL;

// Replaced through SetBrushPictureReader; a null reader makes LoadBrushTipFile fail.
TBrushPictureReader g_reader = &ImportImageFile;

}  // namespace

CMangaBrushBitmap::CMangaBrushBitmap() {
  // The levels read from the tip member of this same object, and are built at once so that they
  // match it before any picture is set.
  levels.SetSource(&tip);
  levels.Resize();
  levels.Build();
}

bool CMangaBrushBitmap::SetFromImage(const CImage32& picture) {
  const int w = picture.GetWidth();
  const int h = picture.GetHeight();
  // Widened before multiplying, as the product of two int sizes can overflow: 65536 x 65536 does
  // not fit in 32 bits.
  if (w < 1 || h < 1 || static_cast<std::int64_t>(w) * h > kMaxTipPixels) return false;
  CImage8 ink;
  if (!ink.Resize(w, h) || ink.Pixels().empty()) return false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Each pixel is laid over white first. A clear pixel stays white and gives ink 0; opaque
      // black gives 255.
      std::uint32_t over = 0xFFFFFFFFu;
      const std::uint32_t pixel = picture.GetPixel(x, y);
      BlendPixelOver(&over, &pixel, 255);
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(over), static_cast<std::uint8_t>(over >> 8),
                                     static_cast<std::uint8_t>(over >> 16), static_cast<std::uint8_t>(over >> 24)};
      ink.SetPixel(x, y, static_cast<std::uint8_t>(255 - GetLuminance(bytes)));
    }
  }
  // The ink is complete before the tip changes, and the levels are rebuilt afterwards, since they
  // derive from the tip.
  if (!tip.Copy(ink)) return false;
  levels.SetSource(&tip);
  levels.Resize();
  levels.Build();
  return true;
}

void SetBrushPictureReader(TBrushPictureReader reader) { g_reader = reader; }

bool LoadBrushTipFile(CMangaBrushBitmap& bitmap, const std::string& path) {
  std::string extension = GetFileExtOf(path);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  CImage32 picture;
  int resolution = 0;
  if (g_reader == nullptr || !g_reader(picture, path, extension, resolution, kMaxTipPixels)) return false;
  return bitmap.SetFromImage(picture);
}

}  // namespace tesk
