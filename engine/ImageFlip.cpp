// Mirrors of tiled images (pixel by pixel inside present tiles) and of plain
// image rectangles (row by row through a row buffer).
#include "engine/ImageFlip.h"

#include "core/MessageBox.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageRotate.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace tesk {
namespace {

template <class TTile>
void FlipTiles(TTile& image, bool horizontal, ProgressCallback progress) {
  TTile copy;
  if (!copy.Assign(image)) return;  // the image stays as it was
  image.Clear();
  const int w = copy.GetWidth();
  const int h = copy.GetHeight();
  constexpr int kEdge = TTile::kEdge;
  for (int ty = 0; ty < copy.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < copy.GetTilesAcross(); ++tx) {
      if (copy.GetTile(tx, ty) == nullptr) continue;
      for (int y = ty * kEdge; y < std::min(h, ty * kEdge + kEdge); ++y) {
        for (int x = tx * kEdge; x < std::min(w, tx * kEdge + kEdge); ++x) {
          const auto v = copy.GetPixel(x, y);
          if (horizontal) image.SetPixel(w - 1 - x, y, v);
          else image.SetPixel(x, h - 1 - y, v);
        }
      }
    }
    ReportProgressCount(progress, ty, copy.GetTilesDown());
  }
}

template <class TImage>
void FlipRect(TImage& image, int x, int y, int w, int h, bool horizontal, ProgressCallback progress) {
  if (!ClipRectToSize(image.GetWidth(), image.GetHeight(), x, y, w, h)) return;
  if (image.GetPtr(x, y) == nullptr) return;
  using Pixel = std::remove_cvref_t<decltype(*image.GetPtr(0, 0))>;
  std::vector<Pixel> row(static_cast<std::size_t>(w));
  if (horizontal) {
    for (int k = 0; k < h; ++k) {
      Pixel* p = image.GetPtr(x, y + k);
      std::copy(p, p + w, row.begin());
      std::reverse_copy(row.begin(), row.end(), p);
      ReportProgressPercent(progress, 100.0 * (k + 1) / h);
    }
    return;
  }
  for (int k = 0; k < h / 2; ++k) {
    Pixel* top = image.GetPtr(x, y + k);
    Pixel* bottom = image.GetPtr(x, y + h - 1 - k);
    std::copy(top, top + w, row.begin());
    std::copy(bottom, bottom + w, top);
    std::copy(row.begin(), row.end(), bottom);
    ReportProgressPercent(progress, 100.0 * (k + 1) / h);
  }
}

}  // namespace

void FlipHorizontalTile32(CImageTile32& image, ProgressCallback progress) { FlipTiles(image, true, progress); }
void FlipHorizontalTile8(CImageTile8& image, ProgressCallback progress) { FlipTiles(image, true, progress); }
void FlipHorizontalTile1(CImageTile1& image, ProgressCallback progress) { FlipTiles(image, true, progress); }
void FlipVerticalTile32(CImageTile32& image, ProgressCallback progress) { FlipTiles(image, false, progress); }
void FlipVerticalTile8(CImageTile8& image, ProgressCallback progress) { FlipTiles(image, false, progress); }
void FlipVerticalTile1(CImageTile1& image, ProgressCallback progress) { FlipTiles(image, false, progress); }

void FlipHorizontalImage32Rect(CImage32& image, int x, int y, int w, int h, ProgressCallback progress) {
  FlipRect(image, x, y, w, h, true, progress);
}
void FlipHorizontalImage8Rect(CImage8& image, int x, int y, int w, int h, ProgressCallback progress) {
  FlipRect(image, x, y, w, h, true, progress);
}
void FlipVerticalImage32Rect(CImage32& image, int x, int y, int w, int h, ProgressCallback progress) {
  FlipRect(image, x, y, w, h, false, progress);
}
void FlipVerticalImage8Rect(CImage8& image, int x, int y, int w, int h, ProgressCallback progress) {
  FlipRect(image, x, y, w, h, false, progress);
}
void FlipHorizontalImage32(CImage32& image, ProgressCallback progress) {
  FlipHorizontalImage32Rect(image, 0, 0, image.GetWidth(), image.GetHeight(), progress);
}
void FlipHorizontalImage8(CImage8& image, ProgressCallback progress) {
  FlipHorizontalImage8Rect(image, 0, 0, image.GetWidth(), image.GetHeight(), progress);
}
void FlipVerticalImage32(CImage32& image, ProgressCallback progress) {
  FlipVerticalImage32Rect(image, 0, 0, image.GetWidth(), image.GetHeight(), progress);
}
void FlipVerticalImage8(CImage8& image, ProgressCallback progress) {
  FlipVerticalImage8Rect(image, 0, 0, image.GetWidth(), image.GetHeight(), progress);
}

}  // namespace tesk
