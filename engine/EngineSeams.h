// What the engine asks of the subsystems above it: the application's settings
// object, the canvas view and the input controller. The engine holds and
// calls them only through these interfaces; app/, view/ and input/ derive
// their classes (CMangaSystem, CMangaView, CMangaEvent) from them.
// Window-message thread only.
#pragma once

#include "platform/CUiServices.h"

namespace tesk {

class CMangaEngine;
class CMangaUndo;
struct TMangaToolState;

// The application-wide settings object (CMangaSystem). Every engine keeps a
// pointer to it without owning it.
class CMangaSystemBase {
public:
  virtual ~CMangaSystemBase() = default;
  // Edge of the square layer thumbnails.
  virtual int GetLayerThumbSize() const = 0;
  // The view keeps the canvas centre at the window centre (the "NewView"
  // setting); off, the canvas corner sits at the scroll origin.
  virtual bool IsCentredView() const { return true; }
  // A rotated view is drawn filtered ("RotAA").
  virtual bool IsRotationSmoothed() const { return false; }
  // Rulers along the canvas ("RulerShow").
  virtual bool IsRulerShown() const { return true; }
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
// reach the view, the current-tool record and the undo history through it.
class CMangaEventBase {
public:
  virtual ~CMangaEventBase() = default;
  virtual CMangaViewBase* GetView() const = 0;
  virtual TMangaToolState* GetToolState() const = 0;
  virtual CMangaUndo* GetUndo() const = 0;
};

}  // namespace tesk
