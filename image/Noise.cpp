// The noise filter. Each pixel depends on itself and on the draws only, so
// the image is changed in place. A row's (or a tile row's) draws are taken
// together, then turned into offsets together, then added by the row
// kernels of kernels/NoiseKernels.h.
#include "image/Noise.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/internal/LanePixels.h"
#include "image/internal/NoiseOffsets.h"
#include "image/internal/TileSpans.h"
#include "image/kernels/NoiseKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

constexpr int kEdge = 128;

// The random source's stream, drawn here and handed back at the end.
class CDraws {
public:
  CDraws(std::uint32_t seed, const TNoiseKernels& kernels) : state_(NextRandomState(seed)), kernels_(kernels) {}
  ~CDraws() { SetRandomState(state_); }
  CDraws(const CDraws&) = delete;
  CDraws& operator=(const CDraws&) = delete;

  // The next n values into out.
  void Fill(int n, std::uint16_t* out) {
    kernels_.draw(NextRandomState(state_), out, n);
    Skip(static_cast<std::uint64_t>(n));
  }
  // The state `at` draws on, for FillFrom; the stream is not moved.
  std::uint32_t StateAt(std::uint64_t at) const { return RandomStateAfter(state_, at); }
  // The n values drawn from state into out.
  void FillFrom(std::uint32_t state, int n, std::uint16_t* out) const { kernels_.draw(NextRandomState(state), out, n); }
  void Skip(std::uint64_t n) { state_ = RandomStateAfter(state_, n); }

private:
  std::uint32_t state_;
  const TNoiseKernels& kernels_;
};

struct TClip {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

template <class TTiles>
TClip ClipArea(const TFilterArea& area, const TTiles& image) {
  const NRECT& a = area.area;
  return {std::max(a.x, 0), static_cast<int>(std::min<std::int64_t>(std::int64_t{a.x} + a.width, image.GetWidth())),
          std::max(a.y, 0), static_cast<int>(std::min<std::int64_t>(std::int64_t{a.y} + a.height, image.GetHeight()))};
}

void RowDone(const TFilterArea& area, int y) {
  if (area.progress) ReportProgressPercent(area.progress, (y - area.area.y) * 100.0 / std::max(area.area.height, 1));
}

// Each run of visible pixels of row[0 .. n) takes its offsets in turn.
void AddToRuns(void (*add)(std::uint32_t*, const std::int16_t*, int), std::uint32_t* row, int n,
               const std::int16_t* offsets, int perPixel) {
  for (int i = 0; i < n;) {
    if ((row[i] >> 24) == 0) {
      ++i;
      continue;
    }
    int end = i + 1;
    while (end < n && (row[end] >> 24) != 0) ++end;
    add(row + i, offsets, end - i);
    offsets += (end - i) * perPixel;
    i = end;
  }
}

}  // namespace

bool Noise32(const TFilterArea& area, CImageTile32& image, double strength, int mode, std::uint32_t seed) {
  const TNoiseKernels& kernels = ActiveNoiseKernels();
  CDraws draws(seed, kernels);
  const internal::CNoiseOffsets offsets(strength);
  const TClip c = ClipArea(area, image);
  if (c.Empty()) return true;
  const int perPixel = mode == 1 ? 1 : 3;
  const auto add = mode == 1 ? kernels.addGrey32 : kernels.addRgb32;
  std::vector<std::uint8_t> masks(kEdge);
  std::vector<std::uint32_t> noisy(kEdge);
  std::vector<std::uint16_t> values(static_cast<std::size_t>(kEdge) * 3);
  std::vector<std::int16_t> shifts(values.size() + kNoiseOffsetSlack);
  for (int y = c.y0; y < c.y1; ++y) {
    // Absent tiles hold transparent pixels only: nothing drawn, nothing changed.
    for (int x = c.x0; x < c.x1;) {
      const int end = std::min(c.x1, (x / kEdge + 1) * kEdge), n = end - x;
      if (CImage32* tile = image.GetTile(x / kEdge, y / kEdge)) {
        std::uint32_t* row = tile->Pixels().data() + (y % kEdge) * kEdge + x % kEdge;
        int visible = 0;
        for (int i = 0; i < n; ++i) visible += (row[i] >> 24) != 0;
        draws.Fill(visible * perPixel, values.data());
        kernels.offsets(offsets, values.data(), shifts.data(), visible * perPixel);
        // With a selection the noise goes to a copy, then mixed in.
        std::uint32_t* target = row;
        if (area.mask != nullptr) {
          internal::ReadTileSpan(*area.mask, std::int64_t{x} + area.offsetX, std::int64_t{y} + area.offsetY, n,
                                 masks.data());
          std::copy_n(row, n, noisy.data());
          target = noisy.data();
        }
        if (visible == n) {
          add(target, shifts.data(), n);
        } else {
          AddToRuns(add, target, n, shifts.data(), perPixel);
        }
        if (area.mask != nullptr) {
          for (int i = 0; i < n; ++i) row[i] = masks[i] == 255 ? noisy[i] : internal::TLanePixels32::Blend(noisy[i], row[i], masks[i]);
        }
      }
      x = end;
    }
    RowDone(area, y);
  }
  return true;
}

// Every pixel draws, so the draws of a pixel are known by its place: the
// image goes tile by tile (the order its memory lies in), each tile row's
// segment from the state its place in the stream gives, that of the row
// below n draws on, n the area's width.
bool Noise8(const TFilterArea& area, CImageTile8& image, double strength, std::uint32_t seed) {
  const TNoiseKernels& kernels = ActiveNoiseKernels();
  CDraws draws(seed, kernels);
  const internal::CNoiseOffsets offsets(strength);
  const TClip c = ClipArea(area, image);
  if (c.Empty()) return true;
  const std::uint64_t n = static_cast<std::uint64_t>(c.x1 - c.x0);
  // x -> rowM x + rowC: n draws on.
  const std::uint32_t rowC = RandomStateAfter(0, n), rowM = RandomStateAfter(1, n) - rowC;
  std::vector<std::uint8_t> masks(kEdge), noisy(kEdge);
  std::vector<std::uint16_t> values(kEdge);
  std::vector<std::int16_t> shifts(kEdge);
  for (int ty = c.y0 / kEdge; ty * kEdge < c.y1; ++ty) {
    const int ya = std::max(c.y0, ty * kEdge), yb = std::min(c.y1, (ty + 1) * kEdge);
    for (int tx = c.x0 / kEdge; tx * kEdge < c.x1; ++tx) {
      const int xa = std::max(c.x0, tx * kEdge), w = std::min(c.x1, (tx + 1) * kEdge) - xa;
      CImage8* tile = image.GetTile(tx, ty);
      std::uint32_t state = draws.StateAt(static_cast<std::uint64_t>(ya - c.y0) * n + static_cast<std::uint64_t>(xa - c.x0));
      for (int y = ya; y < yb; ++y, state = rowM * state + rowC) {
        draws.FillFrom(state, w, values.data());
        kernels.offsets(offsets, values.data(), shifts.data(), w);
        // An absent tile's pixels are 0: the noise of them goes to a copy,
        // and the tile is made only if some pixel is not 0 after it.
        std::uint8_t* row = tile != nullptr ? tile->Pixels().data() + (y % kEdge) * kEdge + xa % kEdge : nullptr;
        std::uint8_t* target = row;
        if (area.mask != nullptr || row == nullptr) {
          if (row != nullptr) {
            std::copy_n(row, w, noisy.data());
          } else {
            std::fill_n(noisy.data(), w, std::uint8_t{0});
          }
          target = noisy.data();
        }
        kernels.add8(target, shifts.data(), w);
        if (area.mask != nullptr) {
          internal::ReadTileSpan(*area.mask, std::int64_t{xa} + area.offsetX, std::int64_t{y} + area.offsetY, w,
                                 masks.data());
          for (int i = 0; i < w; ++i) {
            const std::uint8_t old = row != nullptr ? row[i] : 0;
            noisy[i] = masks[i] == 255 ? noisy[i] : internal::TLanePixels8::Blend(noisy[i], old, masks[i]);
          }
        }
        if (target == row) continue;
        if (row == nullptr) {
          if (std::all_of(noisy.begin(), noisy.begin() + w, [](std::uint8_t v) { return v == 0; })) continue;
          if ((tile = image.GetOrCreateTile(tx, ty)) == nullptr) continue;
          row = tile->Pixels().data() + (y % kEdge) * kEdge + xa % kEdge;
        }
        std::copy_n(noisy.data(), w, row);
      }
    }
    RowDone(area, yb - 1);
  }
  draws.Skip(n * static_cast<std::uint64_t>(c.y1 - c.y0));
  return true;
}

bool Noise1(const TFilterArea& area, CImageTile1& image, double strength, std::uint32_t seed) {
  CDraws draws(seed, ActiveNoiseKernels());
  const int s = static_cast<int>(std::clamp(std::isfinite(strength) ? std::trunc(strength) : 1.0, 1.0, 128.0));
  const TClip c = ClipArea(area, image);
  if (c.Empty()) return true;
  std::vector<std::uint16_t> values(static_cast<std::size_t>(c.x1 - c.x0));
  for (int y = c.y0; y < c.y1; ++y) {
    draws.Fill(c.x1 - c.x0, values.data());
    for (int x = c.x0; x < c.x1; ++x) {
      if ((values[x - c.x0] & 255) >= s) continue;
      if (area.mask != nullptr && area.mask->GetPixel(x + area.offsetX, y + area.offsetY) < 128) continue;
      image.SetPixel(x, y, image.GetPixel(x, y) ? 0 : 1);
    }
    RowDone(area, y);
  }
  return true;
}

}  // namespace tesk
