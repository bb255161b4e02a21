// Layer removal listeners: every way a layer leaves an engine tells them
// first, while the layer can still be read.
#include "engine/CMangaEngine.h"

#include "engine/EngineSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

class CTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// Records the names of the layers it is told about.
class CRecordingListener final : public CLayerRemovalListener {
public:
  // Listeners are registered through static functions and not with one engine, so this one hears
  // of layers leaving any engine while it lives.
  CRecordingListener() { CMangaEngine::AddLayerRemovalListener(this); }
  // Runs even for a listener that has already been removed, so removing one that is not registered
  // has to do nothing.
  ~CRecordingListener() { CMangaEngine::RemoveLayerRemovalListener(this); }
  // The name is copied here because the layer is about to go. With leaveWhenTold the listener
  // takes itself off the list in the middle of a round of calls.
  void LayerRemoving(const CMangaLayer& layer) override {
    names.push_back(layer.GetName());
    if (leaveWhenTold) CMangaEngine::RemoveLayerRemovalListener(this);
  }
  std::vector<std::string> names;
  bool leaveWhenTold = false;
};

class LayerRemovalTest : public ::testing::Test {
protected:
  // Adds layers in the given order, the first name at the bottom. It returns void because
  // ASSERT_NE needs that.
  static void AddLayers(CMangaEngine& engine, std::vector<std::string> names) {
    for (auto& name : names) {
      int index = 0;
      CMangaLayer* layer = engine.AddLayerWithFlag(index);
      ASSERT_NE(layer, nullptr);
      layer->owner = &engine;
      layer->SetName(std::move(name));
    }
  }

  CTestSystem system;
};

TEST_F(LayerRemovalTest, RemoveLayerSlotTellsBeforeTheLayerGoes) {
  CRecordingListener listener;
  CMangaEngine engine(nullptr, &system);
  AddLayers(engine, {"a", "b", "c"});
  // Index 1 is "b". Afterwards "c" moves down from 2 to 1, which the check on layer 1 confirms.
  EXPECT_TRUE(engine.RemoveLayerSlot(1));
  EXPECT_EQ(listener.names, std::vector<std::string>{"b"});
  EXPECT_EQ(engine.GetLayerCount(), 2);
  EXPECT_EQ(engine.GetLayer(1)->GetName(), "c");

  // Two layers are left, so 2 is the first index past the end.
  EXPECT_FALSE(engine.RemoveLayerSlot(2)) << "outside the stack";
  EXPECT_FALSE(engine.RemoveLayerSlot(-1));
  EXPECT_EQ(listener.names.size(), 1u) << "nothing to tell when nothing goes";
}

// Each row empties an engine in another way and must report the same two layers once each, from
// the bottom up.
TEST_F(LayerRemovalTest, ResetCopyAndEndTellAboutEveryLayer) {
  const struct {
    const char* fault;
    // The engine is passed as a reference to its owning pointer so that a row can also destroy it.
    void (*act)(std::unique_ptr<CMangaEngine>& engine, CMangaEngine& other);
  } rows[] = {
      {"Reset drops the layers", [](std::unique_ptr<CMangaEngine>& e, CMangaEngine&) { e->Reset(20, 20); }},
      {"Create drops the old layers", [](std::unique_ptr<CMangaEngine>& e, CMangaEngine&) { e->Create(20, 20, 2); }},
      {"a copy over the engine drops its layers",
       [](std::unique_ptr<CMangaEngine>& e, CMangaEngine& other) { *e = other; }},
      {"the engine's end drops its layers", [](std::unique_ptr<CMangaEngine>& e, CMangaEngine&) { e.reset(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Has no layers, so copying it over the engine brings in no names of its own.
    CMangaEngine other(nullptr, &system);
    auto engine = std::make_unique<CMangaEngine>(nullptr, &system);
    AddLayers(*engine, {"x", "y"});
    // Created after the layers are in place and destroyed before both engines, so it records just
    // what the row does.
    CRecordingListener listener;
    row.act(engine, other);
    EXPECT_EQ(listener.names, (std::vector<std::string>{"x", "y"}));
  }
}

// All three listeners are registered when the first layer goes through Reset, except the one taken
// off again before it.
TEST_F(LayerRemovalTest, RemovedListenersHearNothing) {
  CMangaEngine engine(nullptr, &system);
  AddLayers(engine, {"a", "b"});
  // Registered first, so its leaving during the call for "a" must not make the round skip the
  // listener after it.
  CRecordingListener leaving;
  leaving.leaveWhenTold = true;
  CRecordingListener staying;
  CRecordingListener gone;
  CMangaEngine::RemoveLayerRemovalListener(&gone);
  CMangaEngine::AddLayerRemovalListener(&staying);  // a second add does not double the calls
  // Two layers go, one after the other. The leaving listener hears of "a" and is off the list by
  // the time "b" goes.
  engine.Reset(10, 10);
  EXPECT_EQ(leaving.names, std::vector<std::string>{"a"}) << "a listener may leave while it is told";
  EXPECT_EQ(staying.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(gone.names.empty());
}

}  // namespace
}  // namespace tesk
