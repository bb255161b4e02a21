// The view both centred-renderer benchmarks show: a 1920 x 1080 window over
// the sparse A4 page, its centre on the page's centre, at a zoom given in
// hundredths.
#pragma once

#include "bench/engine/SparseLayers.h"
#include "bench/view/RotateBench.h"

namespace tesk::bench {

inline constexpr int kViewLayers = 100;
inline constexpr int kPanStep = 64;  // window pixels per pan

// The window point of canvas point (x, y) at zoom z, scrolled by panY window pixels.
inline double PageToWindowX(double x, double z) { return (x - kPageWidth * 0.5) * z + kFrameWidth * 0.5; }
inline double PageToWindowY(double y, double z, double panY) {
  return (y - kPageHeight * 0.5) * z + kFrameHeight * 0.5 + panY;
}

}  // namespace tesk::bench
