// The two passes of the edge softening. Each pass walks its lines; at an
// empty pixel beside the start of a full run in the neighbour line it walks
// on until the run or the line's own content decides the ramp's shape.
#include "fill/MaskAntialias.h"

#include "image/CImageTile.h"

namespace tesk {

namespace {

// Coverage of position i of a run of n in ramp type 0 .. 3.
int RampCoverage(int type, int i, int n) {
  const int d = n + 2;
  const int h = n / 2;
  switch (type) {
    case 0: return 255 * (i + 1) / d;
    case 1: return i < h ? 2 * (255 * (i + 1) / d) : 255 - 2 * (255 * (i + 1 - h) / d);
    case 2: return 255 - 255 * (i + 1) / d;
    default: return i < h ? 255 - 2 * (255 * (i + 1) / d) : 2 * (255 * (i + 1 - h) / d);
  }
}

// A coverage can leave 0 .. 255 for long runs; the blend takes it as a byte.
std::uint8_t CoverageByte(int a) { return static_cast<std::uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a); }

// Rules A (a run begins beside): stop at a full pixel (type 0) or where both
// lines are empty (type 1). Rules B (a run continues beside): stop where both
// are empty (type 2) or at a full pixel (type 3). -1: go on.
int WalkRuleA(int a, int b) {
  if (a == 255) return 0;
  if (a == 0 && b == 0) return 1;
  return -1;
}
int WalkRuleB(int a, int b) {
  if (a == 0 && b == 0) return 2;
  if (a == 255) return 3;
  return -1;
}

// One pass. Along(s, t) reads the mask at position t of line s; Beside(s,
// d, t) at position t of the neighbour line s + d; Ramp lays a ramp.
template <class TRead, class TRamp>
void Pass(int lineFirst, int lineCount, int posFirst, int posCount, TRead read, TRamp ramp) {
  for (int s = lineFirst; s < lineFirst + lineCount; ++s) {
    int t = posFirst;
    while (t < posFirst + posCount) {
      if (read(s, t) != 0) {
        ++t;
        continue;
      }
      bool ran = false;
      // Checks 1 .. 4: neighbour line +1 (begins, continues), then -1.
      for (int check = 0; check < 4; ++check) {
        const int d = check < 2 ? 1 : -1;
        const bool begins = check % 2 == 0;
        const int before = read(s + d, t - 1);
        if (read(s, t) != 0 || read(s + d, t) != 255) continue;
        if (begins ? before != 0 : before != 255) continue;
        int k = 0;
        int type = -1;
        while (type < 0) {
          ++k;
          const int a = read(s, t + k);
          const int b = read(s + d, t + k);
          type = begins ? WalkRuleA(a, b) : WalkRuleB(a, b);
        }
        ramp(s, t, type, k);
        t += k;
        ran = true;
      }
      if (!ran) ++t;
    }
  }
}

}  // namespace

void BlendEdgeRampRow(CImageTile8& ramps, int type, int& x, int y, int n) {
  if (type < 0 || type > 3) return;
  for (int i = 0; i < n; ++i) ramps.BlendPixel(x + i, y, 255, CoverageByte(RampCoverage(type, i, n)));
  x += n;
}

void BlendEdgeRampColumn(CImageTile8& ramps, int type, int x, int& y, int n) {
  if (type < 0 || type > 3) return;
  for (int i = 0; i < n; ++i) ramps.BlendPixel(x, y + i, 255, CoverageByte(RampCoverage(type, i, n)));
  y += n;
}

bool AntialiasMask8(CImageTile8& mask, const NRECT& area) {
  CImageTile8 ramps;
  if (!ramps.Resize(mask.GetWidth(), mask.GetHeight())) return true;
  const CImageTile8& m = mask;
  // Horizontal: lines are rows, neighbour lines the rows below and above.
  Pass(area.y, area.height, area.x, area.width, [&](int y, int x) { return static_cast<int>(m.GetPixel(x, y)); },
       [&](int y, int x, int type, int n) { BlendEdgeRampRow(ramps, type, x, y, n); });
  // Vertical: lines are columns, neighbour lines the columns right and left.
  Pass(area.x, area.width, area.y, area.height, [&](int x, int y) { return static_cast<int>(m.GetPixel(x, y)); },
       [&](int x, int y, int type, int n) { BlendEdgeRampColumn(ramps, type, x, y, n); });
  TBltInfo info;
  info.op = kBltOpOr;
  mask.Blt(info, 0, 0, ramps, 0, 0, mask.GetWidth(), mask.GetHeight());
  return true;
}

}  // namespace tesk
