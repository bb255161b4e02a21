// CMangaViewBCB: the view a document window holds: a CMangaView that keeps
// the window's two scroll bars in step with its zoom and origin. The range
// lets the canvas scroll until its far edge reaches the opposite window edge.
#pragma once

#include "view/CMangaView.h"

namespace tesk {

class TScrollBar;

class CMangaViewBCB : public CMangaView {
public:
  CMangaViewBCB() = default;

  // The bars' ranges (canvas zoomed plus two windows), pages and steps, then
  // their positions; hidden bars are shown.
  void UpdateScrollRange() override;
  // The positions from the origin (a bar moves only when its position differs).
  void UpdateScrollPos() override;
  // The origin from the positions, then Invalidate.
  void ScrollFromBars() override;

  // The document window's bars, not owned; every operation does nothing
  // while either is null.
  TScrollBar* horizontalBar = nullptr;
  TScrollBar* verticalBar = nullptr;
};

}  // namespace tesk
