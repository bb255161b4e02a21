// Free rotation of tiled images: the scan of image/'s rotation (CRotateScan)
// walked row by row, for the three depths. Along a row the source position
// moves in a straight line, so the walk runs through it cell by cell: where
// the sampled pixels lie outside the source or in an absent tile every sample
// is 0 and the whole stretch is stepped over at once; inside a present tile
// the pixels are read from it directly.
#include "engine/TileRotate.h"

#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/ImageSample.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tesk {
namespace {

constexpr int kEdge = 128;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kFarLeft = std::numeric_limits<std::int64_t>::min();

// Where a sample falls along one axis of a source n pixels long: the pixels
// i .. i + span - 1 that it reads (span 1 nearest, 2 bilinear) lie wholly
// outside the source (kOutside), wholly inside tile column or row `tile` and
// the source (kInTile), or neither (kMixed, sampled through the checked
// reads). [lo, hi) is the run of i over which that stays so; kFarLeft and
// kNever stand for open ends.
enum class ECell { kOutside, kInTile, kMixed };
struct TAxisCell {
  ECell cell = ECell::kMixed;
  std::int64_t tile = 0;
  std::int64_t lo = 0;
  std::int64_t hi = 0;
};

TAxisCell AxisCell(std::int64_t i, std::int64_t n, int span) {
  if (i + span - 1 < 0) return {ECell::kOutside, 0, kFarLeft, 1 - span};
  if (i >= n) return {ECell::kOutside, 0, n, kNever};
  const std::int64_t tile = i / kEdge;  // i >= 0 here unless span 2 and i == -1
  if (i < 0) return {ECell::kMixed, 0, i, i + 1};
  // The last span - 1 pixels of a tile reach into the next one, and the last
  // span - 1 of the source past its edge.
  const std::int64_t end = std::min(tile * kEdge + kEdge - (span - 1), n - (span - 1));
  if (i >= end) return {ECell::kMixed, 0, i, i + 1};
  return {ECell::kInTile, tile, tile * kEdge, end};
}

// Steps from the 16.16 position p (pixel p >> 16 in [lo, hi)) until the
// pixel leaves [lo, hi); kNever when it never does.
std::int64_t StepsToLeave(std::int64_t p, std::int64_t step, std::int64_t lo, std::int64_t hi) {
  if (step > 0) return hi == kNever ? kNever : (hi * 65536 - p + step - 1) / step;
  if (step < 0) return lo == kFarLeft ? kNever : (p - lo * 65536) / -step + 1;
  return kNever;
}

// The position after k steps, as k calls of StepFixed give it. k is at most
// a row of the destination and a step at most ToFixedClamped's bound, so
// the product fits; StepFixed holds positions at its bound, and a position
// that far lies outside every source, so stepping one by one there costs
// nothing that matters.
std::int64_t Advance(std::int64_t p, std::int64_t step, std::int64_t k) {
  constexpr std::int64_t kSafe = std::int64_t{1} << 48;
  const std::int64_t next = p + step * k;
  if (next > -kSafe && next < kSafe && p > -kSafe && p < kSafe) return next;
  for (std::int64_t i = 0; i < k; ++i) p = StepFixed(p, step);
  return p;
}

// Reads a source pixel through the checked accessor (0 outside or absent).
template <class TTile>
typename TTile::Pixel ReadChecked(const TTile& src, std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= src.GetWidth() || y >= src.GetHeight()) return typename TTile::Pixel{};
  return src.GetPixel(static_cast<int>(x), static_cast<int>(y));
}

// The bilinear sample at (fx, fy) whose four pixels start at (ix, iy).
template <class TTile, class Read>
typename TTile::Pixel Bilinear(std::int64_t fx, std::int64_t fy, Read read) {
  const TBilinearWeights w = BilinearWeights(static_cast<int>((fx >> 8) & 255), static_cast<int>((fy >> 8) & 255));
  if constexpr (TTile::kIs32) {
    const std::uint32_t p[4] = {read(0, 0), read(1, 0), read(0, 1), read(1, 1)};
    return BilinearOf32(p, w);
  } else {
    const std::uint8_t p[4] = {read(0, 0), read(1, 0), read(0, 1), read(1, 1)};
    return BilinearOf8(p, w);
  }
}

// A sample written into the destination row: blended at opacity 255 into
// its pixel, the tile made on the first write (a zero sample is never
// written, so empty areas allocate nothing).
template <class TTile>
class CRowWriter {
public:
  CRowWriter(TTile& dst, int y) : dst_(dst), ty_(y / kEdge), py_(y & (kEdge - 1)) {}
  void Put(int x, typename TTile::Pixel value) {
    const int tx = x / kEdge;
    if (tx != tx_) {
      tx_ = tx;
      tile_ = dst_.GetOrCreateTile(tx, ty_);
    }
    if (tile_ == nullptr) return;  // memory short: the pixel stays as it was
    const int px = x & (kEdge - 1);
    if constexpr (TTile::kIs32) tile_->BlendPixel(px, py_, TPaintColor{value, 255});
    else if constexpr (TTile::kIs8) tile_->SetPixelFast(px, py_, value);  // opacity 255 stores the value
    else tile_->SetPixelFast(px, py_, true);
  }

private:
  TTile& dst_;
  int ty_;
  int py_;
  int tx_ = -1;
  typename TTile::Tile* tile_ = nullptr;
};

// One destination row from x to end, starting at the source position (fx, fy).
template <class TTile, bool kSmooth>
void RotateRow(TTile& dst, const TTile& src, int y, int x, int end, std::int64_t fx, std::int64_t fy,
               std::int64_t stepX, std::int64_t stepY) {
  using Pixel = typename TTile::Pixel;
  constexpr int span = kSmooth ? 2 : 1;
  const std::int64_t n = src.GetWidth();
  const std::int64_t m = src.GetHeight();
  CRowWriter<TTile> out(dst, y);
  while (x < end) {
    const std::int64_t ix = fx >> 16;
    const std::int64_t iy = fy >> 16;
    const TAxisCell cx = AxisCell(ix, n, span);
    const TAxisCell cy = AxisCell(iy, m, span);
    const std::int64_t left = end - x;
    std::int64_t run = 1;
    if (cx.cell == ECell::kOutside || cy.cell == ECell::kOutside) {
      // Every sample is 0 while either axis stays outside.
      const std::int64_t kx = cx.cell == ECell::kOutside ? StepsToLeave(fx, stepX, cx.lo, cx.hi) : 0;
      const std::int64_t ky = cy.cell == ECell::kOutside ? StepsToLeave(fy, stepY, cy.lo, cy.hi) : 0;
      run = std::min(std::max(kx, ky), left);
    } else if (cx.cell == ECell::kInTile && cy.cell == ECell::kInTile) {
      run = std::min({StepsToLeave(fx, stepX, cx.lo, cx.hi), StepsToLeave(fy, stepY, cy.lo, cy.hi), left});
      const auto* tile = src.GetTile(static_cast<int>(cx.tile), static_cast<int>(cy.tile));
      if (tile != nullptr) {
        // Inside one present tile: every pixel read lies in it and in the
        // source, and the position stays near it, so plain additions step.
        const std::int64_t ox = cx.tile * kEdge;
        const std::int64_t oy = cy.tile * kEdge;
        std::int64_t px = fx, py = fy;
        for (std::int64_t k = 0; k < run; ++k, px += stepX, py += stepY) {
          const int tx = static_cast<int>((px >> 16) - ox);
          const int ty = static_cast<int>((py >> 16) - oy);
          Pixel v{};
          if constexpr (kSmooth) {
            v = Bilinear<TTile>(px, py, [&](int dx, int dy) { return tile->GetPixel(tx + dx, ty + dy); });
          } else {
            v = tile->GetPixel(tx, ty);
          }
          if (v != Pixel{}) out.Put(x + static_cast<int>(k), v);
        }
      }
    } else {
      // The pixels read straddle tiles or the source's edge: checked reads.
      Pixel v{};
      if constexpr (kSmooth) {
        v = Bilinear<TTile>(fx, fy, [&](int dx, int dy) { return ReadChecked(src, ix + dx, iy + dy); });
      } else {
        v = ReadChecked(src, ix, iy);
      }
      if (v != Pixel{}) out.Put(x, v);
    }
    x += static_cast<int>(run);
    if (x >= end) break;
    fx = Advance(fx, stepX, run);
    fy = Advance(fy, stepY, run);
  }
}

template <class TTile>
void RotateTiles(TTile& dst, const TTile& src, double angle, double scale, bool smooth, const TRotateScale* vector,
                 int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress) {
  CRotateScan scan;
  if (!scan.Begin(dst.GetWidth(), dst.GetHeight(), angle, scale, vector, x0, y0, w, h, cx, cy)) return;
  for (int y = scan.Y(); y < scan.Y() + scan.Height(); ++y) {
    std::int64_t fx = 0, fy = 0;
    scan.RowStart(y, fx, fy);
    const int end = scan.X() + scan.Width();
    // Bits are always sampled nearest.
    if (smooth && !TTile::kIs1) {
      RotateRow<TTile, !TTile::kIs1>(dst, src, y, scan.X(), end, fx, fy, scan.StepX(), scan.StepY());
    } else {
      RotateRow<TTile, false>(dst, src, y, scan.X(), end, fx, fy, scan.StepX(), scan.StepY());
    }
    ReportProgressCount(progress, y - scan.Y(), scan.Height());
  }
}

}  // namespace

void RotateTile32(CImageTile32& dst, const CImageTile32& src, double angle, double scale, bool smooth,
                  const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress) {
  RotateTiles(dst, src, angle, scale, smooth, vector, x0, y0, w, h, cx, cy, progress);
}

void RotateTile8(CImageTile8& dst, const CImageTile8& src, double angle, double scale, bool smooth,
                 const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress) {
  RotateTiles(dst, src, angle, scale, smooth, vector, x0, y0, w, h, cx, cy, progress);
}

void RotateTile1(CImageTile1& dst, const CImageTile1& src, double angle, double scale, bool smooth,
                 const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress) {
  RotateTiles(dst, src, angle, scale, smooth, vector, x0, y0, w, h, cx, cy, progress);
}

}  // namespace tesk
