// CMangaNaviView: the painter of the navigator window: the whole document
// reduced into the window with a red frame around what the active document
// window shows, and the navigator's drags turned into scrolling (pan mode)
// or zooming (zoom mode) of that window. The navigator window owns one for
// the program's life; every call passes the active document's view and input
// controller, or null when no document is open. Window-message thread only.
#pragma once

#include "platform/CUiServices.h"

#include <cstdint>
#include <memory>

namespace tesk {

class CImage32;
class CImageView;
class CMangaEventBase;
class CMangaView;

class CMangaNaviView {
public:
  static constexpr std::uint32_t kGround = 0xFF808080u;
  static constexpr std::uint32_t kFrameColor = 0xFFFF0000u;
  // Above this many pixels a thumbnail is reduced by plain sampling unless
  // high quality is asked for.
  static constexpr std::int64_t kAveragedPixels = 102400;

  CMangaNaviView();
  ~CMangaNaviView();
  CMangaNaviView(const CMangaNaviView&) = delete;
  CMangaNaviView& operator=(const CMangaNaviView&) = delete;

  // Height of the navigator window's tool bar, above the image.
  void SetTopOffset(int offset) { topOffset_ = offset; }
  int GetTopOffset() const { return topOffset_; }

  // Sizes the image to the window's client area (less the tool bar with a
  // view) and renders the document's thumbnail into the fitted rectangle.
  void RenderThumbnail(CMangaView* view, int width, int height, bool highQuality);
  // The source scaled into the whole destination: averaged up to
  // kAveragedPixels destination pixels or with highQuality, else sampled.
  static void ReduceThumbnail(CImage32& destination, const CImage32& source, bool highQuality);
  // Grey ground, the thumbnail and the frame of the shown part, into the
  // window; nothing while the document is busy.
  void Draw(platform::TWindowHandle window, CMangaView* view);
  // Where the thumbnail sits in the image; (0, 0) without a view.
  void GetThumbOffset(const CMangaView* view, int* x, int* y) const;
  // The canvas point under an image point; (0, 0) without a view or while
  // the thumbnail has no area.
  void PanelToCanvas(const CMangaView* view, int x, int y, double* cx, double* cy) const;

  // The navigator's mouse; x, y in the navigator window, mode 0 pan, 1 zoom.
  void OnMouseDown(platform::TWindowHandle window, platform::TWindowHandle docWindow, CMangaEventBase* event, int x,
                   int y, int mode);
  void OnMouseMove(platform::TWindowHandle window, platform::TWindowHandle docWindow, CMangaEventBase* event, int x,
                   int y, int mode);
  void OnMouseUp(platform::TWindowHandle window, platform::TWindowHandle docWindow, CMangaEventBase* event);

  // A line of two pixels' width: drawn again one pixel below (mostly
  // horizontal) or to the right (otherwise).
  static void DrawThickLine(CImage32& image, double x0, double y0, double x1, double y1, std::uint32_t color,
                            std::uint8_t opacity);

  const CImageView& GetImage() const { return *naviImage_; }
  bool IsDragging() const { return dragging_; }

private:
  int topOffset_ = 0;
  std::unique_ptr<CImageView> naviImage_;
  int anchorX_ = 0;  // canvas point at the view centre when a zoom drag began
  int anchorY_ = 0;
  int lastY_ = 0;  // pointer y of the previous zoom-drag step
  bool dragging_ = false;
};

}  // namespace tesk
