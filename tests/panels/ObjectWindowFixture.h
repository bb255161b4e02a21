// The object window on the real main window with vector objects installed
// and an empty clipboard: documents with a current layer of a chosen kind
// and objects added to it directly.
#pragma once

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "panels/TFormObject.h"
#include "platform/CClipboard.h"
#include "platform_qt/TPopupMenu.h"
#include "tests/app/MainWindowFixture.h"
#include "vector/CMangaVector.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tesk::testing_panels {

class ObjectWindowFixture : public testing::MainWindowFixture {
protected:
  ObjectWindowFixture() {
    InstallVectorObjects();
    platform::Clipboard().Clear();
  }
  ~ObjectWindowFixture() override {
    TPopupMenu::SetChooser(nullptr);
    SetVectorFactory(factoryBefore_);
  }
  TFormObject& Make(TObjectWindowSeams hooks = {}) {
    holder_ = InstallObjectWindow(*form_, std::move(hooks));
    form_->Windows().CreateWindows();
    EXPECT_NE(*holder_, nullptr);
    return **holder_;
  }
  // An active document whose current layer is of the kind given.
  TMDIChild* OpenWith(std::int8_t kind) {
    TMDIChild* child = Open(kLayerKind32);
    int index = 0;
    switch (kind) {
      case kLayerKind1: child->Engine->AddLayer1(index); break;
      case kLayerKind8: child->Engine->AddLayer8(index); break;
      case kLayerKindVector: child->Engine->AddLayerVector(index); break;
      default: break;
    }
    child->Engine->SetActiveLayer(index);
    form_->TimerWatchTimer();
    return child;
  }
  CMangaVector& Add(TMDIChild* child, const std::function<void(CMangaVector&)>& make) {
    CMangaLayer* layer = child->Engine->GetCurrentLayer();
    auto* object = dynamic_cast<CMangaVector*>(InsertNewVector(child->Engine.get(), layer, layer->GetObjectCount()));
    EXPECT_NE(object, nullptr);
    make(*object);
    object->SetName("o" + std::to_string(layer->GetObjectCount()));
    return *object;
  }
  // A blue 32-bit image object.
  CMangaVector& AddImage(TMDIChild* child, int width, int height) {
    return Add(child, [&](CMangaVector& o) {
      CImage32 pixels(width, height);
      pixels.Fill(0xFF0000FF);
      ASSERT_TRUE(o.MakeImage32(pixels, kVectorKindImage));
    });
  }
  static void Rect(CMangaVector& o) { o.MakeRect(4, 4, 10, 10); }
  static void Text(CMangaVector& o) { o.MakeText("T"); }
  static void Polygon(CMangaVector& o) { o.MakePolygon({{1, 1}, {20, 1}, {10, 20}}, false, 1.0); }
  std::vector<std::string> Names(TMDIChild* child) {
    std::vector<std::string> names;
    const CMangaLayer* layer = child->Engine->GetCurrentLayer();
    for (int i = 0; i < layer->GetObjectCount(); ++i) names.push_back(layer->GetObjectAt(i)->GetProp().name);
    return names;
  }
  // The object the list shows in row r (0 the top one).
  int RowObject(TFormObject& w, int r) {
    w.FormMouseMove(100, r * CMangaViewObject::kRowHeight + 20);
    return w.ListPanel->GetHoveredObject();
  }

  TMangaVectorFactory factoryBefore_ = SetVectorFactory(nullptr);
  std::shared_ptr<std::unique_ptr<TFormObject>> holder_;
};

}  // namespace tesk::testing_panels
