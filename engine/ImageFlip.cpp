// Mirrors of tiled images (row segment by row segment inside present tiles)
// and of plain image rectangles (row by row through a row buffer).
#include "engine/ImageFlip.h"

#include "core/MessageBox.h"
#include "engine/internal/TilePixels.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageRotate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace tesk {
namespace {

using tile_internal::kBitRowBytes;
using tile_internal::TileRow;
constexpr int kEdge = tile_internal::kTileEdge;

template <class T>
bool AllZero(const T* p, int n) {
  return std::all_of(p, p + n, [](T v) { return v == T{}; });
}

// Writes a row segment that holds ink into row y of the emptied image at
// tile column c. An all-zero segment is left out: the image was emptied and
// each of its rows is written once, so the row is 0 there already, and a
// tile appears only where ink lands (as the per-pixel mirror made them).
template <class TTile, class T>
void PutSegment(TTile& image, int c, int y, const T* segment, int units) {
  if (AllZero(segment, units)) return;
  if (auto* tile = image.GetOrCreateTile(c, y / kEdge)) {
    std::memcpy(TileRow(*tile, y & (kEdge - 1)), segment, static_cast<std::size_t>(units) * sizeof(T));
  }
}

// Pixels and bits of a source segment from x0 on that lie inside the image
// (w pixels wide); the part past the edge in the last tile holds no pixel.
int UsedPixels(int x0, int w) { return std::min(kEdge, w - x0); }

// Top to bottom: row y goes whole to row h - 1 - y.
template <class TTile>
void FlipRowsVertical(TTile& image, const TTile& copy, int ty) {
  const int w = copy.GetWidth();
  const int h = copy.GetHeight();
  for (int tx = 0; tx < copy.GetTilesAcross(); ++tx) {
    const auto* tile = copy.GetTile(tx, ty);
    if (tile == nullptr) continue;
    const int used = UsedPixels(tx * kEdge, w);
    for (int r = 0; r < kEdge && ty * kEdge + r < h; ++r) {
      const int y = h - 1 - (ty * kEdge + r);
      if constexpr (TTile::kIs1) {
        std::uint8_t bits[kBitRowBytes] = {};
        std::memcpy(bits, TileRow(*tile, r), sizeof bits);
        // Clear the bits past the image's edge.
        for (int x = used; x < kEdge; ++x) bits[x >> 3] = static_cast<std::uint8_t>(bits[x >> 3] & ~(1u << (x & 7)));
        PutSegment(image, tx, y, bits, kBitRowBytes);
      } else {
        typename TTile::Pixel row[kEdge] = {};
        std::copy_n(TileRow(*tile, r), used, row);
        PutSegment(image, tx, y, row, kEdge);
      }
    }
  }
}

// Left to right: pixel x of a row goes to w - 1 - x, gathered in a whole
// row buffer of the grid's width; only the columns that received pixels
// are looked at and then cleared again.
template <class TTile>
void FlipRowsHorizontal(TTile& image, const TTile& copy, int ty, std::vector<typename TTile::Pixel>& pixelRow,
                        std::vector<std::uint8_t>& bitRow) {
  const int w = copy.GetWidth();
  const int h = copy.GetHeight();
  for (int r = 0; r < kEdge && ty * kEdge + r < h; ++r) {
    const int y = ty * kEdge + r;
    int first = copy.GetTilesAcross();
    int last = -1;
    for (int tx = 0; tx < copy.GetTilesAcross(); ++tx) {
      const auto* tile = copy.GetTile(tx, ty);
      if (tile == nullptr) continue;
      const int x0 = tx * kEdge;
      const int used = UsedPixels(x0, w);
      const auto* src = TileRow(*tile, r);
      if constexpr (TTile::kIs1) {
        for (int i = 0; i < used; ++i) {
          if (((src[i >> 3] >> (i & 7)) & 1u) == 0) continue;
          const int x = w - 1 - (x0 + i);
          bitRow[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(1u << (x & 7));
        }
      } else {
        for (int i = 0; i < used; ++i) pixelRow[static_cast<std::size_t>(w - 1 - (x0 + i))] = src[i];
      }
      first = std::min(first, (w - x0 - used) / kEdge);
      last = std::max(last, (w - 1 - x0) / kEdge);
    }
    for (int c = first; c <= last; ++c) {
      if constexpr (TTile::kIs1) {
        std::uint8_t* segment = bitRow.data() + static_cast<std::size_t>(c) * kBitRowBytes;
        PutSegment(image, c, y, segment, kBitRowBytes);
        std::fill_n(segment, kBitRowBytes, std::uint8_t{0});
      } else {
        auto* segment = pixelRow.data() + static_cast<std::size_t>(c) * kEdge;
        PutSegment(image, c, y, segment, kEdge);
        std::fill_n(segment, kEdge, typename TTile::Pixel{});
      }
    }
  }
}

template <class TTile>
void FlipTiles(TTile& image, bool horizontal, ProgressCallback progress) {
  TTile copy;
  if (!copy.Assign(image)) return;  // the image stays as it was
  image.Clear();
  const auto columns = static_cast<std::size_t>(copy.GetTilesAcross()) * kEdge;
  // Whole grid rows, zero outside the pixels a row has just received.
  std::vector<typename TTile::Pixel> pixelRow(TTile::kIs1 || !horizontal ? 0 : columns);
  std::vector<std::uint8_t> bitRow(TTile::kIs1 && horizontal ? columns / 8 : 0);
  for (int ty = 0; ty < copy.GetTilesDown(); ++ty) {
    if (horizontal) FlipRowsHorizontal(image, copy, ty, pixelRow, bitRow);
    else FlipRowsVertical(image, copy, ty);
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
