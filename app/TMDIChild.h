// TMDIChild: the MDI window of one open document. It owns the document, its
// undo history and its canvas view; the main window reaches the active one
// through its accessors. Input routing, the status line, the scroll bars and
// the close question join it with the document window's own work.
#pragma once

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "platform_qt/TForm.h"
#include "view/CMangaViewBCB.h"

#include <memory>

namespace tesk {

class TMainForm;

class TMDIChild : public TForm {
public:
  explicit TMDIChild(TMainForm& mainForm);
  ~TMDIChild() override;

  std::unique_ptr<CMangaEngine> Engine;
  CMangaUndo Undo;
  CMangaViewBCB View;
  // Set once the new document has been shown at its first zoom; until then
  // the main window's timers and its ready accessor pass the window by.
  bool Ready = false;
};

}  // namespace tesk
