// A document window's input controller attached to a real document, view,
// drawing state and settings object, with a tablet whose answers the test
// sets and recording UI services for the live key state.
#pragma once

#include "app/CMangaSystem.h"
#include "brush/CMangaControl.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/TMangaToolState.h"
#include "input/CMangaEvent.h"
#include "input/CTabletBase.h"
#include "platform/testing/CRecordingUiServices.h"
#include "view/CMangaView.h"

#include "tests/engine/FakeVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace tesk::testing_input {

class CFakeTablet final : public CTabletBase {
public:
  bool IsContextOpen() const override { return open; }
  double GetAltitude() const override { return altitude; }
  bool IsPenInProximity() const override { return proximity; }
  double GetPressure() const override { return pressure; }
  double GetAzimuth() const override { return azimuth; }
  double GetTwist() const override { return twist; }
  bool open = false;
  double altitude = 0.5;
  bool proximity = false;
  double pressure = 1.0;
  double azimuth = 0.0;
  double twist = 0.0;
};

// An object with the bounding frame the test gives it.
class CFramedVector final : public testing::CFakeVector {
public:
  using CFakeVector::CFakeVector;
  NRECT GetBoundingFrame() const override { return frame; }
  NRECT frame;
};

// A document with the parts the input controller works on, at a window of 400 x 300.
struct TControllerDoc {
  platform::testing::CRecordingUiServices ui;
  CMangaSystem system;
  CMangaAlign snap;
  CMangaEngine engine{&snap, &system};
  CMangaView view;
  TMangaToolState tool;
  CMangaControl control;
  CFakeTablet tablet;

  TControllerDoc(int width, int height, std::int8_t kind) {
    EXPECT_TRUE(engine.Create(width, height, kind));
    view.AttachEngine(&engine);
    view.SetClientSize(400, 300);
  }

  CMangaLayer& Layer() { return *engine.GetCurrentLayer(); }
  void UseTool(std::uint8_t group, std::uint8_t sub) {
    tool.group = group;
    tool.SetSubTool(sub);
  }
  // The selection pen (or, erasing, the selection eraser) as the toolbar sets it.
  void UseSelectionPen(bool erase) {
    UseTool(4, erase ? 7 : 6);
    system.view.quickMask = true;
    system.selectPenMode = erase ? 1 : 0;
  }
};

struct TInputDoc : TControllerDoc {
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  CMangaEvent event;

  explicit TInputDoc(std::int8_t kind = kLayerKind32) : TControllerDoc(kWidth, kHeight, kind) {
    event.Attach(&view, &tool, nullptr, &control, &tablet, nullptr);
    event.cursorPos = {50.5, 40.5};
  }

  void Hold(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t k : keys) event.keys.KeyDown(k);
  }
  // Canvas pixels x .. x + w - 1, y .. y + h - 1 selected.
  void Select(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) engine.GetSelection()->mask.SetPixel(i, j, 255);
    }
  }
  // A new current, selected object on the current (vector) layer.
  CFramedVector& AddObject(std::int8_t kind) {
    auto object = std::make_unique<CFramedVector>(kind, true);
    CFramedVector& ref = *object;
    int index = 0;
    EXPECT_NE(Layer().AppendObject(std::move(object), index), nullptr);
    return ref;
  }
};

}  // namespace tesk::testing_input
