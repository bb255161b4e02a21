// Pointer drags at canvas points: the press and each motion reach the
// controller as the window points the view shows them at (whole window
// pixels, so the geometry the tests compute stays exact).
#pragma once

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tesk::testing_input {

struct TDragDoc : TPressDoc {
  explicit TDragDoc(std::int8_t kind = kLayerKindVector, int width = 200, int height = 100)
      : TPressDoc(kind, width, height) {}

  void Window(CVector2<double> canvas, int& x, int& y) const {
    const CVector2<double> w = ToWindow(canvas);
    x = static_cast<int>(std::lround(w.x));
    y = static_cast<int>(std::lround(w.y));
  }
  CVector2<double> ToCanvas(int x, int y) const {
    CVector2<double> c;
    view.WindowToCanvas(x, y, &c.x, &c.y);
    return c;
  }
  std::uint32_t Move(CVector2<double> canvas, std::uint8_t button = 0) {
    int x = 0, y = 0;
    Window(canvas, x, y);
    return event.OnMouseMove(nullptr, button, x, y);
  }
  std::uint32_t MoveWindow(int x, int y, std::uint8_t button = 0) { return event.OnMouseMove(nullptr, button, x, y); }
  std::uint32_t Up(CVector2<double> canvas, std::uint8_t button = 0) {
    int x = 0, y = 0;
    Window(canvas, x, y);
    return event.OnMouseUp(nullptr, button, x, y);
  }
};

}  // namespace tesk::testing_input
