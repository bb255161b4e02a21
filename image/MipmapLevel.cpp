// Mipmap level sides and the level choice for a display scale.
#include "image/MipmapLevel.h"

#include <algorithm>

namespace tesk {

int MipmapLevelSide(int side, int level, TMipmapRounding rounding) {
  double factor = 0.5;
  for (int k = 1; k < level; ++k) factor *= 0.5;
  // side x factor is exact in a double for every side an image can have.
  int t = static_cast<int>(static_cast<double>(side) * factor);
  if ((t & 1) != 0) t += rounding == TMipmapRounding::Up ? 1 : -1;
  return std::max(t, 1);
}

int SelectMipmapLevel(double scale, double& levelScale, double& residual, int levels) {
  if (!(scale > 0.0)) return -1;
  levels = std::max(levels, 1);
  if (scale > 0.5) {
    levelScale = 1.0;
    residual = scale;
    return 0;
  }
  double factor = 0.5;
  int k = 1;
  for (; k < levels; ++k) {
    if (scale > factor * 0.5) break;
    factor *= 0.5;
  }
  levelScale = factor;
  residual = scale / factor;
  return k;
}

}  // namespace tesk
