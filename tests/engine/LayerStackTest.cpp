// The layer stack: where new layers go, their names and ids, the 256 limit,
// duplicates and their names, deletion and the current layer, link groups,
// the clipping and mask permissions, and object insertion.
#include "engine/CMangaEngine.h"

#include "image/CImage32.h"
#include "platform/TextConvert.h"
#include "tests/engine/CompositeFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CFakeVector;
using testing::CFakeVectorFactory;

// Layer names are held as Shift-JIS bytes, while the literals here are UTF-8, so expected names
// have to be converted before they are compared.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

class LayerStackTest : public ::testing::Test {
protected:
  // Gives the engine a canvas without layers; each test builds its own stack.
  LayerStackTest() { engine.Reset(300, 200); }

  // Layers named by the given tags, each added on top.
  void AddNamed(const std::vector<std::string>& names) {
    // Each add goes above the current layer and makes the new one current. The names therefore end
    // up in order from the bottom, provided the top layer was current at the start.
    for (const auto& name : names) {
      int index = -1;
      CMangaLayer* layer = engine.AddLayer32(index);
      // A failure here leaves this helper only. The calling test goes on.
      ASSERT_NE(layer, nullptr);
      layer->SetName(name);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < engine.GetLayerCount(); ++i) names.push_back(engine.GetLayer(i)->GetName());
    return names;
  }
  // Counts the flagged layers, so a test can tell a single flag from a flag that was merely added
  // to others.
  int FlaggedCount() const {
    int n = 0;
    for (int i = 0; i < engine.GetLayerCount(); ++i) n += engine.IsLayerFlagged(i) ? 1 : 0;
    return n;
  }

  // The engine holds the address of the system, so the system is declared first and destroyed
  // last.
  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
};

TEST_F(LayerStackTest, NewLayersGoDirectlyAboveTheCurrentOne) {
  int index = -1;
  ASSERT_NE(engine.AddLayer32(index), nullptr);
  EXPECT_EQ(index, 0) << "an empty stack starts at 0";

  // Together with the layer added above this makes five, and the unnamed one at the bottom becomes
  // "a".
  AddNamed({"b", "c", "d", "e"});
  engine.GetLayer(0)->SetName("a");
  ASSERT_EQ(engine.GetCurrentLayerIndex(), 4);
  ASSERT_NE(engine.AddLayer8(index), nullptr);
  EXPECT_EQ(index, 5) << "with the top current the layer is appended";
  // Takes the extra layer away again, so the stack is back to "a" to "e" for the next case.
  engine.DeleteLayer(5);

  // With "c" at index 2 current the new layer takes index 3, and "d" and "e" move to 4 and 5.
  engine.SetActiveLayer(2);
  CMangaLayer* added = engine.AddLayer1(index);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(engine.GetLayer(3), added);
  EXPECT_EQ(engine.GetLayer(4)->GetName(), "d") << "the former layer 3 moves up";
  EXPECT_EQ(engine.GetLayer(5)->GetName(), "e");
  EXPECT_EQ(engine.GetCurrentLayerIndex(), 3);
  EXPECT_TRUE(engine.IsLayerFlagged(3));
  EXPECT_EQ(FlaggedCount(), 1) << "the new layer is the only flagged one";
  // The flag list needs one entry per layer, also after an insert in the middle.
  EXPECT_EQ(engine.layers.flags.GetCount(), engine.GetLayerCount());
}

TEST_F(LayerStackTest, EachKindIsSizedEmptyAndNamedByTheCounter) {
  // Create, unlike Reset, brings a first layer with it. That layer uses up number 1, so the table
  // starts at 2.
  ASSERT_TRUE(engine.Create(300, 200, kLayerKind32));
  struct Row {
    // A pointer to a member function lets all four ways of adding run through the same checks.
    CMangaLayer* (CMangaEngine::*add)(int&);
    std::int8_t kind;
    const char* name;
  };
  const std::vector<Row> rows = {{&CMangaEngine::AddLayer32, kLayerKind32, "レイヤー2"},
                                 {&CMangaEngine::AddLayer8, kLayerKind8, "レイヤー3"},
                                 {&CMangaEngine::AddLayer1, kLayerKind1, "レイヤー4"},
                                 {&CMangaEngine::AddLayerVector, kLayerKindVector, "レイヤー5"}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int index = -1;
    CMangaLayer* layer = (engine.*row.add)(index);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->kind, row.kind);
    EXPECT_EQ(layer->GetName(), Sjis(row.name));
    EXPECT_EQ(layer->owner, &engine);
    EXPECT_EQ(layer->GetWidth(), 300) << "sized to the canvas";
    EXPECT_EQ(layer->GetHeight(), 200);
    // A new layer has no tiles in any of its three stores, whatever its kind.
    EXPECT_EQ(layer->pixels32.CountTiles() + layer->pixels8.CountTiles() + layer->pixels1.CountTiles(), 0);
    EXPECT_EQ(engine.GetCurrentLayer(), layer);
  }
  // Index 3 is the fourth layer made, counting the one from Create, and its id is 4.
  EXPECT_EQ(engine.GetLayer(3)->id, 4);

  // Removes the layer with number 5. The next one has to be number 6, so the number comes from a
  // running counter and not from the layer count.
  engine.DeleteLayer(4);
  int index = -1;
  ASSERT_NE(engine.AddLayer32(index), nullptr);
  EXPECT_EQ(engine.GetCurrentLayer()->GetName(), Sjis("レイヤー6")) << "numbers of deleted layers are not reused";
}

TEST_F(LayerStackTest, The257thLayerIsRefused) {
  for (int i = 0; i < kMaxLayers; ++i) {
    int index = -1;
    ASSERT_NE(engine.AddLayer1(index), nullptr) << i;
  }
  // Sets up a current layer and a second, stray flag before the add that fails, so that its side
  // effects can be seen.
  engine.SetActiveLayer(10);
  engine.SetLayerFlag(20, true);
  int index = -1;
  EXPECT_EQ(engine.AddLayer32(index), nullptr);
  // The place is worked out as the current index plus one, 10 + 1 = 11, and stays in the output
  // although no layer goes there.
  EXPECT_EQ(index, 11) << "the index is written before the add fails";
  EXPECT_EQ(engine.GetLayerCount(), kMaxLayers);
  EXPECT_EQ(engine.layers.flags.GetCount(), kMaxLayers);
  // Layers 10 and 20 were flagged. Only the current one, 10, keeps its flag.
  EXPECT_EQ(FlaggedCount(), 1) << "the flags are cleared and normalised";
  EXPECT_TRUE(engine.IsLayerFlagged(10));
  EXPECT_EQ(engine.DuplicateLayer(index), nullptr);
}

TEST_F(LayerStackTest, DuplicatesCopyTheLayerAndNameItOnce) {
  AddNamed({Sjis("線画")});
  CMangaLayer* source = engine.GetCurrentLayer();
  source->pixels32.SetPixel(5, 6, 0xFF112233);
  // Set so that the copy's link group can be told from that of a layer without one.
  source->group = 3;
  int index = -1;
  CMangaLayer* first = engine.DuplicateLayer(index);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(first->GetName(), Sjis("線画のコピー"));
  EXPECT_EQ(first->pixels32.GetPixel(5, 6), 0xFF112233u);
  EXPECT_EQ(first->group, 3) << "the link group is copied";
  // The contents are copied, but the id is not, so the two layers can still be told apart.
  EXPECT_NE(first->id, source->id);
  EXPECT_EQ(engine.GetCurrentLayer(), first);

  // Copies the original once more. The second copy gets the same name as the first, since names
  // need not be unique and are not numbered.
  engine.SetActiveLayer(0);
  CMangaLayer* second = engine.DuplicateLayer(index);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetName(), Sjis("線画のコピー"));
  // The current layer is now the second copy, whose name already ends in the suffix. It must not
  // be added again.
  CMangaLayer* third = engine.DuplicateLayer(index);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetName(), Sjis("線画のコピー")) << "a copy of a copy keeps its name";

  // An engine without layers has nothing to copy. The index is still written, as 0.
  CMangaEngine empty(nullptr, &system);
  EXPECT_EQ(empty.DuplicateLayer(index), nullptr);
  EXPECT_EQ(index, 0);
}

// A screened 8-bit layer composites through its dots: a duplicate without
// them shows blank paper.
TEST_F(LayerStackTest, DuplicateOfAScreenedLayerCompositesLikeItsSource) {
  int index = -1;
  CMangaLayer* source = engine.AddLayer8(index);
  ASSERT_NE(source, nullptr);
  source->SetHalftone(1, 60, true);
  // The ink runs from 40 to 189 and so holds neither 0 nor 255. All of these tones depend on the
  // screen.
  for (int y = 20; y < 150; ++y) {
    for (int x = 30; x < 250; ++x) source->pixels8.SetPixel(x, y, static_cast<std::uint8_t>(40 + (x + y) % 150));
  }
  // Brings the dots up to date with the ink written directly above, before anything is composited.
  source->RefreshAll();
  CImage32 expected;
  ASSERT_TRUE(expected.Resize(300, 200));
  ASSERT_TRUE(engine.CompositeToPlainImage32(expected, TCompositeOption{}, nullptr));
  int inked = 0;
  // Counts the pixels that are not white paper. Without this check two blank composites would be
  // equal and the test would prove nothing.
  for (const std::uint32_t pixel : expected.Pixels()) inked += pixel != 0xFFFFFFFFu ? 1 : 0;
  ASSERT_GT(inked, 1000) << "the screen shows in the source's composite";

  CMangaLayer* copy = engine.DuplicateLayer(index);
  ASSERT_NE(copy, nullptr);
  // Hidden so that the second composite shows the copy alone, as the first showed the source
  // alone.
  source->prop.visible = false;
  CImage32 actual;
  ASSERT_TRUE(actual.Resize(300, 200));
  ASSERT_TRUE(engine.CompositeToPlainImage32(actual, TCompositeOption{}, nullptr));
  EXPECT_EQ(copy->pixels1.CountTiles(), source->pixels1.CountTiles()) << "the copy's dots";
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) differing += expected.GetPixel(x, y) != actual.GetPixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0) << "the copy alone composites like the source alone";
}

TEST_F(LayerStackTest, CopySuffixIsFoundOnlyAtCharacterBoundaries) {
  // 0x88 0x82 is one double-byte character whose trail byte 0x82 starts the
  // bytes of "のコピー" (82 CC 83 52 83 73 81 5B) when read byte by byte.
  const std::string tricky = "\x88\x82\xCC\x83\x52\x83\x73\x81\x5B";
  // Makes sure that a plain byte search does find the suffix in the name. Otherwise the check at
  // the end could pass without meeting the case it is meant for.
  ASSERT_NE(tricky.find(Sjis("のコピー")), std::string::npos) << "the byte-wise trap is there";
  AddNamed({tricky});
  int index = -1;
  CMangaLayer* copy = engine.DuplicateLayer(index);
  ASSERT_NE(copy, nullptr);
  // Read character by character, the name does not end in the suffix, so the suffix has to be
  // added in full. A byte-wise search would have left the name as it was.
  EXPECT_EQ(copy->GetName(), tricky + Sjis("のコピー"));
}

// The current index follows the layer where it can. Deleting above or at it keeps the number,
// deleting below lowers it by one, and at the top it falls back to the new top.
TEST_F(LayerStackTest, DeletingSettlesTheCurrentLayer) {
  struct Row {
    const char* fault;
    int current;
    int deleted;
    int expectIndex;
    const char* expectName;
  };
  const std::vector<Row> rows = {{"the current one goes: the one above takes its place", 2, 2, 2, "d"},
                                 {"one below goes: the same layer stays current", 2, 0, 1, "c"},
                                 {"the current top goes: the one below", 4, 4, 3, "d"},
                                 {"outside the stack nothing happens", 2, 5, 2, "c"},
                                 {"negative index nothing happens", 2, -1, 2, "c"}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    engine.Reset(64, 64);
    // Builds five layers again for each row, with indices 0 to 4, so 5 is the first index outside.
    AddNamed({"a", "b", "c", "d", "e"});
    engine.SetActiveLayer(row.current);
    const int before = engine.GetLayerCount();
    engine.DeleteLayer(row.deleted);
    // Says whether the row names an existing layer, so one set of checks serves both the deletions
    // and the calls that must do nothing.
    const bool removed = row.deleted >= 0 && row.deleted < before;
    EXPECT_EQ(engine.GetLayerCount(), before - (removed ? 1 : 0));
    EXPECT_EQ(engine.layers.flags.GetCount(), engine.GetLayerCount());
    EXPECT_EQ(engine.GetCurrentLayerIndex(), row.expectIndex);
    // The index alone would not show which layer became current, so the name is compared too.
    EXPECT_EQ(engine.GetCurrentLayer()->GetName(), row.expectName);
    EXPECT_TRUE(engine.IsLayerFlagged(row.expectIndex));
  }
}

TEST_F(LayerStackTest, DeletingTellsTheRemovalListeners) {
  struct CListener final : CLayerRemovalListener {
    void LayerRemoving(const CMangaLayer& layer) override { names.push_back(layer.GetName()); }
    std::vector<std::string> names;
  } listener;
  AddNamed({"a", "b"});
  CMangaEngine::AddLayerRemovalListener(&listener);
  engine.DeleteLayer(0);
  // This listener does not remove itself. It is a local while the engine belongs to the fixture,
  // so without this line the engine's end would call a listener that is gone.
  CMangaEngine::RemoveLayerRemovalListener(&listener);
  EXPECT_EQ(listener.names, std::vector<std::string>{"a"});
}

TEST_F(LayerStackTest, LinkGroupsFormMoveAndEnd) {
  AddNamed({"a", "b", "c", "d"});
  engine.GetLayer(3)->group = -1;
  engine.SetActiveLayer(0);
  engine.GetLayer(2)->group = 4;  // a stray value that the clean-up ends
  // Neither layer has a group yet, so a new one is made: the largest in use is 4, which gives 5.
  // Layer 2 held 4 alone, and the clean-up after that sets it to -1.
  engine.ToggleLayerLink(1);
  EXPECT_EQ(engine.GetLayer(0)->group, 5) << "one more than the largest group";
  EXPECT_EQ(engine.GetLayer(1)->group, 5);
  EXPECT_EQ(engine.GetLayer(2)->group, -1) << "a group held by one layer ends";

  engine.ToggleLayerLink(3);
  EXPECT_EQ(engine.GetLayer(3)->group, 5) << "joins the current one's group";
  engine.ToggleLayerLink(3);
  EXPECT_EQ(engine.GetLayer(3)->group, -1) << "toggling again takes it out";

  // Layers 0 and 1 were the last two of the group. Taking 1 out leaves 0 alone, which ends the
  // group for both.
  engine.ToggleLayerLink(1);
  EXPECT_EQ(engine.GetLayer(1)->group, -1);
  EXPECT_EQ(engine.GetLayer(0)->group, -1) << "left alone, the current one leaves the group too";

  // Linking the current layer to itself, or to an index outside the stack, has no effect.
  engine.ToggleLayerLink(0);  // itself
  engine.ToggleLayerLink(9);  // outside
  for (int i = 0; i < engine.GetLayerCount(); ++i) EXPECT_EQ(engine.GetLayer(i)->group, -1) << i;
}

// A layer may clip when some layer below it does not clip itself. The bottom layer has none below
// and may neither clip nor mask.
TEST_F(LayerStackTest, ClippingAndMaskPermissions) {
  AddNamed({"a", "b", "c"});
  EXPECT_FALSE(engine.CanSetClipping(0));
  EXPECT_FALSE(engine.CanSetMask(0));
  EXPECT_TRUE(engine.CanSetClipping(2));
  EXPECT_TRUE(engine.CanSetMask(2));
  // With layer 0 clipping, layer 1 can still serve as the base for layer 2. Once layer 1 clips as
  // well, no base is left.
  engine.GetLayer(0)->prop.clipping = true;
  EXPECT_TRUE(engine.CanSetClipping(2)) << "layer 1 does not clip";
  engine.GetLayer(1)->prop.clipping = true;
  EXPECT_FALSE(engine.CanSetClipping(2)) << "every layer below clips";
  EXPECT_FALSE(engine.CanSetClipping(1));
}

TEST_F(LayerStackTest, VectorLookupsAndInsertion) {
  CFakeVectorFactory factory;
  int index = -1;
  CMangaLayer* raster = engine.AddLayer32(index);
  CMangaLayer* vector = engine.AddLayerVector(index);
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(engine.GetCurrentVectors(), &vector->objects);

  // Both a raster layer and a null layer are refused, and the raster layer's flag list stays
  // empty.
  EXPECT_EQ(InsertNewVector(&engine, raster, 0), nullptr);
  EXPECT_EQ(raster->objects.flags.GetCount(), 0);
  EXPECT_EQ(InsertNewVector(&engine, nullptr, 0), nullptr);

  CMangaVectorBase* a = InsertNewVector(&engine, vector, 0);
  CMangaVectorBase* b = InsertNewVector(&engine, vector, 9);  // past the end: appended
  // Inserting at 1 pushes b up to 2, so the order becomes a, c, b.
  CMangaVectorBase* c = InsertNewVector(&engine, vector, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  // The first argument is the layer index, 1 for the vector layer, and the second the object's
  // index. An index outside either list gives null.
  EXPECT_EQ(engine.GetVector(1, 0), a);
  EXPECT_EQ(engine.GetVector(1, 1), c);
  EXPECT_EQ(engine.GetVector(1, 2), b);
  EXPECT_EQ(engine.GetVector(1, 3), nullptr);
  EXPECT_EQ(engine.GetVector(7, 0), nullptr);
  EXPECT_EQ(c->GetEngine(), &engine);
  // The object inserted last is current and the only one selected, though two others were inserted
  // and selected before it.
  EXPECT_EQ(vector->objects.objects.GetCurrentIndex(), 1);
  EXPECT_TRUE(vector->IsObjectSelected(1));
  EXPECT_FALSE(vector->IsObjectSelected(0));
  EXPECT_FALSE(vector->IsObjectSelected(2));

  // Layer 0 is the raster layer, which has no object list to offer.
  engine.SetActiveLayer(0);
  EXPECT_EQ(engine.GetCurrentVectors(), nullptr);
}

TEST_F(LayerStackTest, InsertNewVectorKeepsFlagsInStepWhenNoObjectCanBeMade) {
  int index = -1;
  CMangaLayer* vector = engine.AddLayerVector(index);
  ASSERT_NE(vector, nullptr);
  {
    // The inner block ends this factory's lifetime, so the next insertion meets the state from
    // before it was installed.
    CFakeVectorFactory factory;
    ASSERT_NE(InsertNewVector(&engine, vector, 0), nullptr);
  }
  EXPECT_EQ(InsertNewVector(&engine, vector, 0), nullptr) << "no factory installed";
  // The failed insertion must not leave a flag behind: one object, one flag.
  EXPECT_EQ(vector->objects.flags.GetCount(), 1);
  EXPECT_EQ(vector->GetObjectCount(), 1);

  CFakeVectorFactory factory;
  // Starts at 1 because one object is already there, and so stops exactly at the limit.
  for (int i = 1; i < kMaxLayerObjects; ++i) ASSERT_NE(InsertNewVector(&engine, vector, 0), nullptr) << i;
  // A second selected object, next to the one selected by the last insertion. The refused
  // insertion below has to bring the selection back to one.
  vector->objects.flags.SetAt(5, true);
  EXPECT_EQ(InsertNewVector(&engine, vector, 0), nullptr) << "1024 held";
  EXPECT_EQ(vector->GetObjectCount(), kMaxLayerObjects);
  EXPECT_EQ(vector->objects.flags.GetCount(), kMaxLayerObjects);
  EXPECT_EQ(vector->objects.CountSelected(), 1) << "the selection is normalised all the same";
}

}  // namespace
}  // namespace tesk
