// Fill entries: copying, the geometry that follows the object, the set-up
// of gradations and textures for a target, and the texture level choice.
#include "fill/CFillerInfo.h"

#include "core/MathUtil.h"
#include "fill/internal/FillerMath.h"
#include "image/MipmapLevel.h"

#include <cmath>

namespace tesk {
namespace {

// 2^61 bounds the coefficients, so that with |a|, |b| <= 2^30 and 32-bit
// pixel coordinates a x + b y + c fits in 64 bits.
constexpr double kCoefLimit = 2305843009213693952.0;

template <class F>
void MapEnds(TFillerGradation& g, F f) {
  g.p0 = f(g.p0);
  g.p1 = f(g.p1);
}

// A 3 x 3 affine matrix (the last row is 0, 0, 1 and kept implicit).
struct TMatrix3 {
  double m[2][3];
};

// a x b with the last rows (0, 0, 1), each entry summed in column order.
TMatrix3 Multiply(const TMatrix3& a, const TMatrix3& b) {
  TMatrix3 r{};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j];
      if (j == 2) s += a.m[i][2];
      r.m[i][j] = s;
    }
  }
  return r;
}

}  // namespace

void TFillerGradation::Offset(double dx, double dy) {
  p0.x += dx;
  p0.y += dy;
  p1.x += dx;
  p1.y += dy;
}

void TFillerGradation::Scale(double sx, double sy) {
  MapEnds(*this, [&](CVector2<double> p) { return CVector2<double>(p.x * sx, p.y * sy); });
}

void TFillerGradation::Setup(int ox, int oy, double s) {
  q0 = {ox + s * p0.x, oy + s * p0.y};
  q1 = {ox + s * p1.x, oy + s * p1.y};
  const double dx = q1.x - q0.x;
  const double dy = q1.y - q0.y;
  len2i = internal::TruncClamped(dx * dx + dy * dy);
  len2 = static_cast<double>(len2i);
  len = SafeSqrt(len2);
  if (type == kGradationCircle || type == kGradationCircleInverted) return;

  const double theta = (q0.x != q1.x || q0.y != q1.y) ? std::atan2(dy, dx) : 0.0;
  const double c = std::cos(theta);
  const double sn = std::sin(theta);
  const double k = len2 != 0.0 ? 1.0 / std::sqrt(len2) : 1.0;
  const TMatrix3 S{{{k, 0.0, 0.0}, {0.0, k, 0.0}}};
  const TMatrix3 R{{{c, sn, 0.0}, {-sn, c, 0.0}}};
  const TMatrix3 T{{{1.0, 0.0, -q0.x}, {0.0, 1.0, -q0.y}}};
  const TMatrix3 M = Multiply(Multiply(S, R), T);
  for (int i = 0; i < 6; ++i) coef[i] = internal::TruncClamped(M.m[i / 3][i % 3] * kFillerFixedOne, kCoefLimit);
}

void CFillerTextureInfo::ClearSetup() {
  stepX = stepY = 0;
  level = nullptr;
  levelWidth = levelHeight = 0;
  filtered = false;
}

void CFillerTextureInfo::SetTransform(int, int, double s) {
  ClearSetup();
  double levelScale = 0.0;
  double residual = 0.0;
  // Tiny scales take the deepest of the 8 levels. A scale that is not above
  // 0 and an image without pixels have no level: the entry is then left out
  // of evaluation.
  const int k = SelectMipmapLevel(s, levelScale, residual, kTextureLevels);
  if (k < 0) return;
  CImage32* chosen = mipmap.GetLevel(k);
  if (chosen == nullptr || chosen->GetPtr(0, 0) == nullptr) return;
  level = chosen;
  levelWidth = chosen->GetWidth();
  levelHeight = chosen->GetHeight();
  stepX = stepY = TruncateToInt32(1.0 / residual * kFillerFixedOne);
  // Enlarged textures are sampled nearest.
  filtered = residual != 1.0 && !(s > 1.0);
}

bool CFillerInfo::Assign(const CFillerInfo& source) {
  if (&source == this) return true;
  kind = source.kind;
  enabled = source.enabled;
  if (kind == kFillerKindGradation) {
    gradation = source.gradation;
  } else if (kind == kFillerKindTexture) {
    CFillerTextureInfo& t = texture;
    t.opacity = source.texture.opacity;
    // The old set-up may name a level sized for the old image.
    t.ClearSetup();
    if (!t.image.Copy(source.texture.image)) return false;
    t.mipmap.SetSource(&t.image);
    if (!t.mipmap.Resize() || !t.mipmap.Build()) return false;
    if (!t.image2.Copy(source.texture.image2)) return false;
  }
  return true;
}

void CFillerInfo::Scale(double sx, double sy) {
  if (kind == kFillerKindGradation) gradation.Scale(sx, sy);
}

void CFillerInfo::RotateRight(double, double H) {
  if (kind != kFillerKindGradation) return;
  MapEnds(gradation, [&](CVector2<double> p) { return CVector2<double>(H - p.y, p.x); });
}

void CFillerInfo::RotateLeft(double W, double) {
  if (kind != kFillerKindGradation) return;
  MapEnds(gradation, [&](CVector2<double> p) { return CVector2<double>(p.y, W - p.x); });
}

void CFillerInfo::Rotate180(double W, double H) {
  if (kind != kFillerKindGradation) return;
  MapEnds(gradation, [&](CVector2<double> p) { return CVector2<double>(W - p.x, H - p.y); });
}

void CFillerInfo::Mirror(double W) {
  if (kind != kFillerKindGradation) return;
  MapEnds(gradation, [&](CVector2<double> p) { return CVector2<double>(W - p.x, p.y); });
}

void CFillerInfo::UpsideDown(double H) {
  if (kind != kFillerKindGradation) return;
  MapEnds(gradation, [&](CVector2<double> p) { return CVector2<double>(p.x, H - p.y); });
}

}  // namespace tesk
