// Helpers of the transform tests: a layer's pixels keyed by canvas position
// and a vector object that records how it was moved, scaled and turned.
#pragma once

#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"

#include "FakeVector.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace tesk::testing {

// Records how the layer moved, scaled and turned it.
class CMovedVector final : public CFakeVector {
public:
  void Offset(int dx, int dy) override {
    offsetX += dx;
    offsetY += dy;
  }
  void Scale(double sx, double sy, bool keep) override {
    scaleX = sx;
    scaleY = sy;
    keepPosition = keep;
  }
  void RotateRight() override { turns += 'R'; }
  void RotateLeft() override { turns += 'L'; }
  void Mirror() override { turns += 'M'; }
  void UpsideDown() override { turns += 'U'; }
  void Rotate180() override { turns += 'H'; }
  int offsetX = 0;
  int offsetY = 0;
  double scaleX = 0.0;
  double scaleY = 0.0;
  bool keepPosition = true;
  std::string turns;  // one letter per turn: R, L, M, U, H
};

using TCanvasPixels = std::map<std::pair<int, int>, std::uint32_t>;

// The non-zero pixels of the layer's kind keyed by canvas position.
inline TCanvasPixels CanvasPixels(const CMangaLayer& layer) {
  TCanvasPixels out;
  auto collect = [&](const auto& image) {
    const NRECT b = image.GetContentBounds();
    for (int y = b.y; y < b.Bottom(); ++y) {
      for (int x = b.x; x < b.Right(); ++x) {
        const auto v = static_cast<std::uint32_t>(image.GetPixel(x, y));
        if (v != 0) out[{x + layer.prop.ofsx, y + layer.prop.ofsy}] = v;
      }
    }
  };
  switch (layer.kind) {
    case kLayerKind32: collect(layer.pixels32); break;
    case kLayerKind8: collect(layer.pixels8); break;
    default: collect(layer.pixels1); break;
  }
  return out;
}

}  // namespace tesk::testing
