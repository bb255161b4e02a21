// CMangaEvent: one document window's input controller. So far what the
// engine's edit steps reach through it (the view, the current-tool record and
// the undo history, none of them owned here) and the navigator's drags.
#pragma once

#include "engine/EngineSeams.h"

namespace tesk {

class CMangaEvent : public CMangaEventBase {
public:
  CMangaEvent(CMangaViewBase* view, TMangaToolState* tool, CMangaUndo* undo);

  CMangaViewBase* GetView() const override { return view_; }
  TMangaToolState* GetToolState() const override { return tool_; }
  CMangaUndo* GetUndo() const override { return undo_; }

  // The navigator's drags; nothing unless the view is a canvas view.
  void NaviScrollTo(platform::TWindowHandle docWindow, int x, int y, bool full) override;
  void NaviZoomDrag(platform::TWindowHandle docWindow, int anchorX, int anchorY, int dy) override;
  void NaviDragEnd(platform::TWindowHandle docWindow) override;

private:
  CMangaViewBase* view_;
  TMangaToolState* tool_;
  CMangaUndo* undo_;
};

}  // namespace tesk
