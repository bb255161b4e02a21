// A document for the canvas press: a controller attached to a real document,
// view and undo history, the real vector objects, recording UI services for
// the live keys, and fakes for the later commands the press starts, which
// record each call. Presses are given at canvas points and reach the
// controller as the window points the view shows them at.
#pragma once

#include "engine/CMangaUndo.h"
#include "engine/UndoExecute.h"
#include "input/PressSeams.h"
#include "platform/VirtualKeys.h"
#include "vector/CMangaVector.h"

#include "tests/input/InputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tesk::testing_input {

namespace vk = platform::vk;

// What the fake commands were asked to do.
struct TCommandLog {
  std::vector<std::string> calls;  // "straight", "bucket", "auto", "range", in order
  int x = 0, y = 0, mode = -1, extend = -1;
  std::uint32_t color = 0;
  CVector2<double> from{0.0, 0.0}, to{0.0, 0.0};
};

struct TPressDoc : TControllerDoc {
  CMangaUndo undo;
  CMangaEvent event;
  TCommandLog log;
  TMangaVectorFactory factoryBefore = SetVectorFactory(nullptr);
  TPressCommands commandsBefore;

  explicit TPressDoc(std::int8_t kind = kLayerKind32, int width = 200, int height = 100)
      : TControllerDoc(width, height, kind) {
    InstallVectorObjects();
    event.Attach(&view, &tool, &undo, &control, &tablet, nullptr);
    TPressCommands fakes;
    fakes.drawStraightLine = [this](CMangaEvent&, platform::TWindowHandle, CVector2<double> from,
                                    CVector2<double> to) {
      log.calls.push_back("straight");
      log.from = from;
      log.to = to;
      return 0u;
    };
    fakes.bucketFill = [this](CMangaEvent&, platform::TWindowHandle, int x, int y, std::uint32_t color,
                              std::uint8_t, int extend, ProgressCallback) {
      log.calls.push_back("bucket");
      log.x = x;
      log.y = y;
      log.color = color;
      log.extend = extend;
      return 0u;
    };
    fakes.selectAuto = [this](CMangaEvent&, platform::TWindowHandle, int x, int y, int mode, int extend,
                              ProgressCallback) {
      log.calls.push_back("auto");
      log.x = x;
      log.y = y;
      log.mode = mode;
      log.extend = extend;
      return 0u;
    };
    fakes.buildColorRangeMask = [this](CMangaEvent&, platform::TWindowHandle, int x, int y, ProgressCallback) {
      log.calls.push_back("range");
      log.x = x;
      log.y = y;
    };
    commandsBefore = SetPressCommands(std::move(fakes));
  }
  ~TPressDoc() {
    SetPressCommands(std::move(commandsBefore));
    SetVectorFactory(factoryBefore);
  }
  TPressDoc(const TPressDoc&) = delete;
  TPressDoc& operator=(const TPressDoc&) = delete;

  // Held in the window's key history and on the keyboard.
  void Hold(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t k : keys) {
      event.keys.KeyDown(k);
      ui.SetKeyDown(k, true);
    }
  }
  CVector2<double> ToWindow(CVector2<double> canvas) const {
    CVector2<double> w;
    view.CanvasToWindow(canvas.x, canvas.y, &w.x, &w.y);
    return w;
  }
  // The pointer moved to the canvas point, then a press there; the release
  // of an earlier press is taken as come.
  std::uint32_t PressAt(CVector2<double> canvas, std::uint8_t button = 0) {
    event.cursorPos = canvas;
    const CVector2<double> w = ToWindow(canvas);
    // The window pixel the point lies in.
    return event.OnMouseDown(nullptr, button, static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(w.y)));
  }
  std::uint32_t PressWindow(int x, int y, std::uint8_t button = 0) { return event.OnMouseDown(nullptr, button, x, y); }
  void Release() {
    event.stroking = 0;
    event.button = 0;
    event.pressed = 0;
  }
  int Undo() { return ExecuteUndoRedo(kUndoMode, nullptr, engine, view, undo); }

  // Canvas pixels x .. x + w - 1, y .. y + h - 1 selected.
  void Select(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) engine.GetSelection()->mask.SetPixel(i, j, 255);
    }
  }
  // A new current, selected object on the current layer (a vector layer).
  CMangaVector& Add(std::unique_ptr<CMangaVector> object) {
    CMangaVector& ref = *object;
    ref.SetEngine(&engine);
    int index = 0;
    EXPECT_NE(Layer().AppendObject(std::move(object), index), nullptr);
    return ref;
  }
  CMangaVector& AddPolygon(std::vector<CVector2<double>> points) {
    auto o = std::make_unique<CMangaVector>();
    o->MakePolygon(points, false, 1.0);
    return Add(std::move(o));
  }
  CMangaVector& AddLine(std::vector<CVector2<double>> points) {
    auto o = std::make_unique<CMangaVector>();
    o->MakeLine(points, false, 1.0, 2.0);
    return Add(std::move(o));
  }
  CMangaVector& AddStroke(std::vector<CStrokePoint> points) {
    auto o = std::make_unique<CMangaVector>();
    o->MakeBrushStroke(points, 4.0, 0.0, true);
    return Add(std::move(o));
  }
  CMangaVector& AddRect(double x, double y, double w, double h) {
    auto o = std::make_unique<CMangaVector>();
    o->MakeRect(x, y, w, h);
    return Add(std::move(o));
  }
  // The pointer moves found the vertex (or the segment after it) of the
  // current layer's object.
  void HoverVertex(int object, int vertex, std::int32_t hoverKind = 0) {
    event.anchor.vertexHit = 1;
    event.anchor.hoverKind = hoverKind;
    event.anchor.layerIndex = engine.GetCurrentLayerIndex();
    event.anchor.objectIndex = object;
    event.anchor.vertexIndex = vertex;
  }
  void HoverSegment(int after, CVector2<double> point) {
    event.anchor.segmentHit = 1;
    event.anchor.segmentIndex = after;
    event.anchor.segmentPoint = point;
  }
  std::string LastLabel() const { return undo.CanUndo() ? undo.PeekUndo()->label : std::string(); }
};

}  // namespace tesk::testing_input
