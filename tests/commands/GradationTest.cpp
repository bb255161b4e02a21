// Gradation: ramp values for every type and wrap, the renderers per depth,
// protection and selection, and the command's undo step and cancel.
#include "commands/Gradation.h"

#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "image/CDither.h"

#include "tests/commands/CommandFixture.h"

#include <gtest/gtest.h>

namespace tesk::testing_commands {
namespace {

// Fills in the geometry, the type and the wrap. Colours, fill mode, offset and protection keep the
// defaults of TGradationParam, and several tests build on these: black as the foreground and white
// as the background.
TGradationParam Ramp(int x0, int y0, int x1, int y1, std::uint8_t type, std::uint8_t wrap) {
  TGradationParam p;
  p.x0 = x0;
  p.y0 = y0;
  p.x1 = x1;
  p.y1 = y1;
  p.type = type;
  p.wrap = wrap;
  return p;
}

TEST(GradationValue, EveryTypeAndWrapAtSamplePoints) {
  struct TCase {
    std::uint8_t type, wrap;
    int x, expected;
    const char* why;
  };
  // The ramp runs from x = 0 to x = 100, and the values support one another. Repeat at 150 equals
  // 50, which is 127; mirror there gives 255 - 127 = 128. The clamped circle at 50 has a quarter
  // of the squared radius, 63, and circle 2 turns that into 255 - 63 = 192.
  const TCase cases[] = {
      {kGradTypeLinear, kGradWrapClamp, -1, 0, "before the start"},
      {kGradTypeLinear, kGradWrapClamp, 0, 0, "the start"},
      {kGradTypeLinear, kGradWrapClamp, 50, 127, "half way (A = 655)"},
      {kGradTypeLinear, kGradWrapClamp, 99, 253, "just before the end"},
      {kGradTypeLinear, kGradWrapClamp, 100, 255, "254.x clamps up to 255 at the end"},
      {kGradTypeLinear, kGradWrapClamp, 150, 255, "beyond the end"},
      {kGradTypeLinear, kGradWrapRepeat, 150, 127, "repeat"},
      {kGradTypeLinear, kGradWrapRepeat, 200, 255, "repeat, end of the second period"},
      {kGradTypeLinear, kGradWrapMirror, 150, 128, "mirror runs back"},
      {kGradTypeLinear, kGradWrapMirror, 200, 0, "mirror back at the start colour"},
      {kGradTypeCircle, kGradWrapClamp, 50, 63, "circle: the squared distance"},
      {kGradTypeCircle, kGradWrapClamp, 100, 255, "circle at the radius"},
      {kGradTypeCircle, kGradWrapClamp, 170, 255, "circle beyond it"},
      {kGradTypeCircle, kGradWrapRepeat, 50, 127, "circle repeat: the distance"},
      {kGradTypeCircle, kGradWrapRepeat, 150, 126, "circle repeat, second ring"},
      {kGradTypeCircle, kGradWrapMirror, 150, 129, "circle mirror, second ring"},
      {kGradTypeCircle2, kGradWrapClamp, 50, 192, "circle 2 swaps the ends"},
      {kGradTypeCircle2, kGradWrapRepeat, 50, 128, "circle 2 repeat"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(GradationValueAt(Ramp(0, 0, 100, 0, c.type, c.wrap), c.x, 0), c.expected);
  }
  // Start and end coincide, so the ramp has no length to divide by; the value is that of the start
  // colour.
  EXPECT_EQ(GradationValueAt(Ramp(5, 5, 5, 5, kGradTypeLinear, kGradWrapClamp), 9, 9), 0);
}

TEST(GradationValue, RepeatedRampsStartAtTheStartColour) {
  // The three fixed-point coefficients truncated apart left s = -54 at the
  // start point: the end colour there, a seam along every repeated ramp.
  for (std::uint8_t wrap : {kGradWrapClamp, kGradWrapRepeat, kGradWrapMirror}) {
    SCOPED_TRACE(static_cast<int>(wrap));
    // The ramp starts away from the origin, so the constant term of the formula matters. With a
    // start at 0 that term would be 0 and could hide an error.
    const TGradationParam p = Ramp(150, 5, 250, 5, kGradTypeLinear, wrap);
    EXPECT_EQ(GradationValueAt(p, 150, 5), 0);
    // Half way is still inside the first period, where clamp, repeat and mirror agree.
    EXPECT_EQ(GradationValueAt(p, 200, 5), 127);
  }
  // A slanted ramp too, away from the origin.
  EXPECT_EQ(GradationValueAt(Ramp(333, 77, 401, 190, kGradTypeLinear, kGradWrapRepeat), 333, 77), 0);
}

TEST(GradationValue, FarLayerPixelsDoNotOverflow) {
  // A one-pixel ramp has A = 65536: from x = 32768 on, A x passes 32 bits.
  EXPECT_EQ(GradationValueAt(Ramp(0, 0, 1, 0, kGradTypeLinear, kGradWrapRepeat), 40000, 0), 0);
  // 65536 x 40000 is 2621440000, more than a signed 32-bit integer holds. Wrapped around it would
  // be negative, and the clamp would give 0, the wrong end. The line below is the same case with
  // the signs exchanged.
  EXPECT_EQ(GradationValueAt(Ramp(0, 0, 1, 0, kGradTypeLinear, kGradWrapClamp), 40000, 0), 255);
  EXPECT_EQ(GradationValueAt(Ramp(0, 0, 1, 0, kGradTypeLinear, kGradWrapClamp), -40000, 0), 0);
}

TEST(GradationRender, ForegroundToBackgroundPerDepth) {
  {
    SCOPED_TRACE("32 bits: black to white over transparent pixels");
    CImageTile32 image;
    ASSERT_TRUE(image.Resize(200, 20));
    TGradationParam p = Ramp(0, 0, 100, 0, kGradTypeLinear, kGradWrapClamp);
    ASSERT_TRUE(RenderGradation32(image, nullptr, NRECT(0, 0, 200, 20), p, nullptr));
    // The ramp value 127 is 0x7F in each colour channel. Alpha is full although the pixels were
    // transparent before, because both colours are drawn.
    EXPECT_EQ(image.GetPixel(50, 3), 0xFF7F7F7Fu);
    EXPECT_EQ(image.GetPixel(0, 3), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(150, 19), 0xFFFFFFFFu);
  }
  {
    SCOPED_TRACE("8 bits: inks from the foreground's to the background's");
    CImageTile8 image;
    ASSERT_TRUE(image.Resize(200, 20));
    TGradationParam p = Ramp(0, 0, 100, 0, kGradTypeLinear, kGradWrapClamp);
    p.fore = 255;
    p.back = 0;
    ASSERT_TRUE(RenderGradation8(image, nullptr, NRECT(0, 0, 200, 20), p, nullptr));
    EXPECT_EQ(image.GetPixel(0, 0), 255);
    EXPECT_EQ(image.GetPixel(50, 0), 128);  // (127 x 0 + 128 x 255) / 255
    EXPECT_EQ(image.GetPixel(120, 0), 0);
    // Column 140 lies past the end of the ramp, in the second tile, where the background ink is 0.
    // The renderer may leave that tile out or fill it with zeros; both are accepted.
    EXPECT_FALSE(image.GetTile(1, 0) != nullptr && image.GetPixel(140, 5) != 0);
  }
  {
    SCOPED_TRACE("1 bit: the threshold dither sets the dark half");
    CImageTile1 image;
    ASSERT_TRUE(image.Resize(200, 20));
    // A pixel set beforehand, beyond the end of the ramp, where the background ink is 0. It shows
    // whether the renderer also clears pixels or just sets them.
    image.SetPixel(190, 3, 1);
    CDither dither;
    dither.SetDitherStyle(kDitherThreshold);
    TGradationParam p = Ramp(0, 0, 100, 0, kGradTypeLinear, kGradWrapClamp);
    p.fore = 255;
    p.back = 0;
    ASSERT_TRUE(RenderGradation1(image, nullptr, NRECT(0, 0, 200, 20), p, &dither, nullptr));
    EXPECT_EQ(image.GetPixel(10, 3), 1);
    EXPECT_EQ(image.GetPixel(90, 3), 0);
    EXPECT_EQ(image.GetPixel(190, 3), 0);  // fore to back clears
  }
}

TEST(GradationRender, ForegroundOnlySelectionAndProtection) {
  {
    SCOPED_TRACE("a half-selected pixel at t = 0 takes the foreground at opacity 128");
    CImageTile32 image;
    ASSERT_TRUE(image.Resize(200, 20));
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(200, 20));
    mask.SetPixel(0, 2, 128);
    mask.SetPixel(1, 2, 255);
    TGradationParam p = Ramp(0, 0, 100, 0, kGradTypeLinear, kGradWrapClamp);
    p.fill = kGradFillForeOnly;
    ASSERT_TRUE(RenderGradation32(image, &mask, NRECT(0, 0, 200, 20), p, nullptr));
    // The expected colour comes from blending a single pixel with the same paint at opacity 128,
    // so the test follows the rounding of BlendPixel and needs no number of its own.
    CImage32 reference(1, 1);
    reference.BlendPixel(0, 0, TPaintColor{0xFF000000u, 128});
    EXPECT_EQ(image.GetPixel(0, 2), reference.GetPixel(0, 0));
    EXPECT_EQ(image.GetPixel(0, 3), 0u);  // unselected
  }
  {
    SCOPED_TRACE("the selection is read at the layer offset");
    CImageTile8 image;
    ASSERT_TRUE(image.Resize(300, 20));
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(200, 20));
    mask.SetPixel(10, 5, 255);
    TGradationParam p = Ramp(0, 0, 100, 0, kGradTypeLinear, kGradWrapClamp);
    p.fore = 200;
    // Canvas x is layer x plus the offset: 138 - 128 = 10. The ramp itself is measured in layer
    // coordinates, so layer x 138 is already past its end at 100.
    p.offsetX = -128;  // layer x 138 is canvas x 10
    ASSERT_TRUE(RenderGradation8(image, &mask, NRECT(0, 0, 300, 20), p, nullptr));
    EXPECT_EQ(image.GetPixel(138, 5), 255 - 0);  // beyond the end: the background ink
    // Layer x 10 is canvas x -118, outside the selection. It would be painted if the mask were
    // read without the offset.
    EXPECT_EQ(image.GetPixel(10, 5), 0);
  }
  {
    SCOPED_TRACE("protected alpha: transparent tiles stay absent, alpha is kept");
    CImageTile32 image;
    ASSERT_TRUE(image.Resize(300, 20));
    // Gives the first tile a black pixel of alpha 0x40 and leaves the second tile, from x = 128
    // on, absent. The ramp covers both, but under protection it may recolour the pixel and must
    // not create the tile.
    image.SetPixel(5, 5, 0x40000000u);
    TGradationParam p = Ramp(0, 0, 100, 0, kGradTypeLinear, kGradWrapClamp);
    p.protectAlpha = true;
    p.fore = 0xFFFF0000u;
    ASSERT_TRUE(RenderGradation32(image, nullptr, NRECT(0, 0, 300, 20), p, nullptr));
    EXPECT_EQ(image.GetTile(1, 0), nullptr);
    EXPECT_EQ(image.GetPixel(5, 5) >> 24, 0x40u);
    EXPECT_NE(image.GetPixel(5, 5) & 0xFFFFFFu, 0u);
  }
  {
    SCOPED_TRACE("1 bit, foreground only: set pixels stay set");
    CImageTile1 image;
    ASSERT_TRUE(image.Resize(200, 20));
    image.SetPixel(190, 3, 1);
    TGradationParam p = Ramp(0, 0, 100, 0, kGradTypeLinear, kGradWrapClamp);
    p.fore = 255;
    p.fill = kGradFillForeOnly;
    // The same ramp as in the earlier 1-bit case, but with the foreground alone, which fades out
    // towards the end. There is no background to clear with, so the pixel at 190 survives. The
    // dither is null here, which the renderer has to accept.
    ASSERT_TRUE(RenderGradation1(image, nullptr, NRECT(0, 0, 200, 20), p, nullptr, nullptr));
    EXPECT_EQ(image.GetPixel(190, 3), 1);
    EXPECT_EQ(image.GetPixel(10, 3), 1);
  }
}

TEST(GradationCommand, OneUndoStepThroughTheLayerCopy) {
  for (std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    SCOPED_TRACE(kind);
    TCommandDoc doc(kind);
    doc.control.gradFill = kGradFillForeBack;
    const std::vector<std::uint32_t> before = Dump(doc.Layer());
    FillGradation(doc.event, nullptr, 0, 0, 100, 0, GetProgressCallback());
    EXPECT_EQ(doc.undo.GetCount(), 1);
    EXPECT_EQ(doc.LastLabel(), "Gradation");
    EXPECT_TRUE(IsPainted(doc.Layer(), 5, 50));
    EXPECT_FALSE(IsEngineBusy());
    // The progress display has to be closed exactly once on the way out.
    EXPECT_EQ(doc.ui.progressEnds, 1);
    doc.Undo();
    EXPECT_EQ(Dump(doc.Layer()), before);
  }
}

TEST(GradationCommand, KeepsPixelsTheLayerCopyHadNotCaughtUpWith) {
  // The render goes through the engine's copy of the layer, which is then
  // copied back over the whole rectangle: a copy lagging behind the layer
  // would take back what the unselected pixels hold.
  TCommandDoc doc;
  // Written into the layer without a SyncLayerCopy afterwards, so the engine's copy does not know
  // this pixel when the command starts.
  doc.Layer().pixels32.SetPixel(3, 3, 0xFF00FF00u);
  // (3, 3) is outside the selection but inside the same tile square, 0 to 127 both ways, so it
  // belongs to the rectangle that is copied back.
  doc.Select(20, 10, 5, 5);
  FillGradation(doc.event, nullptr, 0, 0, 100, 0, nullptr);
  EXPECT_EQ(doc.Layer().pixels32.GetPixel(3, 3), 0xFF00FF00u);
  EXPECT_TRUE(IsPainted(doc.Layer(), 22, 12));
}

TEST(GradationCommand, CancelLeavesLayerCopyAndHistory) {
  TCommandDoc doc;
  doc.Layer().pixels32.SetPixel(3, 3, 0xFF00FF00u);
  // Brings the copy level with the layer first, so that the check of layerCopy32 below tests what
  // the cancel leaves behind and not an older lag.
  doc.engine.SyncLayerCopy();
  const std::vector<std::uint32_t> before = Dump(doc.Layer());
  // Cancels after some progress has been reported, so part of the ramp is already in the copy and
  // has to be removed from it.
  doc.ui.CancelProgressAfter(10);
  FillGradation(doc.event, nullptr, 0, 0, 100, 0, GetProgressCallback());
  EXPECT_EQ(Dump(doc.Layer()), before);
  EXPECT_EQ(doc.undo.GetCount(), 0);
  EXPECT_EQ(doc.engine.layerCopy32.GetPixel(3, 3), 0xFF00FF00u);
  EXPECT_EQ(doc.engine.layerCopy32.GetPixel(50, 5), 0u);  // the rows drawn before the stop were taken back
  EXPECT_FALSE(IsEngineBusy());
}

TEST(GradationCommand, RefusalsAndTheSelection) {
  {
    SCOPED_TRACE("equal points, busy, locked: nothing");
    TCommandDoc doc;
    FillGradation(doc.event, nullptr, 5, 5, 5, 5, nullptr);
    {
      // The guard ends with this block, so the locked layer below is refused for its own sake and
      // not because the engine is still busy.
      const CEngineBusyGuard busy;
      FillGradation(doc.event, nullptr, 0, 0, 100, 0, nullptr);
    }
    doc.Layer().prop.locked = true;
    FillGradation(doc.event, nullptr, 0, 0, 100, 0, nullptr);
    EXPECT_EQ(doc.undo.GetCount(), 0);
    EXPECT_EQ(CountPainted(doc.Layer()), 0);
  }
  {
    SCOPED_TRACE("a selection limits the ramp to its pixels");
    TCommandDoc doc;
    doc.Select(20, 10, 5, 5);
    FillGradation(doc.event, nullptr, 0, 0, 100, 0, nullptr);
    // Painting stops exactly at the selected pixels, although the undo record below covers the
    // whole tile square.
    EXPECT_EQ(PaintedBounds(doc.Layer()), NRECT(20, 10, 5, 5));
    ASSERT_NE(doc.undo.PeekUndo(), nullptr);
    EXPECT_EQ(doc.undo.PeekUndo()->rect, NRECT(0, 0, 128, 128));  // the tile squares of the selection
  }
}

}  // namespace
}  // namespace tesk::testing_commands
