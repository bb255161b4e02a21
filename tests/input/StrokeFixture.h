// A document for the free-hand stroke road: a controller attached to a real
// document of the size and depth the test asks, with an undo history, a
// stroke recorder, a fake tablet and recording UI services; strokes are fed
// as canvas points the way the press, move and release handlers feed them.
#pragma once

#include "app/CMangaSystem.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "brush/CStrokeAnalyzer.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/TMangaToolState.h"
#include "engine/UndoExecute.h"
#include "input/CMangaEvent.h"
#include "platform/Clock.h"
#include "platform/testing/CRecordingUiServices.h"
#include "view/CMangaView.h"

#include "tests/image/TileBytes.h"
#include "tests/input/InputFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

namespace tesk::testing_input {

// Every tile of an image: absent (empty bytes, allocated false) or its bytes.
struct TTileSnapshot {
  std::vector<bool> allocated;
  std::vector<std::vector<std::uint8_t>> bytes;
  bool operator==(const TTileSnapshot&) const = default;
};

template <class TTile>
TTileSnapshot SnapshotTiles(const TTile& image) {
  TTileSnapshot s;
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      const auto b = testing::TileBytes(image, tx, ty);
      s.allocated.push_back(image.GetTile(tx, ty) != nullptr);
      s.bytes.emplace_back(b.begin(), b.end());
    }
  }
  return s;
}

// Seeded noise in three tiles of four; the fourth stays absent.
template <class TTile>
void FillSeededNoise(TTile& image, std::uint32_t seed) {
  std::mt19937 rng(seed);
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (rng() % 4 == 0) continue;
      const std::span<std::uint8_t> bytes = testing::MutableTileBytes(image, tx, ty);
      ASSERT_FALSE(bytes.empty());
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    }
  }
}

// The clock stands still while a stroke document lives, so that the point
// filter's 25 ms interval, the curve guide's settle time and the stamps the
// strokes carry are the same however fast the machine runs the test.
inline std::uint32_t gStrokeClock = 1'000'000;

struct TStrokeDoc : TControllerDoc {
  CMangaUndo undo;
  CStrokeAnalyzer recorder;
  CMangaEvent event;
  platform::TTickSource clockBefore = platform::SetTickSource([] { return gStrokeClock; });

  TStrokeDoc(int width, int height, std::int8_t kind, double penSize = 4.0) : TControllerDoc(width, height, kind) {
    event.Attach(&view, &tool, &undo, &control, &tablet, &recorder);
    Brush().SetSize(penSize);
    control.brushBezier = 0;
  }
  ~TStrokeDoc() { platform::SetTickSource(clockBefore); }
  TStrokeDoc(const TStrokeDoc&) = delete;
  TStrokeDoc& operator=(const TStrokeDoc&) = delete;

  CBrushInfo& Brush() { return *control.stroke.GetBrushInfo(); }
  // The shadow copies brought in step after the test changed pixels directly.
  void Sync() {
    engine.SyncLayerCopy();
    engine.SyncSelectionCopy();
  }

  static TStrokePoint Sample(CVector2<double> p, std::uint8_t button = 0) {
    TStrokePoint s;
    s.x = p.x;
    s.y = p.y;
    s.pressure = 1.0;
    s.altitude = button == 1 ? -1.0 : 0.0;
    s.time = platform::TickMs();
    return s;
  }
  // A press at the first point and moves through the others, canvas coordinates.
  void Begin(const std::vector<CVector2<double>>& points, std::uint8_t button = 0) {
    ASSERT_FALSE(points.empty());
    event.stroking = 1;
    event.button = button;
    event.pressPos = points.front();
    event.pressTick = platform::TickMs();
    for (const auto& p : points) event.AddStrokePoint(nullptr, Sample(p, button), false);
  }
  // The release at the last point.
  std::uint32_t End(CVector2<double> at) {
    event.stroking = 0;
    event.button = 0;
    return event.EndStroke(nullptr, Sample(at));
  }
  std::uint32_t Stroke(const std::vector<CVector2<double>>& points, std::uint8_t button = 0) {
    Begin(points, button);
    return End(points.back());
  }
  int Undo() { return ExecuteUndoRedo(kUndoMode, nullptr, engine, view, undo); }
  int Redo() { return ExecuteUndoRedo(kRedoMode, nullptr, engine, view, undo); }
};

// n points from a to b, evenly spaced.
inline std::vector<CVector2<double>> StrokeLine(CVector2<double> a, CVector2<double> b, int n) {
  std::vector<CVector2<double>> points;
  for (int i = 0; i < n; ++i) {
    const double t = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
    points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  return points;
}

}  // namespace tesk::testing_input
