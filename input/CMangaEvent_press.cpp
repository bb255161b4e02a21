// The canvas pointer handlers: the press record every tool shares and the
// free-hand stroke's press, moves and release. The other tools' press and
// drag steps join these handlers in their own files.
#include "input/CMangaEvent.h"

#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/TMangaToolState.h"
#include "platform/Clock.h"
#include "view/CMangaView.h"

#include <cmath>

namespace tesk {

std::uint32_t CMangaEvent::OnMouseDown(platform::TWindowHandle window, std::uint8_t pressButton, int x, int y) {
  pressed = 1;
  CMangaEngine* engine = Engine();
  if (engine == nullptr) return 0;
  if (x < 0 || x >= view->GetClientWidth() || y < 0 || y >= view->GetClientHeight()) return 0;
  view->WindowToCanvas(x, y, &pressPos.x, &pressPos.y);
  pressWinPos = {static_cast<double>(x), static_cast<double>(y)};

  // The press record that the moves and the release continue.
  stroking = 1;
  button = pressButton;
  pressTick = platform::TickMs();
  if (CMangaAlign* snap = engine->GetSnap()) {
    snap->circleRadius = TruncateToInt32(std::hypot(pressPos.x - snap->centerX, pressPos.y - snap->centerY));
    // The curve snap draws only from a press near the curve.
    if (snap->GetBrushSnap() == kBrushSnapCurve && snap->settingGuide == 0) {
      snap->pointer = pressPos;
      double distance = 0.0;
      snap->curvePressed = FindNearestCurvePoint(distance) >= 0 ? 1 : 0;
    }
  }
  // A free-hand stroke of the brush tools, or of the selection pen.
  if (Tool().group == 0 || IsSelectPenMode()) {
    MakeStrokePoint(window, pressButton, x, y, false);
  }
  lastX = x;
  lastY = y;
  return 0;
}

std::uint32_t CMangaEvent::OnMouseMove(platform::TWindowHandle window, std::uint8_t, int x, int y) {
  if (Engine() == nullptr) return 0;
  view->WindowToCanvas(x, y, &cursorPos.x, &cursorPos.y);
  if (stroking && (Tool().group == 0 || IsSelectPenMode())) MakeStrokePoint(window, button, x, y, false);
  lastX = x;
  lastY = y;
  return 0;
}

std::uint32_t CMangaEvent::OnMouseUp(platform::TWindowHandle window, std::uint8_t, int x, int y) {
  std::uint32_t flags = 0;
  stroking = 0;
  button = 0;
  pressed = 0;
  anchor.Reset();
  transformHit.Reset();
  if (Engine() != nullptr && strokeStarted && (!IsPenActive() || UseMousePoints())) {
    TStrokePoint end;
    view->WindowToCanvas(x, y, &end.x, &end.y);
    end.pressure = 1.0;
    end.time = platform::TickMs();
    flags |= EndStroke(window, end);
  }
  wideSegment = 0;
  return flags;
}

}  // namespace tesk
