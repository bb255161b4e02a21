// The noise kernels. Each pixel depends on itself and on the draws only, so
// the image is changed in place. A row's (or a tile row's) draws are taken
// together, then turned into offsets together, then applied.
#include "image/Noise.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/internal/LanePixels.h"
#include "image/internal/NoiseOffsets.h"
#include "image/internal/TileSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

constexpr int kEdge = 128;

// Eight steps of the random source's state at once: x -> kStepM x + kStepC.
constexpr std::uint32_t StepM() {
  std::uint32_t m = 1;
  for (int k = 0; k < 8; ++k) m = NextRandomState(m) - 1u;
  return m;
}
constexpr std::uint32_t StepC() {
  std::uint32_t c = 0;
  for (int k = 0; k < 8; ++k) c = NextRandomState(c);
  return c;
}
constexpr std::uint32_t kStepM = StepM(), kStepC = StepC();
static_assert(kStepM * 5u + kStepC == NextRandomState(NextRandomState(NextRandomState(NextRandomState(
                                          NextRandomState(NextRandomState(NextRandomState(NextRandomState(5u)))))))));

// The random source's stream, drawn here and handed back at the end. The
// values come in runs: eight states a step apart advance together by eight
// steps, so that no value waits for the one before it; they are the
// stream's values in its order all the same.
class CDraws {
public:
  explicit CDraws(std::uint32_t seed) : state_(NextRandomState(seed)) {}
  ~CDraws() { SetRandomState(state_); }
  CDraws(const CDraws&) = delete;
  CDraws& operator=(const CDraws&) = delete;

  // The next n values into out.
  void Fill(int n, std::uint16_t* out) {
    constexpr int kLanes = 8;
    std::uint32_t lanes[kLanes];
    std::uint32_t state = state_;
    for (std::uint32_t& lane : lanes) lane = state = NextRandomState(state);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      for (int j = 0; j < kLanes; ++j) {
        out[i + j] = static_cast<std::uint16_t>(RandomValue(lanes[j]));
        lanes[j] = lanes[j] * kStepM + kStepC;
      }
    }
    // Lane 0 now holds the state of value i; the rest follow one by one.
    state = lanes[0];
    for (; i < n; ++i) {
      out[i] = static_cast<std::uint16_t>(RandomValue(state));
      state = NextRandomState(state);
    }
    state_ = RandomStateAfter(state_, static_cast<std::uint64_t>(n));
  }

private:
  std::uint32_t state_;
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

std::uint32_t Clamp(int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }

// values[i] + shifts[i] held to 0 .. 255, in blocks the compiler makes
// vector code of.
void AddHeld(std::uint8_t* values, const std::int32_t* shifts, int n) {
  constexpr int kBlock = 16;
  const auto one = [](std::uint8_t v, std::int32_t d) {
    return static_cast<std::uint8_t>(std::min(std::max(v + d, 0), 255));
  };
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int j = 0; j < kBlock; ++j) values[i + j] = one(values[i + j], shifts[i + j]);
  }
  for (; i < n; ++i) values[i] = one(values[i], shifts[i]);
}

}  // namespace

bool Noise32(const TFilterArea& area, CImageTile32& image, double strength, int mode, std::uint32_t seed) {
  CDraws draws(seed);
  const internal::CNoiseOffsets offsets(strength);
  const TClip c = ClipArea(area, image);
  if (c.Empty()) return true;
  const int perPixel = mode == 1 ? 1 : 3;
  std::vector<std::uint8_t> masks(kEdge);
  std::vector<std::uint16_t> values(static_cast<std::size_t>(kEdge) * 3);
  std::vector<std::int32_t> shifts(values.size());
  for (int y = c.y0; y < c.y1; ++y) {
    // Absent tiles hold transparent pixels only: nothing drawn, nothing changed.
    for (int x = c.x0; x < c.x1;) {
      const int end = std::min(c.x1, (x / kEdge + 1) * kEdge);
      if (CImage32* tile = image.GetTile(x / kEdge, y / kEdge)) {
        // Pixel i of the image's row is row[i - left].
        std::uint32_t* row = tile->Pixels().data() + (y % kEdge) * kEdge;
        const int left = x / kEdge * kEdge;
        if (area.mask != nullptr) {
          internal::ReadTileSpan(*area.mask, std::int64_t{x} + area.offsetX, std::int64_t{y} + area.offsetY, end - x,
                                 masks.data());
        }
        int visible = 0;
        for (int i = x; i < end; ++i) visible += (row[i - left] >> 24) != 0;
        draws.Fill(visible * perPixel, values.data());
        offsets.Of(values.data(), shifts.data(), visible * perPixel);
        const std::int32_t* next = shifts.data();
        for (int i = x; i < end; ++i) {
          const std::uint32_t p = row[i - left];
          if ((p >> 24) == 0) continue;
          int r = 0, g = 0, b = 0;
          if (mode == 1) {
            r = g = b = *next++;
          } else {
            r = next[0];
            g = next[1];
            b = next[2];
            next += 3;
          }
          const std::uint32_t out = (p & 0xFF000000u) | Clamp(int((p >> 16) & 0xFF) + r) << 16 |
                                    Clamp(int((p >> 8) & 0xFF) + g) << 8 | Clamp(int(p & 0xFF) + b);
          const std::uint32_t m = area.mask != nullptr ? masks[i - x] : 255u;
          row[i - left] = m == 255 ? out : internal::TLanePixels32::Blend(out, p, m);
        }
      }
      x = end;
    }
    RowDone(area, y);
  }
  return true;
}

bool Noise8(const TFilterArea& area, CImageTile8& image, double strength, std::uint32_t seed) {
  CDraws draws(seed);
  const internal::CNoiseOffsets offsets(strength);
  const TClip c = ClipArea(area, image);
  if (c.Empty()) return true;
  const int n = c.x1 - c.x0;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(n)), masks(area.mask != nullptr ? row.size() : 0);
  std::vector<std::uint16_t> values(row.size());
  std::vector<std::int32_t> shifts(row.size());
  for (int y = c.y0; y < c.y1; ++y) {
    internal::ReadTileSpan(image, c.x0, y, n, row.data());
    if (area.mask != nullptr) {
      internal::ReadTileSpan(*area.mask, std::int64_t{c.x0} + area.offsetX, std::int64_t{y} + area.offsetY, n,
                             masks.data());
    }
    draws.Fill(n, values.data());
    offsets.Of(values.data(), shifts.data(), n);
    if (area.mask == nullptr) {
      AddHeld(row.data(), shifts.data(), n);
    } else {
      for (int i = 0; i < n; ++i) {
        const std::uint8_t v = row[i];
        const auto out = static_cast<std::uint8_t>(Clamp(v + shifts[i]));
        row[i] = masks[i] == 255 ? out : internal::TLanePixels8::Blend(out, v, masks[i]);
      }
    }
    internal::WriteTileSpan(image, c.x0, y, n, row.data());
    RowDone(area, y);
  }
  return true;
}

bool Noise1(const TFilterArea& area, CImageTile1& image, double strength, std::uint32_t seed) {
  CDraws draws(seed);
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
