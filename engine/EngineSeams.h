// What the engine asks of the subsystems above it: the application's settings
// object, the canvas view and the input controller. The engine holds and
// calls them only through these interfaces; app/, view/ and input/ derive
// their classes (CMangaSystem, CMangaView, CMangaEvent) from them.
// Window-message thread only.
#pragma once

#include "engine/TGridSetting.h"
#include "platform/CUiServices.h"

#include <cstdint>

namespace tesk {

class CMangaEngine;
class CMangaUndo;
struct TMangaToolState;

// The display settings the canvas views read.
struct TViewSettings {
  // The canvas centre stays at the window centre ("NewView"); off, the canvas
  // corner sits at the scroll origin.
  bool newView = true;
  bool rotAA = false;      // rotated views drawn filtered
  bool rulerShow = true;   // rulers along the canvas
  bool checkerBG = false;  // a checkerboard under the layers instead of white paper
  // Quick draws show the current layer alone at full strength ("ActiveEmphasis").
  bool activeEmphasis = false;
  bool zoomCenter = false;   // zooming at the pointer zooms about the window centre
  bool scrollMargin = true;  // the hand tool renders a margin around the window
  bool naviHQ = false;       // the navigator always reduces with averaging
  bool skipGrid = false;     // no grid while a brush snap is on
  std::uint8_t selectDisplay = 1;  // bit 0 marching ants ("SelectAnts"), bit 1 tint ("SelectColor")
  std::uint32_t selectColorValue = 0xFF0000FF;
  std::uint8_t selectColorAlpha = 96;
  bool quickMask = false;  // the selection pen is active: the selection shows as a quick mask
  // Cleared while a command rebuilds the selection or the layers under the
  // ants (cut, combine, draft delete); not stored.
  bool antsAllowed = true;
  std::uint32_t quickMaskColor = 0xFFFF0000;
  std::uint8_t quickMaskAlpha = 96;
  // Margins of panel frames while a point is dragged: millimetres, or pixels
  // when the unit is 1.
  int frameMarginX = 0;
  int frameMarginY = 0;
  int frameMarginUnit = 0;
};

// The settings as they are before anything is loaded.
inline const TViewSettings& DefaultViewSettings() {
  static const TViewSettings defaults;
  return defaults;
}

// The grid as it is before anything is loaded.
inline const TGridSetting& DefaultGridSetting() {
  static const TGridSetting defaults;
  return defaults;
}

// The application-wide settings object (CMangaSystem). Every engine keeps a
// pointer to it without owning it.
class CMangaSystemBase {
public:
  virtual ~CMangaSystemBase() = default;
  // Edge of the square layer thumbnails.
  virtual int GetLayerThumbSize() const = 0;
  virtual const TViewSettings& GetViewSettings() const { return DefaultViewSettings(); }
  virtual const TGridSetting& GetGridSetting() const { return DefaultGridSetting(); }
};

// One document window's view of its engine (CMangaView).
class CMangaViewBase {
public:
  virtual ~CMangaViewBase() = default;
  virtual CMangaEngine* GetEngine() const = 0;
  // Recomputes the visible canvas area and the back buffer for the zoom and
  // scroll, and drops the display caches of layer `layer` (all for -1).
  virtual void Invalidate(int flag1, int flag2, int layer) = 0;
  // Renders the visible part of the document into the back buffer and the window.
  virtual void Draw(platform::TWindowHandle window, int flag1, int flag2, int flag3) = 0;
  // Redraws only the canvas rectangle (x, y, w, h).
  virtual void DrawRect(platform::TWindowHandle window, int x, int y, int w, int h) = 0;
  // Scrolls the canvas centre to the middle of the window.
  virtual void CenterCanvas() = 0;
};

// One document window's input controller (CMangaEvent), as the edit steps
// reach the view, the current-tool record and the undo history through it,
// and as the navigator scrolls and zooms the document window.
class CMangaEventBase {
public:
  virtual ~CMangaEventBase() = default;
  virtual CMangaViewBase* GetView() const = 0;
  virtual TMangaToolState* GetToolState() const = 0;
  virtual CMangaUndo* GetUndo() const = 0;

  // The navigator's drags, for the document window docWindow; nothing here.
  // The canvas point (x, y) to the window centre; full = false draws quickly.
  virtual void NaviScrollTo(platform::TWindowHandle /*docWindow*/, int /*x*/, int /*y*/, bool /*full*/) {}
  // The zoom times 1 - 0.01 dy, then the anchor to the window centre.
  virtual void NaviZoomDrag(platform::TWindowHandle /*docWindow*/, int /*anchorX*/, int /*anchorY*/, int /*dy*/) {}
  // The drag is over: the document window is drawn in full.
  virtual void NaviDragEnd(platform::TWindowHandle /*docWindow*/) {}
};

}  // namespace tesk
