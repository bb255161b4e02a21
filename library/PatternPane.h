// What the brush window's pattern pane needs of the pattern panel and of the
// pattern library behind it. The pane lays the panel out, paints it and
// routes the pointer to it; the panel keeps the entries, the hover and the
// selection. A window without a panel shows an empty pane.
#pragma once

#include "platform_qt/CImageView.h"
#include "platform/CUiServices.h"

#include <string>

namespace tesk {

class CTextureInfo;

// The result of a pointer operation on the pattern panel: action 1 the
// selection changed, 2 the selected pattern is to be pasted, 0 nothing.
struct TPatternListEvent {
  int action = 0;
  int index = -1;
};

class IPatternPanel {
public:
  virtual ~IPatternPanel() = default;

  // The panel's list area starts at (left, top) of the window.
  virtual void Place(int left, int top) = 0;
  virtual void Resize(int width, int height, int previewWidth, int previewHeight) = 0;
  virtual void Paint(platform::TWindowHandle window) = 0;
  virtual const CImageView& PreviewImage() const = 0;
  virtual void UpdatePreviewImage() = 0;
  virtual void UpdateScrollBar() = 0;
  virtual TPatternListEvent MouseDown(int x, int y, bool right) = 0;
  virtual TPatternListEvent MouseMove(int x, int y) = 0;
  virtual TPatternListEvent MouseUp(int x, int y, bool right) = 0;
  virtual int HoverIndex() const = 0;
  virtual void SetHover(int index) = 0;
  virtual int SelectedIndex() const = 0;
  // An index out of range selects nothing.
  virtual void SetSelected(int index) = 0;
  // 0 icons, 1 list, 2 catalogue.
  virtual int ViewMode() const = 0;
  virtual void SetViewMode(int mode) = 0;
  // The listed entry; null for an index out of range.
  virtual const CTextureInfo* Entry(int index) const = 0;
  // Engine text; empty for an index out of range.
  virtual std::string FileName(int index) const = 0;
  virtual std::string ToneName(int index) const = 0;
};

// Size and place of the hover popup of a pattern: the tone image, with the
// loop image below it for a ".tn1" entry (any case); right of the brush
// window, or left of it when it would pass the screen's right edge.
struct TPatternPopupPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
TPatternPopupPlace PlacePatternPopup(const std::string& fileName, int toneWidth, int toneHeight, int loopHeight,
                                     int windowLeft, int windowTop, int windowWidth, int screenWidth);

}  // namespace tesk
