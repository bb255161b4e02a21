// What a canvas press asks of the work above the input layer: the edit
// commands it starts at once (the straight brush line, the bucket fill, the
// automatic selection, the colour-range mask). The program installs them
// at start-up and a test installs fakes; an empty entry does nothing (a
// command then is not started and refreshes nothing).
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tesk {

class CMangaEvent;

struct TPressCommands {
  // A straight stroke of the current brush between two canvas points on the
  // current layer, undoable ("Brush (Straight)").
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, CVector2<double> from,
                              CVector2<double> to)>
      drawStraightLine;
  // The bucket fill at a canvas pixel ("Fill (Bucket)", "Add (Bucket)" on vector layers).
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, int x, int y, std::uint32_t color,
                              std::uint8_t opacity, int extend, ProgressCallback progress)>
      bucketFill;
  // The automatic selection at a canvas pixel; mode 0 new, 1 add, 2 subtract.
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, int x, int y, int mode, int extend,
                              ProgressCallback progress)>
      selectAuto;
  // The colour-range mask from the composite colour at a canvas pixel.
  std::function<void(CMangaEvent&, platform::TWindowHandle window, int x, int y, ProgressCallback progress)>
      buildColorRangeMask;
  // The click-by-click shapes committed on the current layer with a colour
  // and an opacity: a filled polygon, a polyline of the fill width, a panel
  // frame. Canvas points.
  using TShapeFill = std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window,
                                                 const std::vector<CVector2<double>>& points, std::uint32_t color,
                                                 std::uint8_t opacity)>;
  TShapeFill fillShapePolygon;
  TShapeFill fillShapeLine;
  TShapeFill fillShapeFrame;
  // The selection of a polygon (mode 0 new, 1 add, 2 subtract), and the
  // selection cleared ("Select (Clear)").
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window,
                              const std::vector<CVector2<double>>& points, int mode)>
      selectPolygon;
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window)> selectClear;
  // The key of a shortcut action (an index of the shortcut table) is down
  // with its Shift state, and Space, Ctrl and Alt are up.
  std::function<bool(int action)> isShortcutDown;
};

// The table in force, and its installer, which returns the one in force before.
const TPressCommands& PressCommands();
TPressCommands SetPressCommands(TPressCommands commands);

}  // namespace tesk
