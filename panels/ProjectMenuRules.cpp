// The enabling and ticks of the project and page menus.
#include "panels/ProjectMenuRules.h"

#include "project/CMangaViewProject.h"

namespace tesk {

// Both functions turn the project's fields into plain structs and change nothing themselves. The
// page rules begin with all items off, so a missing current page returns at once with valid still
// false.
TManageMenuState ManageMenuRules(const CMangaViewProject& project, bool progressVisible) {
  TManageMenuState s;
  s.exportOption = project.nombre;
  s.close = !progressVisible;
  s.thumbSize = project.thumbSize;
  s.previewChecked = project.previewEnabled;
  return s;
}

TPageMenuState PageMenuRules(const CMangaViewProject& project) {
  TPageMenuState s;
  const CMangaPage* page = project.GetPage(project.currentIndex);
  if (page == nullptr) return s;
  s.valid = true;
  s.nombre = project.nombre && !page->nombreDisabled;
  s.nombreDisable = project.nombre;
  // Comes after the project-wide values, since a page without a guide frame loses both items
  // whatever the project says.
  if (!page->hasGuideFrame) s.nombre = s.nombreDisable = false;
  const int proj = project.nombreInfo.nombrePos;
  // A page at -1 follows the project. With the project at 2, a page also at 2 ticks both the
  // default entry and entry 3, and both are disabled.
  const bool isDefault = page->nombrePos == -1 || page->nombrePos == proj;
  s.positionEnabled[0] = !isDefault;
  s.positionChecked[0] = isDefault;
  for (int pos = 0; pos < 4; ++pos) {
    s.positionEnabled[pos + 1] = pos != proj;
    s.positionChecked[pos + 1] = pos == page->nombrePos;
  }
  s.create = !page->HasFile();
  s.clear = page->HasFile();
  s.spreadChecked = page->spread;
  s.nombreDisableChecked = page->nombreDisabled;
  s.remove = project.GetPageCount() >= 2;
  const int effective = page->nombrePos != -1 ? page->nombrePos : proj;
  s.adjust = effective != 3;
  const CMangaPage* partner = project.GetPage(project.SpreadPartner(project.currentIndex));
  s.spread = partner != nullptr && !partner->spread;
  // Overrides the HasFile result above.
  if (partner != nullptr && partner->spread) s.create = false;
  return s;
}

}  // namespace tesk
