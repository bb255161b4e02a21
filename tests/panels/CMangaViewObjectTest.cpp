// The object list panel: hit tests, the press and release rules, the
// selection operations, the row texts, what the rows show and the scroll
// position each layer keeps.
#include "panels/CMangaViewObject.h"

#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineSeams.h"
#include "engine/UndoExecute.h"
#include "image/CDither.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/TScrollBar.h"
#include "vector/CMangaVector.h"
#include "tests/panels/PanelTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Key codes that Keys() passes to the recording UI services, which is how a test holds shift or
// ctrl down before a press.
constexpr std::uint16_t kObjShift = 16;
constexpr std::uint16_t kObjCtrl = 17;

using testing_panels::CPanelTestSystem;
using testing_panels::CPanelTestView;

// A vector layer of rectangles named "O0" (bottom row) upward and a panel
// over it, 200 wide; object i's row starts at 40 x (n - 1 - i).
struct TObjFixture {
  // The modified flag is cleared after the layer and objects are added, so a test that finds it
  // set knows its own action did it. The scroll bar is attached before Resize. At the default
  // height of 200, five rows of 40 fill the list exactly.
  explicit TObjFixture(int objects, int listHeight = 200) {
    engine.Reset(400, 200);
    int index = 0;
    engine.AddLayerVector(index);
    for (int i = 0; i < objects; ++i) Add("O" + std::to_string(i));
    engine.modified = false;
    panel.SetScrollBar(&bar);
    panel.Resize(nullptr, &view, 200, listHeight);
  }
  // Appends to whichever layer is current, so the new object gets the highest index and the top
  // row, and all older rows move down by 40. The layer takes ownership and the returned reference
  // points at the object in its list. The panel is not told, so a test that reads pixels
  // afterwards must send a MouseMove or Resize first.
  CMangaVector& Add(const std::string& name) {
    auto object = std::make_unique<CMangaVector>();
    object->MakeRect(10, 10, 50, 30);
    object->SetName(name);
    object->SetEngine(&engine);
    object->ResizeThumbnail();
    object->UpdateThumbnail();
    int i = 0;
    return static_cast<CMangaVector&>(*Layer().AppendObject(std::move(object), i));
  }
  CMangaLayer& Layer() { return *engine.GetCurrentLayer(); }
  TObjectList& List() { return Layer().objects; }
  CMangaVector& Object(int i) { return static_cast<CMangaVector&>(*List().objects.GetAt(i)); }
  // Holds only while the list is scrolled to the top. With five objects, object 4 starts at 0 and
  // object 0 at 160. The count is read on each call, so the answers change after Add().
  int RowTop(int i) { return (List().objects.GetCount() - 1 - i) * CMangaViewObject::kRowHeight; }
  void Keys(bool shift, bool ctrl) {
    ui.SetKeyDown(kObjShift, shift);
    ui.SetKeyDown(kObjCtrl, ctrl);
  }
  // The move comes first, as it would from a real pointer, so the panel's hover state agrees with
  // the press. DoubleClick and MouseUp take no coordinates and depend on the last move as well.
  int Press(int x, int y) {
    panel.MouseMove(nullptr, &view, x, y);
    return panel.MouseDown(nullptr, &view, x, y);
  }
  // "s" selected, "c" current and selected, "C" current only, "-" neither.
  std::string Selection() {
    // The string runs by object index, so its first character is the bottom row, the reverse of
    // the order on screen.
    std::string marks;
    for (int i = 0; i < List().objects.GetCount(); ++i) {
      const bool selected = *List().flags.GetAt(i);
      const bool current = i == List().objects.GetCurrentIndex();
      marks += current ? (selected ? 'c' : 'C') : (selected ? 's' : '-');
    }
    return marks;
  }
  // Marks use the same letters as Selection() and must not outnumber the objects. A string without
  // "c" or "C" leaves the current object as it was.
  void SetSelection(const std::string& marks) {
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
      List().flags.SetAt(i, marks[i] == 's' || marks[i] == 'c');
      if (marks[i] == 'c' || marks[i] == 'C') {
        List().objects.SetCurrent(i);
        // The flag list carries a current index of its own, which has to stay equal to that of the
        // object list. The drag test checks that it follows a moved object.
        List().flags.SetCurrent(i);
      }
    }
  }
  // Names are joined from index 0 upward, so "O0O1" means that O0 lies in the row below O1.
  std::string Order() {
    std::string names;
    for (int i = 0; i < List().objects.GetCount(); ++i) names += Object(i).prop.name;
    return names;
  }
  std::string Visibility() {
    std::string marks;
    for (int i = 0; i < List().objects.GetCount(); ++i) marks += Object(i).prop.visible ? 'v' : '-';
    return marks;
  }

  // Declared first, so it is built before the system, engine, view and panel and destroyed after
  // them. The panel comes last because it is given pointers to the scroll bar.
  platform::testing::CRecordingUiServices ui;
  CPanelTestSystem system;
  CMangaEngine engine{nullptr, &system};
  CPanelTestView view{&engine};
  CMangaUndo undo;
  TScrollBar bar{nullptr, TScrollBar::TKind::kVertical};
  CMangaViewObject panel;
};

std::uint32_t PixelAt(const CImageView& image, int x, int y) { return image.GetPixel(x, y); }

TEST(CMangaViewObject, ObjectUnderThePointerAndDropTarget) {
  TObjFixture f(5);
  // The negative positions matter because integer division truncates toward zero: -1 / 40 and -39
  // / 40 are both 0, which would wrongly hit the top row. At the other end, 200 is the first pixel
  // past five rows of 40.
  struct TCase {
    const char* what;
    int y, object;
  } hits[] = {
      {"one pixel above the list", -1, -1}, {"a row's height above", -39, -1}, {"top row", 0, 4},
      {"last pixel of the top row", 39, 4}, {"second row", 40, 3},           {"bottom row", 199, 0},
      {"below the list image", 200, -1},
  };
  for (const TCase& c : hits) {
    SCOPED_TRACE(c.what);
    f.panel.MouseMove(nullptr, &f.view, 100, c.y);
    EXPECT_EQ(f.panel.ObjectAtPointer(&f.List()), c.object);
    EXPECT_EQ(f.panel.GetHoveredObject(), c.object);
  }
  f.panel.MouseMove(nullptr, &f.view, 100, 10);
  // The pointer is over the top row here, so the -1 comes from the missing list and not from the
  // position.
  EXPECT_EQ(f.panel.ObjectAtPointer(nullptr), -1);

  // Press on object 3 (row 1, y 50), then move.
  f.Press(100, 50);
  ASSERT_EQ(f.panel.GetDragSource(), 3);
  // The pointer must travel at least 20 px from the press at y 50 and leave the source row, y 40
  // to 79. After that, half a row decides. At y 90 it is in the upper half of object 2's row, so
  // the target is still 3, the source's own place; from y 100, the middle, it is 2. Upward, y 30
  // is in the lower half of the top row and gives 3, while y 19 is in the upper half and gives 4.
  struct TDrop {
    const char* what;
    int y, target;
  } drops[] = {
      {"19 px down", 69, -1},       {"20 px down, still over the source", 70, -1},
      {"down into the next row", 90, 3}, {"past the next row's middle", 100, 2},
      {"19 px up", 31, -1},          {"20 px up", 30, 3},
      {"up past the middle", 19, 4}, {"above the list", -5, -1},
      {"below the list", 205, -1},
  };
  for (const TDrop& c : drops) {
    SCOPED_TRACE(c.what);
    f.panel.MouseMove(nullptr, &f.view, 100, c.y);
    EXPECT_EQ(f.panel.DropTarget(&f.List()), c.target);
  }
}

TEST(CMangaViewObject, PressesSelect) {
  // Plain presses return 0x8100, even on a locked layer, while presses with shift or ctrl return
  // 0x100. Only a plain press on an unlocked layer arms a drag. Ctrl on the current object of
  // "-s-c-" deselects it and hands the current mark to object 1, but the last selected object
  // cannot be deselected. A shift range runs from the old current object to the pressed one, which
  // becomes current: "s---c" with a press on 2 adds 2 to 4 and gives "s-css".
  struct TCase {
    const char* what;
    std::string before;
    bool shift, ctrl, locked;
    int object;
    int flags;
    std::string after;
    int dragSource;
  } cases[] = {
      {"ctrl on the only selected object keeps it", "--c--", false, true, false, 2, 0x100, "--c--", -1},
      {"ctrl on the current of two selected", "-s-c-", false, true, false, 3, 0x100, "-c---", -1},
      {"ctrl adds an object and makes it current", "-c---", false, true, false, 4, 0x100, "-s--c", -1},
      {"plain press with three selected", "ss-c-", false, false, false, 2, 0x8100, "--c--", 2},
      {"plain press on the current single object", "---c-", false, false, false, 3, 0x8100, "---c-", 3},
      {"plain press on another object", "---c-", false, false, false, 0, 0x8100, "c----", 0},
      {"shift adds the range and keeps the rest", "s---c", true, false, false, 2, 0x100, "s-css", -1},
      {"shift range downward", "----c", true, false, false, 2, 0x100, "--css", -1},
      {"shift range keeps selected outside", "s-c--", true, false, false, 4, 0x100, "s-ssc", -1},
      {"locked layer selects but arms no drag", "---c-", false, false, true, 1, 0x8100, "-c---", -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps the selection, the held keys and an armed drag from
    // leaking into the next one.
    TObjFixture f(5);
    f.SetSelection(c.before);
    f.Layer().prop.locked = c.locked;
    f.Keys(c.shift, c.ctrl);
    EXPECT_EQ(f.Press(100, f.RowTop(c.object) + 10), c.flags);
    EXPECT_EQ(f.Selection(), c.after);
    EXPECT_EQ(f.panel.GetDragSource(), c.dragSource);
    EXPECT_FALSE(f.engine.modified) << "selection is no document change";
  }
}

// Calls the selection operations directly, because a press on a row could never pass them an index
// outside the list.
TEST(CMangaViewObject, ShiftRangeWithoutCurrentObjectStaysInTheList) {
  TObjFixture f(0);
  TObjectList& list = f.List();
  CMangaViewObject::SelectObjectRange(list, 0, true);  // empty list: nothing to touch
  CMangaViewObject::ToggleObjectSelection(list, 3);
  f.Add("O0");
  f.Add("O1");
  // With no current object the range has nowhere to start and shrinks to the pressed object. Had
  // it started from object 0, the result would be "sc".
  f.List().ClearSelection();
  CMangaViewObject::SelectObjectRange(list, 1, true);
  EXPECT_EQ(f.Selection(), "-c");
  // Indices past either end leave both the flags and the current object untouched.
  CMangaViewObject::SelectObjectRange(list, 5, true);
  CMangaViewObject::SelectObjectRange(list, -1, true);
  EXPECT_EQ(f.Selection(), "-c");
}

TEST(CMangaViewObject, PressesOutsideTheRowsOrOnARasterLayer) {
  TObjFixture f(2);
  f.SetSelection("c-");
  // Two rows end at y 80, so y 100 is inside the list image but over no object. Such a press keeps
  // the old selection instead of clearing it.
  EXPECT_EQ(f.Press(100, 100), 0) << "below the last row";
  EXPECT_EQ(f.Selection(), "c-");
  EXPECT_EQ(f.panel.GetDragSource(), -1);
  // Without a view each handler returns its "nothing happened" value: 0 for a press, -1 for a
  // double click.
  EXPECT_EQ(f.panel.MouseDown(nullptr, nullptr, 100, 10), 0);
  EXPECT_EQ(f.panel.DoubleClick(nullptr, nullptr), -1);
  // Starts at a value that Paint is not expected to give, so the check proves that Paint wrote it.
  // The -1 left here does the same job for the raster layer's 0 further down.
  int mode = 5;
  f.panel.Paint(nullptr, nullptr, mode);
  EXPECT_EQ(mode, -1);
  int index = 0;
  f.engine.AddLayer32(index);
  // On a raster layer the panel has no object rows, so the same y that hit a row before now
  // returns 0, and the release and double click find nothing either.
  f.engine.SetActiveLayer(index);
  EXPECT_EQ(f.Press(100, 10), 0);
  f.panel.Paint(nullptr, &f.view, mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(f.panel.MouseUp(nullptr, &f.view, f.undo), 0);
  EXPECT_EQ(f.panel.DoubleClick(nullptr, &f.view), -1);
}

TEST(CMangaViewObject, VisibilityColumn) {
  TObjFixture f(5);
  f.Object(1).prop.visible = false;
  f.Keys(false, false);
  // An x of 5 lies in the visibility column, where a press toggles the object instead of selecting
  // it. Object 1 is already hidden, so hiding object 2 turns "v-vvv" into "v--vv".
  EXPECT_EQ(f.Press(5, f.RowTop(2) + 10), 0x110);
  EXPECT_EQ(f.Visibility(), "v--vv");
  EXPECT_TRUE(f.engine.modified);
  EXPECT_EQ(f.view.displayRefreshes, 1);
  EXPECT_EQ(f.panel.GetDragSource(), -1) << "the column arms no drag";
  // With shift the pressed object is the one left alone. From "v--vv", objects 0, 3 and 4 become
  // hidden, object 1 becomes visible and object 2 stays hidden, which gives "-v---".
  f.Keys(true, false);
  EXPECT_EQ(f.Press(5, f.RowTop(2) + 10), 0x110);
  EXPECT_EQ(f.Visibility(), "-v---") << "the others flip, the pressed one stays";
}

TEST(CMangaViewObject, DragMovesTheObjectWithOneUndoStep) {
  TObjFixture f(5);
  f.SetSelection("-c---");
  EXPECT_EQ(f.Press(100, f.RowTop(1) + 10), 0x8100);
  // The pointer goes from y 130 to y 50, 80 px up and into the upper half of object 3's row, so
  // the target is 3 itself and not the place below it.
  f.panel.MouseMove(nullptr, &f.view, 100, f.RowTop(3) + 10);
  // Has to be asked before the release, since MouseUp clears the drag source that the target is
  // worked out from.
  ASSERT_EQ(f.panel.DropTarget(&f.List()), 3);
  EXPECT_EQ(f.panel.MouseUp(nullptr, &f.view, f.undo), 0x9A0);
  // The target is the index the object has after the move: O1 leaves index 1, O2 and O3 each drop
  // by one, and O1 lands at index 3.
  EXPECT_EQ(f.Order(), "O0O2O3O1O4");
  EXPECT_EQ(f.Selection(), "---c-") << "the flag moved with the object";
  EXPECT_EQ(f.List().flags.GetCurrentIndex(), 3);
  EXPECT_EQ(f.panel.GetDragSource(), -1);
  EXPECT_FALSE(f.panel.IsPressed());
  EXPECT_TRUE(f.engine.modified);
  const TUndoData* step = f.undo.PeekUndo();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->type, kUndoVectorReorder);
  EXPECT_EQ(step->label, "Vector (Insert)");
  // The step keeps indices: intB is where the object went and intC is where it came from.
  EXPECT_EQ(step->intA, 0);
  EXPECT_EQ(step->intB, 3);
  EXPECT_EQ(step->intC, 1);
  // Runs the recorded step backwards on the same engine, which shows that the stored indices are
  // enough to restore the order.
  ExecuteUndoRedo(kUndoMode, nullptr, f.engine, f.view, f.undo);
  EXPECT_EQ(f.Order(), "O0O1O2O3O4");
}

TEST(CMangaViewObject, ReleasesThatMoveNothing) {
  TObjFixture f(5);
  f.Press(100, f.RowTop(1) + 10);
  // A move of 15 px, short of the 20 a drag needs.
  f.panel.MouseMove(nullptr, &f.view, 100, f.RowTop(1) + 25);
  EXPECT_EQ(f.panel.MouseUp(nullptr, &f.view, f.undo), 0) << "over its own row";
  f.Press(100, f.RowTop(1) + 10);
  // 19 px up puts the pointer in the lower half of the row above, so only the distance rule keeps
  // this from counting as a drag.
  f.panel.MouseMove(nullptr, &f.view, 100, f.RowTop(1) - 19 + 10);
  EXPECT_EQ(f.panel.MouseUp(nullptr, &f.view, f.undo), 0) << "19 px";
  EXPECT_EQ(f.Order(), "O0O1O2O3O4");
  EXPECT_FALSE(f.undo.CanUndo());
}

TEST(CMangaViewObject, DoubleClickOpensTheObjectAndSwallowsThePress) {
  TObjFixture f(3);
  f.SetSelection("c--");
  f.Press(100, f.RowTop(1) + 10);
  f.panel.MouseUp(nullptr, &f.view, f.undo);
  // The events come in the order press, release, double click, second press. The double click
  // returns the object's index and makes the panel ignore the press that follows, which would
  // otherwise arm a drag while the object is being opened.
  EXPECT_EQ(f.panel.DoubleClick(nullptr, &f.view), 1);
  EXPECT_EQ(f.panel.MouseDown(nullptr, &f.view, 100, f.RowTop(1) + 10), 0) << "swallowed";
  EXPECT_EQ(f.panel.GetDragSource(), -1);
  EXPECT_FALSE(f.panel.IsPressed());
  // Three rows end at y 120, so y 150 is over no object. DoubleClick takes this position from the
  // move.
  f.panel.MouseMove(nullptr, &f.view, 100, 150);
  EXPECT_EQ(f.panel.DoubleClick(nullptr, &f.view), -1) << "below the last row";
  // Completes the second double click. If a swallow were still pending it would be used up here
  // and not eat the column press below.
  f.panel.MouseDown(nullptr, &f.view, 100, 150);

  // In the visibility column both presses toggle.
  f.Press(5, f.RowTop(0) + 10);
  EXPECT_FALSE(f.Object(0).prop.visible);
  // Returns -1 in the column, so the next press is not swallowed and toggles the object back. Two
  // fast clicks thus leave the visibility as it was.
  EXPECT_EQ(f.panel.DoubleClick(nullptr, &f.view), -1);
  f.panel.MouseDown(nullptr, &f.view, 5, f.RowTop(0) + 10);
  EXPECT_TRUE(f.Object(0).prop.visible);
}

TEST(CMangaViewObject, RowTexts) {
  // Expected texts are put together from the same message table the panel reads, so the test
  // checks which messages are used and how they are joined, not their wording.
  const std::string vertices = GetUiMessage(111), width = GetUiMessage(110);
  struct TCase {
    const char* what;
    std::function<void(CMangaVector&)> make;
    std::string kind, name;
    int icon;
    bool swatch;
  };
  const std::vector<CVector2<double>> five = {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}};
  // The name gets " (AA)" only for kinds that can be anti-aliased: the 1-bit image and the guide
  // lines keep a bare "N" although aa is set on them too, and they show no colour swatch. Frames
  // and lines put their width before the vertex count, and a rectangular frame leaves the count
  // out. An object of no kind has an empty kind line and icon slot -1.
  const TCase cases[] = {
      {"rectangle", [](CMangaVector& o) { o.MakeRect(0, 0, 5, 5); }, GetUiMessage(35), "N (AA)", 1, true},
      {"rounded rectangle", [](CMangaVector& o) { o.MakeRect(0, 0, 5, 5); o.prop.round = true; },
       GetUiMessage(36), "N (AA)", 1, true},
      {"ellipse", [](CMangaVector& o) { o.MakeEllipse(0, 0, 5, 5); }, GetUiMessage(37), "N (AA)", 3, true},
      {"polygon", [&](CMangaVector& o) { o.MakePolygon(five, false, 1.0); },
       GetUiMessage(38) + " [5 " + vertices + "]", "N (AA)", 2, true},
      {"polygonal frame", [&](CMangaVector& o) { o.MakeFrame(five, 4); },
       GetUiMessage(43) + " [" + width + " 4 px 5 " + vertices + "]", "N (AA)", 6, true},
      {"rectangular frame", [](CMangaVector& o) { o.MakeRectFrame(0, 0, 9, 9, 3); },
       GetUiMessage(44) + " [" + width + " 3 px ]", "N (AA)", 10, true},
      {"line", [&](CMangaVector& o) { o.MakeLine(five, false, 1.0, 2); },
       GetUiMessage(39) + " [" + width + " 2 px 5 " + vertices + "]", "N (AA)", 7, true},
      {"1-bit image", [](CMangaVector& o) { CImage1 bits;
        bits.Resize(4, 4);
        o.MakeImage1(bits, kVectorKindImage); },
       GetUiMessage(42) + " [1bpp]", "N", 4, false},
      {"comic guide lines", [](CMangaVector& o) { o.MakeComicTemplate("N"); }, GetUiMessage(45), "N", 8, false},
      {"text", [](CMangaVector& o) { o.MakeText("N"); }, GetUiMessage(113), "N (AA)", 0, true},
      {"no kind", [](CMangaVector&) {}, "", "N", -1, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMangaVector o;
    // The maker runs first, so whatever name or aa it sets is replaced by the values the
    // expectations rely on.
    c.make(o);
    o.prop.name = "N";
    o.prop.aa = true;
    const TObjectRowTexts t = CMangaViewObject::RowTexts(o);
    EXPECT_EQ(t.kindLine, c.kind);
    EXPECT_EQ(t.nameLine, c.name);
    EXPECT_EQ(t.iconSlot, c.icon);
    EXPECT_EQ(t.swatch, c.swatch);
  }
  // Unlike in the loop, aa stays as MakeText left it, and the kind line is message 112 instead of
  // 113.
  CMangaVector text;
  text.MakeText("T");
  EXPECT_EQ(CMangaViewObject::RowTexts(text).kindLine, GetUiMessage(112));
  EXPECT_FALSE(CMangaViewObject::RowTexts(text).edgeSwatch);
  // The edge swatch depends on the edge width: it is absent until edgePixel is above zero.
  text.text.edgePixel = 2;
  EXPECT_TRUE(CMangaViewObject::RowTexts(text).edgeSwatch);
}

TEST(CMangaViewObject, RowsShowTheirState) {
  TObjFixture f(3, 200);
  f.SetSelection("--c");
  f.Object(2).prop.color = 0xFF00FF00;
  // A position outside the list redraws the rows with none of them hovered, so hover drawing
  // cannot alter the sampled colours.
  f.panel.MouseMove(nullptr, &f.view, -1, -1);
  // Bound once and read again after later moves, so this test relies on ListImage() handing out
  // the panel's own image and not a copy.
  const CImageView& list = f.panel.ListImage();
  const std::uint32_t plain = PixelAt(list, 150, f.RowTop(1) + 5);
  EXPECT_EQ(plain, 0xFFFFFFFFu);
  EXPECT_NE(PixelAt(list, 150, f.RowTop(2) + 5), plain) << "the current row is tinted";
  EXPECT_EQ(PixelAt(list, 150, 130), CMangaViewObject::kBackground) << "below the rows";
  // The swatch's inside begins 13 px from the right edge and 27 px below the row top; the sample
  // lies 3 px further in. Its grey frame is one pixel outside that, at 14 and 26.
  EXPECT_EQ(PixelAt(list, 200 - 13 + 3, f.RowTop(2) + 27 + 3), 0xFF00FF00u) << "swatch";
  EXPECT_EQ(PixelAt(list, 200 - 14, f.RowTop(2) + 26), 0xFF808080u) << "swatch frame";

  // A cut object is drawn at 196 over the grey background.
  f.Object(1).prop.pendingCut = true;
  f.panel.MouseMove(nullptr, &f.view, -1, -1);
  const std::uint32_t cut = PixelAt(list, 150, f.RowTop(1) + 5);
  // Blends white over 0x80 with rounding: (127 * 196 + 127) / 255 is 98, so each channel should be
  // 226. The tolerance of 1 allows for a blend that rounds differently.
  const int expected = 0x80 + ((0xFF - 0x80) * 196 + 127) / 255;
  EXPECT_NEAR(static_cast<int>(cut & 0xFF), expected, 1);
  EXPECT_NEAR(static_cast<int>((cut >> 8) & 0xFF), expected, 1);

  // A text object with an edge: the edge swatch peeks out above and left.
  CMangaVector& text = f.Add("T");
  text.MakeText("T");
  text.text.edgePixel = 2;
  text.text.edgeColor = 0xFFFF0000;
  text.prop.color = 0xFF0000FF;
  f.panel.MouseMove(nullptr, &f.view, -1, -1);
  // This point is 3 px left of and above the fill's first pixel, where only the edge swatch
  // reaches. The next sample lies inside the fill, which is drawn on top.
  EXPECT_EQ(PixelAt(list, 200 - 16, 24), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(list, 200 - 10, 30), 0xFF0000FFu);
}

TEST(CMangaViewObject, DragFeedback) {
  TObjFixture f(5);
  f.Press(100, f.RowTop(1) + 10);
  // The pointer goes from y 130 to y 50, which makes 3 the drop target and opens the gap that the
  // samples below look for.
  f.panel.MouseMove(nullptr, &f.view, 100, f.RowTop(3) + 10);
  const CImageView& list = f.panel.ListImage();
  // Source row faded at 64 into the grey background, shifted down by 10.
  const std::uint32_t faded = PixelAt(list, 3, f.RowTop(1) + 10 + 5);
  // (127 * 64 + 127) / 255 is 32, so the faded white should be near 160.
  const int expected = 0x80 + ((0xFF - 0x80) * 64 + 127) / 255;
  EXPECT_NEAR(static_cast<int>((faded >> 16) & 0xFF), expected, 2);
  // Sampled at x 10 because the dragged row starts at x 50 and would cover points further right.
  // The row's black border now starts at y 50 instead of 40.
  EXPECT_EQ(PixelAt(list, 10, f.RowTop(3) + 5), CMangaViewObject::kBackground) << "the rows between move 10 px";
  EXPECT_EQ(PixelAt(list, 10, f.RowTop(3) + 10), 0xFF000000u);
  // The row follows the pointer at (pointer x - press x + 50, pointer y - 20).
  EXPECT_EQ(PixelAt(list, 50, f.RowTop(3) + 10 - 20), 0xFF000000u);
}

TEST(CMangaViewObject, EachLayerKeepsItsScrollPosition) {
  TObjFixture f(10, 100);
  int second = 0;
  f.engine.AddLayerVector(second);
  f.engine.SetActiveLayer(second);
  // Add() works on the current layer, so these ten go to the second layer and both lists are long
  // enough to scroll.
  for (int i = 0; i < 10; ++i) f.Add("P");
  // Both values are set directly and lie below the limit of 299, so Resize must bring them back
  // unchanged for the layer that is active.
  f.engine.GetLayer(0)->objectListScroll = 120;
  f.engine.GetLayer(second)->objectListScroll = 40;
  f.engine.SetActiveLayer(0);
  f.panel.Resize(nullptr, &f.view, 200, 100);
  EXPECT_EQ(f.panel.ScrollPosition(), 120);
  f.engine.SetActiveLayer(second);
  f.panel.Resize(nullptr, &f.view, 200, 100);
  EXPECT_EQ(f.panel.ScrollPosition(), 40);
  f.engine.GetLayer(second)->objectListScroll = 999;
  f.panel.Resize(nullptr, &f.view, 200, 100);
  // Ten rows make 400 px, so the maximum is 399, and taking off the page of 100 leaves 299.
  EXPECT_EQ(f.panel.ScrollPosition(), 299) << "clamped to the maximum minus the page";
}

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

// A document whose current layer is a raster layer of `kind`, and the
// panel (width w) showing its information area.
struct TInfoFixture {
  // Kinds other than 1 and 8 get a 32-bit layer. The layer has to be active and the dither
  // attached before Resize.
  TInfoFixture(std::int8_t kind, int w) {
    engine.Reset(200, 100);
    int index = 0;
    layer = kind == kLayerKind1 ? engine.AddLayer1(index) : kind == kLayerKind8 ? engine.AddLayer8(index)
                                                                                : engine.AddLayer32(index);
    engine.SetActiveLayer(index);
    panel.SetDither(&dither);
    panel.Resize(nullptr, &view, w, 200);
  }
  platform::testing::CRecordingUiServices ui;
  CPanelTestSystem system;
  CMangaEngine engine{nullptr, &system};
  CPanelTestView view{&engine};
  CMangaLayer* layer = nullptr;
  // Declared before the panel, which keeps using its address, so it is destroyed later. Tests may
  // change its style after construction and the next Paint shows it.
  CDither dither;
  CMangaViewObject panel;
};

// Only the halftone style adds the line count; threshold and Bayer leave it out although the
// screen is still set to 60. For the layer caption, type 0 reads "None" and shows no count.
TEST(CMangaViewObjectInfo, Captions) {
  CDither dither;
  dither.SetScreen(60, 600);
  dither.SetDitherStyle(kDitherHalftone);
  EXPECT_EQ(CMangaViewObject::BinarisationCaption(dither), GetUiMessage(114) + " (60L)");
  dither.SetDitherStyle(kDitherThreshold);
  EXPECT_EQ(CMangaViewObject::BinarisationCaption(dither), GetUiMessage(114));
  dither.SetDitherStyle(kDitherBayer4);
  EXPECT_EQ(CMangaViewObject::BinarisationCaption(dither), GetUiMessage(114));
  CMangaLayer layer;
  EXPECT_EQ(CMangaViewObject::HalftoneCaption(layer), "Halftone / None");
  layer.prop.halftoneType = 1;
  layer.prop.halftoneLine = 60;
  EXPECT_EQ(CMangaViewObject::HalftoneCaption(layer), "Halftone / Circle (60L)");
}

TEST(CMangaViewObjectInfo, ThresholdStripTurnsBlackWhereTheRampReaches128) {
  TInfoFixture f(kLayerKind1, 200);
  f.dither.SetDitherStyle(kDitherThreshold);
  int mode = -1;
  f.panel.Paint(nullptr, &f.view, mode);
  EXPECT_EQ(mode, 0);
  // Strip column x at list x 4 + x; v = trunc(255 x / 198) reaches 128 at x = 100.
  const CImageView& list = f.panel.ListImage();
  // At x = 99 the ramp is 127.5, cut to 127 and still white; at x = 100 it is 128.8, cut to 128
  // and black. Three heights show that the strip is the same from top to bottom.
  for (int y : {30, 44, 60}) {
    EXPECT_EQ(list.GetPixel(4 + 99, y), 0xFFFFFFFFu) << y;
    EXPECT_EQ(list.GetPixel(4 + 100, y), 0xFF000000u) << y;
    EXPECT_EQ(list.GetPixel(4 + 180, y), 0xFF000000u) << y;
  }
  EXPECT_EQ(list.GetPixel(100, 100), CMangaViewObject::kBackground) << "a 1bpp layer has no box 1";
}

TEST(CMangaViewObjectInfo, NarrowPanelsDrawNoStrip) {
  // Widths 1, 2 and 5 mainly prove that Paint copes with a panel narrower than its margins and
  // still reports mode 0. The pixel checks are limited to 11 and 12, the two sides of the limit.
  for (int w : {1, 2, 5, 11, 12}) {
    SCOPED_TRACE(w);
    for (std::int8_t kind : {kLayerKind1, kLayerKind8, kLayerKind32}) {
      TInfoFixture f(kind, w);
      int mode = -1;
      f.panel.Paint(nullptr, &f.view, mode);
      EXPECT_EQ(mode, 0);
      if (kind == kLayerKind1 && w == 11) {
        EXPECT_EQ(f.panel.ListImage().GetPixel(4, 24), 0xFFFFFFFFu) << "no strip below 12 px";
      }
      if (kind == kLayerKind1 && w == 12) {
        EXPECT_NE(f.panel.ListImage().GetPixel(4, 24), 0xFFFFFFFFu) << "the strip's outline";
      }
    }
  }
}

TEST(CMangaViewObjectInfo, HalftoneBoxRampAndHoverFrames) {
  TInfoFixture f(kLayerKind8, 200);
  // Boxes are 70 px high: y 69 is the last row of box 0 and y 70 the first of box 1.
  f.panel.MouseMove(nullptr, &f.view, 50, 69);
  EXPECT_EQ(f.panel.GetHoveredBox(8), 0);
  const CImageView& list = f.panel.ListImage();
  EXPECT_GE(list.GetPixel(3, 120) & 0xFF, 0xF0u) << "white at the left";
  EXPECT_LE(list.GetPixel(196, 120) & 0xFF, 0x10u) << "black at the right";
  // Copied before the next move, because that move redraws the image behind `list`.
  const std::uint32_t unframed = list.GetPixel(1, 100);
  f.panel.MouseMove(nullptr, &f.view, 50, 70);
  EXPECT_EQ(f.panel.GetHoveredBox(8), 1);
  const std::uint32_t framed = list.GetPixel(1, 100);
  EXPECT_NE(framed, unframed);
  EXPECT_GT((framed >> 16) & 0xFF, framed & 0xFF) << "the frame is red";

  // The number of boxes depends on the depth passed in: a 1-bit layer has one, so y 70 is already
  // outside, while a 32-bit layer has a second that ends at y 139.
  TInfoFixture one(kLayerKind1, 200);
  one.panel.MouseMove(nullptr, &one.view, 50, 69);
  EXPECT_EQ(one.panel.GetHoveredBox(1), 0);
  one.panel.MouseMove(nullptr, &one.view, 50, 70);
  EXPECT_EQ(one.panel.GetHoveredBox(1), -1);
  one.panel.MouseMove(nullptr, &one.view, -1, -1);
  EXPECT_EQ(one.panel.GetHoveredBox(1), -1);

  TInfoFixture deep(kLayerKind32, 200);
  deep.panel.MouseMove(nullptr, &deep.view, 50, 139);
  EXPECT_EQ(deep.panel.GetHoveredBox(32), 1);
  deep.panel.MouseMove(nullptr, &deep.view, 50, 140);
  EXPECT_EQ(deep.panel.GetHoveredBox(32), -1);
}

}  // namespace
}  // namespace tesk
