// The document part of the scenario dump.
#include "app/DocumentDump.h"

#include "app/TMDIChild.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/TMangaToolState.h"
#include "platform/TextConvert.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <QWidget>

namespace tesk {

// Adds a "document" object to the dump node of a widget that carries the document window property;
// any other widget leaves its node untouched. The pointer held in the property leads to the
// window, and from there to the engine, its snap settings and the current layer with its objects.
// A part whose source is null is left out instead of being written empty, so a reader of the dump
// has to test for each key.
void DescribeDocumentWindow(const QWidget& widget, QJsonObject& node) {
  const QVariant tag = widget.property(kDocumentWindowProperty);
  if (!tag.isValid()) return;
  // The cast from void pointer checks nothing, so the property must have been set from a TMDIChild
  // pointer and not from one of its base classes. A null pointer ends in the same early return as
  // a missing engine.
  const auto* child = static_cast<const TMDIChild*>(tag.value<void*>());
  const CMangaEngine* engine = child != nullptr ? child->Engine.get() : nullptr;
  if (engine == nullptr) return;
  QJsonObject document{{"layers", engine->GetLayerCount()}, {"layer", engine->GetCurrentLayerIndex()}};
  if (const TMangaToolState* tool = child->Event.toolState) {
    document["toolGroup"] = tool->group;
  }
  if (const CMangaAlign* snap = engine->GetSnap()) {
    document["snap"] = QJsonObject{{"mode", snap->GetBrushSnap()},
                                   {"settingGuide", snap->settingGuide != 0},
                                   {"parallelAngle", snap->parallelAngle},
                                   {"pivot", QJsonArray{snap->parallelPivotX, snap->parallelPivotY}}};
  }
  if (const CMangaLayer* layer = engine->GetCurrentLayer()) {
    document["layerKind"] = layer->kind;
    document["halftone"] = QJsonObject{{"type", layer->prop.halftoneType}, {"lines", layer->prop.halftoneLine}};
    QJsonArray objects;
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
      const CMangaVectorBase* o = layer->GetObjectAt(i);
      // A null slot adds no entry, so positions in the array match the layer's object indices only
      // while no slot before them is null.
      if (o == nullptr) continue;
      const NRECT box = o->GetBoundingFrame();
      const TMangaVectorProp& prop = o->GetProp();
      objects.append(QJsonObject{{"kind", o->GetKind()},
                                 {"x", box.x},
                                 {"y", box.y},
                                 {"w", box.width},
                                 {"h", box.height},
                                 {"selected", layer->IsObjectSelected(i)},
                                 {"name", QString::fromStdString(platform::SjisToUtf8(prop.name))},
                                 {"alpha", prop.alpha}});
    }
    document["objects"] = objects;
    document["currentObject"] = layer->objects.objects.GetCurrentIndex();
  }
  node["document"] = document;
}

}  // namespace tesk
