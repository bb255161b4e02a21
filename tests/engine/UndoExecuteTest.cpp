// Undo and redo execution: every record type done through its writer and the
// engine, undone, redone and undone again against a digest of the whole
// document, the refresh flags, the named cases of each type, stale records,
// the busy flag during a rotation, and seeded random walks with the budget.
#include "engine/UndoExecute.h"

#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/SelectionOutline.h"
#include "engine/TileHelpers.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/engine/DocumentDigest.h"
#include "tests/engine/FakeVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CFakeFiller;
using testing::CFakeVector;
using testing::DocumentDigest;

// A fake object with a position that moves and turns, and a count of text renders.
class CPlacedVector final : public CFakeVector {
public:
  // Checks the type before the base class copies anything, so a foreign source is refused with
  // this object untouched. The position is copied on top of what CFakeVector::Assign copies, so
  // restored content carries its place. renders is left out: it counts calls made on this one
  // object and is not document state.
  bool Assign(const CMangaVectorBase& src, CMangaEngine* owner) override {
    const auto* placed = dynamic_cast<const CPlacedVector*>(&src);
    if (placed == nullptr || !CFakeVector::Assign(src, owner)) return false;
    x = placed->x;
    y = placed->y;
    return true;
  }
  // Takes whole pixels. A caller holding a fractional move has to truncate it first, which is why
  // the edits below pass 10 and -3 for a recorded (10.7, -3.2).
  void Offset(int dx, int dy) override {
    x += dx;
    y += dy;
  }
  // Turns the position by a radians about (cx, cy). px and py are taken before x is overwritten,
  // because the y line needs the old x as well. A quarter turn of (50, 30) about (40, 30) has px =
  // 10 and py = 0 and ends at (40, 40) up to rounding. The object's own angle is not touched here.
  void RotateAbout(double a, double cx, double cy) override {
    const double px = x - cx;
    const double py = y - cy;
    x = px * std::cos(a) - py * std::sin(a) + cx;
    y = px * std::sin(a) + py * std::cos(a) + cy;
  }
  void RenderText() override { ++renders; }

  double x = 0.0;
  double y = 0.0;
  int renders = 0;
};

// While this is the installed factory, InsertNewVector yields CPlacedVector objects. The
// static_casts in this file, Object() among them, rest on that.
std::unique_ptr<CMangaVectorBase> MakePlacedVector() { return std::make_unique<CPlacedVector>(); }

// Passed to DocumentDigest so that an object's position takes part in the comparison. Without it
// an undo that left an object in the wrong place could still match. Objects of another type add an
// empty string.
std::string DescribePlaced(const CMangaVectorBase& object) {
  const auto* placed = dynamic_cast<const CPlacedVector*>(&object);
  return placed != nullptr ? "at " + testing::digest_detail::Real(placed->x) + "," +
                                 testing::digest_detail::Real(placed->y)
                           : std::string();
}

// Counts what the undo asks of the view.
class CCountingView final : public CMangaViewBase {
public:
  // The view owns no document here. The tests hand the document to ExecuteUndoRedo as a separate
  // argument.
  CMangaEngine* GetEngine() const override { return nullptr; }
  void Invalidate(int, int, int layer) override { invalidated.push_back(layer); }
  void Draw(platform::TWindowHandle, int, int, int) override { ++draws; }
  // Keeps the rects in call order, so rects.back() is the last area redrawn. The stroke test
  // compares it in canvas coordinates.
  void DrawRect(platform::TWindowHandle, int x, int y, int w, int h) override { rects.emplace_back(x, y, w, h); }
  void CenterCanvas() override { ++centres; }

  std::vector<int> invalidated;
  int draws = 0;
  std::vector<NRECT> rects;
  int centres = 0;
};

// Installs a factory for the lifetime of the object.
class CFactoryScope {
public:
  // SetVectorFactory hands back the factory it replaces, and the destructor reinstalls that one.
  // Scopes may nest, as when a test creates a second CUndoDocument, provided they end in reverse
  // order. Copying is disabled because a copy would reinstall the old factory a second time.
  explicit CFactoryScope(TMangaVectorFactory factory) : previous_(SetVectorFactory(factory)) {}
  ~CFactoryScope() { SetVectorFactory(previous_); }
  CFactoryScope(const CFactoryScope&) = delete;
  CFactoryScope& operator=(const CFactoryScope&) = delete;

private:
  TMangaVectorFactory previous_;
};

// Layer indices of the fixture document.
constexpr int kL32 = 0;
constexpr int kL8 = 1;
constexpr int kL1 = 2;
constexpr int kLVector = 3;
constexpr int kLTop = 4;  // a second 32-bit layer
// Baseline for the add and delete checks: 6 layers after an add, 4 after a delete.
constexpr int kLayerCountAtStart = 5;

// A 300 x 200 document (3 x 2 tiles) of five layers with pixels in each (the
// 8-bit one under a 60 lpi screen), their derived data built, four objects
// with fill lists on the vector layer, and the document's selection.
class CUndoDocument {
public:
  // The order of the Add calls produces the kL constants, so changing one means changing the
  // other. index is only an output the calls require, and its values are not used here.
  CUndoDocument() {
    document.Reset(300, 200);
    int index = -1;
    document.AddLayer32(index);
    document.AddLayer8(index);
    document.AddLayer1(index);
    document.AddLayerVector(index);
    document.AddLayer32(index);
    // The steps of 5 and 3 reach x = 295 and y = 198, so each of the 3 x 2 tiles gets pixels. Most
    // values vary with the position, which lets a digest notice shifted content. The 8-bit value
    // wraps: x = 250, y = 6 gives 257, stored as 1. The top layer is filled from the right edge,
    // so its pattern differs from that of the bottom layer.
    for (int y = 0; y < 200; y += 3) {
      for (int x = 0; x < 300; x += 5) {
        document.GetLayer(kL32)->pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 7 + y));
        document.GetLayer(kL8)->pixels8.SetPixel(x, y, static_cast<std::uint8_t>(x + y + 1));
        document.GetLayer(kL1)->pixels1.SetPixel(x, y, (x + y) % 2 == 0);
        document.GetLayer(kLTop)->pixels32.SetPixel(299 - x, y, 0x80FF0000u);
      }
    }
    // The screen is set before RefreshAll, so the derived data built on the next line already
    // belongs to a screened layer. The pixels above were written directly, so that refresh also
    // has to come after them.
    document.GetLayer(kL8)->SetHalftone(1, 60, true);
    for (int i = 0; i < document.GetLayerCount(); ++i) document.GetLayer(i)->RefreshAll();
    CMangaLayer& vectors = *document.GetLayer(kLVector);
    // The tests count on these values: object k lies at (20k, 10 + k) with tag 10 + k and fill
    // entries k, k + 1, k + 2. Object 3 is thus at (60, 13), and object 2 holds {2, 3, 4}.
    for (int k = 0; k < 4; ++k) {
      CMangaVectorBase* made = InsertNewVector(&document, &vectors, k);
      auto* object = static_cast<CPlacedVector*>(made);
      object->tag = 10 + k;
      object->x = 20.0 * k;
      object->y = 10.0 + k;
      object->name = "obj" + std::to_string(k);
      object->filler = std::make_unique<CFakeFiller>(std::vector<int>{k, k + 1, k + 2});
    }
    vectors.objects.Select(1);
    // The 32-bit bottom layer is current in each fresh document. Rows that edit the current layer
    // without choosing one, such as the depth conversions, depend on this.
    document.SetActiveLayer(kL32);
  }
  virtual ~CUndoDocument() = default;

  // Looks the object up by its present place in the list. After a reorder, insert or delete the
  // same index can name another object, so a reference taken earlier should not be mixed with a
  // new lookup.
  CPlacedVector& Object(int index) {
    return *static_cast<CPlacedVector*>(document.GetLayer(kLVector)->GetObjectAt(index));
  }
  // The tests use the first selection. Its index 0 is also what the PushSelection calls name in
  // their records.
  CMangaSelect& Selection() { return *document.selections.objects.GetAt(0); }
  // The strict digest, with the current layer and object included. The random walks pass false as
  // a third argument instead, because their edits change what is current without recording it.
  std::string Digest() const { return DocumentDigest(document, &DescribePlaced); }
  int Undo() { return ExecuteUndoRedo(kUndoMode, nullptr, document, view, undo); }
  int Redo() { return ExecuteUndoRedo(kRedoMode, nullptr, document, view, undo); }

  // Selects the rectangle as the rectangle tool leaves it.
  void SelectRect(int x, int y, int w, int h) {
    // Sets pixels without clearing the mask first, so a caller replacing a selection has to clear
    // it beforehand. The right and bottom edges are exclusive: x = 10 with w = 50 fills columns 10
    // to 59. The outline is built last because it is derived from the finished mask.
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) Selection().mask.SetPixel(i, j, 255);
    }
    Selection().shapeState = kSelectRect;
    BuildSelectionOutline(Selection().ants, Selection().mask);
  }

  // Works with the starting canvas of 300 x 200. After a turn of the document these numbers no
  // longer fit, so RandomSelect builds its own rect from the current size.
  void SelectAll() {
    Selection().mask.FillAll(255);
    Selection().shapeState = kSelectAll;
    BuildRectOutline(Selection().ants, Selection().mask, 0, 0, 300, 200);
  }

  platform::testing::CRecordingUiServices ui;
  // Member order matters. The UI services, the factory and the system are built before the
  // document and destroyed after it. The document keeps a pointer to system, and the constructor
  // body inserts objects through the factory, so moving document above them would break both.
  CFactoryScope factory{&MakePlacedVector};
  testing::CCompositeTestSystem system;
  CMangaEngine document{nullptr, &system};
  CCountingView view;
  CMangaUndo undo;
};

struct TEditRow {
  const char* name;  // what the row catches
  // Refresh flags expected from ExecuteUndoRedo. One value serves both directions: the undo and
  // the redo of a row must return the same flags.
  int flags;
  std::function<void(CUndoDocument&)> prepare;  // the state before, not recorded
  std::function<void(CUndoDocument&)> edit;     // the writer, then the engine operation
};

// Paints a block of a raster layer's pixels of its depth, then brings its
// derived data up to date over the block as every edit does.
void PaintBlock(CMangaLayer& layer, int x0, int y0, int w, int h) {
  // The 32-bit colour grows with x, so a block put back at the wrong column shows up: x = 100
  // gives 0xFF102094. Coordinates are those of the layer, not of the canvas. On a vector layer the
  // switch writes nothing.
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      switch (layer.kind) {
        case kLayerKind32: layer.pixels32.SetPixel(x, y, 0xFF102030u + static_cast<std::uint32_t>(x)); break;
        case kLayerKind8: layer.pixels8.SetPixel(x, y, 200); break;
        case kLayerKind1: layer.pixels1.SetPixel(x, y, true); break;
        default: break;
      }
    }
  }
  // SetPixel changes only the pixels. Without this call the mipmaps and dots would still show the
  // old content, and a digest or memory figure taken afterwards would describe a state no real
  // edit leaves.
  layer.UpdateRect(x0, y0, w, h);
}

std::vector<TEditRow> EditRows() {
  using T = CUndoDocument;
  // For rows that start from the fresh document as it is.
  const auto none = [](T&) {};
  return {
      {"type 0: the stroke's rect restored, then drawn again", 0x11, none,
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kL32);
         // The rect runs from 100 to 159 across and 20 to 169 down, so it crosses the 128-pixel
         // tile border both ways and the record has to bring back parts of four tiles. The push
         // comes before the paint because it captures the old pixels.
         t.undo.PushImage32(l.pixels32, NRECT(100, 20, 60, 150), kL32, "Brush (Straight)");
         PaintBlock(l, 100, 20, 60, 150);
       }},
      {"type 1: 8-bit pixels", 0x11, none,
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kL8);
         t.undo.PushImage8(l.pixels8, NRECT(0, 0, 140, 140), kL8, "Gradation");
         PaintBlock(l, 0, 0, 140, 140);
       }},
      {"type 2: 1-bit pixels, a tile cleared to nothing", 0x11, none,
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kL1);
         // The rect is exactly tile (1, 0), x 128 to 255 and y 0 to 127. Freeing the tile tests
         // that undo can recreate one that no longer exists, and that redo removes it again
         // instead of leaving an empty one.
         t.undo.PushImage1(l.pixels1, NRECT(128, 0, 128, 128), kL1, "Clear (Selected)");
         l.pixels1.FreeTile(1, 0);
         l.UpdateRect(128, 0, 128, 128);
       }},
      {"type 3: a rectangle selected where nothing was (shape state 0)", 0x100, none,
       [](T& t) {
         // The shape state is passed as it is before the edit, since the record needs the old
         // state beside the old mask. SelectRect then changes both.
         t.undo.PushSelection(t.Selection().mask, NRECT(0, 0, 300, 200), 0, t.Selection().shapeState,
                              "Select (Rect)");
         t.SelectRect(10, 10, 50, 40);
       }},
      {"type 3: select all over a rectangle (state 1 kept on redo)", 0x100,
       [](T& t) { t.SelectRect(10, 10, 50, 40); },
       [](T& t) {
         t.undo.PushSelection(t.Selection().mask, NRECT(0, 0, 300, 200), 0, t.Selection().shapeState,
                              "Select (All)");
         t.SelectAll();
       }},
      {"type 3: clear after select all (state 3 kept on redo)", 0x100,
       [](T& t) { t.SelectAll(); },
       [](T& t) {
         t.undo.PushSelection(t.Selection().mask, NRECT(0, 0, 300, 200), 0, t.Selection().shapeState,
                              "Select (Clear)");
         t.Selection().Clear();
       }},
      {"type 3: a partial rect of a shape", 0x100, [](T& t) { t.SelectRect(0, 0, 200, 100); },
       [](T& t) {
         // Only one tile of the 200 x 100 selection is recorded. The part cleared, 60 x 50, lies
         // inside it, as it must for the undo to be complete. The columns from 128 to 199 are
         // outside the record and have to survive both directions unchanged.
         t.undo.PushSelection(t.Selection().mask, NRECT(0, 0, 128, 128), 0, t.Selection().shapeState,
                              "Select (-Rect)");
         for (int y = 0; y < 50; ++y) {
           for (int x = 0; x < 60; ++x) t.Selection().mask.SetPixel(x, y, 0);
         }
         t.Selection().shapeState = kSelectShape;
         BuildSelectionOutline(t.Selection().ants, t.Selection().mask);
       }},
      {"type 4: depth conversion of the current layer, no 8-bit image left after undo", 0x8a0, none,
       [](T& t) {
         // The snapshot is taken while the layer is still 32-bit. The conversion works on the
         // current layer, which the constructor made kL32, so index and snapshot describe the same
         // layer.
         t.undo.PushLayer(*t.document.GetLayer(kL32), kL32, "Layer (to 8bpp)");
         t.document.ConvertTo8Bit(false, nullptr);
       }},
      {"type 4: 32 to 1 bit, no 1-bit image left after undo", 0x8a0, none,
       [](T& t) {
         t.undo.PushLayer(*t.document.GetLayer(kL32), kL32, "Layer (to 1bpp)");
         t.document.ConvertTo1Bit(nullptr);
       }},
      {"type 4: the screened 8-bit layer to 32 bits, its dots gone with it", 0x8a0,
       [](T& t) { t.document.SetActiveLayer(kL8); },
       [](T& t) {
         t.undo.PushLayer(*t.document.GetLayer(kL8), kL8, "Layer (to 32bpp)");
         t.document.ConvertTo32Bit(nullptr);
       }},
      {"type 5: an added layer comes back with its pixels", 0x8a0, none,
       [](T& t) {
         int index = -1;
         CMangaLayer* added = t.document.AddLayer32(index);
         // An add is recorded after it happened, because the index is known only then. Name and
         // pixels come later still, so a redo can match only if the undo captures the layer's
         // content as it removes it.
         t.undo.PushLayerAdd(index, "Layer Add (32bpp)");
         added->SetName("pasted");
         PaintBlock(*added, 30, 30, 100, 100);
       }},
      {"type 5: a layer added at index 0", 0x8a0, [](T& t) { t.document.SetActiveLayer(0); },
       [](T& t) {
         int index = -1;
         t.document.AddLayer8(index);
         // Move takes the destination first, then the source. The flags and the layer objects are
         // parallel lists, so both need the same move, or a flag would end up with another layer.
         t.document.layers.flags.Move(0, index);
         t.document.layers.objects.Move(0, index);
         t.document.SetActiveLayer(0);
         t.undo.PushLayerAdd(0, "Layer Add (8bpp)");
         PaintBlock(*t.document.GetLayer(0), 0, 0, 10, 10);
       }},
      {"type 5: the screened layer duplicated, the copy with its dots", 0x8a0,
       [](T& t) { t.document.SetActiveLayer(kL8); },
       [](T& t) {
         int index = -1;
         // A fatal assertion is allowed here because the lambda returns void. It leaves only the
         // lambda, not the test that called it.
         ASSERT_NE(t.document.DuplicateLayer(index), nullptr);
         t.undo.PushLayerAdd(index, "Layer (Copy)");
       }},
      {"type 6: a deleted layer re-created, flagged and current", 0x8a0, [](T& t) { t.document.SetActiveLayer(kL8); },
       [](T& t) {
         // The snapshot has to be made before DeleteLayer, while the layer still exists. Choosing
         // the layer below afterwards leaves a valid current layer and lets the undo show that it
         // makes the restored layer current again.
         t.undo.PushLayerDelete(*t.document.GetLayer(kL8), kL8, "Layer (Delete)");
         t.document.DeleteLayer(kL8);
         t.document.SetActiveLayer(kL8 - 1);
       }},
      {"type 6: the vector layer deleted with its objects", 0x8a0,
       [](T& t) { t.document.SetActiveLayer(kLVector); },
       [](T& t) {
         t.undo.PushLayerDelete(*t.document.GetLayer(kLVector), kLVector, "Layer (Delete)");
         t.document.DeleteLayer(kLVector);
         t.document.SetActiveLayer(kLVector - 1);
       }},
      {"type 7: a layer moved from 1 to 4 and back", 0x21, [](T& t) { t.document.SetActiveLayer(1); },
       [](T& t) {
         // Destination 4 first, then source 1, the same order as the two Move calls below.
         // Swapping them in the record would make undo move the wrong layer.
         t.undo.PushLayerReorder(4, 1, "Layer (Insert)");
         t.document.layers.flags.Move(4, 1);
         t.document.layers.objects.Move(4, 1);
         t.document.SetActiveLayer(4);
       }},
      {"type 8: properties, name and screen included", 0x8a0, none,
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kL8);
         // The whole property block is copied before any field changes. The name set below with
         // SetName is covered by this copy too.
         t.undo.PushLayerProp(kL8, l.prop, "Layer Property");
         l.prop.alpha = 99;
         l.prop.mode = kLayerModeMultiply;
         l.prop.halftoneLine = 85;
         l.SetName("renamed");
         // The fields were written directly, so the dots still belong to the 60-line screen. Both
         // calls are needed to bring them to 85 lines before the state after the edit is compared
         // with the one redo rebuilds.
         l.ReapplyHalftone();
         l.UpdateHalftone();
       }},
      {"type 8: the screen dropped, its dots with it", 0x8a0, none,
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kL8);
         t.undo.PushLayerProp(kL8, l.prop, "Layer Property (Halftone)");
         l.prop.halftoneType = 0;
         l.ReapplyHalftone();
         l.UpdateHalftone();
       }},
      {"type 9: combine down restored in place and redone", 0x820, [](T& t) { t.document.SetActiveLayer(kLTop); },
       [](T& t) {
         // Both layers are captured, the upper one and the one beneath it, because combining
         // affects both. The false says that the plain combine is the one redo has to repeat.
         t.undo.PushLayerCombine(*t.document.GetLayer(kLTop), kLTop, *t.document.GetLayer(kLTop - 1), kLTop - 1,
                                 false, "Layer (Combine)");
         t.document.CombineDown(kLTop);
       }},
      {"type 9: the coloured combine is redone coloured", 0x820,
       [](T& t) {
         t.document.SetActiveLayer(kL8);
         // Gives the layer a colour that the plain combine would treat differently, so a redo that
         // ignored the true in the record would not reach the same digest.
         t.document.GetLayer(kL8)->prop.color = 0xFF2040C0u;
       },
       [](T& t) {
         t.undo.PushLayerCombine(*t.document.GetLayer(kL8), kL8, *t.document.GetLayer(kL32), kL32, true,
                                 "Layer (Combine)");
         t.document.CombineDownColored(kL8);
       }},
      {"type 10: a layer moved by an offset", 0x11, none,
       [](T& t) {
         // The offset (37, -21) is no multiple of the tile size, so the move cannot be done by
         // shifting whole tiles. The record is made before Translate, while the layer still has
         // its old grid.
         t.undo.PushLayerOffset(*t.document.GetLayer(kLTop), kLTop, 37, -21, "Move Layer");
         t.document.GetLayer(kLTop)->Translate(37, -21);
         t.document.GetLayer(kLTop)->RefreshAll();
       }},
      {"type 11: selected pixels moved with the selection", 0x11, [](T& t) { t.SelectRect(20, 20, 40, 40); },
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kL32);
         // The recorded rect, 200 x 150 from the origin, covers both the source at 20 to 59 and
         // the target at 50 to 89. Anything the edit changed outside it could not be restored.
         t.undo.PushMoveSelected(l, kL32, t.Selection(), NRECT(0, 0, 200, 150), "Move Selected");
         PaintBlock(l, 50, 50, 40, 40);
         for (int y = 20; y < 60; ++y) {
           for (int x = 20; x < 60; ++x) l.pixels32.SetPixel(x, y, 0);
         }
         l.UpdateRect(0, 0, 200, 150);
         // SelectRect only adds pixels, so the old mask is cleared first. Otherwise the selection
         // would cover both squares instead of having moved.
         t.Selection().mask.Clear();
         t.SelectRect(50, 50, 40, 40);
       }},
      {"type 11: on the vector layer only the selection moves", 0x11, [](T& t) { t.SelectRect(20, 20, 40, 40); },
       [](T& t) {
         // A vector layer has no pixels to record, so mask, outline and shape state are what has
         // to come back here.
         t.undo.PushMoveSelected(*t.document.GetLayer(kLVector), kLVector, t.Selection(), NRECT(0, 0, 100, 100),
                                 "Move Selected");
         t.Selection().mask.Clear();
         t.SelectRect(0, 0, 10, 10);
       }},
      {"type 12: selected pixels copied onto an 8-bit layer", 0x11, none,
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kL8);
         t.undo.PushCopySelected(l, kL8, NRECT(100, 100, 150, 90), "Copy Selected");
         PaintBlock(l, 120, 110, 50, 50);
       }},
      {"type 12: a 1-bit layer", 0x11, none,
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kL1);
         t.undo.PushCopySelected(l, kL1, NRECT(0, 0, 300, 200), "Copy Selected");
         PaintBlock(l, 0, 0, 300, 7);
       }},
      {"type 13: Move Layers with a vector layer", 0x91, none,
       [](T& t) {
         const std::vector<int> moved = {kL32, kLVector, kLTop};
         // Reads the layers' grids before Translate can re-base them. The push below comes after
         // the move and takes this object, so creating it any later would record the new grids as
         // the old ones.
         TLayerGridsBefore before(t.document, moved);
         for (const int i : moved) {
           CMangaLayer& l = *t.document.GetLayer(i);
           if (l.IsRaster()) {
             l.Translate(12, 7);
             l.RefreshAll();
           } else {
             for (int k = 0; k < l.GetObjectCount(); ++k) l.GetObjectAt(k)->Offset(12, 7);
           }
         }
         t.undo.PushLayersOffset(std::move(before), 12, 7, "Move Layers");  // recorded after the move
       }},
      {"type 14: two layers replaced", 0x8a0, none,
       [](T& t) {
         // Both snapshots are taken before either layer changes. The two layers are then altered
         // in different ways, pixels painted on one and objects removed from the other, so
         // restoring only one of them is noticed.
         t.undo.PushLayerPair(*t.document.GetLayer(kL32), *t.document.GetLayer(kLVector), kL32, kLVector,
                              "Cut/Paste Vector");
         PaintBlock(*t.document.GetLayer(kL32), 0, 0, 64, 64);
         t.document.GetLayer(kLVector)->ClearObjects();
       }},
      {"type 15: link groups", 0x800, none,
       [](T& t) {
         t.undo.PushLayerLinks(t.document, "Link");
         t.document.ToggleLayerLink(kL8);
         t.document.ToggleLayerLink(kLTop);
       }},
      {"type 16: an object edited", 0x80a1, none,
       [](T& t) {
         t.undo.PushVectorObject(t.Object(2), kLVector, 2, "Anchor (Add)");
         t.Object(2).tag = 99;
         t.Object(2).x = -5.0;
       }},
      {"type 17: an inserted object removed, then back with its content", 0x8080,
       [](T& t) { t.document.GetLayer(kLVector)->objects.Select(1); },
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kLVector);
         // The insert index follows from the selected object, which is why the preparation selects
         // one. The record is pushed after the insert, and the tag and x are set after that, so
         // redo can bring them back only if undo captured the object on its way out.
         const int at = l.GetInsertIndex();
         auto* added = static_cast<CPlacedVector*>(InsertNewVector(&t.document, &l, at));
         t.undo.PushVectorAdd(kLVector, at, "Add (Rect)");
         added->tag = 77;
         added->x = 3.0;
       }},
      {"type 18: object 2 of four deleted", 0x8080, [](T& t) { t.document.GetLayer(kLVector)->objects.Select(2); },
       [](T& t) {
         CMangaLayer& l = *t.document.GetLayer(kLVector);
         // The object is copied into the record before DeleteObjects, after which the pointer in
         // gone must not be used. Selecting object 1 afterwards gives the undo a different
         // selection to replace.
         t.undo.PushVectorDelete(t.Object(2), kLVector, 2, "Vector (Delete)");
         CMangaVectorBase* gone[] = {l.GetObjectAt(2)};
         l.DeleteObjects(gone);
         l.objects.Select(1);
       }},
      {"type 19: object properties, name included", 0x80a1, none,
       [](T& t) {
         t.undo.PushVectorProp(t.Object(0).GetProp(), kLVector, 0, "Vector Property");
         TMangaVectorProp p = t.Object(0).GetProp();
         p.name = "renamed";
         p.color = 0xFF00FF00u;
         p.visible = 0;
         t.Object(0).SetProp(p);
       }},
      {"type 20: an object moved in the list from 0 to 3", 0x80a1,
       [](T& t) { t.document.GetLayer(kLVector)->objects.Select(0); },
       [](T& t) {
         auto& list = t.document.GetLayer(kLVector)->objects;
         // Destination 3, source 0. The selection flags and the objects are separate lists and are
         // moved alike, then the selection follows the object to its new place.
         t.undo.PushVectorReorder(kLVector, 3, 0, "Vector (Insert)");
         list.flags.Move(3, 0);
         list.objects.Move(3, 0);
         list.Select(3);
       }},
      {"type 21: chosen objects moved by (10.7, -3.2)", 0x80a1,
       [](T& t) {
         const int chosen[] = {1, 3};
         t.document.GetLayer(kLVector)->SelectObjectsByIndex(chosen);
       },
       [](T& t) {
         // The record keeps the fraction while the objects move by (10, -3). Undo and redo
         // truncate toward zero too, so forward and back cancel exactly.
         t.undo.PushVectorOffset(*t.document.GetLayer(kLVector), kLVector, 10.7, -3.2, "Move Vector");
         t.Object(1).Offset(10, -3);
         t.Object(3).Offset(10, -3);
       }},
      {"type 22: chosen objects turned, their own angles too", 0x80a1,
       [](T& t) {
         const int chosen[] = {0, 2};
         t.document.GetLayer(kLVector)->SelectObjectsByIndex(chosen);
         // A starting angle other than zero shows that undo restores each object's own value. It
         // goes from 0.25 to 0.75 and back, while object 0 goes from 0 to 0.5 and back.
         t.Object(2).angle = 0.25;
       },
       [](T& t) {
         t.undo.PushVectorRotate(*t.document.GetLayer(kLVector), kLVector, 0.5, 40.0, 30.0, "Rotate Layer");
         t.document.GetLayer(kLVector)->RotateSelected(0.5, 40.0, 30.0);
       }},
      {"type 23: a fill list replaced", 0x80a1, none,
       [](T& t) {
         t.undo.PushObjectFill(t.Object(1), kLVector, 1, "Anchor (Gradation)");
         t.Object(1).filler->entries = {7, 7, 7, 7};
       }},
      {"type 25: fill entry 1 moved to 0", 0x80a1, [](T& t) { t.Object(2).filler->current = 0; },
       [](T& t) {
         // Moves entry 1 to place 0, turning {2, 3, 4} into {3, 2, 4}. Undo leaves entry 0
         // current, so the preparation makes it current beforehand. Otherwise the state before and
         // the state after undo could differ in that alone.
         t.undo.PushFillReorder(kLVector, 2, 0, 1, "Add (Filler)");
         t.Object(2).filler->MoveEntry(0, 1);
       }},
      {"type 26: rotate right undone by rotating left", 0xa1, none,
       [](T& t) {
         // The code in the record and the mode given to RotateDocument are two separate
         // numberings. Codes 0 to 4 stand for right, left, half, mirror and upside down, as kModes
         // in RandomEdit also lists them.
         t.undo.PushRotation(kUndoRotation, 0, "Rotate (Right)");
         t.document.RotateDocument(kRotateRight, nullptr);
       }},
      {"type 26: rotate left undone by rotating right", 0xa1, none,
       [](T& t) {
         t.undo.PushRotation(kUndoRotation, 1, "Rotate (Left)");
         t.document.RotateDocument(kRotateLeft, nullptr);
       }},
      {"type 26: 180 degrees", 0xa1, none,
       [](T& t) {
         t.undo.PushRotation(kUndoRotation, 2, "Rotate (180deg)");
         t.document.RotateDocument(kRotateHalf, nullptr);
       }},
      {"type 26: mirror undone by mirroring again", 0xa1, none,
       [](T& t) {
         t.undo.PushRotation(kUndoRotation, 3, "Rotate (Mirror)");
         t.document.RotateDocument(kRotateMirror, nullptr);
       }},
      {"type 26: upside down", 0xa1, none,
       [](T& t) {
         t.undo.PushRotation(kUndoRotation, 4, "Rotate (Upside Down)");
         t.document.RotateDocument(kRotateUpsideDown, nullptr);
       }},
      {"type 27: the whole document after a canvas resize", 0xaa0, [](T& t) { t.SelectRect(5, 5, 20, 20); },
       [](T& t) {
         // A resize changes the canvas, the layers and the selection together, so the whole
         // document is recorded. The small selection in the preparation makes sure the mask is
         // part of what has to come back.
         t.undo.PushEngine(t.document, "Resize");
         t.document.ResizeCanvas(NRECT(-40, 10, 350, 150), nullptr);
       }},
      {"type 28: resolution only", 0x200, none,
       [](T& t) {
         // Holds both resolutions and no pixels, so undo and redo merely set one or the other.
         t.undo.PushResolution(t.document.GetDpi(), 350, "dpi");
         t.document.SetDpi(350);
         t.document.RefreshResolutionDependents();
       }},
  };
}

// Deriving from CUndoDocument gives each test its own document, services and undo stack, so
// nothing carries over from one test to the next.
class UndoExecuteTest : public ::testing::Test, public CUndoDocument {};

// One row of EditRows per instance, each on a fresh document.
class UndoEveryTypeTest : public ::testing::TestWithParam<std::size_t>, public CUndoDocument {};

TEST(UndoEveryTypeTable, CoversEveryRecordedType) {
  const std::vector<TEditRow> rows = EditRows();
  ASSERT_FALSE(rows.empty());
  // One slot for each of the types 0 to 28. Type 24 has no row because no writer makes it, so the
  // check below passes over it and a separate test covers it.
  std::vector<bool> seen(29, false);
  for (const TEditRow& row : rows) {
    CUndoDocument d;
    row.prepare(d);
    row.edit(d);
    ASSERT_TRUE(d.undo.CanUndo()) << row.name;
    // The newest record tells which type the row really produced, so a row whose title names the
    // wrong type does not count for it.
    seen[static_cast<std::size_t>(d.undo.PeekUndo()->type)] = true;
  }
  for (int type = 0; type <= 28; ++type) {
    if (type == 24) continue;
    EXPECT_TRUE(seen[static_cast<std::size_t>(type)]) << "no row for type " << type;
  }
}

TEST_P(UndoEveryTypeTest, UndoesToBeforeAndRedoesToAfter) {
  const std::vector<TEditRow> rows = EditRows();
  ASSERT_LT(GetParam(), rows.size());
  // Refers into rows, which therefore has to stay alive until the end of the test.
  const TEditRow& row = rows[GetParam()];
  {
    SCOPED_TRACE(row.name);
    row.prepare(*this);
    // Taken after prepare, whose changes are not recorded and so must not be expected to disappear
    // with the undo.
    const std::string before = Digest();
    row.edit(*this);
    const std::string after = Digest();
    ASSERT_NE(before, after) << "the edit changed nothing, so the row proves nothing";
    ASSERT_TRUE(undo.CanUndo());

    EXPECT_EQ(Undo(), row.flags);
    EXPECT_EQ(Digest(), before) << "undo";
    EXPECT_EQ(Redo(), row.flags);
    EXPECT_EQ(Digest(), after) << "redo";
    // The second undo runs from what the redo left behind. It fails if the redo damaged the record
    // or did not put the document in the state the record expects.
    EXPECT_EQ(Undo(), row.flags);
    EXPECT_EQ(Digest(), before) << "second undo";
    EXPECT_TRUE(ui.messageBoxes.empty());
    EXPECT_EQ(ui.cursor, platform::kDefaultCursor) << "the wait cursor is given back";
    EXPECT_FALSE(IsEngineBusy());
  }
}

// The count comes from the table itself, so a new row is run without changing anything here. This
// runs while the tests are being registered, so EditRows may only build its closures and must not
// touch a document outside them. Instances are numbered, and the trace in the test gives the row's
// name.
INSTANTIATE_TEST_SUITE_P(Rows, UndoEveryTypeTest, ::testing::Range<std::size_t>(0, EditRows().size()));

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

// --- The named cases of each type ---

TEST_F(UndoExecuteTest, StrokeUndoRestoresTheRectAndRedrawsItWhereTheLayerLies) {
  CMangaLayer& layer = *document.GetLayer(kLTop);
  layer.Translate(37, -21);
  // Read after Translate, which may change both the offset and the grid. Canvas position (150, 20)
  // becomes a layer position by subtracting these values, and the expected redraw rect adds them
  // back.
  const int ofsx = layer.prop.ofsx;
  const int ofsy = layer.prop.ofsy;
  const NRECT rect(150 - ofsx, 20 - ofsy, 30, 40);  // layer coordinates
  undo.PushImage32(layer.pixels32, rect, kLTop, "Brush (Straight)");
  const std::uint32_t old = layer.pixels32.GetPixel(rect.x, rect.y);
  PaintBlock(layer, rect.x, rect.y, rect.width, rect.height);
  const std::uint32_t painted = layer.pixels32.GetPixel(rect.x, rect.y);
  ASSERT_NE(old, painted);

  EXPECT_EQ(Undo(), 0x11);
  EXPECT_EQ(layer.pixels32.GetPixel(rect.x, rect.y), old);
  NRECT aligned = rect;
  aligned.AlignTo(128);
  ASSERT_FALSE(view.rects.empty());
  EXPECT_EQ(view.rects.back(), NRECT(aligned.x + ofsx, aligned.y + ofsy, aligned.width, aligned.height))
      << "the aligned rect, in canvas coordinates";
  EXPECT_EQ(Redo(), 0x11);
  EXPECT_EQ(layer.pixels32.GetPixel(rect.x, rect.y), painted);
}

TEST_F(UndoExecuteTest, LayerAddedAtZeroIsRemovedAndComesBackWithNameAndPixels) {
  document.SetActiveLayer(0);
  int index = -1;
  CMangaLayer* added = document.AddLayer32(index);
  document.layers.flags.Move(0, index);
  document.layers.objects.Move(0, index);
  document.SetActiveLayer(0);
  undo.PushLayerAdd(0, "Layer Add (32bpp)");
  added->SetName("pasted");
  added->pixels32.SetPixel(40, 50, 0xFF123456u);
  // Kept to compare addresses: the former bottom layer has to be the same object at index 0 after
  // the undo, not a rebuilt copy.
  const CMangaLayer* formerBottom = document.GetLayer(1);

  EXPECT_EQ(Undo(), 0x8a0);
  EXPECT_EQ(document.GetLayerCount(), kLayerCountAtStart);
  EXPECT_EQ(document.GetLayer(0), formerBottom);
  EXPECT_EQ(document.GetCurrentLayerIndex(), 0) << "the new layer 0 is active";
  EXPECT_TRUE(document.IsLayerFlagged(0));

  EXPECT_EQ(Redo(), 0x8a0);
  ASSERT_EQ(document.GetLayerCount(), kLayerCountAtStart + 1);
  // Fetched anew, because the undo removed the layer that added pointed to and the redo made
  // another.
  const CMangaLayer& back = *document.GetLayer(0);
  EXPECT_EQ(back.GetName(), "pasted");
  EXPECT_EQ(back.pixels32.GetPixel(40, 50), 0xFF123456u) << "redo brings the layer back with its pixels";
  EXPECT_EQ(document.GetCurrentLayerIndex(), 0);
}

TEST_F(UndoExecuteTest, DeletedLayerIsRecreatedFlaggedAndCurrent) {
  document.SetActiveLayer(kL8);
  // A copy of the string, since the layer it comes from is about to be deleted.
  const std::string name = document.GetLayer(kL8)->GetName();
  undo.PushLayerDelete(*document.GetLayer(kL8), kL8, "Layer (Delete)");
  document.DeleteLayer(kL8);
  document.SetActiveLayer(kL8 - 1);

  EXPECT_EQ(Undo(), 0x8a0);
  ASSERT_EQ(document.GetLayerCount(), kLayerCountAtStart);
  EXPECT_EQ(document.GetLayer(kL8)->GetName(), name);
  EXPECT_EQ(document.GetCurrentLayerIndex(), kL8);
  for (int i = 0; i < document.GetLayerCount(); ++i) EXPECT_EQ(document.IsLayerFlagged(i), i == kL8) << i;

  EXPECT_EQ(Redo(), 0x8a0);
  EXPECT_EQ(document.GetLayerCount(), kLayerCountAtStart - 1);
}

// Removal goes through RemoveLayerSlot, so what points into the layer hears of it.
class CRemovalLog final : public CLayerRemovalListener {
public:
  // Registration is static on CMangaEngine, not tied to one document, so the destructor must take
  // the listener out again or a later removal would call an object that is gone. It is not
  // copyable because a copy would be removed without ever having been added.
  CRemovalLog() { CMangaEngine::AddLayerRemovalListener(this); }
  ~CRemovalLog() { CMangaEngine::RemoveLayerRemovalListener(this); }
  CRemovalLog(const CRemovalLog&) = delete;
  CRemovalLog& operator=(const CRemovalLog&) = delete;
  // Stores the bare address. The layer is on its way out when this is called, so the pointer is
  // good for comparison but must not be followed later.
  void LayerRemoving(const CMangaLayer& layer) override { removed.push_back(&layer); }
  std::vector<const CMangaLayer*> removed;
};

TEST_F(UndoExecuteTest, UndoOfAnAddTellsTheRemovalListeners) {
  int index = -1;
  const CMangaLayer* added = document.AddLayer32(index);
  undo.PushLayerAdd(index, "Layer Add (32bpp)");
  CRemovalLog log;
  EXPECT_EQ(Undo(), 0x8a0);
  EXPECT_EQ(log.removed, std::vector<const CMangaLayer*>{added});
}

TEST_F(UndoExecuteTest, LayerInsertMovesFromFourBackToOne) {
  document.SetActiveLayer(1);
  const CMangaLayer* moved = document.GetLayer(1);
  undo.PushLayerReorder(4, 1, "Layer (Insert)");
  document.layers.flags.Move(4, 1);
  document.layers.objects.Move(4, 1);
  document.SetActiveLayer(4);

  EXPECT_EQ(Undo(), 0x21);
  EXPECT_EQ(document.GetLayer(1), moved);
  EXPECT_EQ(document.GetCurrentLayerIndex(), 1);
  EXPECT_EQ(Redo(), 0x21);
  EXPECT_EQ(document.GetLayer(4), moved);
  EXPECT_EQ(document.GetCurrentLayerIndex(), 4);
}

TEST_F(UndoExecuteTest, RotateRightIsUndoneByALeftTurn) {
  document.GetLayer(kL32)->pixels32.Clear();
  // A second right turn would also bring the canvas back to 300 x 200, so the size alone cannot
  // tell a correct undo from a wrong one. A single pixel in the corner can, because only a left
  // turn returns it to (0, 0).
  document.GetLayer(kL32)->pixels32.SetPixel(0, 0, 0xFFFFFFFFu);
  undo.PushRotation(kUndoRotation, 0, "Rotate (Right)");
  document.RotateDocument(kRotateRight, nullptr);
  ASSERT_EQ(document.GetWidth(), 200);

  // The expected growth is measured from here, so a progress window opened while setting up would
  // not be mistaken for one opened by the undo.
  const int progressBefore = static_cast<int>(ui.progressBegins.size());
  EXPECT_EQ(Undo(), 0xa1);
  EXPECT_EQ(document.GetWidth(), 300);
  EXPECT_EQ(document.GetHeight(), 200);
  EXPECT_EQ(document.GetLayer(kL32)->pixels32.GetPixel(0, 0), 0xFFFFFFFFu);
  ASSERT_EQ(static_cast<int>(ui.progressBegins.size()), progressBefore + 1);
  EXPECT_FALSE(ui.progressBegins.back()) << "the progress window has no Cancel button";
  EXPECT_EQ(ui.progressEnds, 1);
}

TEST_F(UndoExecuteTest, UnknownRotationCodeTurnsNothingButOpensTheProgress) {
  // Code 7 lies outside 0 to 4. The step is still taken and returns the usual rotation flags, with
  // the document unchanged.
  undo.PushRotation(kUndoRotation, 7, "Rotate");
  const std::string before = Digest();
  EXPECT_EQ(Undo(), 0xa1);
  EXPECT_EQ(Digest(), before);
  EXPECT_EQ(ui.progressBegins.size(), 1u);
  EXPECT_EQ(ui.progressEnds, 1);
}

TEST_F(UndoExecuteTest, DpiUndoSetsTheOldResolutionAndRendersTextEachTime) {
  CMangaLayer& vectors = *document.GetLayer(kLVector);
  auto* text = static_cast<CPlacedVector*>(InsertNewVector(&document, &vectors, 0));
  // Only text depends on the resolution here. The kind is set before the first refresh, so the
  // count goes to 1 with the edit, 2 with the undo and 3 with the redo.
  text->kind = kVectorKindText;
  const int oldDpi = document.GetDpi();
  undo.PushResolution(oldDpi, 350, "dpi");
  document.SetDpi(350);
  document.RefreshResolutionDependents();
  ASSERT_EQ(text->renders, 1);

  EXPECT_EQ(Undo(), 0x200);
  EXPECT_EQ(document.GetDpi(), oldDpi);
  EXPECT_EQ(text->renders, 2);
  EXPECT_EQ(Redo(), 0x200);
  EXPECT_EQ(document.GetDpi(), 350);
  EXPECT_EQ(text->renders, 3);
  EXPECT_EQ(view.draws, 0) << "no redraw";
}

TEST_F(UndoExecuteTest, SelectionFromStateZeroEmptiesMaskAndOutlineAndRedoKeepsItsState) {
  ASSERT_FALSE(Selection().mask.HasAnyTile());
  undo.PushSelection(Selection().mask, NRECT(0, 0, 300, 200), 0, kSelectNone, "Select (Rect)");
  SelectRect(10, 10, 50, 40);

  EXPECT_EQ(Undo(), 0x100);
  EXPECT_FALSE(Selection().mask.HasAnyTile());
  EXPECT_TRUE(Selection().ants.segments.empty());
  EXPECT_EQ(Selection().shapeState, kSelectNone);

  EXPECT_EQ(Redo(), 0x100);
  EXPECT_EQ(Selection().mask.GetPixel(10, 10), 255);
  // Column 60 is the first one outside the rectangle, as it starts at 10 and is 50 wide. Together
  // with the line above, this checks that the redo neither loses nor widens the selection.
  EXPECT_EQ(Selection().mask.GetPixel(60, 10), 0);
  EXPECT_FALSE(Selection().ants.segments.empty());
  EXPECT_EQ(Selection().shapeState, kSelectRect) << "the selection's own state, not 2";
}

TEST_F(UndoExecuteTest, MoveLayersMovesRasterLayersAndEveryObjectBack) {
  TLayerGridsBefore before(document, {kL32, kLVector, kLTop});
  document.GetLayer(kL32)->Translate(12, 7);
  document.GetLayer(kLTop)->Translate(12, 7);
  for (int k = 0; k < 4; ++k) Object(k).Offset(12, 7);
  undo.PushLayersOffset(std::move(before), 12, 7, "Move Layers");
  // The pixel that was at canvas (0, 0) is now at (12, 7). Subtracting the layer's offset gives
  // its place in the layer's own grid. After the undo the same colour is expected back at canvas
  // (0, 0), with the offset read again because the undo may have changed it.
  const std::uint32_t movedPixel = document.GetLayer(kL32)->pixels32.GetPixel(12 - document.GetLayer(kL32)->prop.ofsx,
                                                                              7 - document.GetLayer(kL32)->prop.ofsy);

  EXPECT_EQ(Undo(), 0x91);
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(Object(k).x, 20.0 * k) << k;
    EXPECT_DOUBLE_EQ(Object(k).y, 10.0 + k) << k;
  }
  const CMangaLayer& raster = *document.GetLayer(kL32);
  EXPECT_EQ(raster.pixels32.GetPixel(0 - raster.prop.ofsx, 0 - raster.prop.ofsy), movedPixel);
  EXPECT_EQ(Redo(), 0x91);
  EXPECT_DOUBLE_EQ(Object(3).x, 72.0);
}

TEST_F(UndoExecuteTest, RedoWhenOnlyUndoIsPossibleReturnsZeroButEmptiesTheWorkImages) {
  undo.PushLayerProp(kL8, document.GetLayer(kL8)->prop, "Layer Property");
  // The pixels lie in different tiles, one of them in the second column and one in the second row,
  // so emptying just the first tile would not pass. The digest has to be equal before and after
  // the redo, so it must not cover these work images.
  document.canvasMaskA.SetPixel(1, 1, 9);
  document.canvasMaskB.SetPixel(130, 1, 9);
  document.canvasWork.SetPixel(1, 130, 0xFF000000u);
  const std::string before = Digest();

  EXPECT_EQ(Redo(), 0);
  EXPECT_FALSE(document.canvasMaskA.HasAnyTile());
  EXPECT_FALSE(document.canvasMaskB.HasAnyTile());
  EXPECT_FALSE(document.canvasWork.HasAnyTile());
  // Emptying drops the tiles but keeps the dimensions, so the work images can be used again
  // without being resized.
  EXPECT_EQ(document.canvasWork.GetWidth(), 300) << "their size stays";
  EXPECT_EQ(Digest(), before);
  EXPECT_TRUE(undo.CanUndo());
}

TEST_F(UndoExecuteTest, NothingToTakeReturnsZeroAtOnce) {
  EXPECT_EQ(Undo(), 0);
  EXPECT_EQ(Redo(), 0);
  EXPECT_EQ(ui.cursor, platform::kDefaultCursor);
  EXPECT_EQ(ExecuteUndoRedo(2, nullptr, document, view, undo), 0);
}

TEST_F(UndoExecuteTest, MoveVectorTruncatesTheOffsetTowardZero) {
  const int chosen[] = {1, 3};
  document.GetLayer(kLVector)->SelectObjectsByIndex(chosen);
  undo.PushVectorOffset(*document.GetLayer(kLVector), kLVector, 10.7, -3.2, "Move Vector");
  // The indices come from the selection at the moment of the push. Undo and redo go by this list,
  // not by what is selected later.
  ASSERT_EQ(undo.PeekUndo()->indices, (std::vector<int>{1, 3}));

  EXPECT_EQ(Undo(), 0x80a1);
  // The forward move is never made here, so the undo starts from the original place: 20 - 10 = 10
  // across and 11 + 3 = 14 down. Rounding down would give -11 for -10.7, which would not cancel
  // the +10 of the forward move. The redo below then lands on the starting position.
  EXPECT_DOUBLE_EQ(Object(1).x, 20.0 - 10.0) << "(-10.7, 3.2) truncates to (-10, 3)";
  EXPECT_DOUBLE_EQ(Object(1).y, 11.0 + 3.0);
  EXPECT_DOUBLE_EQ(Object(0).x, 0.0) << "objects not listed stay";
  EXPECT_EQ(Redo(), 0x80a1);
  EXPECT_DOUBLE_EQ(Object(3).x, 60.0);
  EXPECT_DOUBLE_EQ(Object(3).y, 13.0);
}

TEST_F(UndoExecuteTest, RotationUndoTurnsBackAndRestoresEachObjectsOwnAngle) {
  const int chosen[] = {0, 2};
  CMangaLayer& layer = *document.GetLayer(kLVector);
  layer.SelectObjectsByIndex(chosen);
  Object(2).angle = 0.25;
  undo.PushVectorRotate(layer, kLVector, 0.5, 40.0, 30.0, "Rotate Layer");
  layer.RotateSelected(0.5, 40.0, 30.0);
  // Selects a different object before the undo. The undo then has to find its objects through the
  // record, and the check below expects the recorded selection, 0 and 2, to be back.
  layer.SelectObjectsByIndex(std::vector<int>{1});

  EXPECT_EQ(Undo(), 0x80a1);
  // The position passes through sine and cosine twice, so it is compared with a tolerance. The
  // angles 0.25, 0.5 and 0.75 are exact in binary and can be compared directly.
  EXPECT_NEAR(Object(0).x, 0.0, 1e-9);
  EXPECT_NEAR(Object(0).y, 10.0, 1e-9);
  EXPECT_DOUBLE_EQ(Object(0).angle, 0.0) << "the own angle is turned back too";
  EXPECT_DOUBLE_EQ(Object(2).angle, 0.25);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(layer.IsObjectSelected(k), k == 0 || k == 2) << k;
  EXPECT_EQ(Redo(), 0x80a1);
  EXPECT_DOUBLE_EQ(Object(2).angle, 0.75);
}

TEST_F(UndoExecuteTest, FillEntryMoveIsUndoneAndEntryZeroBecomesCurrent) {
  // The reference is used across the undo, so the fill list has to be changed in place and not
  // replaced by a new object.
  CFakeFiller& fill = *Object(2).filler;
  undo.PushFillReorder(kLVector, 2, 0, 1, "Add (Filler)");
  fill.MoveEntry(0, 1);
  ASSERT_EQ(fill.entries, (std::vector<int>{3, 2, 4}));
  // Makes a later entry current, so the reset to entry 0 is visible. Had it stayed at 0, the check
  // would prove nothing.
  fill.current = 2;

  EXPECT_EQ(Undo(), 0x80a1);
  EXPECT_EQ(fill.entries, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(fill.current, 0);

  Object(1).filler->entries = {5};
  // The record names entry 1 of a list that holds one entry. The step still counts as applied and
  // returns its flags, but the list is left as it is.
  undo.PushFillReorder(kLVector, 1, 0, 1, "Add (Filler)");
  EXPECT_EQ(Undo(), 0x80a1);
  EXPECT_EQ(Object(1).filler->entries, std::vector<int>{5}) << "a single entry does not move";
}

TEST_F(UndoExecuteTest, PendingCutFlagsAreClearedAfterEveryApplication) {
  // The recorded step is about links and touches no object, so the flag can be cleared only by
  // something that runs for any type of step.
  Object(0).pendingCut = true;
  undo.PushLayerLinks(document, "Link");
  EXPECT_EQ(Undo(), 0x800);
  EXPECT_FALSE(Object(0).pendingCut);
}

// The images of each depth a layer holds, with their levels, in bytes.
struct TDepthBytes {
  std::uint64_t bytes32;
  std::uint64_t bytes8;
  std::uint64_t bytes1;
};

// Adds up pixels and mipmaps separately for each depth, so a leftover of one depth cannot be
// hidden by a shortfall in another. The values must stay in the order of the struct's fields.
TDepthBytes DepthBytes(const CMangaLayer& layer) {
  return {TileBytes(layer.pixels32) + MipmapBytes(layer.mipmap32),
          TileBytes(layer.pixels8) + MipmapBytes(layer.mipmap8),
          TileBytes(layer.pixels1) + MipmapBytes(layer.mipmap1)};
}

// A whole-layer undo restores the layer from its snapshot: whatever the
// conversion made at the new depth must go with it, or it stays counted
// (and kept) in a layer that no longer shows it.
TEST(UndoDepthConversionTest, UndoLeavesNothingOfTheConvertedDepth) {
  struct TRow {
    const char* name;
    std::int8_t kind;
    // Works on the current layer, so the loop makes layer 0 current before calling it.
    std::function<void(CMangaEngine&)> convert;
  };
  const std::vector<TRow> rows = {
      {"32 to 1 bit: 64 one-bit tiles", kLayerKind32, [](CMangaEngine& d) { d.ConvertTo1Bit(nullptr); }},
      {"32 to 8 bit", kLayerKind32, [](CMangaEngine& d) { d.ConvertTo8Bit(false, nullptr); }},
      {"1 to 8 bit", kLayerKind1, [](CMangaEngine& d) { d.ConvertTo8Bit(false, nullptr); }},
      {"8 bit under a screen to 32", kLayerKind8, [](CMangaEngine& d) { d.ConvertTo32Bit(nullptr); }},
  };
  ASSERT_FALSE(rows.empty());
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    platform::testing::CRecordingUiServices ui;
    testing::CCompositeTestSystem system;
    CMangaEngine document{nullptr, &system};
    CCountingView view;
    CMangaUndo undo;
    ASSERT_TRUE(document.Create(1024, 1024, row.kind));
    // Held across the conversion and the undo, which both have to work on this layer object in
    // place.
    CMangaLayer& layer = *document.GetLayer(0);
    // Every tile gets content: 1024 / 128 = 8 tiles each way, so 64 per layer. An empty image
    // would have next to no bytes and could not show what a conversion leaves behind.
    switch (row.kind) {
      case kLayerKind32: layer.pixels32.FillAll(0xFF000000u); break;
      case kLayerKind8:
        layer.pixels8.FillAll(200);
        layer.SetHalftone(1, 60, true);
        break;
      default: layer.pixels1.FillAll(1); break;
    }
    // Builds the mipmaps before the sizes are read. Otherwise levels built later by the undo would
    // look like a leftover.
    layer.RefreshAll();
    document.SetActiveLayer(0);
    const TDepthBytes before = DepthBytes(layer);
    const std::uint64_t memoryBefore = layer.GetMemorySize();
    undo.PushLayer(layer, 0, "Layer (Convert)");
    row.convert(document);
    // Without a real change of depth the byte counts below would agree for no reason.
    ASSERT_NE(layer.kind, row.kind) << "the layer was converted";

    EXPECT_EQ(ExecuteUndoRedo(kUndoMode, nullptr, document, view, undo), 0x8a0);
    ASSERT_EQ(layer.kind, row.kind);
    const TDepthBytes after = DepthBytes(layer);
    EXPECT_EQ(after.bytes32, before.bytes32);
    EXPECT_EQ(after.bytes8, before.bytes8);
    EXPECT_EQ(after.bytes1, before.bytes1);
    EXPECT_EQ(layer.GetMemorySize(), memoryBefore) << "the memory figure is the one from before";
  }
}

// --- Records without a capture rule, stale records, the busy flag ---

TEST_F(UndoExecuteTest, TypeTwentyFourShowsUndefinedRedoDataAndTheUndoGoesOn) {
  // The title is global and ends up as the caption of the message box, so the test sets it and
  // empties it again at the end.
  SetMessageTitle("KestrawindZEL");
  CMangaLayer& layer = *document.GetLayer(kL32);
  undo.PushImage32(layer.pixels32, NRECT(0, 0, 10, 10), kL32, "Brush (Straight)");
  const std::string before = Digest();
  PaintBlock(layer, 0, 0, 10, 10);
  const std::string after = Digest();
  // No Push method writes this type, so the record is filled in by hand. It joins the stack only
  // with Commit and then lies above the brush stroke.
  TUndoData* odd = undo.NewRecord();
  odd->type = 24;
  odd->label = "odd";
  undo.Commit();

  // Returns 0 because nothing was applied, yet the step still moves to the redo side. If it stayed
  // on top, the stroke beneath could never be undone.
  EXPECT_EQ(Undo(), 0);
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, "Undefined Redo Data");
  EXPECT_EQ(ui.messageBoxes[0].caption, "KestrawindZEL");
  EXPECT_EQ(ui.messageBoxes[0].icon, platform::msgbox::kIconWarning);
  EXPECT_EQ(ui.messageBoxes[0].buttons, platform::msgbox::kButtonsOk);
  EXPECT_EQ(Digest(), after);
  ASSERT_TRUE(undo.CanRedo());
  EXPECT_EQ(undo.PeekRedo()->label, "odd");

  EXPECT_EQ(Undo(), 0x11) << "the step beneath still undoes";
  EXPECT_EQ(Digest(), before);
  // The stroke was undone last, so it is redone first. The odd step is the next one up, and
  // redoing it leaves the stroke's result in place.
  EXPECT_EQ(Redo(), 0x11);
  EXPECT_EQ(Redo(), 0) << "redoing the odd step does nothing";
  EXPECT_EQ(Digest(), after);
  SetMessageTitle("");
}

// Each row records an index or kind that the document does not have: it holds 5 layers, 1
// selection and 4 objects, so layer 9, selection 3 or object 30 lies past the end. The content in
// the record comes from something real, so the place it names is the only thing wrong.
TEST_F(UndoExecuteTest, RecordsNamingWhatNoLongerExistsAreSkipped) {
  struct TStaleRow {
    const char* name;
    std::function<void(CUndoDocument&)> push;
  };
  const std::vector<TStaleRow> rows = {
      {"pixels of a layer past the stack",
       [](CUndoDocument& d) {
         d.undo.PushImage32(d.document.GetLayer(kL32)->pixels32, NRECT(0, 0, 10, 10), 9, "Brush (Straight)");
       }},
      {"8-bit pixels recorded for a 32-bit layer",
       [](CUndoDocument& d) {
         d.undo.PushImage8(d.document.GetLayer(kL8)->pixels8, NRECT(0, 0, 10, 10), kL32, "Gradation");
       }},
      {"a selection that is gone",
       [](CUndoDocument& d) { d.undo.PushSelection(d.Selection().mask, NRECT(0, 0, 9, 9), 3, 1, "Select"); }},
      {"a whole layer past the stack",
       [](CUndoDocument& d) { d.undo.PushLayer(*d.document.GetLayer(kL8), 12, "Layer (Resize)"); }},
      {"a layer to remove that is gone", [](CUndoDocument& d) { d.undo.PushLayerAdd(40, "Layer Add"); }},
      {"a reorder past the stack", [](CUndoDocument& d) { d.undo.PushLayerReorder(9, 1, "Layer (Insert)"); }},
      {"properties of a missing layer",
       [](CUndoDocument& d) { d.undo.PushLayerProp(-1, TMangaLayerProp(), "Layer Property"); }},
      {"an offset of a missing layer",
       [](CUndoDocument& d) { d.undo.PushLayerOffset(*d.document.GetLayer(0), 8, 3, 3, "Move Layer"); }},
      {"a plain copy for a missing layer",
       [](CUndoDocument& d) {
         d.undo.PushCopySelected(*d.document.GetLayer(kL32), 7, NRECT(0, 0, 8, 8), "Copy Selected");
       }},
      {"a pair with one layer gone",
       [](CUndoDocument& d) {
         d.undo.PushLayerPair(*d.document.GetLayer(0), *d.document.GetLayer(1), 0, 6, "Cut/Paste Vector");
       }},
      {"an object past the list",
       [](CUndoDocument& d) { d.undo.PushVectorObject(d.Object(0), kLVector, 9, "Anchor (Add)"); }},
      {"an object on a raster layer",
       [](CUndoDocument& d) { d.undo.PushVectorProp(TMangaVectorProp(), kL32, 0, "Vector Property"); }},
      {"an object to remove that is gone", [](CUndoDocument& d) { d.undo.PushVectorAdd(kLVector, 30, "Add (Rect)"); }},
      {"an object reorder past the list",
       [](CUndoDocument& d) { d.undo.PushVectorReorder(kLVector, 8, 0, "Vector (Insert)"); }},
      {"a fill list of a missing object",
       [](CUndoDocument& d) { d.undo.PushObjectFill(d.Object(0), kLVector, 11, "Vector ()"); }},
      {"a fill move of a missing layer",
       [](CUndoDocument& d) { d.undo.PushFillReorder(15, 0, 0, 1, "Add (Filler)"); }},
  };
  ASSERT_FALSE(rows.empty());
  for (const TStaleRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh document for each row. It installs its own services and factory on top of the
    // fixture's and takes them down again at the end of each pass.
    CUndoDocument d;
    row.push(d);
    ASSERT_TRUE(d.undo.CanUndo());
    const std::string before = d.Digest();
    // Zero here means skipped, not refused: the stack had a step to take. The redo has to leave
    // the document alone too, since there was nothing to capture for it.
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(d.Digest(), before);
    EXPECT_EQ(d.Redo(), 0);
    EXPECT_EQ(d.Digest(), before);
    EXPECT_FALSE(IsEngineBusy());
  }
}

TEST_F(UndoExecuteTest, BusyEngineRefusesUndoAndChangesNothing) {
  undo.PushLayerLinks(document, "Link");
  document.ToggleLayerLink(kL8);
  const std::string before = Digest();
  {
    // The block ends the hold before the checks that follow, so the last undo of the test shows
    // that the same step works once the engine is free.
    CEngineBusyGuard busy;
    EXPECT_EQ(Undo(), 0);
  }
  EXPECT_EQ(Digest(), before);
  EXPECT_TRUE(undo.CanUndo()) << "the step was not taken";
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(Undo(), 0x800);
}

// UI services whose progress window runs a hook, as the message loop would
// run an edit while the progress window paints.
class CHookedProgressServices final : public platform::CUiServices {
public:
  // Replaces the fixture's recording services for the lifetime of this object, so nothing is
  // written to ui meanwhile. The destructor puts them back.
  CHookedProgressServices() : previous_(platform::SetUiServices(this)) {}
  ~CHookedProgressServices() override { platform::SetUiServices(previous_); }
  CHookedProgressServices(const CHookedProgressServices&) = delete;
  CHookedProgressServices& operator=(const CHookedProgressServices&) = delete;

  std::uint8_t ShowMessageBox(platform::TWindowHandle, const std::string&, const std::string&, std::uint8_t,
                              std::uint8_t) override {
    return platform::msgbox::kAnswerOk;
  }
  platform::TCursorHandle BeginWaitCursor() override { return platform::kDefaultCursor; }
  platform::TCursorHandle EndWaitCursor(platform::TCursorHandle) override { return platform::kWaitCursor; }
  bool IsKeyDown(std::uint16_t) override { return false; }
  void PumpMessages() override {}
  std::string BrowseForFolder(platform::TWindowHandle, const std::string&) override { return {}; }
  void BeginProgress(bool) override {}
  // Runs the hook in the middle of the operation that reports progress, and returns true to let
  // that operation go on. With no hook set it does nothing, which keeps the setup of the test
  // undisturbed.
  bool UpdateProgress(const ProgressInfo&) override {
    if (hook) hook();
    return true;
  }
  void EndProgress() override {}

  std::function<void()> hook;

private:
  platform::CUiServices* previous_;
};

TEST_F(UndoExecuteTest, EditsFromTheProgressOfARotationUndoAreRefused) {
  CHookedProgressServices services;
  platform::testing::CManualClock clock(1000000);
  std::uint32_t now = 0;
  ProgressIntervalElapsed(now);  // the throttle's stamp at 1,000,000
  // Progress is throttled by time. With the clock moved on past the stamp, the next report goes
  // through at once, and the hook moves it again on each call so that later reports do too.
  clock.Advance(1000);

  undo.PushRotation(kUndoRotation, 0, "Rotate (Right)");
  document.RotateDocument(kRotateRight, nullptr);
  undo.PushLayerLinks(document, "Link");
  document.ToggleLayerLink(kL8);
  // Undoing the link step leaves something to redo. Without it the nested Redo below would return
  // 0 simply because there was nothing to take, and would not show that it was refused.
  ASSERT_EQ(Undo(), 0x800);  // the link step; the rotation is next

  int calls = 0;
  int nestedFlags = -1;
  bool busyInside = false;
  bool compositeRefused = false;
  services.hook = [&] {
    ++calls;
    clock.Advance(1000);
    busyInside = IsEngineBusy();
    nestedFlags = Redo();
    // The target gets the document's size at that moment, so the composite has a fitting image and
    // the busy engine remains as the reason for its refusal.
    CImageTile32 target;
    target.Resize(document.GetWidth(), document.GetHeight());
    compositeRefused = !document.CompositeToImage32(target, TCompositeOption(), 0, 0, nullptr);
  };
  EXPECT_EQ(Undo(), 0xa1);
  ASSERT_GT(calls, 0) << "the rotation reported progress";
  EXPECT_TRUE(busyInside);
  EXPECT_EQ(nestedFlags, 0) << "a redo from the progress callback is refused";
  EXPECT_TRUE(compositeRefused);
  EXPECT_FALSE(IsEngineBusy()) << "the hold ends with the undo";
  EXPECT_EQ(document.GetWidth(), 300);
  // Two steps are undone, the link and the rotation. The refused redo inside the callback has not
  // moved the position.
  EXPECT_EQ(undo.GetRedoOffset(), -2);
}

// --- Random walks ---

// Layer li moved by a random offset as the move commands do it: a raster
// layer alone ("Move Layer", recorded before the move) or with a random set
// of others, vector layers included ("Move Layers", recorded after the move
// with each layer's grid from before it).
void RandomMove(CUndoDocument& d, std::mt19937& random, int li) {
  CMangaEngine& doc = d.document;
  // Returns 0 to n - 1, and n must be above 0 or the remainder divides by zero. It draws from the
  // generator directly because the standard fixes the sequence of mt19937 but not the results of
  // its distributions.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Gives -30 to 30. Zero is possible, and such a move is recorded as a step like any other.
  const int dx = pick(61) - 30;
  const int dy = pick(61) - 30;
  CMangaLayer& layer = *doc.GetLayer(li);
  // pick(2) is drawn only for raster layers. A vector layer goes straight on to the group move,
  // because the single-layer record is used here for pixels.
  if (layer.IsRaster() && pick(2) == 0) {
    d.undo.PushLayerOffset(layer, li, dx, dy, "Move Layer");
    layer.Translate(dx, dy);
    layer.RefreshAll();
    return;
  }
  std::vector<int> moved;
  for (int i = 0; i < doc.GetLayerCount(); ++i) {
    // li is taken without a draw, so the list is never empty. Other layers join with a chance of
    // one in three, in ascending order.
    if (i == li || pick(3) == 0) moved.push_back(i);
  }
  TLayerGridsBefore before(doc, moved);
  for (const int i : moved) {
    CMangaLayer& l = *doc.GetLayer(i);
    if (l.IsRaster()) {
      l.Translate(dx, dy);
      l.RefreshAll();
    } else {
      for (int k = 0; k < l.GetObjectCount(); ++k) l.GetObjectAt(k)->Offset(dx, dy);
    }
  }
  d.undo.PushLayersOffset(std::move(before), dx, dy, "Move Layers");
}

// One seeded random selection command as the selection commands leave it,
// recorded first: a rectangle alone (state 1), a rectangle or an ellipse
// added or a rectangle subtracted (state 2, whatever the mask then holds:
// subtracting may empty it, adding over all may leave every pixel at 255),
// or everything (state 3). Shapes are clipped to the canvas, which a turn
// may have made 200 x 300.
void RandomSelect(CUndoDocument& d, std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  CMangaSelect& selection = d.Selection();
  const int w = d.document.GetWidth();
  const int h = d.document.GetHeight();
  // Recorded over the whole canvas at its current size, before anything changes, so any of the
  // shapes below can be undone completely.
  d.undo.PushSelection(selection.mask, NRECT(0, 0, w, h), 0, selection.shapeState, "Select");
  // 0 replaces the selection with a rectangle, 1 adds a rectangle, 2 adds an ellipse, 3 subtracts
  // a rectangle and 4 selects everything.
  const int kind = pick(5);
  if (kind == 4) {
    selection.mask.FillAll(255);
    selection.shapeState = kSelectAll;
    BuildRectOutline(selection.ants, selection.mask, 0, 0, w, h);
    return;
  }
  // A big subtraction now and then, which empties most selections.
  const bool big = kind == 3 && pick(3) == 0;
  // The corner lies on the canvas and each side is at least 1, so the clipped rect keeps at least
  // one pixel. With w = 300, x = 290 and width 50 it shrinks to 10 columns. The ellipse test below
  // divides by half the size and needs this.
  NRECT r(big ? 0 : pick(w), big ? 0 : pick(h), big ? w : 1 + pick(120), big ? h : 1 + pick(120));
  r.Intersect(r, NRECT(0, 0, w, h));
  if (kind == 0) selection.mask.Clear();
  const bool ellipse = kind == 2;
  const double cx = r.x + r.width * 0.5, cy = r.y + r.height * 0.5;
  for (int y = r.y; y < r.Bottom(); ++y) {
    for (int x = r.x; x < r.Right(); ++x) {
      // Measures from the pixel's centre, scaled so that the ellipse's edge lies at 1. In a 4 x 4
      // rect the corner pixel gives -0.75 both ways, and 0.5625 + 0.5625 = 1.125 leaves it out.
      const double ex = (x + 0.5 - cx) / (r.width * 0.5), ey = (y + 0.5 - cy) / (r.height * 0.5);
      if (ellipse && ex * ex + ey * ey > 1.0) continue;
      selection.mask.SetPixel(x, y, kind == 3 ? 0 : 255);
    }
  }
  // Subtracting writes zeros but leaves the tiles in place. Freeing the empty ones makes a mask
  // with nothing in it look the same as one that was never drawn on. The outline comes after this,
  // from the final mask.
  selection.mask.FreeEmptyTiles();
  selection.shapeState = kind == 0 ? kSelectRect : kSelectShape;
  BuildSelectionOutline(selection.ants, selection.mask);
}

// One seeded random edit of a kind that commands make, recorded the way
// they record it. Edits change the current layer or object without recording
// (as choosing one does), so the walk compares digests without them.
void RandomEdit(CUndoDocument& d, std::mt19937& random) {
  // Each call records exactly one step, which the walk asserts. A case that fits makes its edit
  // and returns. One that does not fit the picked layer breaks out before recording anything and
  // ends in the property change at the bottom.
  CMangaEngine& doc = d.document;
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int layers = doc.GetLayerCount();
  const int li = pick(layers);
  CMangaLayer& layer = *doc.GetLayer(li);
  const bool vector = layer.kind == kLayerKindVector;
  switch (pick(15)) {
    case 0: {  // pixels of a raster layer
      if (vector) break;
      // A canvas rectangle in layer coordinates, as the apply steps record it.
      const NRECT rect(pick(250) - layer.prop.ofsx, pick(150) - layer.prop.ofsy, 1 + pick(60), 1 + pick(60));
      // At most one of these three applies, as a layer has one kind. The same rect is then
      // painted, so the record covers all that PaintBlock changes.
      if (layer.kind == kLayerKind32) d.undo.PushImage32(layer.pixels32, rect, li, "Brush");
      if (layer.kind == kLayerKind8) d.undo.PushImage8(layer.pixels8, rect, li, "Brush");
      if (layer.kind == kLayerKind1) d.undo.PushImage1(layer.pixels1, rect, li, "Brush");
      PaintBlock(layer, rect.x, rect.y, rect.width, rect.height);
      return;
    }
    case 1: {  // a selection command
      RandomSelect(d, random);
      return;
    }
    case 2: {  // a layer added above the current one, then painted
      // Upper limit on the stack, so a long walk does not grow without end. The delete case keeps
      // at least two layers in the same way.
      if (layers >= 12) break;
      doc.SetActiveLayer(li);
      int index = -1;
      CMangaLayer* added = pick(2) == 0 ? doc.AddLayer32(index) : doc.AddLayer8(index);
      d.undo.PushLayerAdd(index, "Layer Add");
      PaintBlock(*added, pick(200), pick(100), 20, 20);
      return;
    }
    case 3: {  // the current layer deleted
      if (layers <= 2) break;
      doc.SetActiveLayer(li);
      // layer refers to the layer being removed, so it is read for the record here and must not be
      // used after DeleteLayer.
      d.undo.PushLayerDelete(layer, li, "Layer (Delete)");
      doc.DeleteLayer(li);
      doc.SetActiveLayer(li - 1);
      return;
    }
    case 4: {  // a layer moved in the stack
      const int to = pick(layers);
      // A move onto the same place would change nothing, so it becomes a property change instead.
      if (to == li) break;
      d.undo.PushLayerReorder(to, li, "Layer (Insert)");
      doc.layers.flags.Move(to, li);
      doc.layers.objects.Move(to, li);
      doc.SetActiveLayer(to);
      return;
    }
    case 5: {  // properties
      d.undo.PushLayerProp(li, layer.prop, "Layer Property");
      layer.prop.alpha = static_cast<std::uint8_t>(pick(256));
      layer.prop.visible = pick(2) == 0;
      layer.SetName("walk" + std::to_string(pick(1000)));
      return;
    }
    case 6: {  // layers moved
      RandomMove(d, random, li);
      return;
    }
    case 7: {  // links
      d.undo.PushLayerLinks(doc, "Link");
      doc.SetActiveLayer(li);
      doc.ToggleLayerLink(pick(layers));
      return;
    }
    case 8: {  // an object edited
      if (!vector || layer.GetObjectCount() == 0) break;
      const int k = pick(layer.GetObjectCount());
      auto& object = *static_cast<CPlacedVector*>(layer.GetObjectAt(k));
      d.undo.PushVectorObject(object, li, k, "Anchor (Add)");
      object.tag = pick(1000);
      object.x += pick(10);
      return;
    }
    case 9: {  // an object added
      if (!vector || layer.GetObjectCount() >= 20) break;
      const int at = layer.GetInsertIndex();
      auto* added = static_cast<CPlacedVector*>(InsertNewVector(&doc, &layer, at));
      d.undo.PushVectorAdd(li, at, "Add (Rect)");
      added->tag = pick(1000);
      added->filler = std::make_unique<CFakeFiller>(std::vector<int>{1, 2});
      return;
    }
    case 10: {  // an object deleted
      if (!vector || layer.GetObjectCount() == 0) break;
      const int k = pick(layer.GetObjectCount());
      d.undo.PushVectorDelete(*layer.GetObjectAt(k), li, k, "Vector (Delete)");
      CMangaVectorBase* gone[] = {layer.GetObjectAt(k)};
      layer.DeleteObjects(gone);
      return;
    }
    case 11: {  // chosen objects moved or turned
      if (!vector || layer.GetObjectCount() == 0) break;
      std::vector<int> chosen;
      for (int k = 0; k < layer.GetObjectCount(); ++k) {
        if (pick(2) == 0) chosen.push_back(k);
      }
      // chosen may come out empty. The move or turn then affects no object but is still recorded,
      // so the count of steps stays right.
      layer.SelectObjectsByIndex(chosen);
      if (pick(2) == 0) {
        const double dx = (pick(400) - 200) / 10.0;
        const double dy = (pick(400) - 200) / 10.0;
        d.undo.PushVectorOffset(layer, li, dx, dy, "Move Vector");
        for (int k = 0; k < layer.GetObjectCount(); ++k) {
          // The cast truncates toward zero as the undo does. With dx = -3.2 the objects go -3, and
          // the undo's 3.2 brings them 3 back.
          if (layer.IsObjectSelected(k)) layer.GetObjectAt(k)->Offset(static_cast<int>(dx), static_cast<int>(dy));
        }
      } else {
        const double angle = (pick(200) - 100) / 100.0;
        d.undo.PushVectorRotate(layer, li, angle, 50.0, 40.0, "Rotate Layer");
        layer.RotateSelected(angle, 50.0, 40.0);
      }
      return;
    }
    case 12: {  // a fill list or its order
      if (!vector || layer.GetObjectCount() == 0) break;
      const int k = pick(layer.GetObjectCount());
      auto& object = *static_cast<CPlacedVector*>(layer.GetObjectAt(k));
      if (object.filler == nullptr) break;
      if (pick(2) == 0) {
        d.undo.PushObjectFill(object, li, k, "Vector ()");
        object.filler->entries.push_back(pick(100));
      } else {
        // pick(n) needs at least one entry. The fill lists of this document start with two or
        // more, and the walk only adds to them.
        const int n = static_cast<int>(object.filler->entries.size());
        const int from = pick(n);
        const int to = pick(n);
        d.undo.PushFillReorder(li, k, to, from, "Add (Filler)");
        object.filler->MoveEntry(to, from);
        // Undoing a fill move makes entry 0 current, so the edit leaves it there as well and
        // states on both sides of the step can match.
        object.filler->SetCurrentEntry(0);
      }
      return;
    }
    case 13: {  // a quarter turn or mirror of the document
      // The position in this table is the code that goes into the record, so its order must stay
      // the one the undo uses: right, left, half, mirror, upside down.
      constexpr int kModes[] = {kRotateRight, kRotateLeft, kRotateHalf, kRotateMirror, kRotateUpsideDown};
      const int code = pick(5);
      d.undo.PushRotation(kUndoRotation, static_cast<std::uint8_t>(code), "Rotate");
      doc.RotateDocument(kModes[code], nullptr);
      return;
    }
    default: {  // resolution
      const int dpi = 72 + pick(600);
      d.undo.PushResolution(doc.GetDpi(), dpi, "dpi");
      doc.SetDpi(dpi);
      doc.RefreshResolutionDependents();
      return;
    }
  }
  // Nothing fit the layer picked: a plain property change.
  d.undo.PushLayerProp(li, layer.prop, "Layer Property");
  // The record above is made first, as in the other property edits, and alpha is held at full.
  layer.prop.color = 0xFF000000u | static_cast<std::uint32_t>(pick(0xFFFFFF));
}

TEST_F(UndoExecuteTest, RandomWalkUndoesToTheOldestKeptStateAndRedoesToTheLast) {
  std::mt19937 random(20261215u);
  constexpr int kEdits = 200;
  const auto digest = [this] { return DocumentDigest(document, &DescribePlaced, false); };
  // states[i] is the document after i edits, with the untouched one at 0.
  std::vector<std::string> states = {digest()};
  for (int i = 0; i < kEdits; ++i) {
    const int countBefore = undo.GetCount();
    RandomEdit(*this, random);
    // Below the limit the count grows by one, and at the limit it stays there as the oldest step
    // goes. An edit that recorded nothing or twice fails here, close to its cause, rather than
    // later in the undo loop.
    ASSERT_EQ(undo.GetCount(), std::min(countBefore + 1, kUndoSteps)) << "edit " << i << " recorded one step";
    states.push_back(digest());
  }
  const int kept = undo.GetCount();
  ASSERT_GT(kept, 0);
  for (int i = 0; i < kept; ++i) {
    ASSERT_TRUE(undo.CanUndo());
    const TUndoData& next = *undo.PeekUndo();
    // Built before Undo, because afterwards the step is no longer the one on top and the message
    // could not name it.
    const std::string step = next.label + " (type " + std::to_string(next.type) + ")";
    Undo();
    // The first undo, i = 0, leads from state 200 to state 199. After all kept steps the document
    // is at states[kEdits - kept], the oldest one still reachable.
    ASSERT_EQ(digest(), states[static_cast<std::size_t>(kEdits - 1 - i)]) << "undo " << i << ": " << step;
  }
  EXPECT_FALSE(undo.CanUndo());
  for (int i = 0; i < kept; ++i) {
    ASSERT_TRUE(undo.CanRedo());
    Redo();
  }
  EXPECT_EQ(digest(), states.back());
  EXPECT_FALSE(IsEngineBusy());
}

// Grids that Translate would not choose: the 32-bit top layer reaches 19 rows
// above the canvas, the screened 8-bit layer a tile left of it, the 1-bit
// layer 64 rows above it and past its bottom. A move re-bases them, so an
// undo that does not restore a grid exactly shifts what older records hold.
void GiveIrregularGrids(CUndoDocument& d) {
  CMangaLayer& top = *d.document.GetLayer(kLTop);
  // 219 rows are the 200 of the canvas plus 19 above it, matching the offset of -19. The mipmaps
  // are resized to follow the new grid before anything is painted.
  ASSERT_TRUE(top.pixels32.Resize(300, 219));
  top.prop.ofsy = -19;
  top.mipmap32.Resize();
  CMangaLayer& screened = *d.document.GetLayer(kL8);
  // 428 columns are the canvas width plus one tile of 128 to its left. The dots depend on the
  // grid, so the screen is applied again once the offset is set.
  ASSERT_TRUE(screened.pixels8.Resize(428, 200));
  screened.prop.ofsx = -128;
  screened.ReapplyHalftone();
  CMangaLayer& bits = *d.document.GetLayer(kL1);
  // 333 rows starting 64 above the canvas end at canvas row 269, 69 rows below its bottom edge.
  ASSERT_TRUE(bits.pixels1.Resize(300, 333));
  bits.prop.ofsy = -64;
  for (CMangaLayer* layer : {&top, &screened, &bits}) {
    // In layer coordinates, so on the top layer rows 5 to 44 become canvas rows -14 to 25. Part of
    // the paint lies above the canvas, where a grid that is not restored would lose or shift it.
    PaintBlock(*layer, 10, 5, 70, 40);
    PaintBlock(*layer, 150, 120, 60, 80);
    layer->RefreshAll();
  }
}

// "Move Layers" is recorded after the move from the layers as they were
// taken before it, so its undo puts layers whose grids Translate re-based
// back on their old grids, whoever records it.
TEST_F(UndoExecuteTest, MoveLayersUndoPutsEveryLayerBackOnItsGrid) {
  GiveIrregularGrids(*this);
  // The grids were changed without any record, so the history starts empty from this state.
  undo.Clear();
  const std::vector<int> moved = {kL32, kL8, kL1, kLVector, kLTop};
  std::vector<NRECT> grids;
  // Runs parallel to moved, so grids[4] belongs to the top layer.
  for (const int i : moved) grids.push_back(document.GetLayer(i)->GetGrid());
  const std::string start = Digest();

  TLayerGridsBefore before(document, moved);
  EXPECT_EQ(before.GetIndices(), moved);
  EXPECT_EQ(before.GetGrids(), grids) << "each layer's grid, read when the step is begun";
  for (const int i : moved) {
    CMangaLayer& layer = *document.GetLayer(i);
    if (layer.IsRaster()) {
      layer.Translate(-9, 23);
      layer.RefreshAll();
    }
  }
  for (int k = 0; k < 4; ++k) Object(k).Offset(-9, 23);
  undo.PushLayersOffset(std::move(before), -9, 23, "Move Layers");
  // Proves that the move really changed a grid. Otherwise comparing the grids after the undo would
  // succeed without testing anything.
  ASSERT_NE(document.GetLayer(kLTop)->GetGrid(), grids[4]) << "the move re-based the top layer's grid";
  const std::string movedState = Digest();

  EXPECT_EQ(Undo(), 0x91);
  for (std::size_t i = 0; i < moved.size(); ++i) {
    if (document.GetLayer(moved[i])->IsRaster()) {
      EXPECT_EQ(document.GetLayer(moved[i])->GetGrid(), grids[i]) << i;
    }
  }
  EXPECT_EQ(Digest(), start);
  EXPECT_EQ(Redo(), 0x91);
  EXPECT_EQ(Digest(), movedState);
}

TEST_F(UndoExecuteTest, MixedWalkOfEditsMovesUndosAndRedosKeepsToTheStackOfStates) {
  GiveIrregularGrids(*this);
  undo.Clear();
  std::mt19937 random(20260311u);
  const auto digest = [this] { return DocumentDigest(document, &DescribePlaced, false); };
  // states[at] is the document now; the states after it can be redone.
  std::vector<std::string> states = {digest()};
  // Index of the present state. An undo lowers it by one, a redo raises it by one, and a new edit
  // writes the state after it.
  std::size_t at = 0;
  int undos = 0;
  int redos = 0;
  int moves = 0;
  int shapeTurns = 0;  // document turns over a selection of added and subtracted shapes
  constexpr int kSteps = 400;
  for (int i = 0; i < kSteps; ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const unsigned roll = random() % 10u;
    // Rolls 0 to 2 undo and 3 to 4 redo when they can. An undo roll with nothing to undo falls
    // through to a redo if there is one, and otherwise to an edit. Rolls 8 and 9 make a move.
    if (roll < 3 && undo.CanUndo()) {
      const std::string step = undo.PeekUndo()->label;
      // The stack must never offer more steps than there are states. Without the check at would
      // wrap around below zero.
      ASSERT_GT(at, 0u);
      Undo();
      --at;
      ++undos;
      ASSERT_EQ(digest(), states[at]) << "undo of " << step;
    } else if (roll < 5 && undo.CanRedo()) {
      const std::string step = undo.PeekRedo()->label;
      Redo();
      ++at;
      ++redos;
      ASSERT_LT(at, states.size());
      ASSERT_EQ(digest(), states[at]) << "redo of " << step;
    } else {
      if (roll >= 8) {
        RandomMove(*this, random, static_cast<int>(random() % static_cast<unsigned>(document.GetLayerCount())));
      } else {
        RandomEdit(*this, random);
      }
      const std::int8_t type = undo.PeekUndo()->type;
      moves += type == kUndoLayerOffset || type == kUndoLayersOffset ? 1 : 0;
      // Looked at after the turn, when the selection still has its shape state. These turns matter
      // because the mask and its outline have to be turned back together with the document.
      shapeTurns += type == kUndoRotation && Selection().shapeState == kSelectShape ? 1 : 0;
      // A new edit ends the redo side, so the states after the present one go too. With six states
      // and at = 2, three are kept, the new one becomes index 3, and at moves to it.
      states.resize(at + 1);
      states.push_back(digest());
      ++at;
    }
  }
  // Lower bounds on how often each path was taken. They keep the walk from passing by hardly
  // undoing, moving or turning anything if the choices above are changed.
  EXPECT_GT(undos, 50);
  EXPECT_GT(redos, 20);
  EXPECT_GT(moves, 50);
  EXPECT_GT(shapeTurns, 3);
  EXPECT_FALSE(IsEngineBusy());
}

TEST(UndoBudgetTest, TheBudgetHoldsOverALongWalk) {
  platform::testing::CRecordingUiServices ui;
  testing::CCompositeTestSystem system;
  CMangaEngine document{nullptr, &system};
  document.Create(1024, 1024, kLayerKind32);
  CMangaLayer& layer = *document.GetLayer(0);
  // Fills every tile, so each recorded rect holds real pixel data and counts against the budget.
  layer.pixels32.FillAll(0xFF336699u);
  CMangaUndo undo;
  CCountingView view;
  std::mt19937 random(7u);
  int longest = 0;
  constexpr int kSteps = 120;
  for (int i = 0; i < kSteps; ++i) {
    // Both sides range from 128 to 1024, as the remainder is 0 to 896. A record of the full image
    // holds 1024 x 1024 x 4 bytes, about 4 MB, before its redo side is added.
    const int w = 128 + static_cast<int>(random() % 897u);
    const int h = 128 + static_cast<int>(random() % 897u);
    if (random() % 4u == 0) {
      // Now and then an undo (its redo side captured) and a redo.
      ExecuteUndoRedo(kUndoMode, nullptr, document, view, undo);
      // Returns to the top of the stack, so the push below adds to the history rather than cutting
      // off a redo side. The step now holds its redo data as well, which the total has to include.
      // On the first pass the stack is empty and both calls do nothing.
      ExecuteUndoRedo(kRedoMode, nullptr, document, view, undo);
    }
    undo.PushCopySelected(layer, 0, NRECT(0, 0, w, h), "Copy Selected");
    longest = std::max(longest, undo.GetCount());
    ASSERT_LE(undo.GetTotalSize(), kUndoBudget) << "step " << i << " with " << undo.GetCount() << " steps";
    // The step just pushed must survive the trimming, whatever its size, or the user's last edit
    // could not be undone.
    ASSERT_GE(undo.GetCount(), 1);
  }
  // More than one step was held at some point, so the budget is not met simply by keeping a single
  // record.
  EXPECT_GT(longest, 1);
  EXPECT_LT(undo.GetCount(), kSteps) << "old steps were dropped";
}

}  // namespace
}  // namespace tesk
