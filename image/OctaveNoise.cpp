// Octave noise. A grid's values come from the random stream in row order,
// grid after grid, and the rows an image row samples only move down as the
// image's rows do; so each grid row is made when first needed, from the
// stream's state at its first value (jumped to, RandomStateAfter), and only
// the two rows a sample reads are kept. The bytes are those of whole grids
// made in order.
#include "image/OctaveNoise.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/ImageSample.h"
#include "image/internal/TileSpans.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

// One grid's rows r in slot r & 1, each one value longer than the grid (0:
// the right neighbour of the last value, never weighed).
class CGridRows {
public:
  CGridRows(const TOctaveGrid& grid, std::uint32_t start)
      : grid_(grid), start_(start), rows_{std::vector<std::uint8_t>(grid.cells + 1, 0), std::vector<std::uint8_t>(grid.cells + 1, 0)} {}

  const std::uint8_t* Row(int r) {
    std::vector<std::uint8_t>& row = rows_[r & 1];
    if (made_[r & 1] != r) {
      made_[r & 1] = r;
      if (r >= grid_.cells) {
        std::fill(row.begin(), row.end(), 0);
      } else {
        // The amplitudes are at least 62 (sand) or 7 (cloud's sixth octave).
        std::uint32_t state = RandomStateAfter(start_, std::uint64_t(r) * grid_.cells);
        const int amp = grid_.amplitude;
        for (int x = 0; x < grid_.cells; ++x) {
          state = NextRandomState(state);
          row[x] = static_cast<std::uint8_t>(128 + amp / 2 - RandomValue(state) % amp);
        }
      }
    }
    return row.data();
  }

private:
  const TOctaveGrid grid_;
  const std::uint32_t start_;  // the state before the grid's first value
  std::array<std::vector<std::uint8_t>, 2> rows_;
  std::array<int, 2> made_ = {-1, -1};
};

template <class TTiles, class TPixel>
void Generate(const TFilterArea& area, TTiles& image, const TPixel (&colours)[256], TOctaveAmplitudes amplitudes,
              std::uint32_t seed) {
  const NRECT& a = area.area;
  if (a.width <= 0 || a.height <= 0) return;
  const std::vector<TOctaveGrid> grids = OctaveGrids(a.width, a.height, amplitudes);
  const std::uint32_t first = NextRandomState(seed);  // SeedRandom's discarded draw
  std::vector<CGridRows> rows;
  std::uint32_t state = first;
  for (std::size_t i = 0; i < grids.size(); ++i) {
    rows.emplace_back(grids[i], state);
    state = RandomStateAfter(state, std::uint64_t(grids[i].cells) * grids[i].cells);
    ReportProgressCount(area.progress, static_cast<std::int32_t>(i), static_cast<std::int32_t>(grids.size()));
  }
  SetRandomState(state);

  const int xa = std::max(a.x, 0), xb = static_cast<int>(std::min<std::int64_t>(std::int64_t{a.x} + a.width, image.GetWidth()));
  const int ya = std::max(a.y, 0), yb = static_cast<int>(std::min<std::int64_t>(std::int64_t{a.y} + a.height, image.GetHeight()));
  if (xa >= xb || ya >= yb) return;
  const int n = xb - xa;
  std::vector<int> sum(static_cast<std::size_t>(n));
  std::vector<TPixel> out(static_cast<std::size_t>(n));
  std::vector<std::uint8_t> masks(area.mask != nullptr ? static_cast<std::size_t>(n) : 0);
  std::array<TBilinearWeights, 256> weights;
  for (int y = ya; y < yb; ++y) {
    std::fill(sum.begin(), sum.end(), 128);
    for (std::size_t i = 0; i < grids.size(); ++i) {
      const std::int64_t step = grids[i].step;
      const std::int64_t v = (y - std::int64_t{a.y}) * step;
      const int gy = static_cast<int>(v >> 16);
      const std::uint8_t* top = rows[i].Row(gy);
      const std::uint8_t* bottom = rows[i].Row(gy + 1);
      for (int f = 0; f < 256; ++f) weights[f] = BilinearWeights(f, static_cast<int>(v >> 8) & 255);
      std::int64_t u = (xa - std::int64_t{a.x}) * step;
      for (int k = 0; k < n; ++k, u += step) {
        const int gx = static_cast<int>(u >> 16);
        const std::uint8_t p[4] = {top[gx], top[gx + 1], bottom[gx], bottom[gx + 1]};
        sum[k] += BilinearOf8(p, weights[(u >> 8) & 255]) - 128;
      }
    }
    for (int k = 0; k < n; ++k) out[k] = colours[std::clamp(sum[k], 0, 255)];
    if (area.mask == nullptr) {
      internal::WriteTileSpan(image, xa, y, n, out.data());
    } else {
      internal::ReadTileSpan(*area.mask, std::int64_t{xa} + area.offsetX, std::int64_t{y} + area.offsetY, n, masks.data());
      for (int k = 0; k < n; ++k) {
        if (masks[k] != 0) image.BlendPixel(xa + k, y, out[k], masks[k]);
      }
    }
    ReportProgressPercent(area.progress, (y - a.y) * 100.0 / a.height);
  }
}

constexpr std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t v) { return (a * v + b * (255 - v)) / 255; }

}  // namespace

std::vector<TOctaveGrid> OctaveGrids(int width, int height, TOctaveAmplitudes amplitudes) {
  const int side = std::max(width, height);
  int p = 1, n = 1;
  while (p < side) {
    p *= 2;
    ++n;
  }
  n = std::min(n, amplitudes == TOctaveAmplitudes::Halving ? 6 : 8);
  const int g = p >= 512 ? 512 : p >= 256 ? 256 : 128;
  int cells = std::max(p / g, 1) * 2;
  int amplitude = amplitudes == TOctaveAmplitudes::Halving ? 255 : 255 / n * 2;
  std::vector<TOctaveGrid> grids;
  for (int i = 0; i < n; ++i) {
    grids.push_back({cells, static_cast<std::int32_t>(((std::int64_t{cells} << 16) - 65536) / p), amplitude});
    cells *= 2;
    if (amplitudes == TOctaveAmplitudes::Halving) amplitude /= 2;
  }
  return grids;
}

bool OctaveNoise32(const TFilterArea& area, CImageTile32& image, std::uint32_t a, std::uint32_t b,
                   TOctaveAmplitudes amplitudes, std::uint32_t seed) {
  std::uint32_t colours[256];
  for (std::uint32_t v = 0; v < 256; ++v) {
    colours[v] = 0xFF000000u;
    for (const int shift : {16, 8, 0}) colours[v] |= Mix((a >> shift) & 0xFF, (b >> shift) & 0xFF, v) << shift;
  }
  Generate(area, image, colours, amplitudes, seed);
  return true;
}

bool OctaveNoise8(const TFilterArea& area, CImageTile8& image, std::uint8_t a, std::uint8_t b,
                  TOctaveAmplitudes amplitudes, std::uint32_t seed) {
  std::uint8_t values[256];
  for (std::uint32_t v = 0; v < 256; ++v) values[v] = static_cast<std::uint8_t>(Mix(a, b, v));
  Generate(area, image, values, amplitudes, seed);
  return true;
}

}  // namespace tesk
