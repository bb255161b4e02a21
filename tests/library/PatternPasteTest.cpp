// The pattern paste: the level and placement chosen for a scale and an
// angle, the area and its question, the paste button's rule, and the paste
// itself onto a document as one undoable step.
#include "library/PatternPaste.h"
#include "engine/BusyFlag.h"

#include "library/CCurrentPattern.h"
#include "library/TFormTextureProperty.h"
#include "tests/commands/CommandFixture.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/library/PatternFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace tesk {
namespace {

using testing::TBytes;
using testing_commands::Dump;
using testing_commands::TCommandDoc;

// A top-down 8-bit BMP whose palette entry i is the grey 255 - i, so that
// the pattern's value at a pixel is the index stored there.
TBytes Grey8Bmp(int w, int h, const TBytes& values) {
  // The negative height stores the rows top first, so values can be given in reading order.
  // Multiplying by 0x010101 repeats one grey in all three channels: entry 0 is 0xFFFFFF, entry 255
  // is 0. The values go in without row padding, which suits widths that are multiples of four,
  // such as the 64 used here.
  testing::TBmpLayout layout{.width = w, .height = -h, .bits = 8};
  for (std::uint32_t i = 0; i < 256; ++i) layout.palette.push_back((255 - i) * 0x010101u);
  layout.pixels = values;
  return MakeBmp(layout);
}

// A top-down 1-bit BMP (palette white, black) from rows of '#' and '.'.
TBytes Ink1Bmp(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row, and no row may be shorter
  // than the first because each is read up to that width.
  const int w = static_cast<int>(rows[0].size());
  testing::TBmpLayout layout{.width = w, .height = -static_cast<int>(rows.size()), .bits = 1,
                             .palette = {0xFFFFFF, 0x000000}};
  // BMP rows are padded to whole 32-bit words: a width of 3 gives 34 / 32 * 4 = 4 bytes, a width
  // of 33 gives 8.
  const std::size_t rowBytes = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  for (const std::string& row : rows) {
    TBytes bytes(rowBytes, 0);
    for (int x = 0; x < w; ++x) {
      // The leftmost pixel sits in the highest bit of its byte, so x = 2 sets 0x20 in byte 0. A
      // set bit selects palette entry 1, the black one.
      if (row[static_cast<std::size_t>(x)] == '#') bytes[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
    }
    layout.pixels.insert(layout.pixels.end(), bytes.begin(), bytes.end());
  }
  return MakeBmp(layout);
}

// Gives each test its own temporary folder and pattern. Tests that need pixels write a small BMP
// into the folder and load it through Load, so the pattern takes the same path as a file from
// disk.
class PatternPasteTest : public ::testing::Test {
protected:
  // A failed ASSERT in a helper returns from the helper alone, so the calling test would run on
  // with the earlier pattern. A second call replaces the pattern of the first.
  void Load(const std::string& name, const TBytes& bytes) {
    const std::string path = folder_ / name;
    testing::WriteFile(path, bytes);
    ASSERT_EQ(pattern_.SetCurrentPattern(path, 600), TSetPatternResult::kLoaded);
  }
  // A seeded 64 x 64 8-bit pattern; its values, row by row.
  TBytes LoadRandom8() {
    // The seed is fixed and the output of mt19937 is laid down by the C++ standard, so every run
    // and platform gets the same 4096 values; the cast keeps the low eight bits of each.
    std::mt19937 random(101);
    TBytes values(64 * 64);
    for (std::uint8_t& v : values) v = static_cast<std::uint8_t>(random());
    Load("random.bmp", Grey8Bmp(64, 64, values));
    // EXPECT rather than ASSERT, since gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_EQ(pattern_.PatternKind, 8);
    return values;
  }
  testing::CTempFolder folder_;
  CCurrentPattern pattern_;
};

TEST_F(PatternPasteTest, LevelScaleAndSmoothingFollowTheScaleAndAngle) {
  Load("solid.bmp", testing::SolidBmp24(64, 64, 0x336699));
  ASSERT_EQ(pattern_.PatternKind, 32);
  // In these rows the level is the deepest one at which scale * 2^level stays below 1, and zoom is
  // that product. A scale of 0.3 gives 0.6 at level 1, as level 2 would give 1.2; 0.05 gives 0.8
  // at level 4. A scale of 0.5 stays at level 0 because level 1 would reach exactly 1.
  const struct {
    double scale, angle;
    int level;
    double zoom;
    bool filtered;
    int offsetX, offsetY;
  } rows[] = {
      {1.0, 0, 0, 1.0, false, 10, -5},  // copied pixel for pixel
      {0.5, 0, 0, 0.5, true, 10, -5},
      {0.25, 0, 1, 0.5, true, 5, -2},  // offsets brought to the level
      {0.3, 0, 1, 0.6, true, 5, -2},
      {2.0, 0, 0, 2.0, true, 10, -5},
      {0.05, 0, 4, 0.8, true, 0, 0},  // the lowest scale
      {1.0, 45, 0, 1.0, true, 10, -5},  // turned: smooth
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.scale) + " at " + std::to_string(row.angle));
    TPatternPastePlan plan;
    // Offsets are divided by 2^level and cut towards zero: 10.7 becomes 10, and at level 1 10.7 /
    // 2 = 5.35 becomes 5, while -5.2 / 2 = -2.6 becomes -2, where rounding down would give -3. At
    // level 4 both end at 0.
    ASSERT_TRUE(PlanPatternPaste(pattern_, {.scale = row.scale, .angle = row.angle, .offsetX = 10.7, .offsetY = -5.2},
                                 plan));
    EXPECT_EQ(plan.level, row.level);
    EXPECT_DOUBLE_EQ(plan.param.zoom, row.zoom);
    EXPECT_EQ(plan.param.filtered, row.filtered);
    EXPECT_EQ(plan.param.offsetX, row.offsetX);
    EXPECT_EQ(plan.param.offsetY, row.offsetY);
    ASSERT_NE(plan.texture32, nullptr);
    EXPECT_EQ(plan.texture8, nullptr);
    // Addresses are compared, not pixels: the plan points into the pattern's own tiles, so the
    // pattern must outlive the plan and must not be reloaded while the plan is in use.
    EXPECT_EQ(plan.texture32, row.level == 0 ? &pattern_.PatternTile32 : pattern_.PatternMipmap32.GetLevel(row.level));
  }
  TPatternPastePlan plan;
  // The angle arrives in degrees and leaves in radians, 90 becoming pi / 2; density and hue pass
  // through unchanged.
  ASSERT_TRUE(PlanPatternPaste(pattern_, {.density = 128, .hue = 90, .angle = 90, .protectAlpha = true}, plan));
  EXPECT_EQ(plan.param.opacity, 128);
  EXPECT_EQ(plan.param.hueShift, 90);
  EXPECT_NEAR(plan.param.angle, 1.5707963267948966, 1e-12);
  EXPECT_TRUE(plan.param.keepAlpha);
}

// The same scales that move a 32-bit pattern to a smaller level leave a 1-bit one at level 0, so
// zoom is the plain scale: 0.05 stays 0.05 instead of becoming 0.8. The turn by 30 degrees does
// not switch smoothing on either.
TEST_F(PatternPasteTest, OneBitPatternsStayFullSizeAndHardEdged) {
  Load("ink.bmp", Ink1Bmp({"#.", ".."}));
  ASSERT_EQ(pattern_.PatternKind, 1);
  for (const double scale : {1.0, 0.25, 0.05, 3.0}) {
    SCOPED_TRACE(scale);
    TPatternPastePlan plan;
    ASSERT_TRUE(PlanPatternPaste(pattern_, {.scale = scale, .angle = 30, .offsetX = 7.9}, plan));
    EXPECT_EQ(plan.texture1, &pattern_.PatternTile1);
    EXPECT_EQ(plan.texture32, nullptr);
    EXPECT_EQ(plan.level, 0);
    EXPECT_DOUBLE_EQ(plan.param.zoom, scale);
    EXPECT_FALSE(plan.param.filtered);
    // With the level at 0 there is nothing to divide by; 7.9 just loses its fraction.
    EXPECT_EQ(plan.param.offsetX, 7);
  }
}

TEST_F(PatternPasteTest, WidePastesAskAndTheTextsNameTheSizes) {
  // The question depends on the area and the limit itself counts as wide: 2048 * 2048 = 4194304
  // asks, one row less, 4192256, does not.
  EXPECT_TRUE(IsWidePaste(2048, 2048));
  EXPECT_FALSE(IsWidePaste(2048, 2047));
  EXPECT_TRUE(IsWidePaste(3000, 2000));
  // The product decides, not the longer side, so an empty area never asks however long it is.
  EXPECT_FALSE(IsWidePaste(0, 100000));
  EXPECT_TRUE(IsWidePaste(32760, 32760));  // no 32-bit overflow
  const std::string question = WidePasteQuestion(3000, 2000);
  // The last 19 characters are the two line breaks and the 17 of the size text, so the wording
  // before them can change without breaking this check. A question shorter than that would make
  // substr throw.
  EXPECT_EQ(question.substr(question.size() - 19), "\n\n3000 * 2000 pixel");
  Load("ink.bmp", Ink1Bmp({"#.#", "...", "..."}));
  EXPECT_EQ(PatternSizeText(pattern_), "3 * 3 pixel (1bpp)");
}

TEST_F(PatternPasteTest, AreaIsTheSelectionsContentOrTheLayer) {
  TCommandDoc doc(kLayerKind8, 300, 200);
  int w = 0, h = 0;
  ASSERT_TRUE(PatternPasteArea(doc.engine, w, h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  // The arguments are left, top, width and height. The variables still hold 300 and 200 from the
  // first call, so the checks below also show that the second call wrote both.
  doc.Select(10, 20, 30, 5);
  ASSERT_TRUE(PatternPasteArea(doc.engine, w, h));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 5);
}

TEST_F(PatternPasteTest, PasteButtonNeedsAnEditableRasterLayer) {
  // Having no engine at all is an ordinary case and must answer false without touching the
  // pointer.
  EXPECT_FALSE(CanPastePattern(nullptr));
  const struct {
    std::int8_t kind;
    bool visible, locked, can;
    const char* why;
  } rows[] = {
      {kLayerKind32, true, false, true, "colour layer"},
      {kLayerKind8, true, false, true, "grey layer"},
      {kLayerKind1, true, false, true, "1-bit layer"},
      {kLayerKindVector, true, false, false, "vector layer"},
      {kLayerKind8, false, false, false, "hidden layer"},
      {kLayerKind8, true, true, false, "locked layer"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // A fresh document for each row keeps the flags of one case out of the next. Hidden and locked
    // are each tried alone on the grey kind that an earlier row accepts, so the flag must be what
    // refuses.
    TCommandDoc doc(row.kind);
    doc.Layer().prop.visible = row.visible;
    doc.Layer().prop.locked = row.locked;
    EXPECT_EQ(CanPastePattern(&doc.engine), row.can);
  }
}

TEST_F(PatternPasteTest, PasteTilesThePatternAsOneUndoStep) {
  const TBytes values = LoadRandom8();
  TCommandDoc doc(kLayerKind8, 300, 200);
  // Empty settings stand for the plain paste: full density, scale 1, no turn and no offset, so
  // each layer pixel can be compared with the pattern value directly.
  ASSERT_TRUE(PastePatternOnLayer(doc.event, nullptr, pattern_, {}, nullptr));
  const std::vector<std::uint32_t> pixels = Dump(doc.Layer());
  ASSERT_EQ(pixels.size(), 300u * 200u);
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      // The pattern repeats every 64 pixels from the layer's corner: x = 70, y = 65 reads index 1
      // * 64 + 6 = 70. As 300 is 4 * 64 + 44, the last tile across is cut, which covers the edge
      // case too.
      const std::uint32_t want = values[static_cast<std::size_t>((y % 64) * 64 + x % 64)];
      // Mismatches are summed and checked once, so a broken paste gives one failure instead of up
      // to 60000.
      wrong += pixels[static_cast<std::size_t>(y * 300 + x)] != want;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(doc.undo.GetCount(), 1);
  EXPECT_EQ(doc.LastLabel(), "Fill (Texture)");
  doc.Undo();
  // One Undo must bring back the blank layer completely, which shows that the single step holds
  // every changed pixel.
  EXPECT_EQ(Dump(doc.Layer()), std::vector<std::uint32_t>(300u * 200u, 0));
}

TEST_F(PatternPasteTest, PasteStaysInsideTheSelection) {
  LoadRandom8();
  TCommandDoc doc(kLayerKind8, 300, 200);
  doc.Select(130, 10, 20, 30);
  ASSERT_TRUE(PastePatternOnLayer(doc.event, nullptr, pattern_, {}, nullptr));
  int outside = 0, inside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      const bool selected = x >= 130 && x < 150 && y >= 10 && y < 40;
      // A pattern value of 0 cannot be told from an untouched pixel, so it counts as not painted.
      const bool painted = doc.Layer().pixels8.GetPixel(x, y) != 0;
      outside += !selected && painted;
      inside += selected && painted;
    }
  }
  EXPECT_EQ(outside, 0);
  // Random values include some zeros, about one in 256, so not all 600 selected pixels need to be
  // non-zero. Half of them, 300, is a wide margin that still catches a paste that did nothing.
  EXPECT_GT(inside, 20 * 30 / 2);
  EXPECT_EQ(doc.undo.GetCount(), 1);
}

TEST_F(PatternPasteTest, OneBitPatternOnAOneBitLayerKeepsItsDots) {
  const std::vector<std::string> ink{"#...", "....", "..#.", "...."};
  Load("ink.bmp", Ink1Bmp(ink));
  TCommandDoc doc(kLayerKind1, 64, 32);
  ASSERT_TRUE(PastePatternOnLayer(doc.event, nullptr, pattern_, {}, nullptr));
  const std::vector<std::uint32_t> pixels = Dump(doc.Layer());
  int wrong = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The comparison turns a '#' into 1 and a '.' into 0, the values Dump gives for a 1-bit
      // layer. The 4 x 4 pattern fits 64 x 32 a whole number of times.
      const std::uint32_t want = ink[static_cast<std::size_t>(y % 4)][static_cast<std::size_t>(x % 4)] == '#';
      wrong += pixels[static_cast<std::size_t>(y * 64 + x)] != want;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(doc.undo.GetCount(), 1);
}

TEST_F(PatternPasteTest, RefusedLayersRecordNothing) {
  LoadRandom8();
  // The first pass uses an unlocked vector layer, the second a locked grey one, so each reason for
  // refusing is tested without the other.
  for (const bool locked : {false, true}) {
    TCommandDoc doc(locked ? kLayerKind8 : kLayerKindVector);
    doc.Layer().prop.locked = locked;
    EXPECT_FALSE(PastePatternOnLayer(doc.event, nullptr, pattern_, {}, nullptr));
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  // While another operation holds the engine the fill is refused, and the
  // paste says it did not happen.
  TCommandDoc doc(kLayerKind8);
  // The busy flag is set through a free function and outlives this test. The result is therefore
  // kept in a variable and the flag cleared before anything is checked, so that no later test
  // finds the engine busy.
  SetEngineBusy(true);
  const bool pasted = PastePatternOnLayer(doc.event, nullptr, pattern_, {}, nullptr);
  SetEngineBusy(false);
  EXPECT_FALSE(pasted);
  EXPECT_EQ(doc.undo.GetCount(), 0);
}

// The paste dialog's values as the paste reads them.
TEST_F(PatternPasteTest, DialogValuesDensityScaleAndDrag) {
  TFormTextureProperty dialog(nullptr, pattern_);
  // Percent is mapped to 0 .. 255 and rounded: 50 gives 127.5 and so 128, 1 gives 2.55 and so 3.
  const struct {
    double density;
    int opacity;
  } densities[] = {{50, 128}, {100, 255}, {1, 3}, {0, 0}};
  for (const auto& row : densities) {
    dialog.DensityBar.SetValue(0, row.density);
    EXPECT_EQ(dialog.GetFillAlpha(), row.opacity) << row.density;
  }
  // The text is a percentage, divided by 100 and held between 0.05 and 100. Text that is not
  // wholly a number falls back to 1.0, so "12x" is not read as 12.
  const struct {
    const char* text;
    double scale;
  } scales[] = {{"100", 1.0}, {"3", 0.05}, {"20000", 100.0}, {"abc", 1.0}, {"", 1.0}, {"12x", 1.0}, {"250", 2.5}};
  for (const auto& row : scales) {
    dialog.ComboBoxZoom.SetText(row.text);
    EXPECT_DOUBLE_EQ(dialog.GetZoomScale(), row.scale) << row.text;
  }
  // A drag to the right with the pattern turned by 90 degrees moves it down.
  dialog.ComboBoxZoom.SetText("100");
  dialog.AngleBar.SetValue(0, 90);
  // PointerX and PointerY are where the drag starts; DragPattern works with the difference from
  // them, here 10 to the right.
  dialog.PointerX = 10;
  dialog.PointerY = 10;
  dialog.DragPattern(20, 10);
  EXPECT_NEAR(dialog.PatternOffsetX, 0.0, 1e-9);
  EXPECT_NEAR(dialog.PatternOffsetY, 10.0, 1e-9);
  // With a document at zoom 2 and a scale of 50 % the same drag is the
  // same distance in pattern pixels.
  dialog.ViewZoom = [] { return 2.0; };
  dialog.ComboBoxZoom.SetText("50");
  dialog.AngleBar.SetValue(0, 0);
  // The position is cleared so that the second drag is measured alone. The pointer is not: it
  // stands at 20 after the first drag, so going to 30 is again a move of 10, and 10 / (2 * 0.5) =
  // 10 pattern pixels.
  dialog.PatternOffsetX = 0;
  dialog.PatternOffsetY = 0;
  dialog.DragPattern(30, 10);
  EXPECT_NEAR(dialog.PatternOffsetX, -10.0, 1e-9);
  dialog.UpdatePasteLabels();
  // The label shows the offset with its sign turned round, so -10 reads as 10.
  EXPECT_EQ(dialog.LabelX.GetCaption(), "X : 10");
  // A new pattern resets density, hue and scale; angle and position stay.
  dialog.DensityBar.SetValue(0, 40);
  dialog.HueBar.SetValue(0, 200);
  dialog.AngleBar.SetValue(0, 45);
  dialog.ResetPasteSettings();
  EXPECT_EQ(dialog.GetFillAlpha(), 255);
  EXPECT_EQ(dialog.GetHue(), 0.0);
  EXPECT_EQ(dialog.ComboBoxZoom.GetText(), "100");
  EXPECT_EQ(dialog.GetAngle(), 45.0);
  EXPECT_NEAR(dialog.PatternOffsetX, -10.0, 1e-9);
  // The settings handed to the paste must agree with the getters checked above, including an
  // offset that the reset left alone.
  const TPatternPasteSettings settings = dialog.GetPasteSettings();
  EXPECT_EQ(settings.density, 255);
  EXPECT_EQ(settings.angle, 45.0);
  EXPECT_NEAR(settings.offsetX, -10.0, 1e-9);
  // The paste button and the hue label follow the pattern and the layer.
  dialog.Prepare(false);
  EXPECT_FALSE(dialog.BitBtnOk.GetEnabled());
  EXPECT_TRUE(dialog.LabelHue.GetEnabled());
  EXPECT_EQ(dialog.StatusBar.GetSimpleText(), "32 * 32 pixel (32bpp)");
  Load("ink.bmp", Ink1Bmp({"#.", ".."}));
  // The argument decides about the paste button, the pattern's kind about the hue label: it is off
  // for the 1-bit pattern just loaded and was on for the 32-bit one before.
  dialog.Prepare(true);
  EXPECT_TRUE(dialog.BitBtnOk.GetEnabled());
  EXPECT_FALSE(dialog.LabelHue.GetEnabled());
}

// The canvas preview: the paste drawn into the view's copy of the layer, the
// document left alone, and the copy gone when the preview ends.
TEST_F(PatternPasteTest, PreviewDrawsIntoTheViewsCopyOnly) {
  const TBytes values = LoadRandom8();
  TCommandDoc doc(kLayerKind8, 300, 200);
  doc.Select(130, 10, 20, 30);
  // The whole canvas is visible, so the preview covers the full layer and every pixel can be
  // compared.
  const NRECT visible = doc.view.GetVisibleCanvasRect();
  EXPECT_EQ(visible, NRECT(0, 0, 300, 200));
  for (const bool withSelection : {true, false}) {
    SCOPED_TRACE(withSelection ? "with the selection" : "without the selection");
    PreviewPatternPaste(doc.view, pattern_, {}, withSelection, false);
    ASSERT_TRUE(doc.view.previewActive);
    EXPECT_EQ(doc.view.previewScale, 1.0);
    const CImageTile8& preview = doc.view.previewImage8;
    ASSERT_EQ(preview.GetWidth(), 300);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 300; ++x) {
        const bool selected = x >= 130 && x < 150 && y >= 10 && y < 40;
        // The tiling starts at the layer's corner, not at the selection's: the first selected
        // pixel (130, 10) shows index 10 * 64 + 2 = 642. Without the selection the whole copy
        // carries the pattern.
        const std::uint32_t want =
            !withSelection || selected ? values[static_cast<std::size_t>((y % 64) * 64 + x % 64)] : 0u;
        wrong += preview.GetPixel(x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0);
    // Checked in both passes, because a preview that leaked into the layer would change the
    // document without an undo step.
    EXPECT_EQ(Dump(doc.Layer()), std::vector<std::uint32_t>(300u * 200u, 0));
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  doc.view.EndFilterPreview();
  EXPECT_FALSE(doc.view.previewActive);
  // Ending the preview must also release the tiles of the copy, not merely clear the flag.
  EXPECT_EQ(doc.view.previewImage8.CountTiles(), 0);
}

TEST_F(PatternPasteTest, PreviewAtAReducedZoomWorksOnTheLevel) {
  LoadRandom8();
  TCommandDoc doc(kLayerKind32, 600, 400);
  // A zoom of 0.25 is two halvings, hence level 2. The expected width is read from the layer's own
  // mipmap, so the test does not depend on how level sizes are rounded.
  doc.view.GetInfo().zoom = 0.25;
  PreviewPatternPaste(doc.view, pattern_, {}, true, true);
  ASSERT_TRUE(doc.view.previewActive);
  EXPECT_EQ(doc.view.previewScale, 0.25);
  const CImageTile32& preview = doc.view.previewImage32;
  EXPECT_EQ(preview.GetWidth(), doc.Layer().mipmap32.GetLevel(2)->GetWidth());
  EXPECT_GT(preview.CountTiles(), 0);
  EXPECT_NE(preview.GetPixel(10, 10), 0u);
  // The colour layer starts without tiles and must still have none, although the preview has
  // painted its copy.
  EXPECT_EQ(doc.Layer().pixels32.CountTiles(), 0);
  // A vector layer shows no pattern.
  TCommandDoc vector(kLayerKindVector);
  PreviewPatternPaste(vector.view, pattern_, {}, true, false);
  EXPECT_EQ(vector.view.previewImage32.CountTiles(), 0);
  EXPECT_EQ(vector.view.previewImage8.CountTiles(), 0);
}

TEST_F(PatternPasteTest, PreviewRectangleIsInTheLayersPixelsAtTheLevel) {
  TCommandDoc doc(kLayerKind8, 300, 200);
  // Offsets of layers are multiples of the tile edge; only the arithmetic is looked at here.
  doc.Layer().prop.ofsx = -128;
  doc.Layer().prop.ofsy = 128;
  // A layer pixel is the canvas pixel minus the layer's offset, so canvas (0, 0) lies at (128,
  // -128). The size is the visible one plus 128 each way: 428 x 328. At zoom 0.25 everything is
  // divided by four: 32, -32, 107 and 82.
  const struct {
    double zoom;
    NRECT rect;
    int offsetX, offsetY;
    double scale;
  } rows[] = {
      {1.0, NRECT(128, -128, 428, 328), -128, 128, 1.0},
      {0.25, NRECT(32, -32, 107, 82), -32, 32, 0.25},  // one tile more, right and below
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zoom);
    doc.view.GetInfo().zoom = row.zoom;
    const NRECT visible = doc.view.GetVisibleCanvasRect();
    EXPECT_EQ(visible.x, 0);
    EXPECT_EQ(visible.width, 300);
    // No preview is started in this test, so the scale is read after the rectangle has been asked
    // for, and the layer offset after both.
    EXPECT_EQ(doc.view.GetPreviewRect(), row.rect);
    EXPECT_EQ(doc.view.previewScale, row.scale);
    int x = 0, y = 0;
    doc.view.GetPreviewLayerOffset(x, y);
    EXPECT_EQ(x, row.offsetX);
    EXPECT_EQ(y, row.offsetY);
  }
}

}  // namespace
}  // namespace tesk
