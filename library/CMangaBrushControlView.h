// CMangaBrushControlView: everything the brush control window shows above
// its status bar: a 64 x 64 preview of the brush at the canvas zoom, bars for
// the diameter, the minimum diameter and the opacity, and one row for each
// parameter of the brush (a value bar, or a check box for a 0 .. 1 one).
// Every press and drag writes straight into the brush the next stroke uses
// (the stroke record's brush). User-interface thread only.
#pragma once

#include "image/NRECT.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/CMultiTrackBar.h"

#include <cstdint>

namespace tesk {

class CBrushInfo;
class CImage32;
class CMangaControl;

class CMangaBrushControlView {
public:
  static constexpr int kPreviewSize = 64;
  static constexpr int kRowHeight = 16;
  static constexpr int kBarLeft = 83;
  static constexpr int kBarWidth = 120;

  CMangaBrushControlView();

  // The five pictures (not owned, may be null) and the drawing state.
  void Create(const CImage32* sizeIcon, const CImage32* ratioIcon, const CImage32* alphaIcon,
              const CImage32* unchecked, const CImage32* checked, CMangaControl* control);
  void Resize(int width, int height);
  // Draws into image and, for a window, copies it there.
  void Paint(platform::TWindowHandle window, double zoom);
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);

  // The brush of the stroke record; null without one.
  CBrushInfo* Brush() const;
  // The bars to the brush's limits and values.
  void SyncBars();
  void ReleaseControl() { control = nullptr; }

  static bool IsCheckParameter(const CBrushInfo& brush, int i);
  static NRECT ParameterBarRect(int i);
  NRECT CheckBoxRect(int i) const;

  CImageView image;
  CImageView preview;
  CMultiTrackBar sizeBar;
  CMultiTrackBar ratioBar;
  CMultiTrackBar alphaBar;
  const CImage32* sizeIcon = nullptr;
  const CImage32* ratioIcon = nullptr;
  const CImage32* alphaIcon = nullptr;
  const CImage32* uncheckedIcon = nullptr;
  const CImage32* checkedIcon = nullptr;
  CMangaControl* control = nullptr;
  bool pressed = false;
  std::int32_t mouseX = -1;
  std::int32_t mouseY = -1;
  std::int32_t paramIndex = 0;
  bool paramDragging = false;

private:
  void PaintPreview(const CBrushInfo& brush, double zoom);
  void PaintParameters(const CBrushInfo& brush);
};

}  // namespace tesk
