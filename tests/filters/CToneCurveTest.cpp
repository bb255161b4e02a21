// The tone curve: its table against an evaluation of the curve written here
// from the rules (handles, extrapolated ends, sampling by x), the editor's
// press, drag and release, and its picture.
#include "filters/CToneCurve.h"

#include "filters/CToneCurveControls.h"

#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tesk {
namespace {

// Checks the tone curve from three sides: the table it computes, the editor that changes its
// points with the mouse, and the controls that place the editor in a dialog. Beyond, Segments and
// ExpectedTable build a reference table from a point set, and the table test compares the curve's
// own 256 entries with it. The editor tests set points, replay mouse actions and then read back
// the points, the drag state or drawn pixels. The controls tests work in window coordinates and
// also look at the update flags that come back. Point sets must be sorted by x, as neither
// SetPoints nor the reference code sorts them.
struct P {
  double x, y;
};

// --- The curve as the rules describe it, independently of the path code ---

P Sub(P a, P b) { return {a.x - b.x, a.y - b.y}; }
double Norm(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// The neighbour beyond an end: one leg past the end after the same turn as
// at the inner point; the end itself with only two points.
P Beyond(const std::vector<P>& p, bool atStart) {
  // With two points there is no p[2], and n - 3 would wrap around, so this return must come before
  // the lookups below.
  const std::size_t n = p.size();
  if (n < 3) return atStart ? p[0] : p[n - 1];
  const P far = atStart ? p[2] : p[n - 3], inner = atStart ? p[1] : p[n - 2], end = atStart ? p[0] : p[n - 1];
  const double in = std::atan2(inner.y - far.y, inner.x - far.x);
  const double out = std::atan2(end.y - inner.y, end.x - inner.x);
  // The turn from the inner leg to the end leg is repeated once more. For (0,0), (10,0), (10,10)
  // at the far end, in is 0 and out is 90 degrees, so turned is 180 and the point beyond is
  // (0,10).
  const double turned = out + (out - in);
  const double leg = Norm(Sub(end, inner));
  return {end.x + leg * std::cos(turned), end.y + leg * std::sin(turned)};
}

// A cubic Bezier piece: c[0] and c[3] are the curve points it joins, c[1] and c[2] the handle
// ends. The four weights in At add up to 1, so t = 0 gives c[0] and t = 1 gives c[3].
struct TCubic {
  P c[4];
  P At(double t) const {
    const double u = 1 - t;
    const double w[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
    P r{0, 0};
    for (int k = 0; k < 4; ++k) r = {r.x + w[k] * c[k].x, r.y + w[k] * c[k].y};
    return r;
  }
  // Approximates the length by 16 chords between equal steps of t. ExpectedTable derives its
  // sample count from this sum, so another number of chords could select other samples and shift
  // the expected values.
  double Length16() const {
    double sum = 0;
    for (int k = 0; k < 16; ++k) sum += Norm(Sub(At((k + 1) / 16.0), At(k / 16.0)));
    return sum;
  }
};

// Each handle 0.6 x half the chord long, along the difference of the
// point's neighbours; none with two points.
std::vector<TCubic> Segments(const std::vector<P>& p) {
  const std::size_t n = p.size();
  // Without handles the inner control points fall on the ends and the piece is a straight line.
  // Its x still does not advance evenly with t, since the far end's weight is 3t² - 2t³.
  const double factor = n == 2 ? 0.0 : 0.6;
  std::vector<TCubic> out;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const P before = i == 0 ? Beyond(p, true) : p[i - 1];
    const P after = i + 2 >= n ? Beyond(p, false) : p[i + 2];
    // A chord of 100 gives a handle of 0.6 * 100 / 2 = 30. The length belongs to the segment, so
    // the two handles at one point can differ in length while sharing a direction.
    const double handle = factor * Norm(Sub(p[i + 1], p[i])) / 2;
    const auto along = [handle](P d) {
      const double len = Norm(d);
      // Neighbours that coincide give no direction, and the zero vector avoids a division by zero.
      return len == 0 ? P{0, 0} : P{d.x / len * handle, d.y / len * handle};
    };
    // t1 follows the line from the previous point to the next one as seen from p[i], t2 the same
    // as seen from p[i + 1]. The second is subtracted below because that handle lies on the near
    // side of its point, which makes adjoining segments meet without a kink.
    const P t1 = along(Sub(p[i + 1], before)), t2 = along(Sub(after, p[i]));
    out.push_back({{p[i], {p[i].x + t1.x, p[i].y + t1.y}, {p[i + 1].x - t2.x, p[i + 1].y - t2.y}, p[i + 1]}});
  }
  return out;
}

// Builds the reference in three ranges. For the points (20,0), (128,200), (230,255), entries 0 to
// 19 hold 0, entries 230 to 255 hold 255, and 20 to 229 are sampled from the path. The set must
// not be empty, since front and back are read straight away.
std::vector<double> ExpectedTable(const std::vector<P>& p) {
  std::vector<double> table(256);
  for (int i = 0; i < 256; ++i) table[i] = i;
  const P first = p.front(), last = p.back();
  for (int i = 0; i < first.x; ++i) table[i] = first.y;
  for (int i = static_cast<int>(last.x); i <= 255; ++i) table[i] = last.y;
  const std::vector<TCubic> segments = Segments(p);
  for (int i = static_cast<int>(first.x); i < last.x; ++i) {
    std::size_t s = 0;
    for (std::size_t k = 0; k < segments.size(); ++k) {
      // The range is half open, so an entry at an inner point's x belongs to the segment starting
      // there. A segment whose two ends share an x matches no entry.
      if (segments[k].c[0].x <= i && i < segments[k].c[3].x) s = k;
    }
    // Roughly two samples per unit of length: a straight run from (0,0) to (100,100) is about
    // 141.4 long and gets 282 samples. The loop stops before t = 1, where the next segment or the
    // flat end takes over.
    const int samples = static_cast<int>(2 * segments[s].Length16());
    double bestT = 0, best = 0;
    for (int k = 0; k < samples; ++k) {
      const double d = std::abs(segments[s].At(static_cast<double>(k) / samples).x - i);
      // The first sample seeds the search, and <= lets the later of two equally near samples win.
      // Using < would choose the earlier one and could change the expected y.
      if (k == 0 || d <= best) {
        best = d;
        bestT = static_cast<double>(k) / samples;
      }
    }
    // The handles can carry the path outside the box even when the points are inside it, so the
    // sampled y is held to 0 .. 255.
    table[i] = std::clamp(segments[s].At(bestT).y, 0.0, 255.0);
  }
  return table;
}

// Copies the 256 entries, so the result stays as it was when the curve is edited afterwards.
std::vector<double> TableOf(const CToneCurveData& curve) { return {curve.GetTable(), curve.GetTable() + 256}; }

// Replaces the points in place and calls Update last, when the whole set is there.
void SetPoints(CToneCurveData& curve, const std::vector<P>& points) {
  curve.Points().clear();
  for (const P& p : points) curve.Points().emplace_back(p.x, p.y);
  curve.Update();
}

std::vector<P> PointsOf(const CToneCurveData& curve) {
  std::vector<P> out;
  for (const auto& p : curve.Points()) out.push_back({p.x, p.y});
  return out;
}

// The size test comes first because this form of std::equal would read past the end of a shorter
// b. Exact comparison suits the whole-number coordinates of the tests.
bool SamePoints(const std::vector<P>& a, const std::vector<P>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](P u, P v) {
           return u.x == v.x && u.y == v.y;
         });
}

TEST(CToneCurveData, AFreshCurveIsTheIdentityExactly) {
  CToneCurveData curve;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(curve.GetTable()[i], i);
  // A bent curve goes in first, so the two end points set next must bring back the exact identity
  // over a table that had really changed.
  SetPoints(curve, {{0, 0}, {128, 140}, {255, 255}});
  SetPoints(curve, {{0, 0}, {255, 255}});
  for (int i = 0; i < 256; ++i) ASSERT_EQ(curve.GetTable()[i], i) << "the two end points give the identity again";
  EXPECT_EQ(curve.Path().SegmentCount(), 1);
}

TEST(CToneCurveData, TablesFollowTheSmoothPathThroughThePoints) {
  const std::vector<std::vector<P>> fixed = {
      {{0, 30}, {255, 200}},                        // two points: a straight line, no identity shortcut
      {{20, 0}, {128, 200}, {230, 255}},            // flat before the first and after the last point
      {{0, 0}, {30, 250}, {60, 5}, {255, 255}},     // overshoot held to 0 .. 255
      {{0, 255}, {64, 10}, {128, 128}, {200, 30}, {255, 0}},
  };
  std::vector<std::vector<P>> sets = fixed;
  // The fixed seed and the plain % keep the sets the same from run to run: the standard fixes the
  // generator's output, but not that of its distributions.
  std::mt19937 random(20240611);
  for (int set = 0; set < 12; ++set) {
    const int n = 3 + static_cast<int>(random() % 4);
    std::vector<int> xs;
    // Repeated x values are drawn again, so the 3 to 6 points have distinct x and no segment has
    // zero width.
    while (static_cast<int>(xs.size()) < n) {
      const int x = static_cast<int>(random() % 256);
      if (std::find(xs.begin(), xs.end(), x) == xs.end()) xs.push_back(x);
    }
    std::sort(xs.begin(), xs.end());
    std::vector<P> points;
    for (const int x : xs) points.push_back({static_cast<double>(x), static_cast<double>(random() % 256)});
    sets.push_back(points);
  }
  ASSERT_FALSE(sets.empty());
  for (std::size_t s = 0; s < sets.size(); ++s) {
    SCOPED_TRACE(::testing::Message() << "point set " << s);
    CToneCurveData curve;
    SetPoints(curve, sets[s]);
    const std::vector<double> expected = ExpectedTable(sets[s]);
    const std::vector<double> table = TableOf(curve);
    for (int i = 0; i < 256; ++i) {
      // Samples lie about half a unit apart, so the tolerance covers rounding but generally not
      // the choice of a different sample.
      ASSERT_NEAR(table[i], expected[i], 1e-9) << "at " << i;
      ASSERT_GE(table[i], 0.0);
      ASSERT_LE(table[i], 255.0);
    }
  }
  CToneCurveData overshoot;
  SetPoints(overshoot, fixed[2]);
  EXPECT_EQ(*std::max_element(overshoot.GetTable(), overshoot.GetTable() + 256), 255.0) << "the path rises past 255";
}

// The limit itself is outside: 6.9 above the point (100,100) hits and 7.0 misses. The three points
// lie on the diagonal, so (180,184) is about 2.8 from the path yet far from the points, while
// (180,200) is about 14 away.
TEST(CToneCurveData, HitsLieWithinSevenOfAPointOrThePath) {
  CToneCurveData curve;
  SetPoints(curve, {{0, 0}, {100, 100}, {255, 255}});
  EXPECT_TRUE(curve.HitPoint(100, 106.9));
  EXPECT_FALSE(curve.HitPoint(100, 107.0));
  EXPECT_TRUE(curve.HitCurve(180, 184));
  EXPECT_FALSE(curve.HitPoint(180, 184));
  EXPECT_FALSE(curve.HitCurve(180, 200));
}

// One editor action on the master curve.
struct TAction {
  enum { kLeft, kRight, kMove, kUp } what;
  double x, y;
};

void RunActions(CToneCurve& editor, const std::vector<TAction>& actions) {
  for (const TAction& a : actions) {
    switch (a.what) {
      case TAction::kLeft: editor.MouseDown(a.x, a.y, false); break;
      case TAction::kRight: editor.MouseDown(a.x, a.y, true); break;
      case TAction::kMove: editor.MouseMove(a.x, a.y); break;
      case TAction::kUp: editor.MouseUp(); break;
    }
  }
}

TEST(CToneCurve, TheEditorsMouseRules) {
  // Despite its name this holds four points: the two ends and two middle points, which gives the
  // drag rows a neighbour to run into.
  const std::vector<P> three = {{0, 0}, {60, 60}, {120, 120}, {255, 255}};
  struct Row {
    const char* fault;
    std::vector<P> start;
    std::vector<TAction> actions;
    std::vector<P> points;
    bool dragging;
  };
  // Distances count across the path: (100,104) is 4 / √2, about 2.8, from the diagonal and adds a
  // point, while (100,110) is about 7.07 away and just misses. A drag may reach the left
  // neighbour's x but must stay 1 below the right one's, hence 60 and 119. In the removal row the
  // last move shows that the ended drag takes no further points along.
  const Row rows[] = {
      {"a left press within 7 of the path adds a point there and drags it", {{0, 0}, {255, 255}},
       {{TAction::kLeft, 100, 104}}, {{0, 0}, {100, 104}, {255, 255}}, true},
      {"a press 7 or more from the path changes nothing", {{0, 0}, {255, 255}}, {{TAction::kLeft, 100, 110}},
       {{0, 0}, {255, 255}}, false},
      {"a press on a point drags that point, none is added", three,
       {{TAction::kLeft, 61, 59}, {TAction::kMove, 70, 40}}, {{0, 0}, {70, 40}, {120, 120}, {255, 255}}, true},
      {"dragged left past its neighbour a point stops at the neighbour's x", three,
       {{TAction::kLeft, 120, 120}, {TAction::kMove, 30, 80}}, {{0, 0}, {60, 60}, {60, 80}, {255, 255}}, true},
      {"dragged right a point stops one short of its right neighbour", three,
       {{TAction::kLeft, 60, 60}, {TAction::kMove, 200, 80}}, {{0, 0}, {119, 80}, {120, 120}, {255, 255}}, true},
      {"a middle point dragged out of the box is removed and the drag ends", three,
       {{TAction::kLeft, 60, 60}, {TAction::kMove, 70, 300}, {TAction::kMove, 80, 90}},
       {{0, 0}, {120, 120}, {255, 255}}, false},
      {"an end point dragged out of the box stays, held to the box", three,
       {{TAction::kLeft, 2, 1}, {TAction::kMove, -20, -30}}, {{0, 0}, {60, 60}, {120, 120}, {255, 255}}, true},
      {"the release ends the drag", three, {{TAction::kLeft, 60, 60}, {TAction::kUp, 0, 0}, {TAction::kMove, 90, 10}},
       three, false},
      {"a right press on a middle point removes it", three, {{TAction::kRight, 59, 61}},
       {{0, 0}, {120, 120}, {255, 255}}, false},
      {"a right press on the first or last point does nothing", three,
       {{TAction::kRight, 0, 0}, {TAction::kRight, 255, 255}}, three, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // A new editor for each row keeps a drag left open by one row from reaching the next.
    CToneCurve editor;
    SetPoints(editor.Current(), row.start);
    RunActions(editor, row.actions);
    EXPECT_TRUE(SamePoints(PointsOf(editor.Current()), row.points));
    EXPECT_EQ(editor.dragging, row.dragging);
  }
}

TEST(CToneCurve, ThePressAndReleaseFlagsAndTheFirstPointMovedRight) {
  CToneCurve editor;
  editor.MouseDown(1, 1, false);
  EXPECT_TRUE(editor.buttonDown);
  // The press at (1,1) caught the end point (0,0), so this move shifts the start of the curve to x
  // = 50. Entries 0 to 49 then take that point's y, which is 0.
  editor.MouseMove(50, 0);
  const double* table = editor.Current().GetTable();
  for (int i = 0; i < 50; ++i) ASSERT_EQ(table[i], 0.0) << i;
  EXPECT_GT(table[128], 0.0);
  editor.MouseUp();
  EXPECT_FALSE(editor.buttonDown);
  EXPECT_FALSE(editor.dragging);
  for (int c = CToneCurve::kRed; c <= CToneCurve::kBlue; ++c) {
    // An untouched channel is still the identity, so entry 10 reads 10, whereas the edited curve
    // has 0 there until Reset.
    EXPECT_EQ(editor.data[c].GetTable()[10], 10.0) << "only the current curve is edited";
  }
  editor.Reset();
  EXPECT_EQ(editor.Current().GetTable()[10], 10.0);
}

TEST(CToneCurve, ThePictureShowsTheCurrentCurveAndItsPoints) {
  CToneCurve editor;
  SetPoints(editor.data[CToneCurve::kMaster], {{0, 0}, {255, 128}});
  // Red falls from 255 to 0, so at x = 200 its value is 55, which is drawn in row 255 - 55 = 200.
  // The pixel checks at (200,200) rest on this.
  SetPoints(editor.data[CToneCurve::kRed], {{0, 255}, {255, 0}});
  CImage32 image(256, 256);
  editor.Draw(image);
  // Rows count downward while values count upward. The master's value at x = 200 is about 100.4,
  // which puts the line in row 154.
  const int masterRow = static_cast<int>(255.0 - editor.data[0].GetTable()[200]);
  EXPECT_EQ(image.GetPixel(200, masterRow), 0xFF000000u) << "the current curve is opaque";
  const std::uint32_t faintRed = image.GetPixel(200, 200);
  EXPECT_NE(faintRed, 0xFFFFFFFFu) << "the other curves show faintly";
  EXPECT_NE(faintRed, 0xFFFF0000u);
  EXPECT_EQ(image.GetPixel(60, 2), 0xFFFFFFFFu);
  EXPECT_NE(image.GetPixel(128, 2), 0xFFFFFFFFu) << "the centre line";
  EXPECT_EQ(image.GetPixel(2, 253), 0xFF000000u) << "the square of the point (0, 0)";
  EXPECT_EQ(image.GetPixel(0, 255), 0xFFFFFFFFu) << "its white centre marks an end point";
  editor.channel = CToneCurve::kRed;
  // Draws onto the same image again, so the picture must replace the earlier one. The red curve's
  // first point is (0,255), which is why its square is now looked for in the top left corner.
  editor.Draw(image);
  EXPECT_EQ(image.GetPixel(200, 200), 0xFFFF0000u) << "now the red curve is the opaque one";
  EXPECT_EQ(image.GetPixel(2, 2), 0xFF000000u) << "with its own points";
}

// Window point of a curve point: the editor lies at (4, 4), value 255 on top.
int EditorX(double x) { return 4 + static_cast<int>(x); }
// Value 255 gives window y 4 and value 0 gives 259. The cast drops fractions, so the callers pass
// whole values.
int EditorY(double value) { return 4 + 255 - static_cast<int>(value); }

TEST(CToneCurveControls, TheMasterIsCopiedOntoTheColoursAtEveryDragStep) {
  CToneCurveControls controls;
  // The comparison covers the fields left out of the braces too: press and move ask for a repaint
  // without a preview, and the release adds the preview.
  EXPECT_EQ(controls.MouseDown(EditorX(128), EditorY(128), true), (TDialogUpdate{.repaint = true}));
  EXPECT_EQ(controls.MouseMove(EditorX(128), EditorY(190), true), (TDialogUpdate{.repaint = true}));
  // This pointer is read again after the blue curve's edit, so the test relies on the red table
  // staying at the same place in memory.
  const double* red = controls.curve.data[CToneCurve::kRed].GetTable();
  EXPECT_EQ(red[128], 190.0) << "the drag step copied the master";
  EXPECT_EQ(controls.MouseUp(), (TDialogUpdate{.repaint = true, .preview = true})) << "the release previews";

  EXPECT_EQ(controls.SelectChannel(CToneCurve::kBlue), (TDialogUpdate{.repaint = true}));
  EXPECT_EQ(controls.SelectChannel(4), TDialogUpdate{}) << "no fifth curve";
  EXPECT_EQ(controls.curve.channel, CToneCurve::kBlue);
  // Blue took over the master's shape in the drag above, so its path now passes through (128,190).
  // A press at the old height of 128 would miss it.
  controls.MouseDown(EditorX(128), EditorY(190), true);
  controls.MouseMove(EditorX(128), EditorY(60), true);
  controls.MouseUp();
  EXPECT_EQ(controls.curve.data[CToneCurve::kBlue].GetTable()[128], 60.0);
  EXPECT_EQ(red[128], 190.0) << "a colour curve's edit stays its own";
  EXPECT_EQ(controls.curve.data[CToneCurve::kMaster].GetTable()[128], 190.0);
}

// The end point (0,0) gives the move cursor, although it is on the path too, so points take
// precedence. A spot 3 above the path gives the cross, and one 60 above it the default.
TEST(CToneCurveControls, TheCursorTellsPointsFromThePath) {
  CToneCurveControls controls;
  EXPECT_EQ(controls.CursorAt(EditorX(0), EditorY(0)), CToneCurveControls::TCursor::kMove);
  EXPECT_EQ(controls.CursorAt(EditorX(100), EditorY(103)), CToneCurveControls::TCursor::kCross);
  EXPECT_EQ(controls.CursorAt(EditorX(100), EditorY(160)), CToneCurveControls::TCursor::kDefault);
}

}  // namespace
}  // namespace tesk
