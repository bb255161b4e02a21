// Helpers of the layer geometry tests: the document digest with every
// object's geometry, painted fixtures and polygon objects.
#pragma once

#include "engine/CMangaEngine.h"
#include "tests/commands/CommandFixture.h"
#include "tests/engine/DocumentDigest.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tesk::testing_commands {

// The digest with each vector object's points and box (the digest itself
// does not look at geometry).
inline std::string GeometryDigest(const CMangaEngine& engine, bool withCurrent = true) {
  return testing::DocumentDigest(engine, [](const CMangaVectorBase& base) {
    const auto* object = dynamic_cast<const CMangaVector*>(&base);
    if (object == nullptr) return std::string();
    std::string text = "box " + std::to_string(object->bounds.x) + "," + std::to_string(object->bounds.y) + "," +
                       std::to_string(object->bounds.width) + "," + std::to_string(object->bounds.height) + " pts";
    for (const auto& p : object->points) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, " %.9f,%.9f", p.x, p.y);
      text += buffer;
    }
    return text;
  }, withCurrent);
}

// The digest once every layer's derived data follows the pixels a test
// painted straight into it.
inline std::string Settled(CMangaEngine& engine, bool withCurrent = true) {
  for (int i = 0; i < engine.GetLayerCount(); ++i) engine.GetLayer(i)->RefreshAll();
  return GeometryDigest(engine, withCurrent);
}

// A new selected, current polygon on the current vector layer.
inline CMangaVector& AddPolygon(TCommandDoc& doc, const std::vector<CVector2<double>>& points) {
  CMangaVectorBase* base = InsertNewVector(&doc.engine, &doc.Layer(), doc.Layer().GetObjectCount());
  auto* object = dynamic_cast<CMangaVector*>(base);
  EXPECT_NE(object, nullptr);
  object->MakePolygon(points, false, 1.0);
  return *object;
}

inline void SelectOnly(CMangaLayer& layer, std::vector<int> indices) { layer.SelectObjectsByIndex(indices); }

// One pixel of the layer's depth at layer (x, y).
inline void Paint(CMangaLayer& layer, int x, int y, std::uint32_t value = 0xFF102030u) {
  switch (layer.kind) {
    case kLayerKind32: layer.pixels32.SetPixel(x, y, value); break;
    case kLayerKind8: layer.pixels8.SetPixel(x, y, static_cast<std::uint8_t>(value)); break;
    default: layer.pixels1.SetPixel(x, y, value != 0); break;
  }
}

inline std::uint32_t At(const CMangaLayer& layer, int x, int y) {
  switch (layer.kind) {
    case kLayerKind32: return layer.pixels32.GetPixel(x, y);
    case kLayerKind8: return layer.pixels8.GetPixel(x, y);
    default: return layer.pixels1.GetPixel(x, y) ? 1u : 0u;
  }
}

// Ink at layer (x, y): alpha on 32 bits (an erased colour keeps its RGB).
inline bool HasInk(const CMangaLayer& layer, int x, int y) {
  return layer.kind == kLayerKind32 ? (At(layer, x, y) >> 24) != 0 : At(layer, x, y) != 0;
}

inline constexpr std::int8_t kRasterDepths[] = {kLayerKind32, kLayerKind8, kLayerKind1};

}  // namespace tesk::testing_commands
