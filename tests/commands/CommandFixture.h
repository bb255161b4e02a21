// A document with an input controller, an undo history and the program's
// command services (the real vector objects and fills), for the edit
// commands; pixel dumps and undo helpers for the checks.
#pragma once

#include "program/ProgramCommands.h"
#include "commands/CommandSeams.h"
#include "engine/CMangaUndo.h"
#include "engine/UndoExecute.h"
#include "vector/CMangaVector.h"

#include "tests/input/InputFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::testing_commands {

using testing_input::TControllerDoc;

struct TCommandDoc : TControllerDoc {
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  CMangaUndo undo;
  CMangaEvent event;
  TMangaVectorFactory factoryBefore = SetVectorFactory(nullptr);
  TCommandSeams servicesBefore = SetCommandSeams(ProgramCommandSeams());

  explicit TCommandDoc(std::int8_t kind = kLayerKind32, int width = kWidth, int height = kHeight)
      : TControllerDoc(width, height, kind) {
    InstallVectorObjects();
    event.Attach(&view, &tool, &undo, &control, &tablet, nullptr);
  }
  ~TCommandDoc() {
    SetCommandSeams(std::move(servicesBefore));
    SetVectorFactory(factoryBefore);
  }
  TCommandDoc(const TCommandDoc&) = delete;
  TCommandDoc& operator=(const TCommandDoc&) = delete;

  int Undo() { return ExecuteUndoRedo(kUndoMode, nullptr, engine, view, undo); }
  std::string LastLabel() const { return undo.PeekUndo() != nullptr ? undo.PeekUndo()->label : std::string(); }

  // Canvas pixels x .. x + w - 1, y .. y + h - 1 selected at value.
  void Select(int x, int y, int w, int h, std::uint8_t value = 255) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) engine.GetSelection()->mask.SetPixel(i, j, value);
    }
  }
  CMangaVector& ObjectAt(int index) { return *dynamic_cast<CMangaVector*>(Layer().GetObjectAt(index)); }
};

// Every pixel of the layer image of its depth, row by row (1-bit: 0 or 1).
inline std::vector<std::uint32_t> Dump(const CMangaLayer& layer) {
  std::vector<std::uint32_t> out;
  const int w = layer.GetWidth(), h = layer.GetHeight();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      switch (layer.kind) {
        case kLayerKind32: out.push_back(layer.pixels32.GetPixel(x, y)); break;
        case kLayerKind8: out.push_back(layer.pixels8.GetPixel(x, y)); break;
        case kLayerKind1: out.push_back(layer.pixels1.GetPixel(x, y) ? 1u : 0u); break;
        default: break;
      }
    }
  }
  return out;
}

// The pixels that are not 0, as (x, y) pairs within a rectangle of the canvas.
inline bool IsPainted(const CMangaLayer& layer, int x, int y) {
  switch (layer.kind) {
    case kLayerKind32: return layer.pixels32.GetPixel(x, y) != 0;
    case kLayerKind8: return layer.pixels8.GetPixel(x, y) != 0;
    case kLayerKind1: return layer.pixels1.GetPixel(x, y) != 0;
    default: return false;
  }
}

// The smallest rectangle of painted pixels (empty when none).
inline NRECT PaintedBounds(const CMangaLayer& layer) {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  for (int y = 0; y < layer.GetHeight(); ++y) {
    for (int x = 0; x < layer.GetWidth(); ++x) {
      if (!IsPainted(layer, x, y)) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? NRECT() : NRECT(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

inline int CountPainted(const CMangaLayer& layer) {
  int n = 0;
  for (int y = 0; y < layer.GetHeight(); ++y) {
    for (int x = 0; x < layer.GetWidth(); ++x) n += IsPainted(layer, x, y) ? 1 : 0;
  }
  return n;
}

}  // namespace tesk::testing_commands
