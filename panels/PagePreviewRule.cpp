// What the page preview popup counts as a rest, and its placement.
#include "panels/PagePreviewRule.h"

#include "project/CMangaViewProject.h"

namespace tesk {

bool PreviewHoverQualifies(const CMangaViewProject& project, bool projectTab, bool pointerInList) {
  if (!projectTab || !pointerInList || !project.previewEnabled) return false;
  const CMangaPage* page = project.GetPage(project.listPointer.hoverIndex);
  return page != nullptr && page->HasFile();
}

int PreviewLeft(int layerLeft, int layerWidth, int thumbWidth, int screenWidth) {
  const int right = layerLeft + layerWidth;
  return screenWidth < right + thumbWidth ? layerLeft - thumbWidth : right;
}

}  // namespace tesk
