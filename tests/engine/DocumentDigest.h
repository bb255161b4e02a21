// A text digest of a whole document for undo tests: canvas, resolution, every
// layer's properties, kind, size, offsets, pixels, objects with their
// properties, angles and selection flags, link groups, the current indices,
// and every selection's mask, outline and shape state. Of the derived data
// it holds what stale state shows in: each layer's mipmap levels, an 8-bit
// layer's halftone dots, and whatever the images of the other two depths
// (and their levels) still hold. Thumbnails, caches, histograms and the
// modified flag are left out. Two documents in the same state give the same
// text; a test compares the texts, so a failure shows where they part.
#pragma once

#include "engine/CMangaEngine.h"
#include "tests/engine/FakeVector.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tesk::testing {

// Extra text for an object of a test's own class; may be empty.
using TObjectDescriber = std::function<std::string(const CMangaVectorBase&)>;

namespace digest_detail {

inline std::uint64_t Fnv(std::span<const std::uint8_t> bytes, std::uint64_t h = 1469598103934665603ull) {
  for (const std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

inline bool AllZero(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

inline std::span<const std::uint8_t> TileBytes(const CImage32& tile) {
  const auto pixels = tile.Pixels();
  return {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size_bytes()};
}
inline std::span<const std::uint8_t> TileBytes(const CImage8& tile) { return tile.Pixels(); }
inline std::span<const std::uint8_t> TileBytes(const CImage1& tile) { return tile.Bits(); }

// Every tile that holds a non-zero byte (absent and all-zero tiles read
// alike: both are empty pixels).
template <class TTiles>
std::string InkText(const TTiles& image) {
  std::string text;
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      const auto* tile = image.GetTile(tx, ty);
      if (tile == nullptr) continue;
      const auto bytes = TileBytes(*tile);
      if (AllZero(bytes)) continue;
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, " [%d,%d]%016llx", tx, ty, static_cast<unsigned long long>(Fnv(bytes)));
      text += buffer;
    }
  }
  return text;
}

// Size and ink.
template <class TTiles>
std::string TilesText(const TTiles& image) {
  return std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) + InkText(image);
}

// What an image that should hold nothing still holds: its tile count (so
// empty tiles left behind show too) and the tiles with ink. Its size is left
// out: an emptied image keeps the size it had.
template <class TTiles>
std::string LeftoverText(const TTiles& image) {
  return "tiles " + std::to_string(image.CountTiles()) + InkText(image);
}

// Every reduced level of a mipmap, as TilesText or as LeftoverText.
template <class TMipmap>
std::string LevelsText(const TMipmap& mipmap, bool inUse) {
  std::string text;
  for (int k = 1; k <= TMipmap::kLevels; ++k) {
    const auto& level = *mipmap.GetLevel(k);
    text += " L" + std::to_string(k) + " " + (inUse ? TilesText(level) : LeftoverText(level));
  }
  return text;
}

// The three images of a layer with their levels. The image of the kind (and
// the dots of a screened 8-bit layer) shows size and ink; the others show
// what is left in them.
inline std::string LayerImagesText(const CMangaLayer& layer) {
  const bool use32 = layer.kind == kLayerKind32;
  const bool use8 = layer.kind == kLayerKind8;
  const bool use1 = layer.kind == kLayerKind1 || (use8 && layer.prop.halftoneType != 0);
  std::string text;
  text += "  pixels32 " + (use32 ? TilesText(layer.pixels32) : LeftoverText(layer.pixels32)) + "\n";
  text += "  mipmap32" + LevelsText(layer.mipmap32, use32) + "\n";
  text += "  pixels8 " + (use8 ? TilesText(layer.pixels8) : LeftoverText(layer.pixels8)) + "\n";
  text += "  mipmap8" + LevelsText(layer.mipmap8, use8) + "\n";
  text += "  pixels1 " + (use1 ? TilesText(layer.pixels1) : LeftoverText(layer.pixels1)) + "\n";
  text += "  mipmap1" + LevelsText(layer.mipmap1, use1) + "\n";
  return text;
}

inline std::string Real(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

inline std::string PropText(const TMangaLayerProp& p) {
  return "mode=" + std::to_string(p.mode) + " visible=" + std::to_string(p.visible) +
         " alpha=" + std::to_string(p.alpha) + " color=" + std::to_string(p.color) +
         " draft=" + std::to_string(p.draft) + " locked=" + std::to_string(p.locked) +
         " clipping=" + std::to_string(p.clipping) + " masking=" + std::to_string(p.masking) +
         " maskingType=" + std::to_string(p.maskingType) + " protectAlpha=" + std::to_string(p.protectAlpha) +
         " ofs=" + std::to_string(p.ofsx) + "," + std::to_string(p.ofsy) +
         " halftone=" + std::to_string(p.halftoneType) + "/" + std::to_string(p.halftoneLine) +
         " aa=" + std::to_string(p.aa) + " name=" + p.name;
}

inline std::string ObjectText(const CMangaVectorBase& object, const TObjectDescriber& describe) {
  const TMangaVectorProp& p = object.GetProp();
  std::string text = "kind=" + std::to_string(p.kind) + " visible=" + std::to_string(p.visible) +
                     " color=" + std::to_string(p.color) + " cut=" + std::to_string(p.pendingCut) +
                     " name=" + p.name + " angle=" + Real(object.GetAngle());
  if (const auto* fake = dynamic_cast<const CFakeVector*>(&object)) {
    text += " tag=" + std::to_string(fake->tag);
    if (fake->filler != nullptr) {
      text += " fill=";
      for (const int entry : fake->filler->entries) text += std::to_string(entry) + ",";
      text += " fillCurrent=" + std::to_string(fake->filler->current);
    }
  }
  if (describe) text += " " + describe(object);
  return text;
}

}  // namespace digest_detail

// withCurrent false leaves out the current layer and object and the
// selection flags of layers and objects, which commands change without
// recording (choosing the layer to work on).
inline std::string DocumentDigest(const CMangaEngine& document, const TObjectDescriber& describe = {},
                                  bool withCurrent = true) {
  using namespace digest_detail;
  std::string text = "canvas " + std::to_string(document.GetWidth()) + "x" + std::to_string(document.GetHeight()) +
                     " dpi " + std::to_string(document.GetDpi()) + "\n";
  text += "layers " + std::to_string(document.GetLayerCount()) + " flags " +
          std::to_string(document.layers.flags.GetCount());
  if (withCurrent) {
    text += " current " + std::to_string(document.GetCurrentLayerIndex()) + ":";
    for (int i = 0; i < document.layers.flags.GetCount(); ++i) text += document.IsLayerFlagged(i) ? "1" : "0";
  }
  text += "\n";
  for (int i = 0; i < document.GetLayerCount(); ++i) {
    const CMangaLayer* layer = document.GetLayer(i);
    text += "layer " + std::to_string(i) + " kind=" + std::to_string(layer->kind) + " id=" +
            std::to_string(layer->id) + " group=" + std::to_string(layer->group) + " size=" +
            std::to_string(layer->GetWidth()) + "x" + std::to_string(layer->GetHeight()) + " " +
            PropText(layer->prop) + "\n";
    text += LayerImagesText(*layer);
    switch (layer->kind) {
      case kLayerKind32:
      case kLayerKind8:
      case kLayerKind1: break;
      default: {
        text += "  objects " + std::to_string(layer->GetObjectCount()) + " flags " +
                std::to_string(layer->objects.flags.GetCount());
        if (withCurrent) text += " current " + std::to_string(layer->objects.objects.GetCurrentIndex());
        text += "\n";
        for (int k = 0; k < layer->GetObjectCount(); ++k) {
          const bool selected = withCurrent && layer->IsObjectSelected(k);
          text += "  object " + std::to_string(k) + (selected ? " selected " : " ") +
                  ObjectText(*layer->GetObjectAt(k), describe) + "\n";
        }
        break;
      }
    }
  }
  text += "selections " + std::to_string(document.GetSelectionCount()) + "\n";
  for (int i = 0; i < document.GetSelectionCount(); ++i) {
    const CMangaSelect* selection = document.selections.objects.GetAt(i);
    // The outline as a set of edges: builders differ in order and repeats.
    std::vector<std::array<int, 3>> edges;
    for (const TAntsData& edge : selection->ants.segments) edges.push_back({edge.x, edge.y, edge.vertical});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const std::uint64_t ants =
        Fnv(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(edges.data()), edges.size() * sizeof(edges[0])));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(ants));
    text += "selection " + std::to_string(i) + " state=" + std::to_string(selection->shapeState) + " mask " +
            TilesText(selection->mask) + " ants " + std::to_string(edges.size()) + "/" +
            buffer + "\n";
  }
  return text;
}

}  // namespace tesk::testing
