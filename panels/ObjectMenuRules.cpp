// The Object menu's enabling rules and the object window's caption.
#include "panels/ObjectMenuRules.h"

#include "commands/ObjectEditCommands.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVectorBase.h"

#include <vector>

namespace tesk {

// Without a current vector layer the state goes back with its default values.
TObjectMenuState ObjectMenuState(const CMangaEngine* engine) {
  TObjectMenuState s;
  const CMangaLayer* layer = engine != nullptr ? engine->GetCurrentLayer() : nullptr;
  if (layer == nullptr || layer->kind != kLayerKindVector) return s;
  const bool editable = !layer->prop.locked;
  const bool holds = layer->GetObjectCount() > 0;
  const int selected = layer->objects.CountSelected();
  const bool one = selected == 1;
  s.add = editable;
  s.copy = holds && editable && one;
  s.remove = holds && editable;
  s.import = editable;
  s.exportFile = holds;
  s.transform = holds && editable;
  s.property = holds && editable;
  // Depends on the whole document, not on this layer's lock or objects: one comic template
  // anywhere turns it off.
  s.addComic = engine->CountComicTemplates() == 0;
  if (const CMangaVectorBase* current = layer->objects.objects.GetCurrent()) {
    const std::int8_t kind = current->GetKind();
    if (one) {
      s.convert = true;
      s.convertFrame = kind == kVectorKindPolygon || kind == kVectorKindRectFrame;
      s.convertPolygon = kind == kVectorKindPolygonFrame;
      if (kind == kVectorKindPolygonFrame) {
        std::vector<CVector2<double>> points;
        // The outline is gathered point by point through the base class and given to the same
        // GetOutlineRect that ConvertFrameToRectFrame uses, so the entry is offered for just the
        // shapes that command accepts.
        for (int i = 0; i < current->GetPointCount(); ++i) points.push_back(current->GetPointAt(i));
        double x = 0, y = 0, w = 0, h = 0;
        s.convertFrameRect = GetOutlineRect(points, x, y, w, h);
      }
      s.convertImage = kind == kVectorKindImage || kind == kVectorKindText;
    }
    s.transformEntries = current->GetProp().IsEditable();
  }
  if (s.property) {
    // Narrowed to a single object, then widened again for text: three selected objects that
    // GetSelectedKind reports as text keep the entry on, three images turn it off.
    s.property = one;
    std::int8_t kind = 0;
    if (selected >= 1 && layer->GetSelectedKind(kind) && kind == kVectorKindText) s.property = true;
  }
  return s;
}

std::string ObjectWindowCaption(int shownKind) {
  // Only the sign counts: -1 gives message 76, 0 gives 77, and any positive kind, such as 11,
  // gives 78.
  return GetUiMessage(shownKind < 0 ? 76 : shownKind == 0 ? 77 : 78);
}

}  // namespace tesk
