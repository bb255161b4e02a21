// What a canvas press and release ask of the work above the input layer:
// the edit commands they start (the straight brush line, the bucket fill,
// the automatic selection, the colour-range mask, the dragged shapes and
// selections, the gradation, the moves). The program installs them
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

// A dragged rectangle in canvas pixels as the rectangle and ellipse commands
// take it: the corner and the signed extents, and the extents along the
// window axes (they differ on a turned view, where the shape is the window-
// aligned rectangle about the drag's centre).
struct TShapeDrag {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  double viewWidth = 0.0;
  double viewHeight = 0.0;
};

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
  // The dragged rectangle, ellipse and rectangle frame filled with a colour
  // and an opacity ("Fill (Rect)" ..., "Add (Rect)" ... on vector layers).
  using TDragFill = std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, const TShapeDrag& drag,
                                                std::uint32_t color, std::uint8_t opacity)>;
  TDragFill fillShapeRect;
  TDragFill fillShapeEllipse;
  TDragFill fillShapeRectFrame;
  // The selection of the dragged rectangle or ellipse; mode as selectPolygon.
  using TDragSelect =
      std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, const TShapeDrag& drag, int mode)>;
  TDragSelect selectRect;
  TDragSelect selectEllipse;
  // The gradation from one canvas pixel to another ("Gradation").
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, int x0, int y0, int x1, int y1,
                              ProgressCallback progress)>
      fillGradation;
  // The selection shifted by whole canvas pixels ("Select (Move)").
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, int dx, int dy)> selectMove;
  // The vector objects within a window rectangle (signed extents) selected;
  // mode 0 new, 1 add, 2 toggle off.
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, int x, int y, int width, int height,
                              int mode)>
      selectObjectsInRect;
  // The panels cut along the line between two canvas pixels; withCtrl as
  // Ctrl was held at the release ("Div Frame").
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, int x0, int y0, int x1, int y1,
                              bool withCtrl)>
      divideFramesByLine;
  // The pending moves made real: the layers' move offsets (or the selected
  // objects'), the lifted selected pixels, the turn of the selected objects
  // about a canvas centre. Each answers refresh flags.
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, int kind)> commitMove;
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window)> commitSelectionMove;
  std::function<std::uint32_t(CMangaEvent&, platform::TWindowHandle window, double cx, double cy)>
      commitVectorRotate;
  // The key of a shortcut action (an index of the shortcut table) is down
  // with its Shift state, and Space, Ctrl and Alt are up.
  std::function<bool(int action)> isShortcutDown;
};

// The table in force, and its installer, which returns the one in force before.
const TPressCommands& PressCommands();
TPressCommands SetPressCommands(TPressCommands commands);

}  // namespace tesk
