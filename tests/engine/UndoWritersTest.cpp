// The typed undo writers: what each record type stores, which owned copies
// it makes, and the rules on empty rectangles, vector layers, links, chosen
// objects and labels.
#include "engine/CMangaUndo.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "platform/TextConvert.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/engine/FakeVector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CFakeFiller;
using testing::CFakeVector;

// Owned members of a record, one bit each.
enum : unsigned {
  // The bits run without gaps from 0 to 11, and the stale-slot check below relies on that by
  // expecting (1u << 12) - 1. Another owned member needs a bit here, a line in OwnedMembers, a
  // filled stale member and a larger shift in that check.
  kOwnImage32 = 1u << 0,
  kOwnImage8 = 1u << 1,
  kOwnMask = 1u << 2,
  kOwnImage1 = 1u << 3,
  kOwnPacker32 = 1u << 4,
  kOwnPacker8 = 1u << 5,
  kOwnPacker1 = 1u << 6,
  kOwnEngine = 1u << 7,
  kOwnLayerA = 1u << 8,
  kOwnLayerB = 1u << 9,
  kOwnObject = 1u << 10,
  kOwnFill = 1u << 11,
};

// Folds the owned pointers into one number, so a single comparison catches both a missing copy and
// an unexpected one. Members held by value, such as the rectangle or the index lists, are not
// covered; the row checks look at those.
unsigned OwnedMembers(const TUndoData& r) {
  unsigned bits = 0;
  if (r.image32) bits |= kOwnImage32;
  if (r.image8) bits |= kOwnImage8;
  if (r.maskCopy) bits |= kOwnMask;
  if (r.image1) bits |= kOwnImage1;
  if (r.packer32) bits |= kOwnPacker32;
  if (r.packer8) bits |= kOwnPacker8;
  if (r.packer1) bits |= kOwnPacker1;
  if (r.engine) bits |= kOwnEngine;
  if (r.layerA) bits |= kOwnLayerA;
  if (r.layerB) bits |= kOwnLayerB;
  if (r.object) bits |= kOwnObject;
  if (r.fill) bits |= kOwnFill;
  return bits;
}

// Gives the tests a document with one layer of each kind at a known index, plus an empty history
// to write into. The writers are called directly and most of the tests then read the record back
// without executing an undo.
class UndoWritersTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(document.Create(512, 256, kLayerKind32));  // layer 0
    // The add calls write the position of the layer into index, which is not read here. The tests
    // rely on the stack order 0 to 3 noted beside the calls.
    int index = 0;
    ASSERT_NE(document.AddLayer8(index), nullptr);  // 1
    ASSERT_NE(document.AddLayer1(index), nullptr);  // 2
    ASSERT_NE(document.AddLayerVector(index), nullptr);  // 3
    ASSERT_EQ(document.GetLayerCount(), 4);
    // The three pixel layers are marked at the same point with different values, so a copy from
    // the wrong layer or with a wrong origin shows up.
    layer32().pixels32.SetPixel(20, 30, 0xFF112233u);
    layer8().pixels8.SetPixel(20, 30, 77);
    layer1().pixels1.SetPixel(20, 30, 1);
    // This point lies outside the rectangle (10, 20, 50 x 40) used by the table test, so only a
    // copy of the whole mask can contain it.
    selection().mask.SetPixel(3, 4, 255);
    // Differs from the shape state of 1 that the table test hands to PushSelection, which shows
    // whether a record took the argument or the selection's own value.
    selection().shapeState = 2;
  }

  // These look the layer up by index on each call. A test that creates the document again gets
  // other layers behind the same indices.
  CMangaLayer& layer32() { return *document.GetLayer(0); }
  CMangaLayer& layer8() { return *document.GetLayer(1); }
  CMangaLayer& layer1() { return *document.GetLayer(2); }
  CMangaLayer& vectorLayer() { return *document.GetLayer(3); }
  CMangaSelect& selection() { return *document.GetSelection(); }

  // Appends a fake object to the vector layer and returns it; the newest is the only one selected.
  CFakeVector* AddObject(bool visible, double angle = 0.0) {
    auto object = std::make_unique<CFakeVector>(kVectorKindPolygon, visible);
    object->angle = angle;
    // The raw pointer is taken before ownership moves to the layer. It stays usable for the test
    // as long as the layer keeps the object.
    CFakeVector* raw = object.get();
    int index = 0;
    return vectorLayer().AppendObject(std::move(object), index) != nullptr ? raw : nullptr;
  }

  // The one step a writer left.
  const TUndoData& Only() {
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a reference. The static record gives the caller something valid to
    // refer to when the history is empty.
    EXPECT_EQ(history.GetCount(), 1);
    const TUndoData* record = history.PeekUndo();
    EXPECT_NE(record, nullptr);
    static TUndoData empty;
    return record ? *record : empty;
  }

  // Members are destroyed in reverse order, so the history and the document go before the factory
  // and the system.
  testing::CFakeVectorFactory factory;
  testing::CCompositeTestSystem system;
  CMangaEngine document{nullptr, &system};
  CMangaUndo history;
};

// Runs the writers as a table. Each row writes one step into a history of its own, whose slot was
// filled with leftovers beforehand. The loop then compares type, label and the set of owned
// copies, and lets the row check its values.
TEST_F(UndoWritersTest, EachTypeStoresExactlyItsMembers) {
  CFakeVector* object = AddObject(true);
  ASSERT_NE(object, nullptr);
  object->tag = 41;
  object->filler = std::make_unique<CFakeFiller>(std::vector<int>{7, 8, 9});
  // Contains the marked pixel (20, 30), which therefore lies at (10, 10) in a copy that starts at
  // the rectangle's corner.
  const NRECT rect(10, 20, 50, 40);
  // Built apart from the document with values of its own, so finding them in the record proves
  // that the argument was stored, not the layer's current properties.
  TMangaLayerProp layerProp;
  layerProp.name = "saved";
  layerProp.alpha = 12;
  TMangaVectorProp vectorProp;
  vectorProp.kind = kVectorKindText;
  vectorProp.name = "text";

  struct Row {
    const char* fault;  // what a failure of the row means
    std::int8_t type;
    // The exact set of OwnedMembers bits; 0 means that the record holds values only.
    unsigned owned;
    std::function<void(CMangaUndo&)> write;
    // Called only when the owned set matched, so it may dereference the pointers the row expects.
    std::function<void(const TUndoData&)> check;
  };
  // The lambdas capture the fixture and the locals above by reference, which is sound because they
  // run within this test only.
  const std::vector<Row> rows = {
      {"image32: packer over the rect", kUndoImage32, kOwnPacker32,
       [&](CMangaUndo& h) { h.PushImage32(layer32().pixels32, rect, 0, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.rect, rect);
         EXPECT_EQ(r.intA, 0);
         // No mode was set on this history, so the packer must carry the default.
         EXPECT_EQ(r.packer32->GetPackMode(), kPackLz4);
       }},
      {"image8", kUndoImage8, kOwnPacker8, [&](CMangaUndo& h) { h.PushImage8(layer8().pixels8, rect, 1, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.rect, rect);
         EXPECT_EQ(r.intA, 1);
       }},
      {"image1", kUndoImage1, kOwnPacker1, [&](CMangaUndo& h) { h.PushImage1(layer1().pixels1, rect, 2, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.rect, rect);
         EXPECT_EQ(r.intA, 2);
       }},
      {"selection: mask packer and shape state", kUndoSelection, kOwnPacker8,
       [&](CMangaUndo& h) { h.PushSelection(selection().mask, rect, 0, 1, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.rect, rect);
         EXPECT_EQ(r.intA, 0);
         // The argument, not the selection's own state of 2.
         EXPECT_EQ(r.shapeState, 1);
       }},
      {"layer snapshot", kUndoLayer, kOwnLayerA, [&](CMangaUndo& h) { h.PushLayer(layer8(), 1, "t"); },
       [&](const TUndoData& r) { EXPECT_EQ(r.intA, 1); }},
      {"layer add: index only", kUndoLayerAdd, 0, [&](CMangaUndo& h) { h.PushLayerAdd(2, "t"); },
       [&](const TUndoData& r) { EXPECT_EQ(r.intA, 2); }},
      {"layer delete snapshot", kUndoLayerDelete, kOwnLayerA,
       [&](CMangaUndo& h) { h.PushLayerDelete(layer1(), 2, "t"); },
       [&](const TUndoData& r) { EXPECT_EQ(r.intA, 2); }},
      {"reorder: new then old", kUndoLayerReorder, 0, [&](CMangaUndo& h) { h.PushLayerReorder(3, 1, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.intB, 1);
       }},
      {"layer properties by value", kUndoLayerProp, 0, [&](CMangaUndo& h) { h.PushLayerProp(1, layerProp, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 1);
         EXPECT_EQ(r.layerProp.name, "saved");
         EXPECT_EQ(r.layerProp.alpha, 12);
       }},
      {"combine: both snapshots and the colour flag", kUndoLayerCombine, kOwnLayerA | kOwnLayerB,
       [&](CMangaUndo& h) { h.PushLayerCombine(layer8(), 1, layer32(), 0, true, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 1);
         EXPECT_EQ(r.intB, 0);
         // The flag is passed as true and kept as 1 in an integer field.
         EXPECT_EQ(r.intC, 1);
       }},
      {"layer offset keeps no copy", kUndoLayerOffset, 0,
       [&](CMangaUndo& h) { h.PushLayerOffset(layer32(), 0, -7, 9, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 0);
         // Offsets are signed and must come back with their sign.
         EXPECT_EQ(r.intB, -7);
         EXPECT_EQ(r.intC, 9);
       }},
      {"move selected: pixel copy and whole mask", kUndoMoveSelected, kOwnImage32 | kOwnMask,
       [&](CMangaUndo& h) { h.PushMoveSelected(layer32(), 0, selection(), rect, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.rect, rect);
         EXPECT_EQ(r.intA, 0);
         // Here the shape state comes from the selection object, so it is the 2 set in SetUp.
         EXPECT_EQ(r.shapeState, 2);
         // The copy has the size of the rectangle, not of the layer.
         EXPECT_EQ(r.image32->GetWidth(), 50);
         EXPECT_EQ(r.image32->GetHeight(), 40);
         EXPECT_EQ(r.image32->GetPixel(10, 10), 0xFF112233u);  // layer (20, 30)
         // The mask is copied at full canvas size, and its marked point keeps its canvas
         // coordinates instead of being shifted by the rectangle's corner.
         EXPECT_EQ(r.maskCopy->GetWidth(), 512);
         EXPECT_EQ(r.maskCopy->GetPixel(3, 4), 255);
       }},
      {"copy selected: 8-bit copy only", kUndoCopySelected, kOwnImage8,
       [&](CMangaUndo& h) { h.PushCopySelected(layer8(), 1, rect, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.rect, rect);
         EXPECT_EQ(r.intA, 1);
         EXPECT_EQ(r.image8->GetPixel(10, 10), 77);
       }},
      {"layers offset: each layer with its grid", kUndoLayersOffset, 0,
       [&](CMangaUndo& h) { h.PushLayersOffset(TLayerGridsBefore(document, {0, 2, 99}), 5, -3, "t"); },
       [&](const TUndoData& r) {
         // Index 99 names no layer, yet it stays in the list with an empty grid. That keeps
         // indices and grids the same length, with matching entries at the same position.
         EXPECT_EQ(r.indices, (std::vector<int>{0, 2, 99}));
         ASSERT_EQ(r.grids.size(), 3u);
         EXPECT_EQ(r.grids[0], NRECT(0, 0, 512, 256));
         EXPECT_EQ(r.grids[1], layer1().GetGrid());
         EXPECT_TRUE(r.grids[2].IsEmpty()) << "no layer, no grid";
         // The shift uses the same two fields as the single-layer offset above; the layers are
         // named in the list instead of in intA.
         EXPECT_EQ(r.intB, 5);
         EXPECT_EQ(r.intC, -3);
       }},
      {"layer pair", kUndoLayerPair, kOwnLayerA | kOwnLayerB,
       [&](CMangaUndo& h) { h.PushLayerPair(vectorLayer(), layer8(), 3, 1, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.intB, 1);
       }},
      {"links", kUndoLayerLinks, 0, [&](CMangaUndo& h) { h.PushLayerLinks(document, "t"); },
       [&](const TUndoData& r) { EXPECT_EQ(r.indices.size(), 4u); }},
      {"object copy", kUndoVectorObject, kOwnObject, [&](CMangaUndo& h) { h.PushVectorObject(*object, 3, 0, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.intB, 0);
         const auto* copy = dynamic_cast<const CFakeVector*>(r.object.get());
         ASSERT_NE(copy, nullptr);
         // The record needs its own object, since the one in the layer goes on being edited after
         // the step is recorded.
         EXPECT_NE(copy, object);
         EXPECT_EQ(copy->tag, 41);
       }},
      {"object add: position only", kUndoVectorAdd, 0, [&](CMangaUndo& h) { h.PushVectorAdd(3, 4, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.intB, 4);
       }},
      {"object delete copy", kUndoVectorDelete, kOwnObject,
       [&](CMangaUndo& h) { h.PushVectorDelete(*object, 3, 0, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intB, 0);
         // The reference form of the cast throws on a wrong type, so no separate null check is
         // needed here.
         EXPECT_EQ(dynamic_cast<const CFakeVector&>(*r.object).tag, 41);
       }},
      {"object properties by value", kUndoVectorProp, 0,
       [&](CMangaUndo& h) { h.PushVectorProp(vectorProp, 3, 0, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.vectorProp.kind, kVectorKindText);
         EXPECT_EQ(r.vectorProp.name, "text");
       }},
      {"object reorder", kUndoVectorReorder, 0, [&](CMangaUndo& h) { h.PushVectorReorder(3, 2, 0, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.intB, 2);
         EXPECT_EQ(r.intC, 0);
       }},
      {"object offset", kUndoVectorOffset, 0,
       [&](CMangaUndo& h) { h.PushVectorOffset(vectorLayer(), 3, 1.5, -2.5, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.realA, 1.5);
         EXPECT_EQ(r.realB, -2.5);
         // The only object in the layer is visible and selected, so it is the one listed.
         EXPECT_EQ(r.indices, (std::vector<int>{0}));
       }},
      {"object rotation", kUndoVectorRotate, 0,
       [&](CMangaUndo& h) { h.PushVectorRotate(vectorLayer(), 3, 0.5, 10.0, 20.0, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.realA, 0.5);
         EXPECT_EQ(r.realB, 10.0);
         EXPECT_EQ(r.realC, 20.0);
         EXPECT_EQ(r.indices, (std::vector<int>{0}));
         // One angle for each listed object, at the same position in the list.
         EXPECT_EQ(r.angles.size(), 1u);
       }},
      {"fill copy", kUndoObjectFill, kOwnFill, [&](CMangaUndo& h) { h.PushObjectFill(*object, 3, 0, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intB, 0);
         const auto* fill = dynamic_cast<const CFakeFiller*>(r.fill.get());
         ASSERT_NE(fill, nullptr);
         // The fill list is cloned like the object copy above, so the record does not share it
         // with the live object.
         EXPECT_NE(fill, object->filler.get());
         EXPECT_EQ(fill->entries, (std::vector<int>{7, 8, 9}));
       }},
      {"fill reorder", kUndoFillReorder, 0, [&](CMangaUndo& h) { h.PushFillReorder(3, 0, 2, 1, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 3);
         EXPECT_EQ(r.intB, 0);
         EXPECT_EQ(r.intC, 2);
         EXPECT_EQ(r.intD, 1);
       }},
      {"rotation code", kUndoRotation, 0, [&](CMangaUndo& h) { h.PushRotation(kUndoRotation, 3, "t"); },
       [&](const TUndoData& r) { EXPECT_EQ(r.rotationCode, 3); }},
      {"document snapshot", kUndoEngine, kOwnEngine, [&](CMangaUndo& h) { h.PushEngine(document, "t"); },
       [&](const TUndoData&) {}},
      {"resolution: old then new", kUndoResolution, 0, [&](CMangaUndo& h) { h.PushResolution(350, 600, "t"); },
       [&](const TUndoData& r) {
         EXPECT_EQ(r.intA, 350);
         EXPECT_EQ(r.intB, 600);
       }},
  };
  // Catches a row that is lost or added without thought; a type without a row would otherwise go
  // untested unnoticed.
  ASSERT_EQ(rows.size(), 28u);  // every type but 24
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // A new history for each row makes the count and the edit level exactly 1 after the write.
    CMangaUndo h;
    // A slot left full by an abandoned start: none of it may survive into the record.
    TUndoData* stale = h.NewRecord();
    // Nothing is committed here, so the writer below starts from this same slot and has to clear
    // all of it.
    stale->image32 = std::make_unique<CImageTile32>();
    stale->image8 = std::make_unique<CImageTile8>();
    stale->maskCopy = std::make_unique<CImageTile8>();
    stale->image1 = std::make_unique<CImageTile1>();
    stale->packer32 = std::make_unique<CTilePacker32>();
    stale->packer8 = std::make_unique<CTilePacker8>();
    stale->packer1 = std::make_unique<CTilePacker1>();
    stale->engine = std::make_unique<CMangaEnginePacked>();
    stale->layerA = std::make_unique<CMangaLayerPacked>();
    stale->layerB = std::make_unique<CMangaLayerPacked>();
    stale->object = std::make_unique<CFakeVector>();
    stale->fill = std::make_unique<CFakeFiller>();
    // Shows that all twelve members are really filled. Without this, a member forgotten above
    // could survive in a record and no row would notice.
    ASSERT_EQ(OwnedMembers(*stale), (1u << 12) - 1);
    row.write(h);
    ASSERT_EQ(h.GetCount(), 1);
    const TUndoData* record = h.PeekUndo();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type, row.type);
    EXPECT_EQ(record->label, "t");
    EXPECT_EQ(OwnedMembers(*record), row.owned);
    // With a wrong set, the row's check could dereference null and end the run before the
    // remaining rows. The mismatch has already been reported by the line above.
    if (OwnedMembers(*record) == row.owned) row.check(*record);
    EXPECT_EQ(h.GetEditLevel(), 1);
  }
}

// The three pixel writers skip the step entirely, so neither the count nor the edit level moves
// and the user gets no undo entry that would change nothing.
TEST_F(UndoWritersTest, EmptyRectRecordsNoPixelStep) {
  history.PushImage32(layer32().pixels32, NRECT(0, 0, 0, 0), 0, "Fill (Selected)");
  history.PushImage8(layer8().pixels8, NRECT(0, 0, 0, 0), 1, "Fill (Selected)");
  history.PushImage1(layer1().pixels1, NRECT(0, 0, 0, 0), 2, "Fill (Selected)");
  EXPECT_EQ(history.GetCount(), 0);
  EXPECT_EQ(history.GetEditLevel(), 0);
  EXPECT_FALSE(history.CanUndo());
  // A zero-size rectangle away from the origin is not empty.
  history.PushImage32(layer32().pixels32, NRECT(5, 5, 0, 0), 0, "Fill (Selected)");
  // Only expects exactly one step, so this also confirms that the three calls above left none
  // behind.
  EXPECT_EQ(Only().rect, NRECT(5, 5, 0, 0));
  EXPECT_NE(Only().packer32, nullptr);
}

// Unlike the pixel writers, the selection writer must not skip an empty rectangle: the step and
// its packer exist even then.
TEST_F(UndoWritersTest, SelectionRecordsEvenAnEmptyRect) {
  history.PushSelection(selection().mask, NRECT(), 0, 0, "Select (Clear)");
  EXPECT_EQ(Only().type, kUndoSelection);
  EXPECT_NE(Only().packer8, nullptr);
}

// The rectangle covers parts of two tiles. The first holds the marked pixel, which must return to
// its old colour. The second, reached by x = 150, did not exist when packed, so unpacking has to
// bring it back to zero instead of leaving the new white pixel.
TEST_F(UndoWritersTest, PixelStepRestoresThroughItsPacker) {
  const NRECT rect(0, 0, 200, 100);
  history.PushImage32(layer32().pixels32, rect, 0, "Gradation");
  layer32().pixels32.SetPixel(20, 30, 0xFF00FF00u);
  layer32().pixels32.SetPixel(150, 60, 0xFFFFFFFFu);  // a tile absent when packed
  Only().packer32->Unpack(layer32().pixels32);
  EXPECT_EQ(layer32().pixels32.GetPixel(20, 30), 0xFF112233u);
  EXPECT_EQ(layer32().pixels32.GetPixel(150, 60), 0u);
}

// A vector layer has no pixels to copy, but the step is still recorded with the rectangle, the
// shape state and the whole mask, so the selection part can be undone.
TEST_F(UndoWritersTest, MoveSelectedOnAVectorLayerCopiesNoPixels) {
  const NRECT rect(4, 4, 64, 64);
  history.PushMoveSelected(vectorLayer(), 3, selection(), rect, "Move Selected");
  const TUndoData& r = Only();
  EXPECT_EQ(r.rect, rect);
  EXPECT_EQ(r.shapeState, 2);
  EXPECT_EQ(OwnedMembers(r), unsigned{kOwnMask});
  EXPECT_EQ(r.maskCopy->GetPixel(3, 4), 255);
}

// The depth of the layer decides which image member is filled, and the others must stay empty. A
// vector layer still gets a step, but one without a copy.
TEST_F(UndoWritersTest, CopiesPerLayerDepth) {
  const NRECT rect(16, 24, 10, 10);
  struct Row {
    const char* fault;
    int layer;
    unsigned owned;
  };
  const std::vector<Row> rows = {{"32-bit layer copies 32 bits", 0, kOwnImage32},
                                 {"8-bit layer copies 8 bits", 1, kOwnImage8},
                                 {"1-bit layer copies 1 bit", 2, kOwnImage1},
                                 {"vector layer copies nothing", 3, 0}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CMangaUndo h;
    h.PushCopySelected(*document.GetLayer(row.layer), row.layer, rect, "Copy Selected");
    ASSERT_NE(h.PeekUndo(), nullptr);
    EXPECT_EQ(OwnedMembers(*h.PeekUndo()), row.owned);
  }
  CMangaUndo h;
  h.PushCopySelected(layer1(), 2, rect, "Copy Selected");
  // The copy starts at the rectangle's corner (16, 24), so the marked pixel moves to (20 - 16, 30
  // - 24) = (4, 6). The corner itself was never set and must read 0.
  EXPECT_EQ(h.PeekUndo()->image1->GetPixel(4, 6), 1);  // layer (20, 30)
  EXPECT_EQ(h.PeekUndo()->image1->GetPixel(0, 0), 0);
}

TEST_F(UndoWritersTest, ShiftJisLabelIsStoredByteForByte) {
  const std::string label = platform::Utf8ToSjis("レイヤー移動（テスト）");
  // An empty result would make the final comparison pass without testing anything.
  ASSERT_FALSE(label.empty());
  ASSERT_NE(label, "レイヤー移動（テスト）");  // really converted
  history.PushLayerAdd(0, label);
  EXPECT_EQ(Only().label, label);
}

TEST_F(UndoWritersTest, LinksListEveryLayersGroupFromTheBottom) {
  // Replaces the four layers from SetUp, so that the list has a known length of three.
  ASSERT_TRUE(document.Create(100, 100, kLayerKind32));
  int index = 0;
  ASSERT_NE(document.AddLayer32(index), nullptr);
  ASSERT_NE(document.AddLayer32(index), nullptr);
  ASSERT_EQ(document.GetLayerCount(), 3);
  // Layers 0 and 2 share group 2 and the middle layer keeps its default, so the expected list
  // shows both the order from the bottom and the -1 of a layer without a group.
  document.GetLayer(0)->group = 2;
  document.GetLayer(2)->group = 2;
  history.PushLayerLinks(document, "Link");
  EXPECT_EQ(Only().indices, (std::vector<int>{2, -1, 2}));
}

// An object is listed only when it is both visible and selected. With nothing selected the step is
// still recorded, with an empty list; with all three selected, the hidden object 1 is left out and
// {0, 2} remains.
TEST_F(UndoWritersTest, VectorOffsetListsVisibleSelectedObjects) {
  ASSERT_NE(AddObject(true), nullptr);   // 0
  ASSERT_NE(AddObject(false), nullptr);  // 1, hidden
  ASSERT_NE(AddObject(true), nullptr);   // 2
  vectorLayer().objects.ClearSelection();  // the layer's own calls always keep one selected
  history.PushVectorOffset(vectorLayer(), 3, 4.0, 4.0, "Move Vector");
  EXPECT_TRUE(Only().indices.empty());

  vectorLayer().SelectObjectsByIndex(std::vector<int>{0, 1, 2});
  CMangaUndo h;
  h.PushVectorOffset(vectorLayer(), 3, 4.0, 4.0, "Move Vector");
  EXPECT_EQ(h.PeekUndo()->indices, (std::vector<int>{0, 2}));
}

// Unlike the offset writer, this one lists hidden objects too when they are selected, because
// RotateSelected turns them as well. Object 2 is visible but not selected and stays out.
TEST_F(UndoWritersTest, VectorRotateListsExactlyWhatRotateSelectedTurns) {
  ASSERT_NE(AddObject(true, 0.25), nullptr);   // 0
  ASSERT_NE(AddObject(false, 0.5), nullptr);   // 1, hidden but selected
  ASSERT_NE(AddObject(true, 1.0), nullptr);    // 2, not selected
  ASSERT_NE(AddObject(true, -0.75), nullptr);  // 3
  vectorLayer().SelectObjectsByIndex(std::vector<int>{0, 1, 3});
  // Must run before the turn, since the stored angles are the ones the objects have at this
  // moment.
  history.PushVectorRotate(vectorLayer(), 3, 0.1, 5.0, 6.0, "Rotate Layer");
  const TUndoData& r = Only();
  EXPECT_EQ(r.indices, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(r.angles, (std::vector<double>{0.25, 0.5, -0.75}));  // before the turn

  // Performs the real rotation and compares the objects it returns with the recorded indices, in
  // order. If either side changes its rule for hidden objects, this fails.
  const std::vector<CMangaVectorBase*> turned = vectorLayer().RotateSelected(0.1, 5.0, 6.0);
  ASSERT_EQ(turned.size(), r.indices.size());
  for (std::size_t i = 0; i < turned.size(); ++i) {
    EXPECT_EQ(turned[i], vectorLayer().GetObjectAt(r.indices[i]));
  }
}

TEST_F(UndoWritersTest, ObjectWithoutFillListRecordsNoFillCopy) {
  CFakeVector* object = AddObject(true);
  ASSERT_NE(object, nullptr);
  // The object has no filler, which the writer must accept: the step is kept with its type and a
  // null fill, so code that reads such a record has to expect null.
  history.PushObjectFill(*object, 3, 0, "Vector ()");
  EXPECT_EQ(Only().type, kUndoObjectFill);
  EXPECT_EQ(Only().fill, nullptr);
}

TEST_F(UndoWritersTest, WritersUseTheHistorysPackMode) {
  // Set before the write, because the packer gets its mode when the step is recorded. Zlib differs
  // from the default LZ4, so a writer that ignored the setting would fail.
  history.SetPackMode(kPackZlib);
  history.PushImage8(layer8().pixels8, NRECT(0, 0, 64, 64), 1, "t");
  EXPECT_EQ(Only().packer8->GetPackMode(), kPackZlib);
}

}  // namespace
}  // namespace tesk
