// The Edit menu's enabling rules.
#include "app/EditMenuRules.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// An unlocked raster layer of a two-layer document, nothing selected, an
// image on the clipboard.
TEditMenuInput Raster() {
  // Fields not set here keep the defaults of TEditMenuInput. The tests below copy this input and
  // change the fields their case is about.
  TEditMenuInput in;
  in.hasDocument = true;
  in.layerCount = 2;
  in.clipboardImage = true;
  return in;
}

TEditMenuInput Vector(bool objects) {
  // Built on the raster input, so the two layers and the clipboard image carry over. A test that
  // wants copied objects instead has to clear clipboardImage.
  TEditMenuInput in = Raster();
  in.vectorLayer = true;
  in.hasObjects = objects;
  return in;
}

// Each input differs from Raster in a single field, and Raster on its own enables many items. That
// one field must therefore be enough to bring the state back to its default.
TEST(EditMenuRules, NothingWithoutADocumentOrWhileBusy) {
  TEditMenuInput busy = Raster();
  busy.progressShown = true;
  TEditMenuInput transforming = Raster();
  transforming.pendingTransform = true;
  TEditMenuInput none = Raster();
  none.hasDocument = false;
  for (const TEditMenuInput& in : {busy, transforming, none}) {
    EXPECT_EQ(ComputeEditMenu(in), TEditMenuState{});
  }
}

TEST(EditMenuRules, RasterLayers) {
  TEditMenuInput plain = Raster();
  plain.canUndo = true;
  TEditMenuState s = ComputeEditMenu(plain);
  EXPECT_TRUE(s.undo && !s.redo);
  EXPECT_TRUE(s.copy && s.paste && s.fill && s.clear && s.layerCombine);
  // An "or" under EXPECT_FALSE fails as soon as one item is on, just as the "and" above fails as
  // soon as one is off. The message does not say which item it was.
  EXPECT_FALSE(s.cut || s.copyCombined || s.selectCut || s.fillPattern) << "cut and its kin need a selection";
  EXPECT_TRUE(s.resize && s.resample && s.rotate);

  TEditMenuInput selected = Raster();
  selected.hasSelection = true;
  selected.hasPattern = true;
  s = ComputeEditMenu(selected);
  EXPECT_TRUE(s.cut && s.copyCombined && s.selectCut && s.fillPattern);

  // Copied from the selected input, so the lock is the only difference. Cut, fill, clear and
  // pattern fill go off with it, while both copies and paste stay on.
  TEditMenuInput locked = selected;
  locked.locked = true;
  s = ComputeEditMenu(locked);
  EXPECT_TRUE(s.copy && s.copyCombined && s.paste) << "a locked layer can still be copied";
  EXPECT_FALSE(s.cut || s.fill || s.clear || s.fillPattern);

  // Objects alone do not enable paste on a raster layer. Adding clipboardXml, still without an
  // image, does.
  TEditMenuInput objectsOnly = Raster();
  objectsOnly.clipboardImage = false;
  objectsOnly.clipboardObjects = true;
  EXPECT_FALSE(ComputeEditMenu(objectsOnly).paste) << "copied objects paste into vector layers only";
  objectsOnly.clipboardXml = true;
  EXPECT_TRUE(ComputeEditMenu(objectsOnly).paste);
}

TEST(EditMenuRules, VectorLayers) {
  // Without objects there is nothing to copy or cut. Paste stays on because the input still has an
  // image on the clipboard.
  TEditMenuState s = ComputeEditMenu(Vector(false));
  EXPECT_FALSE(s.copy || s.cut || s.fill || s.clear || s.fillPattern);
  EXPECT_TRUE(s.paste);

  // The image is replaced by objects, the same clipboard that leaves paste off on a raster layer.
  // Here it turns paste on.
  TEditMenuInput full = Vector(true);
  full.hasPattern = true;
  full.clipboardImage = false;
  full.clipboardObjects = true;
  s = ComputeEditMenu(full);
  EXPECT_TRUE(s.copy && s.cut && s.paste);
  EXPECT_FALSE(s.fillPattern || s.fill) << "no pixel fills on a vector layer";

  // The lock reaches paste but neither copy nor cut, unlike on a raster layer, where it stops cut
  // and leaves paste on.
  full.locked = true;
  s = ComputeEditMenu(full);
  EXPECT_TRUE(s.copy && s.cut) << "objects of a locked layer may be cut, as the menu always allowed";
  EXPECT_FALSE(s.paste);
}

TEST(EditMenuRules, LayerCountsDecideCombineAndDraftDelete) {
  // Combining needs at least two layers, drafts included. Deleting drafts needs at least one draft
  // and one layer that is not a draft: 2 layers with 1 draft allow it, while 1 of 1 and 3 of 3 do
  // not, since no layer would remain.
  const struct {
    int layers, drafts;
    bool combine, draftDelete;
  } rows[] = {{1, 0, false, false}, {1, 1, false, false}, {2, 0, true, false}, {2, 1, true, true}, {3, 3, true, false}};
  for (const auto& row : rows) {
    TEditMenuInput in = Raster();
    in.layerCount = row.layers;
    in.draftLayers = row.drafts;
    const TEditMenuState s = ComputeEditMenu(in);
    EXPECT_EQ(s.layerCombine, row.combine) << row.layers << " layers, " << row.drafts << " drafts";
    EXPECT_EQ(s.draftDelete, row.draftDelete) << row.layers << " layers, " << row.drafts << " drafts";
  }
}

}  // namespace
}  // namespace tesk
