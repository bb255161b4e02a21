// The documents the renderer tests draw: painters that make every pixel
// differ from its neighbours (so a shifted sample shows), and a document of
// every depth with groups, masks, a halftone layer and a selection tint.
#pragma once

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/EngineSeams.h"
#include "tests/engine/CompositeFixture.h"

#include <cstdint>
#include <vector>

namespace tesk::testing_view {

using testing::AddTestLayer;

inline void Paint32(CMangaLayer& layer, int x0, int y0, int w, int h, std::uint32_t color) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) layer.pixels32.SetPixel(x, y, color);
}

// A pattern that differs from pixel to pixel, so that a shifted sample shows.
inline void PaintPattern32(CMangaLayer& layer, int seed) {
  for (int y = 0; y < layer.pixels32.GetHeight(); ++y) {
    for (int x = 0; x < layer.pixels32.GetWidth(); ++x) {
      const std::uint32_t v = static_cast<std::uint32_t>((x * 7 + y * 13 + seed) * 2654435761u);
      if ((v >> 29) == 0) continue;  // some transparent pixels
      const std::uint32_t alpha = (v >> 27) & 1 ? 0xFF : 0x60 + (v >> 28) * 16;
      layer.pixels32.SetPixel(x, y, alpha << 24 | (v & 0x00FFFFFFu));
    }
  }
}

inline void PaintPattern8(CImageTile8& image, int seed) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) image.SetPixel(x, y, static_cast<std::uint8_t>(x * 5 + y * 3 + seed));
  }
}

inline void PaintPattern1(CImageTile1& image, int seed) {
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) image.SetPixel(x, y, ((x + y * 3 + seed) % 5) < 2 ? 1 : 0);
}

inline void Rebuild(CMangaLayer& layer) {
  switch (layer.kind) {
    case kLayerKind32: layer.mipmap32.BuildTiles(); break;
    case kLayerKind8: layer.mipmap8.BuildTiles(); break;
    case kLayerKind1: layer.mipmap1.BuildTiles(); break;
    default: break;
  }
  layer.UpdateHalftone();
}

// Every depth, a halftone 8-bit layer, a clipping group with a mask of type
// 0 and one of type 1, blend modes, offsets, a selection tint and checker paper.
inline void BuildRichDocument(CMangaEngine& e, TViewSettings& settings) {
  CMangaLayer* a = AddTestLayer(e, kLayerKind32, 260, 180, 3, 5);
  PaintPattern32(*a, 1);
  CMangaLayer* b = AddTestLayer(e, kLayerKind8, 300, 200);
  b->prop.color = 0xFF2040A0;
  b->SetHalftone(1, 60, true);
  PaintPattern8(b->pixels8, 2);
  CMangaLayer* c = AddTestLayer(e, kLayerKind1, 300, 200, -7, 2);
  c->prop.color = 0xFFC02020;
  c->prop.alpha = 180;
  PaintPattern1(c->pixels1, 3);
  CMangaLayer* base = AddTestLayer(e, kLayerKind32, 200, 150, 40, 20);
  Paint32(*base, 10, 10, 150, 120, 0xC0306090);
  base->prop.mode = kLayerModeMultiply;
  CMangaLayer* clip = AddTestLayer(e, kLayerKind8, 300, 200);
  clip->prop.clipping = true;
  clip->prop.color = 0xFF10A010;
  PaintPattern8(clip->pixels8, 4);
  CMangaLayer* mask0 = AddTestLayer(e, kLayerKind1, 300, 200);
  mask0->prop.masking = true;
  PaintPattern1(mask0->pixels1, 5);
  CMangaLayer* base2 = AddTestLayer(e, kLayerKind32, 300, 200);
  PaintPattern32(*base2, 6);
  base2->prop.alpha = 140;
  CMangaLayer* mask1 = AddTestLayer(e, kLayerKind8, 300, 200, 11, -4);
  mask1->prop.masking = true;
  mask1->prop.maskingType = 1;
  PaintPattern8(mask1->pixels8, 7);
  for (int i = 0; i < e.GetLayerCount(); ++i) Rebuild(*e.GetLayer(i));
  CMangaSelect* selection = e.GetSelection();
  if (!selection) return;
  for (int y = 30; y < 150; ++y)
    for (int x = 50; x < 220; ++x) selection->mask.SetPixel(x, y, static_cast<std::uint8_t>(x + y));
  selection->RebuildPreviews();
  settings.checkerBG = true;
  settings.selectDisplay = 3;
}

// A black left half as a clipping base and, clipped to it, a hidden blue
// right half (masking type 1) that is the current layer, with "ActiveEmphasis"
// on: emphasis shows the blue half and fades the black one. Returns the clip.
inline CMangaLayer* BuildEmphasisDocument(CMangaEngine& e, TViewSettings& settings) {
  CMangaLayer* base = AddTestLayer(e, kLayerKind32, 100, 100);
  Paint32(*base, 0, 0, 50, 100, 0xFF000000);
  CMangaLayer* clip = AddTestLayer(e, kLayerKind32, 100, 100);
  clip->prop.clipping = true;
  clip->prop.visible = false;
  clip->prop.maskingType = 1;
  Paint32(*clip, 50, 0, 50, 100, 0xFF0000FF);
  for (CMangaLayer* layer : {base, clip}) Rebuild(*layer);
  e.SetActiveLayer(1);
  settings.activeEmphasis = true;
  return clip;
}

inline std::vector<std::uint32_t> Pixels(const CImage32& image) {
  return std::vector<std::uint32_t>(image.Pixels().begin(), image.Pixels().end());
}

}  // namespace tesk::testing_view
