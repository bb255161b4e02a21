// The levels dialog's behaviour without its form: the gamma of the mid-tone
// thumb with its snap, the sliders' rules under the mouse, the histograms and
// the painted part of the form.
#include "filters/CLevelControls.h"

#include "tests/filters/FilterDialogFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace tesk {
namespace {

using testing::Utf8;

constexpr int kInputY = CLevelControls::kInputRect.y + 10;
constexpr int kOutputY = CLevelControls::kOutputRect.y + 10;

// The window x of a value on a slider placed at left.
int LevelX(double value, int left = CLevelControls::kInputRect.x) {
  // A step of one value is 256 / 255 pixels, so 255 lands 256 pixels right of the edge. Calls for
  // the output slider use the default left too, which needs both sliders to start at the same x.
  return left + static_cast<int>(value * 256 / 255 + 0.5);
}

void SetInput(CLevelControls& controls, double lo, double mid, double hi) {
  // Writes the thumbs directly, without the mouse path that recentres the mid-tone, so a case can
  // place it anywhere.
  controls.input.SetValueUnordered(0, lo);
  controls.input.SetValueUnordered(1, mid);
  controls.input.SetValueUnordered(2, hi);
}

// Every picture the controls paint, by its place on the form.
std::map<std::pair<int, int>, CImage32> Painted(CLevelControls& controls) {
  std::map<std::pair<int, int>, CImage32> pictures;
  // The callback receives only a reference, so each picture is copied. A second picture at the
  // same place would replace the first, which is why the count of pictures also checks that their
  // places differ.
  controls.Paint([&](int x, int y, const CImage32& picture) { pictures[{x, y}].Copy(picture); });
  return pictures;
}

TEST(CLevelControls, GammaFromTheMidToneThumb) {
  struct Row {
    double lo, mid, hi, gamma;
    const char* label;
    const char* fault;
  };
  // The two halves have different slopes, 2 on the left and 8 on the right, and meet at gamma 1.
  // Without the snap, 129 would give 1 + 8 x (129 / 256 - 0.5) = 1.03125, so the rows at 127 to
  // 130 pin down where the snap ends.
  const Row rows[] = {
      {0, 128, 255, 1.0, "ガンマ: 1.00", "the centre is gamma 1"},
      {0, 64, 255, 0.5, "ガンマ: 0.50", "left half: 2 x 64 / 256"},
      {0, 200, 255, 3.25, "ガンマ: 3.25", "right half: 1 + 8 x (200 / 256 - 0.5)"},
      {0, 129, 255, 1.0, "ガンマ: 1.00", "within 1 of the centre snaps to 1"},
      {0, 127, 255, 1.0, "ガンマ: 1.00", "within 1 below the centre snaps too"},
      {0, 130, 255, 1.0625, "ガンマ: 1.06", "2 right of the centre brightens"},
      {0, 126, 255, 0.984375, "ガンマ: 0.98", "2 left of the centre darkens"},
      {100, 177.5, 255, 1.0, "ガンマ: 1.00", "the centre of a moved range"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CLevelControls controls;
    SetInput(controls, row.lo, row.mid, row.hi);
    EXPECT_DOUBLE_EQ(controls.GetGamma(), row.gamma);
    // The label rounds to two decimals while the gamma keeps its full value: 0.984375 is shown as
    // 0.98.
    EXPECT_EQ(Utf8(controls.GammaText()), row.label);
    EXPECT_DOUBLE_EQ(controls.GetParam().gamma, row.gamma);
  }
}

TEST(CLevelControls, TheIdentityAtTheStartAndAfterAReset) {
  CLevelControls controls;
  // Captured by reference, so the second call reads the same controls after the reset.
  const auto identity = [&controls] {
    const TLevelParam p = controls.GetParam();
    EXPECT_EQ(p.inLow, 0);
    EXPECT_EQ(p.inMid, 128);
    EXPECT_EQ(p.inHigh, 255);
    EXPECT_EQ(p.outLow, 0);
    EXPECT_EQ(p.outHigh, 255);
    EXPECT_EQ(p.gamma, 1.0);
    EXPECT_EQ(controls.ThumbTexts(), (std::array<std::string, 5>{"0", "128", "255", "0", "255"}));
  };
  identity();
  SetInput(controls, 30.7, 90.2, 200.9);
  controls.output.SetValueUnordered(1, 100.0);
  // The texts run through the three input thumbs and then the two output thumbs. 200.9 shows as
  // 200, not 201.
  EXPECT_EQ(controls.ThumbTexts(), (std::array<std::string, 5>{"30", "90", "200", "0", "100"})) << "truncated";
  controls.ResetValues();
  identity();
}

TEST(CLevelControls, MovingTheBlackPointKeepsTheMidToneCentred) {
  CLevelControls controls;
  EXPECT_EQ(controls.MouseDown(LevelX(0), kInputY), (TDialogUpdate{true, true, true}));
  ASSERT_TRUE(controls.input.Dragging);
  EXPECT_EQ(controls.MouseMove(LevelX(100), kInputY), (TDialogUpdate{true, true, true})) << "a drag previews live";
  const double lo = controls.input.GetValue(0), mid = controls.input.GetValue(1), hi = controls.input.GetValue(2);
  EXPECT_NEAR(lo, 100, 1);
  // The centre follows from the thumbs' real values, so the match is exact even though the black
  // point is only within 1 of 100. A black point of 100 would put it at 177.5.
  EXPECT_EQ(mid, (lo + hi) / 2);
  EXPECT_EQ(Utf8(controls.GammaText()), "ガンマ: 1.00");
  EXPECT_EQ(controls.MouseUp(), (TDialogUpdate{true, true, true}));
  EXPECT_EQ(controls.MouseMove(LevelX(20), kInputY), TDialogUpdate{}) << "no drag, nothing to do";
  EXPECT_EQ(controls.input.GetValue(0), lo);

  // The mid-tone thumb itself moves alone, and brightens right of the centre.
  controls.MouseDown(LevelX(mid), kInputY);
  // Stops here if the press caught another thumb, since the checks below would then say nothing
  // about the mid-tone.
  ASSERT_EQ(controls.input.DragIndex, 1);
  controls.MouseMove(LevelX(230), kInputY);
  controls.MouseUp();
  EXPECT_EQ(controls.input.GetValue(0), lo);
  EXPECT_GT(controls.GetGamma(), 1.0);
}

TEST(CLevelControls, ThumbsNeverTouchAndTheOutputCannotInvert) {
  CLevelControls controls;
  controls.MouseDown(LevelX(128), kInputY);
  // The pointer goes 30 pixels past the slider's left end, so the stop must come from the gap rule
  // and not from the pointer's place.
  controls.MouseMove(LevelX(0) - 30, kInputY);
  EXPECT_EQ(controls.input.GetValue(1), controls.input.GetValue(0) + 1.0) << "mid stops 1 right of black";
  controls.MouseUp();
  // The white point pushes the centred mid-tone ahead of it, never onto it.
  controls.MouseDown(LevelX(254), kInputY);
  // The gaps and the centring are checked after each move, so a state that breaks them midway
  // fails too. With black at 0, mid can't go below 1 nor white below 2, and the bound of 3
  // afterwards leaves room for white to close in gradually.
  for (int step = 0; step < 12; ++step) {
    controls.MouseMove(LevelX(0), kInputY);
    const double lo = controls.input.GetValue(0), mid = controls.input.GetValue(1), hi = controls.input.GetValue(2);
    ASSERT_GE(mid, lo + 1.0) << step;
    ASSERT_GE(hi, mid + 1.0) << step;
    ASSERT_EQ(mid, (lo + hi) / 2) << step;
  }
  EXPECT_LT(controls.input.GetValue(2), 3.0) << "it nears the least the gaps allow";
  controls.MouseUp();

  controls.MouseDown(LevelX(254), kOutputY);
  ASSERT_TRUE(controls.output.Dragging);
  EXPECT_FALSE(controls.input.Dragging) << "the output slider's press is its own";
  controls.MouseMove(LevelX(0) - 50, kOutputY);
  // White stops 1 above black, and black stays at 0 instead of being pushed.
  EXPECT_EQ(controls.output.GetValue(1), 1.0);
  EXPECT_EQ(controls.output.GetValue(0), 0.0);
  controls.MouseUp();
}

TEST(CLevelControls, APressBesideTheSlidersChangesNothingButStillRefreshes) {
  CLevelControls controls;
  // The returned update doesn't tell whether a thumb was hit; only the Dragging flags do.
  EXPECT_EQ(controls.MouseDown(10, 10), (TDialogUpdate{true, true, true}));
  EXPECT_FALSE(controls.input.Dragging);
  EXPECT_FALSE(controls.output.Dragging);
  EXPECT_EQ(controls.MouseMove(200, 60), TDialogUpdate{});
  EXPECT_EQ(controls.GetParam().inMid, 128);
}

TEST(CLevelControls, HistogramsCountTheWholeLayer) {
  CMangaLayer layer;
  ASSERT_TRUE(layer.pixels32.Resize(300, 200));
  // The two pixels lie near opposite corners, so a count that covers only part of the layer misses
  // one. Red is 0x10 and blue 0x30, the bins checked in histograms 1 and 3.
  layer.pixels32.SetPixel(10, 10, 0xFF102030u);
  layer.pixels32.SetPixel(290, 190, 0xFF102030u);
  layer.pixels32.SetPixel(20, 20, 0x00FFFFFFu);  // transparent: not counted
  CLevelControls controls;
  // A leftover count in a bin that neither opaque pixel uses, there to show that counting clears
  // first.
  controls.histograms[0][77] = 5;
  controls.CountHistograms(&layer);
  EXPECT_EQ(controls.histograms[0][0x10], 2u);
  EXPECT_EQ(controls.histograms[1][0x10], 2u);
  EXPECT_EQ(controls.histograms[3][0x30], 2u);
  EXPECT_EQ(controls.histograms[0][0xFF], 0u);
  EXPECT_EQ(controls.histograms[0][77], 0u) << "a new count starts from zero";

  // The pixels stay in place and only the kind changes, so the empty result comes from the kind.
  layer.kind = kLayerKind1;
  controls.CountHistograms(&layer);
  EXPECT_EQ(controls.histograms[0][0x10], 0u) << "a 1-bit layer has no histogram";
  controls.CountHistograms(nullptr);
  EXPECT_EQ(controls.histograms[1][0x10], 0u);
}

TEST(CLevelControls, ThePaintedHistogramAndSliders) {
  CLevelControls controls;
  // With equal counts, each bar reaches the full height, so the colour at any row depends only on
  // the range.
  for (int v = 0; v < 256; ++v) controls.histograms[0][v] = 10;
  SetInput(controls, 100, 177.5, 255);
  auto pictures = Painted(controls);
  // Checked before the lookups, because the map's index operator inserts an empty picture for a
  // place where nothing was painted.
  ASSERT_EQ(pictures.size(), 3u);
  const CImage32& bars = pictures[{CLevelControls::kHistogramRect.x, CLevelControls::kHistogramRect.y}];
  ASSERT_EQ(bars.GetWidth(), 256);
  ASSERT_EQ(bars.GetHeight(), 100);
  EXPECT_EQ(bars.GetPixel(150, 50), 0xFF000000u) << "full black bars inside the range";
  EXPECT_NE(bars.GetPixel(50, 50), 0xFF000000u) << "greyed below the black point";
  const CImage32& output = pictures[{CLevelControls::kOutputRect.x, CLevelControls::kOutputRect.y}];
  // The low byte is blue, which stands for the whole shade in a grey ramp. Column 128 should be
  // near 128 and column 20 near 20, with margins on both.
  const std::uint32_t middle = output.GetPixel(128, 10) & 0xFFu;
  EXPECT_GT(middle, 100u) << "the output slider shows black to white";
  EXPECT_LT(middle, 155u);
  EXPECT_LT(output.GetPixel(20, 10) & 0xFFu, 40u);

  // Nothing counted (a 1-bit layer, or RGB on an 8-bit layer): empty
  // pictures, no bars from a division by a largest count of 0.
  controls.histograms = {};
  // Histogram 0 has a count here, yet RGB mode must paint a plain picture, so that mode doesn't
  // draw from it.
  controls.histograms[0][10] = 5;
  // The full range returns first, since values below a raised black point are greyed and the
  // picture would not be one colour.
  SetInput(controls, 0, 128, 255);
  controls.histogramMode = CLevelControls::kRGB;
  EXPECT_TRUE((Painted(controls)[{44, 4}].IsAll(0xFF404040u)));
  // Default mode draws histogram 0, so its last count has to go before the picture can be plain
  // white.
  controls.histograms[0][10] = 0;
  controls.histogramMode = CLevelControls::kDefault;
  EXPECT_TRUE((Painted(controls)[{44, 4}].IsAll(0xFFFFFFFFu)));
}

}  // namespace
}  // namespace tesk
