// CMangaEvent: one document window's input controller. So far what the
// engine's edit steps reach through it: the view, the current-tool record and
// the undo history (none of them owned here).
#pragma once

#include "engine/EngineSeams.h"

namespace tesk {

class CMangaEvent : public CMangaEventBase {
public:
  CMangaEvent(CMangaViewBase* view, TMangaToolState* tool, CMangaUndo* undo);

  CMangaViewBase* GetView() const override { return view_; }
  TMangaToolState* GetToolState() const override { return tool_; }
  CMangaUndo* GetUndo() const override { return undo_; }

private:
  CMangaViewBase* view_;
  TMangaToolState* tool_;
  CMangaUndo* undo_;
};

}  // namespace tesk
