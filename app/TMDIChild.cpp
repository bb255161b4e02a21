// The document window.
#include "app/TMDIChild.h"

#include "app/TMainForm.h"

namespace tesk {

TMDIChild::TMDIChild(TMainForm& mainForm)
    : TForm(TFormStyle::fsMDIChild, &mainForm),
      Engine(std::make_unique<CMangaEngine>(nullptr, &mainForm.MangaSystem)) {
  SetCaption("MDI Child");
  SetClientSize(553, 376);
  View.AttachEngine(Engine.get());
}

TMDIChild::~TMDIChild() { View.AttachEngine(nullptr); }

}  // namespace tesk
