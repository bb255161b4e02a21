// The stroke end: one undo step from the shadow that restores the layer (or
// the selection mask) byte for byte, its labels, the strokes that commit
// nothing, aborted strokes, empty tiles, trailing points, redraw correction
// and the brush script's debug text.
#include "input/CMangaEvent.h"

#include "brush/CMangaBrush.h"
#include "core/MessageTable.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"

#include "tests/core/TestFiles.h"
#include "tests/input/StrokeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tesk {
namespace {

namespace vk = platform::vk;
using testing_input::SnapshotTiles;
using testing_input::StrokeLine;
using testing_input::TStrokeDoc;
using testing_input::TTileSnapshot;

// A wavy 300-point stroke across the 3000 x 2000 canvas, through absent tiles.
std::vector<CVector2<double>> WavyStroke() {
  // x runs from 200 to 2592 and y stays between 400 and 1600, so the whole wave lies on the
  // canvas. Neighbouring points are at most about 20 pixels apart, half the pen size of 40 the
  // caller uses.
  std::vector<CVector2<double>> points;
  for (int i = 0; i < 300; ++i) points.push_back({200.0 + i * 8.0, 1000.0 + 600.0 * std::sin(i * 0.03)});
  return points;
}

// Each case takes three snapshots: before the stroke, after it and after the undo. Undo must
// reproduce the first and redo the second, so the test needs no knowledge of what the brush draws.
TEST(StrokeCommit, UndoRestoresEveryTileExactlyAndRedoTheStroke) {
  struct TCase {
    const char* name;
    std::int8_t kind;
    bool selectionPen;
  };
  const TCase cases[] = {{"32-bit", kLayerKind32, false},
                         {"8-bit", kLayerKind8, false},
                         {"1-bit", kLayerKind1, false},
                         {"selection pen", kLayerKind32, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(3000, 2000, c.kind, 40.0);
    CMangaLayer& layer = t.Layer();
    CMangaSelect& selection = *t.engine.GetSelection();
    // Reads the image the stroke is expected to change. The selection pen is tested before the
    // kind because its case also has a 32-bit layer, while its stroke goes to the mask.
    const std::function<TTileSnapshot()> snapshot = [&] {
      if (c.selectionPen) return SnapshotTiles(selection.mask);
      switch (c.kind) {
        case kLayerKind8: return SnapshotTiles(layer.pixels8);
        case kLayerKind1: return SnapshotTiles(layer.pixels1);
        default: return SnapshotTiles(layer.pixels32);
      }
    };
    if (c.selectionPen) {
      testing_input::FillSeededNoise(selection.mask, 7);
      // A state other than the 2 expected after the stroke, so that both the change and its undo
      // show.
      selection.shapeState = kSelectShape;
      t.UseSelectionPen(false);
    } else if (c.kind == kLayerKind8) {
      testing_input::FillSeededNoise(layer.pixels8, 8);
    } else if (c.kind == kLayerKind1) {
      testing_input::FillSeededNoise(layer.pixels1, 1);
    } else {
      testing_input::FillSeededNoise(layer.pixels32, 32);
    }
    // The noise was written straight into the pixels, behind the shadow's back. The undo step is
    // built from the shadow, so without this it would restore the blank image from before the
    // noise.
    t.Sync();
    const TTileSnapshot before = snapshot();
    const std::uint8_t stateBefore = selection.shapeState;

    t.Stroke(WavyStroke());
    const TTileSnapshot after = snapshot();
    // Guards the checks below: a stroke that drew nothing would make the undo comparison pass
    // without proving anything.
    ASSERT_NE(after, before) << "the stroke drew";
    ASSERT_EQ(t.undo.GetCount(), 1);
    EXPECT_EQ(t.control.stroke.GetPointCount(), 0);
    if (c.selectionPen) {
      EXPECT_EQ(selection.shapeState, 2);
      EXPECT_EQ(SnapshotTiles(t.engine.selectionCopy), after) << "the shadow follows the mask";
    }

    ASSERT_NE(t.Undo(), 0);
    const TTileSnapshot undone = snapshot();
    // Compared apart from the bytes to give a clearer failure. About a quarter of the tiles start
    // absent and the stroke allocates some of them; undo has to make those absent again, not leave
    // them allocated and blank.
    EXPECT_EQ(undone.allocated, before.allocated) << "the same tiles allocated";
    EXPECT_EQ(undone, before) << "byte-identical tiles";
    if (c.selectionPen) {
      EXPECT_EQ(selection.shapeState, stateBefore);
    }
    ASSERT_NE(t.Redo(), 0);
    EXPECT_EQ(snapshot(), after);
  }
}

// The stroke runs from x 75 to 85 at y 50. With an offset of -60 it reads from x 15 to 25, at
// least nine pixels inside the filled square, so pixel (80, 50) must receive the value of (20,
// 50).
TEST(StrokeCommit, CopyStampStrokesCopyFromTheSourceOffsetAtEveryDepth) {
  for (const std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    SCOPED_TRACE(int(kind));
    TStrokeDoc t(128, 96, kind, 12.0);
    CMangaLayer& layer = t.Layer();
    // A square around (20, 50): the source, 60 pixels left of the stroke.
    for (int y = 30; y < 70; ++y) {
      for (int x = 5; x < 35; ++x) {
        // All three depths are filled whatever the layer's kind, which spares a switch here; the
        // check at the end reads the one that matches the kind.
        layer.pixels32.SetPixel(x, y, 0xFF2080C0u);
        layer.pixels8.SetPixel(x, y, 200);
        layer.pixels1.SetPixel(x, y, 1);
      }
    }
    t.Sync();
    t.UseTool(0, 2);
    t.control.stampMode = 0;
    // Full alpha, with pressure kept out of the transparency, lets the checks demand the exact
    // source value instead of a blend with the blank layer.
    t.Brush().alpha = 1.0;
    t.Brush().pressTrans = false;
    t.Brush().stampOffsetX = -60;
    t.Brush().stampOffsetY = 0;
    t.Stroke(StrokeLine({75, 50}, {85, 50}, 6));
    switch (kind) {
      case kLayerKind32: EXPECT_EQ(layer.pixels32.GetPixel(80, 50), 0xFF2080C0u); break;
      case kLayerKind8: EXPECT_EQ(layer.pixels8.GetPixel(80, 50), 200); break;
      default: EXPECT_EQ(layer.pixels1.GetPixel(80, 50), 1); break;
    }
    EXPECT_EQ(t.undo.GetCount(), 1);
  }
}

TEST(StrokeCommit, UndoLabels) {
  // An empty history yields "-", so a stroke that failed to commit shows up as a label mismatch
  // and not as a null dereference.
  const auto label = [](TStrokeDoc& t) { return t.undo.PeekUndo() ? t.undo.PeekUndo()->label : std::string("-"); };
  // The middle of this line is (50, 40), the pixel the mask checks below probe.
  const auto line = StrokeLine({20, 20}, {80, 60}, 30);
  {
    TStrokeDoc t(128, 128, kLayerKind32);
    t.Layer().SetName("Ink");
    t.Stroke(line);
    EXPECT_EQ(label(t), "Brush (Ink)");
  }
  {
    TStrokeDoc t(128, 128, kLayerKind32);
    t.UseSelectionPen(false);
    t.Stroke(line);
    EXPECT_EQ(label(t), "SelectPen");
    EXPECT_EQ(t.engine.GetSelection()->mask.GetPixel(50, 40), 255) << "the pen selects";
  }
  {
    TStrokeDoc t(128, 128, kLayerKind32);
    t.UseSelectionPen(true);
    // The eraser needs something to remove: on an empty mask the 0 expected below would hold even
    // if the stroke did nothing.
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) t.engine.GetSelection()->mask.SetPixel(x, y, 255);
    }
    t.Sync();
    t.Stroke(line);
    EXPECT_EQ(label(t), "SelectErase");
    EXPECT_EQ(t.engine.GetSelection()->mask.GetPixel(50, 40), 0) << "the eraser deselects";
  }
  {
    // Only Z held: the selection pen paints white, the label stays.
    TStrokeDoc t(128, 128, kLayerKind32);
    t.UseSelectionPen(false);
    // Filled for the same reason as for the eraser. With Z held the pen must leave 0 where the
    // plain pen left 255, though the undo label is that of the pen.
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) t.engine.GetSelection()->mask.SetPixel(x, y, 255);
    }
    t.Sync();
    t.event.keys.KeyDown(vk::kZ);
    t.Stroke(line);
    EXPECT_EQ(label(t), "SelectPen");
    EXPECT_EQ(t.engine.GetSelection()->mask.GetPixel(50, 40), 0);
  }
}

// Two kinds of refusal share one body. setUp blocks the stroke before its first point, while
// midway interferes once pixels may have been drawn live, so the end has to take them back. A null
// function means that stage is skipped.
TEST(StrokeCommit, StrokesThatCommitNothingLeaveLayerAndHistoryAndDoNotJoinTheNext) {
  struct TCase {
    const char* name;
    std::function<void(TStrokeDoc&)> setUp;  // before the stroke
    std::function<void(TStrokeDoc&)> midway;  // after the points, before the end
    int points;
  };
  const TCase cases[] = {
      {"hidden layer", [](TStrokeDoc& t) { t.Layer().prop.visible = false; }, nullptr, 30},
      {"locked layer", [](TStrokeDoc& t) { t.Layer().prop.locked = true; }, nullptr, 30},
      {"no brush", [](TStrokeDoc& t) { t.control.stroke.SetBrushInfo(nullptr); }, nullptr, 30},
      {"empty rectangle: one point", nullptr, nullptr, 1},
      // Drawn live, then the layer is locked: the live pixels go back.
      {"locked before the end", nullptr, [](TStrokeDoc& t) { t.Layer().prop.locked = true; }, 30},
      {"hidden before the end", nullptr, [](TStrokeDoc& t) { t.Layer().prop.visible = false; }, 30},
      {"tool changed before the end", nullptr, [](TStrokeDoc& t) { t.UseTool(1, 0); }, 30},
      {"controller reset mid-stroke", nullptr, [](TStrokeDoc& t) { t.event.ResetState(true); }, 30},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(128, 128, kLayerKind32);
    // Kept because one case takes the brush away from the stroke, and the second stroke below
    // needs it back.
    CBrushInfo* brush = t.control.stroke.GetBrushInfo();
    const TTileSnapshot before = SnapshotTiles(t.Layer().pixels32);
    if (c.setUp) c.setUp(t);
    const auto line = StrokeLine({20, 20}, {100, 90}, c.points);
    t.Begin(line);
    if (c.midway) c.midway(t);
    // No flags come back from a stroke that committed nothing; a committed one on a 32-bit layer
    // returns 0x2000, as the recorder test checks.
    EXPECT_EQ(t.End(line.back()), 0u);
    EXPECT_EQ(t.undo.GetCount(), 0);
    EXPECT_EQ(SnapshotTiles(t.Layer().pixels32), before) << "layer unchanged";
    EXPECT_EQ(t.control.stroke.GetPointCount(), 0) << "the stroke is cleared";
    EXPECT_EQ(t.event.strokeStarted, 0);

    // The next stroke starts afresh: its undo brings back the original layer.
    t.Layer().prop.visible = true;
    // Whichever obstacle the case raised, all of them are cleared here, so the next stroke is free
    // to commit.
    t.Layer().prop.locked = false;
    t.control.stroke.SetBrushInfo(brush);
    t.UseTool(0, 0);
    // This line crosses the refused one near (68, 62), and the canvas is a single tile. Live
    // pixels or points left over from the first stroke would therefore disturb the comparison
    // after the undo.
    t.Stroke(StrokeLine({30, 100}, {100, 30}, 30));
    ASSERT_EQ(t.undo.GetCount(), 1);
    ASSERT_NE(t.Undo(), 0);
    EXPECT_EQ(SnapshotTiles(t.Layer().pixels32), before);
  }
}

TEST(StrokeCommit, AVectorLayerTakesNothingAndTheRecorderIsNotFed) {
  TStrokeDoc t(128, 128, kLayerKindVector);
  EXPECT_EQ(t.Stroke(StrokeLine({20, 20}, {100, 90}, 30)), 0u);
  EXPECT_EQ(t.undo.GetCount(), 0);
  // The recorder must stay empty too: a stroke the layer refuses may not leave a record behind.
  EXPECT_TRUE(t.recorder.history.empty());
  EXPECT_EQ(t.control.stroke.GetPointCount(), 0);
}

TEST(StrokeCommit, NoCurrentLayerOrSelectionMeansNoDrawing) {
  // Nothing to draw on is "cannot draw", not a crash.
  TStrokeDoc t(128, 128, kLayerKind32);
  ASSERT_TRUE(t.engine.RemoveLayerSlot(t.engine.GetCurrentLayerIndex()));
  // Confirms that removing the slot really leaves no current layer and does not move on to another
  // one; otherwise the stroke below would test the ordinary case.
  ASSERT_EQ(t.engine.GetCurrentLayer(), nullptr);
  EXPECT_EQ(t.Stroke(StrokeLine({20, 20}, {100, 90}, 30)), 0u);
  EXPECT_EQ(t.undo.GetCount(), 0);
  EXPECT_EQ(t.control.stroke.GetPointCount(), 0);

  TStrokeDoc noLayer(128, 128, kLayerKind32);
  noLayer.UseSelectionPen(false);
  ASSERT_TRUE(noLayer.engine.RemoveLayerSlot(noLayer.engine.GetCurrentLayerIndex()));
  noLayer.Stroke(StrokeLine({20, 20}, {100, 90}, 30));
  EXPECT_EQ(noLayer.undo.GetCount(), 1) << "the selection pen needs no layer";
  // At x 50 the line has covered 30 of its 80 pixels across, so y is 20 + 70 * 0.375 = 46.25,
  // which puts this pixel on the stroke.
  EXPECT_EQ(noLayer.engine.GetSelection()->mask.GetPixel(50, 46), 255);

  TStrokeDoc pen(128, 128, kLayerKind32);
  pen.UseSelectionPen(false);
  while (pen.engine.GetSelectionCount() > 0) ASSERT_TRUE(pen.engine.selections.objects.Remove(0));
  ASSERT_EQ(pen.engine.GetSelection(), nullptr);
  EXPECT_EQ(pen.Stroke(StrokeLine({20, 20}, {100, 90}, 30)), 0u) << "the selection pen without a selection";
  EXPECT_EQ(pen.undo.GetCount(), 0);
  // Without a selection the pen must not fall back to painting on the layer, which is still there
  // and could be drawn on.
  EXPECT_FALSE(pen.Layer().pixels32.HasAnyTile());
}

TEST(StrokeCommit, TheRecorderTakesTheStrokeAndTheFlagsSaySo) {
  TStrokeDoc t(128, 128, kLayerKind32);
  EXPECT_EQ(t.Stroke(StrokeLine({20, 20}, {100, 90}, 30)), 0x2000u);
  ASSERT_EQ(t.recorder.history.size(), 1u);
  // A lower bound, because the stroke's end may add points of its own to the 30 that were fed.
  EXPECT_GE(t.recorder.history[0].size(), 30u);
  EXPECT_TRUE(t.engine.modified);
  EXPECT_TRUE(t.Layer().IsChanged());
}

TEST(StrokeCommit, TilesErasedEmptyAreFreedInLayerAndShadow) {
  TStrokeDoc t(512, 512, kLayerKind32, 300.0);
  // Tiles are 128 pixels on a side, so this square fills tile (1, 1) exactly and touches no other.
  for (int y = 128; y < 256; ++y) {
    for (int x = 128; x < 256; ++x) t.Layer().pixels32.SetPixel(x, y, 0xFF102030u);
  }
  t.Sync();
  const int tilesBefore = t.Layer().pixels32.CountTiles();
  ASSERT_EQ(tilesBefore, 1);
  t.UseTool(0, 3);  // the eraser
  // The stroke goes down the middle column of the tile, from above its top edge at 128 to below
  // its bottom edge at 255, with a brush far wider than the tile, so that no pixel of it survives.
  t.Stroke(StrokeLine({192, 0}, {192, 400}, 60));
  ASSERT_EQ(t.undo.GetCount(), 1);
  EXPECT_EQ(t.Layer().pixels32.GetTile(1, 1), nullptr) << "the erased tile is freed";
  EXPECT_EQ(t.engine.layerCopy32.GetTile(1, 1), nullptr) << "and in the shadow";
  // The eraser also passes over absent tiles; it must not leave those allocated either.
  EXPECT_EQ(t.Layer().pixels32.CountTiles(), 0);
  ASSERT_NE(t.Undo(), 0);
  // The tile was freed in both the layer and the shadow, so undo has to allocate it again before
  // the pixels can come back.
  EXPECT_EQ(t.Layer().pixels32.GetPixel(200, 200), 0xFF102030u);
}

// A pen stroke is carried on past its last sample; a mouse stroke gets its
// release point, as often as the latency average needs to settle on it.
TEST(StrokeCommit, TheStrokeEndFeedsTrailingPointsToAPenAndTheReleaseToAMouse) {
  // extra is the number of recorded points beyond those held before the end. In the rows, a pen
  // that moved gets three plus the latency (0 gives 3, 2 gives 5). A mouse with latency 2 gets
  // three; without latency it gets one, or none if the release repeats the last sample.
  struct TCase {
    const char* name;
    bool pen;
    int latency;
    bool endOnFirst;
    int extra;
  };
  const TCase cases[] = {
      {"pen, latency 0", true, 0, false, 3},
      {"pen, latency 2", true, 2, false, 5},
      {"mouse, latency 2", false, 2, false, 3},
      {"mouse released on its last point", false, 0, false, 0},
      {"mouse released on its first point", false, 0, true, 1},
      // The end sample is canvas, the stroke layer-local; on an offset
      // layer the two meet only when compared in one space.
      {"pen, ending on its first point of an offset layer", true, 0, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(256, 256, kLayerKind32);
    // Canvas point (60, 60) is (20, 30) on this layer. Comparing the two unconverted would make
    // the last case look like a pen that had moved away, and it would gain trailing points.
    t.Layer().prop.ofsx = 40;
    t.Layer().prop.ofsy = 30;
    t.tablet.open = c.pen;
    t.tablet.proximity = c.pen;
    t.control.brushBuffer = c.latency;
    const auto line = StrokeLine({60, 60}, {160, 120}, 20);
    t.Begin(line);
    // Taken before the end, which clears the stroke's points. The stroke's own count is the
    // baseline, not the 20 samples fed, since samples pass through the point filter first.
    const int drawn = t.control.stroke.GetPointCount();
    ASSERT_GT(drawn, 4);
    t.event.stroking = 0;
    t.event.EndStroke(nullptr, TStrokeDoc::Sample(c.endOnFirst ? line.front() : line.back()));
    ASSERT_EQ(t.recorder.history.size(), 1u);
    EXPECT_EQ(static_cast<int>(t.recorder.history[0].size()), drawn + c.extra);
  }
}

// The expected image is rendered here independently: the live points are copied before the end,
// smoothed, and drawn on blank images. The commit must match that render tile for tile.
TEST(StrokeCommit, RedrawCorrectionCommitsAFreshRenderOfTheSmoothedPoints) {
  struct TCase {
    const char* name;
    std::uint8_t brushKind;
    std::uint8_t snapMode;
    bool rerendered;
  };
  const TCase cases[] = {{"pen", kBrushPen, kBrushSnapOff, true},
                         {"airbrush: no correction", kBrushAirbrush, kBrushSnapOff, false},
                         {"pen with a snap: no correction", kBrushPen, kBrushSnapRadial, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(256, 256, kLayerKind32, 6.0);
    t.Brush().kind = c.brushKind;
    t.control.brushRedraw = 3;
    t.snap.SetBrushSnap(c.snapMode);
    t.snap.centerX = 0;
    t.snap.centerY = 0;
    std::vector<CVector2<double>> zigzag;
    // The points jump 24 pixels up and down for every 5 pixels across, which gives the smoothing
    // plenty to change.
    for (int i = 0; i < 40; ++i) zigzag.push_back({30.0 + i * 5.0, 100.0 + (i % 2 ? 12.0 : -12.0)});
    t.Begin(zigzag);
    const TTileSnapshot live = SnapshotTiles(t.Layer().pixels32);
    CBrushStroke reference;
    // Has to come before the end of the stroke, which clears the points.
    reference.Assign(t.control.stroke);
    reference.SetBrushInfo(t.control.stroke.GetBrushInfo());
    t.End(zigzag.back());
    ASSERT_EQ(t.undo.GetCount(), 1);
    // bytes[0] is the top-left tile, x 0 to 127. The zigzag ends at x 225, so whatever the end
    // adds falls outside that tile, and a re-render would show there as a difference.
    if (!c.rerendered) {
      // The stroke's end is drawn in the right-hand tiles; the rest stands.
      EXPECT_EQ(SnapshotTiles(t.Layer().pixels32).bytes[0], live.bytes[0]) << "the live pixels stand";
      continue;
    }
    // Two rounds in this order have to equal what the commit does for the brushRedraw of 3 set
    // above. The comparison is exact, so a change to the number or order of passes on either side
    // breaks it.
    reference.SmoothAll();
    reference.RelaxAll();
    reference.SmoothAll();
    reference.RelaxAll();
    CImageTile32 target, backup, colour, blur;
    CImageTile8 coverageA, coverageB;
    for (auto* image : {&target, &backup, &colour, &blur}) ASSERT_TRUE(image->Resize(256, 256));
    for (auto* image : {&coverageA, &coverageB}) ASSERT_TRUE(image->Resize(256, 256));
    CMangaBrush fresh;
    fresh.SetKind(c.brushKind);
    fresh.SetTarget32(&reference, &target, &backup, &coverageA, &coverageB, &colour, nullptr, &blur);
    TStrokeDrawInfo info;
    // Must equal the pen size given to the document above, or the two renders differ in width.
    info.width = 6.0;
    NRECT rect;
    // Draws the whole point range in one call, whereas the live stroke was built up sample by
    // sample.
    ASSERT_TRUE(fresh.DrawStroke(&reference, &rect, &info, 0, reference.GetPointCount()));
    EXPECT_EQ(SnapshotTiles(t.Layer().pixels32), SnapshotTiles(target));
    // If smoothing had no effect, the untouched live pixels would pass the comparison above as
    // well.
    EXPECT_NE(SnapshotTiles(target), live) << "the smoothing changed the stroke";
  }
}

TEST(StrokeCommit, TheScriptDebugTextGoesToTheSettingsFolderOnlyWhenThereIsSome) {
  testing::CTempFolder folder;
  const std::string path = folder.Path() + "/bs_debug.txt";
  TStrokeDoc t(128, 128, kLayerKind32);
  // The folder is passed with its trailing slash, and the file is expected directly inside it.
  t.event.SetDataFolder(folder.Path() + "/");
  t.Stroke(StrokeLine({20, 20}, {100, 90}, 30));
  EXPECT_FALSE(std::ifstream(path).good()) << "nothing collected, nothing written";
  // Text is put straight into the brush's buffer, standing in for the output of a script; the next
  // stroke's end is what writes it out.
  t.event.brush.debugText.AppendString("line 1");
  t.event.brush.debugText.AppendNewline();
  t.Stroke(StrokeLine({20, 90}, {100, 20}, 30));
  // Binary mode keeps the carriage return, which a text stream would drop on Windows.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "line 1\r\n");
}

}  // namespace
}  // namespace tesk
