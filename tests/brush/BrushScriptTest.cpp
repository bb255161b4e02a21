// Brush scripts: the bs_ values, drawing through them, parameters and the
// base-point request, failures (red crosses, a balanced Lua stack), state
// from stroke to stroke, the debug file, and the sandbox.
#include "brush/BrushPreview.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/RoundDab.h"
#include "brush/script/BrushScriptApi.h"
#include "brush/script/BrushScriptHost.h"
#include "brush/script/CBrushScriptState.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "geometry/CShape.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace tesk {
namespace {

// The scripts' clock stands still in the brush tests, so that work alone
// decides how far a script runs; the backstop's own test moves it.
class CStandingScriptClock : public testing::Environment {
public:
  // With a clock that returns 0 each time, the elapsed time is 0 as well, so a time limit cannot
  // end a call and results do not depend on the speed of the machine.
  void SetUp() override { CBrushScriptState::SetClock([]() -> std::int64_t { return 0; }); }
  void TearDown() override { CBrushScriptState::SetClock(nullptr); }
};
// Registered while static objects are initialised, before the tests start, so the clock is in
// place for all of them. googletest takes ownership of the environment and deletes it; the
// variable exists to make the initialiser run.
[[maybe_unused]] testing::Environment* const kStandingScriptClock =
    testing::AddGlobalTestEnvironment(new CStandingScriptClock);

// A script folder of its own for the test.
class BrushScript : public testing::Test {
protected:
  // The process id and the test's name go into the folder name, so tests run in parallel processes
  // do not write into each other's folders. The script folder is a setting shared by the process,
  // which is why TearDown must reset it.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kw-scripts-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    SetBrushScriptFolder(folder_.string());
    // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a layer
    // of 120 x 90 pixels.
    ASSERT_TRUE(layer_.Resize(120, 90));
  }
  void TearDown() override {
    // The setting is reset before the folder goes, so it does not name a deleted folder in
    // between.
    SetBrushScriptFolder("");
    std::filesystem::remove_all(folder_);
  }

  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps line ends and null bytes as given. The temporary stream closes at the end
    // of the statement, so the file is complete before a script is loaded from it. An existing
    // file is replaced, which the tables that reuse one name depend on.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // A script brush definition of the file.
  CBrushInfo Script(const std::string& name) {
    // This sets up the definition alone; the file is looked up by name later, so Write has to come
    // before the brush is prepared or drawn with.
    CBrushInfo b;
    b.SetScriptPreset();
    b.scriptFile = name;
    return b;
  }
  // Prepares `brush` with the script and binds the layer.
  void Prepare(CMangaBrush& brush, CBrushInfo& info) {
    // The fixture's stroke has no points: tests that come this way drive the bs_ functions
    // directly through Run instead of drawing a stroke. The brush definition is passed by address,
    // so the tests keep it alive beside the brush.
    stroke_.SetBrushInfo(&info);
    brush.SetTarget32(&stroke_, &layer_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    brush.Prepare(&stroke_);
  }
  // Runs Lua code in the prepared state; its results, as numbers.
  std::vector<double> Run(CMangaBrush& brush, const std::string& code) {
    // Needs a brush whose script was prepared, as luaState is used unchecked; hence the
    // ASSERT_TRUE on scriptReady in the callers.
    lua_State* L = brush.luaState->State();
    const int top = lua_gettop(L);
    EXPECT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "=test"), 0) << code;
    std::vector<double> out;
    // LUA_MULTRET keeps all results, which take the place of the chunk from index top + 1 on: with
    // top 0, "return 3, 4" leaves 3 at index 1 and 4 at index 2. A failed call returns an empty
    // vector, the same as a chunk without results, so callers that care compare the size.
    // lua_tonumber turns a result that is no number into 0.
    if (!brush.luaState->Call(0, LUA_MULTRET)) return out;
    for (int i = top + 1; i <= lua_gettop(L); ++i) out.push_back(lua_tonumber(L, i));
    lua_settop(L, top);
    return out;
  }
  // Renders a stroke of the points with the brush object of kind 14.
  NRECT Stroke(CMangaBrush& brush, CBrushInfo& info, const std::vector<CVector2<double>>& points, bool fresh) {
    // The whole path from input points to dabs runs here, unlike in Run. All points have full
    // pressure, so the widths and opacities in a test do not vary along the stroke through
    // pressure.
    CBrushStroke stroke;
    stroke.SetBrushInfo(&info);
    stroke.keepDuplicates = 1;
    for (const auto& p : points) {
      TStrokePoint sp;
      sp.x = p.x;
      sp.y = p.y;
      sp.pressure = 1.0;
      stroke.AddInputPoint(sp, 1.0, true, false);
    }
    brush.SetKind(kBrushScript);
    brush.SetTarget32(&stroke, &layer_, &backup_, nullptr, nullptr, nullptr, nullptr, nullptr);
    // 1 << 30 lies far beyond the point indices of these short strokes, so the range starting at 0
    // cannot pass for the continuation of an earlier call.
    if (fresh) brush.lastEnd = 1 << 30;  // the call starts a stroke
    TStrokeDrawInfo draw;
    draw.width = 10;
    NRECT rect;
    // The last index is inclusive, hence the count minus 1. The rectangle filled in here is what
    // the brush reports as changed, and callers compare it with the pixels.
    brush.DrawStroke(&stroke, &rect, &draw, 0, stroke.GetPointCount() - 1);
    return rect;
  }

  std::filesystem::path folder_;
  CImageTile32 layer_, backup_;
  CBrushStroke stroke_;
};

// Adding or removing a bs_ function changes this number, so the table cannot lose an entry
// unnoticed.
TEST_F(BrushScript, ApiIsComplete) { EXPECT_EQ(BrushScriptApiSize(), 57); }

TEST_F(BrushScript, Values) {
  Write("v.bs", "function main(x, y, p) return 0 end");
  CBrushInfo info = Script("v.bs");
  // The slots count from 0 and the script functions from 1: value[2] is what bs_param3 returns.
  info.property.value[2] = 33;
  CMangaBrush brush;
  brush.SetOffset(10, 10);
  Prepare(brush, info);
  ASSERT_TRUE(brush.scriptReady);
  // The mix behind bs_forebg weighs the two colours with 1 and 255 and shifts by 8. For argument 2
  // the table gives (200 * 1 + 10 * 255) >> 8 = 2750 >> 8 = 10, the same as for argument 1, so
  // arguments above 1 gain nothing. At argument 0 the result is 199 and not quite the background's
  // 200.
  brush.foreColour = 0xFF0A141Eu;  // (10, 20, 30)
  brush.backColour = 0xFFC8C8C8u;  // (200, 200, 200)
  struct TCase {
    const char* code;
    std::vector<double> expect;
  };
  // The rows for bs_atan show its argument order, x before y: (0, -2) points along negative y and
  // gives -pi / 2, while (-1, 0) points along negative x and gives pi. The undefined direction (0,
  // 0) gives 0.
  const double pi = std::numbers::pi;
  // The rows share one brush and run in order, so the polygon rows build on each other. Points (2,
  // 3) and (-1, 7) span x = -1, y = 3, width 2 - (-1) = 3 and height 7 - 3 = 4. Moving the centre
  // to the origin puts the corner at -3 / 2 and -4 / 2, and clearing brings back the empty region
  // 0, 0, -1, -1. Reordering these rows changes their results.
  const TCase cases[] = {
      {"return bs_atan(0, 0)", {0}},
      {"return bs_atan(0, -2)", {-pi / 2}},
      {"return bs_atan(-1, 0)", {pi}},
      {"return bs_forebg(1)", {10, 20, 30}},
      {"return bs_forebg(0)", {199, 199, 199}},
      {"return bs_forebg(2)", {(200 * 1 + 10 * 255) >> 8, (200 * 1 + 20 * 255) >> 8, (200 * 1 + 30 * 255) >> 8}},
      {"return bs_base()", {-1, -1}},
      {"return bs_polygon_region()", {0, 0, -1, -1}},
      {"bs_polygon(2, 3) bs_polygon(-1, 7) return bs_polygon_region()", {-1, 3, 3, 4}},
      {"bs_polygon_move_center() return bs_polygon_region()", {-1.5, -2, 3, 4}},
      {"bs_polygon_clear() return bs_polygon_region()", {0, 0, -1, -1}},
      {"return bs_bezier_region()", {0, 0, -1, -1}},
      {"bs_bezier_begin(1, 1) bs_bezier_l(5, 9) return bs_bezier_region()", {1, 1, 4, 8}},
      {"return bs_param3()", {33}},
      {"return bs_distance(3, 4)", {5}},
      {"return bs_distance('x', nil)", {0}},
      {"return bs_width(), bs_width_max(), bs_width_min(), bs_opaque()", {1, 1, 0.5, 1}},
      {"return bs_canvas_width(), bs_canvas_height(), bs_canvas_dpi(), bs_canvas_angle()", {1, 1, 600, 0}},
      {"return bs_fore()", {10, 20, 30}},
      {"return bs_bg()", {200, 200, 200}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code);
    const std::vector<double> got = Run(brush, c.code);
    // Stops before the loop indexes expect, and also catches a call that failed, which Run reports
    // as an empty vector.
    ASSERT_EQ(got.size(), c.expect.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expect[i], 1e-12) << i;
  }
  // A quarter turn takes (1, 0) to (0, 1). The tolerance is needed because the cosine of the
  // rounded pi / 2 is not exactly 0.
  const std::vector<double> turned = Run(brush, "return bs_rotate(1, 0, math.pi / 2)");
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_NEAR(turned[0], 0.0, 1e-12);
  EXPECT_NEAR(turned[1], 1.0, 1e-12);
  // Scripts see the base point relative to the script offset: 100 - 10 = 90 and 50 - 10 = 40.
  // Without a base point the table above expects -1, -1.
  brush.baseX = 100;
  brush.baseY = 50;
  brush.scriptOffsetX = 10;
  brush.scriptOffsetY = 10;
  EXPECT_EQ(Run(brush, "return bs_base()"), (std::vector<double>{90, 40}));
}

TEST_F(BrushScript, ArgumentsAreReadFromTheEnd) {
  Write("a.bs", "function main() end");
  CBrushInfo info = Script("a.bs");
  CMangaBrush brush;
  Prepare(brush, info);
  ASSERT_TRUE(brush.scriptReady);
  // Nine arguments for a function that uses eight: counted from the end, the leading 1 is left
  // over. The rectangle covers columns 2 to 2 + 4 - 1 = 5 and rows 3 to 3 + 5 - 1 = 7, so (5, 7)
  // is its last pixel and (6, 8) lies just outside. Read from the front, x = 1 and y = 2 would
  // have painted (1, 2).
  Run(brush, "bs_rect(1, 2, 3, 4, 5, 6, 7, 8, 255)");
  EXPECT_EQ(layer_.GetPixel(3, 4), 0xFF060708u) << "x = 2, y = 3, w = 4, h = 5, colour (6, 7, 8), opacity 255";
  EXPECT_EQ(layer_.GetPixel(1, 2), 0u);
  EXPECT_EQ(layer_.GetPixel(5, 7), 0xFF060708u);
  EXPECT_EQ(layer_.GetPixel(6, 8), 0u);
}

TEST_F(BrushScript, Drawing) {
  Write("d.bs", "function main() end");
  CBrushInfo info = Script("d.bs");
  CMangaBrush brush;
  Prepare(brush, info);
  ASSERT_TRUE(brush.scriptReady);

  // w = h = 150: one round dab of radius 75.
  CImageTile32 expected;
  ASSERT_TRUE(expected.Resize(120, 90));
  // The angle of 1.2 must make no difference to a circle. The reference goes through DrawDab
  // directly, so soft edge pixels have to agree exactly too. The layer's corners lie about 75.7
  // from the centre, just outside the radius, so both covered and uncovered pixels are compared.
  Run(brush, "bs_ellipse(60.5, 45.5, 150, 150, 1.2, 0, 0, 0, 255)");
  CMangaBrush reference;
  reference.SetTarget32(nullptr, &expected, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  reference.DrawDab(60.5, 45.5, 75, 0xFF000000u, 255, 1, 1.0);
  int same = 0;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 120; ++x) {
      ASSERT_EQ(layer_.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
      same += expected.GetPixel(x, y) != 0;
    }
  }
  // Two blank layers would agree as well, so the comparison counts for something only if many
  // pixels were drawn.
  EXPECT_GT(same, 1000);

  // w = h = 200: an ellipse outline filled.
  layer_.Clear();
  // Both layers have to be emptied, or the dab from above would lie under the new shape. The
  // reference brush stays bound to expected.
  expected.Clear();
  Run(brush, "bs_ellipse(60.5, 45.5, 200, 200, 0, 0, 0, 0, 255)");
  CShape ellipse;
  ASSERT_TRUE(ellipse.MakeEllipse(60.5, 45.5, 200, 200, 0));
  reference.FillPolygon(ellipse, 0xFF000000u, 255);
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 120; ++x) ASSERT_EQ(layer_.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
  }

  // A two-point polygon draws nothing and is emptied all the same.
  layer_.Clear();
  // The layer keeps its pixels in tiles, and a count of 0 shows more than blank pixels: the fill
  // did not even create a tile. The polygon belongs to the brush, so two points left in it would
  // join the next shape.
  Run(brush, "bs_polygon(1, 1) bs_polygon(50, 50) bs_fill(255, 0, 0, 255)");
  EXPECT_EQ(layer_.CountTiles(), 0);
  EXPECT_TRUE(brush.polygon.empty());

  // A path with a subpath start fills even-odd (the inner square a hole);
  // without one, non-zero.
  const std::string squares =
      "bs_bezier_l(100, 10) bs_bezier_l(100, 80) bs_bezier_l(10, 80) bs_bezier_l(10, 10) "
      "bs_bezier_m(30, 30) bs_bezier_l(60, 30) bs_bezier_l(60, 60) bs_bezier_l(30, 60) bs_bezier_l(30, 30) ";
  // The inner square runs the same way round as the outer one. At (45, 45) a ray crosses two
  // edges, which is even and therefore outside under the even-odd rule; (20, 20) lies between the
  // squares and crosses one.
  Run(brush, "bs_bezier_begin(10, 10) bs_bezier_m(10, 10) " + squares + "bs_fill(0, 0, 255, 255)");
  EXPECT_EQ(layer_.GetPixel(45, 45), 0u) << "a hole";
  EXPECT_EQ(layer_.GetPixel(20, 20), 0xFF0000FFu);
  // The fill also empties the path, and the next shape relies on starting from nothing.
  EXPECT_EQ(brush.path.SegmentCount(), 0);
  layer_.Clear();
  // The same corners in one unbroken path, without bs_bezier_m. Both squares turn the same way, so
  // the winding number at (45, 45) is 2, and non-zero means inside.
  Run(brush, "bs_bezier_begin(10, 10) bs_bezier_l(100, 10) bs_bezier_l(100, 80) bs_bezier_l(10, 80) "
             "bs_bezier_l(10, 10) bs_bezier_l(30, 30) bs_bezier_l(60, 30) bs_bezier_l(60, 60) bs_bezier_l(30, 60) "
             "bs_bezier_l(30, 30) bs_fill(0, 0, 255, 255)");
  EXPECT_EQ(layer_.GetPixel(45, 45), 0xFF0000FFu) << "non-zero: the same turn fills the inside";

  // bs_pixel_set at alpha 0 on bits still sets the bit; it always joins scriptRect.
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(20, 20));
  // The brush goes on with the same Lua state but now draws on a 1-bit image. scriptRect is
  // cleared next, since the shapes drawn before have already widened it.
  brush.SetTarget1(nullptr, &bits, nullptr, nullptr, nullptr, nullptr);
  brush.scriptRect.Clear();
  Run(brush, "bs_pixel_set(4, 5, 0, 0, 0, 0) bs_pixel_set(400, 5, 0, 0, 0, 0)");
  EXPECT_TRUE(bits.GetPixel(4, 5));
  // Column 400 is far outside the 20-pixel image and is still counted: from 4 to 400 makes 400 - 4
  // + 1 = 397 columns in a single row.
  EXPECT_EQ(brush.scriptRect, NRECT(4, 5, 397, 1));
  // A set bit reads back as opaque black, 0, 0, 0, 255, and a clear one as alpha 0.
  EXPECT_EQ(Run(brush, "return bs_pixel_get(4, 5)"), (std::vector<double>{0, 0, 0, 255}));
  EXPECT_EQ(Run(brush, "return bs_pixel_get_alpha(5, 5)"), (std::vector<double>{0}));
}

TEST_F(BrushScript, ParametersAndBasePoint) {
  struct TCase {
    const char* what;
    const char* script;
    // The count tells how many parameters the script defines, while the slot is the place of the
    // one looked at, counted from 0: a script with param3 alone has count 1 and its values in slot
    // 2.
    int count, slot, min, max, value;
    bool useBase;
  };
  // The first row gives its range as 80, 20 and gets 20 .. 80; the second gives -5 .. 300 and gets
  // 0 .. 100, with the default 7 inside it kept. In the last row param1 raises an error and takes
  // no slot, and param4 returns a name without numbers, which leaves range and value at 0.
  const TCase cases[] = {
      {"ordered range", "function param3() return 'size', 80, 20, 50 end function use_base() return 0 end", 1, 2, 20,
       80, 50, true},
      {"held to 0 .. 100", "function param3() return 'x', -5, 300, 7 end function use_base() return nil end", 1, 2,
       0, 100, 7, false},
      {"a later slot alone", "function param2() return 'b', 0, 10, 4 end", 1, 1, 0, 10, 4, false},
      {"a failing parameter is left out", "function param1() error('no') end function param4() return 'd' end", 1,
       3, 0, 0, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Write("p.bs", std::string("function main() end ") + c.script);
    CBrushInfo info = Script("p.bs");
    // Starts from the opposite of what is expected, so the load has to write the flag itself. The
    // rows without a use_base function thereby show that its absence means false, not "unchanged".
    info.useBase = !c.useBase;
    info.LoadScriptParameters(true);
    EXPECT_EQ(info.property.count, c.count);
    EXPECT_EQ(info.property.min[static_cast<std::size_t>(c.slot)], c.min);
    EXPECT_EQ(info.property.max[static_cast<std::size_t>(c.slot)], c.max);
    EXPECT_EQ(info.property.value[static_cast<std::size_t>(c.slot)], c.value);
    EXPECT_EQ(info.useBase, c.useBase);
  }
  Write("q.bs", "function main() end function param1() return 'n', 0, 100, 90 end");
  CBrushInfo keep = Script("q.bs");
  // 12 differs from the script's own default of 90, so the checks below can tell a kept value from
  // a loaded one. The name is taken from the script either way.
  keep.property.value[0] = 12;
  keep.LoadScriptParameters(false);
  EXPECT_EQ(keep.property.value[0], 12) << "without takeDefaults the value stays";
  EXPECT_EQ(keep.property.name[0], "n");
}

TEST_F(BrushScript, BrokenScriptsDrawRedCrossesAndFailingDabsNothing) {
  Write("bad.bs", "function main( end");
  CBrushInfo bad = Script("bad.bs");
  CMangaBrush tester;
  CBrushStroke stroke;
  stroke.SetBrushInfo(&bad);
  EXPECT_FALSE(tester.TestRun(&stroke));

  CMangaBrush brush;
  // The script does not even compile, yet the stroke must report a rectangle, because the red
  // crosses have to reach the screen. The path is 100 pixels long, from x = 10 to x = 110 along
  // row 40.
  const NRECT rect = Stroke(brush, bad, {{10, 40}, {110, 40}}, true);
  EXPECT_FALSE(rect.IsEmpty());
  // Crosses of r = 20 at most every 26 pixels: red in the rectangle, some gap.
  int red = 0;
  for (int x = 0; x < 120; ++x) red += layer_.GetPixel(x, 40) == 0xFFFF0000u;
  EXPECT_GT(red, 10);
  EXPECT_EQ(layer_.GetPixel(10, 40), 0xFFFF0000u) << "the first dab always shows";
  int crosses = 0;
  // Counts the starts of red runs, that is red pixels whose left neighbour is not red, so each
  // separate cross on the row counts once however wide it is.
  for (int x = 1; x < 120; ++x) {
    crosses += layer_.GetPixel(x, 40) == 0xFFFF0000u && layer_.GetPixel(x - 1, 40) != 0xFFFF0000u;
  }
  EXPECT_GE(crosses, 2);
  // Integer division: 100 / 26 is 3, and with the cross at the start that allows 4.
  EXPECT_LE(crosses, 1 + 100 / 26) << "at most one per 1.3 r of travel";
  // Seven pixels along the diagonal lie within the arm's reach of 0.5 * 20 = 10. The alpha is
  // compared with one half and not with full, as the arm has soft edges.
  EXPECT_GE(layer_.GetPixel(10 + 7, 40 + 7) >> 24, 0x80u) << "the cross spans 0.5 r to each side";

  // The script draws first and then adds nil to a number, which raises an error in each dab. The
  // square at (10, 40) covers columns 10 to 12 and rows 40 to 42, so (11, 41) is its middle.
  Write("err.bs", "function main(x, y, p) bs_rect(x, y, 3, 3, 0, 255, 0, 255) return x + nil end");
  CBrushInfo failing = Script("err.bs");
  layer_.Clear();
  CMangaBrush second;
  Stroke(second, failing, {{10, 40}, {60, 40}}, true);
  ASSERT_TRUE(second.luaState);
  // A value left behind by each failing dab would let the stack grow with the length of the
  // stroke.
  EXPECT_EQ(lua_gettop(second.luaState->State()), 0) << "the stack is balanced after failing dabs";
  EXPECT_EQ(layer_.GetPixel(11, 41), 0xFF00FF00u) << "what the dab drew before the error stays";
}

TEST_F(BrushScript, StateAndCounterFromStrokeToStroke) {
  Write("s.bs",
        "function main(x, y) if seen == nil then seen = 1; bs_debug('new') end bs_polygon(x, y) "
        "bs_debug(bs_count()) return 0 end");
  // The script writes "new" when its global is unset, which happens once in the life of a Lua
  // state. It also adds polygon points without filling them, so the test can tell what lives in
  // the Lua state from what lives in the brush.
  CBrushInfo info = Script("s.bs");
  CMangaBrush brush;
  Stroke(brush, info, {{10, 10}, {12, 10}}, true);
  // The text is taken by pointer and length, so no terminating zero is needed. bs_debug ends its
  // lines with a carriage return and a line feed.
  const std::string first(reinterpret_cast<const char*>(brush.debugText.GetData()), brush.debugText.GetSize());
  // The counter is shared by the process and other tests move it too, so the checks below compare
  // with this value and not with a fixed number.
  const std::uint32_t count = GetScriptStrokeCount();
  ASSERT_EQ(first.rfind("new\r\n", 0), 0u) << first;
  const std::size_t points = brush.polygon.size();
  EXPECT_GT(points, 0u);
  Stroke(brush, info, {{20, 10}, {22, 10}}, true);
  const std::string second(reinterpret_cast<const char*>(brush.debugText.GetData()), brush.debugText.GetSize());
  EXPECT_EQ(second.rfind("new\r\n", 0), 0u) << "the global is gone with the state";
  EXPECT_EQ(GetScriptStrokeCount(), count + 1);
  EXPECT_NE(second.find(std::to_string(count + 1)), std::string::npos);
  EXPECT_GT(brush.polygon.size(), points) << "an unfilled polygon stays with the brush";
}

TEST_F(BrushScript, DebugFile) {
  Write("g.bs", "done = false function main() if not done then bs_debug('a') bs_debug('a') done = true end end");
  CBrushInfo info = Script("g.bs");
  CMangaBrush brush;
  // The script's flag limits the output to its first dab, so the number of dabs in the stroke does
  // not matter. Two equal lines must both appear in the file.
  Stroke(brush, info, {{10, 10}, {30, 10}}, true);
  const std::string settings = folder_.string();
  ASSERT_TRUE(SaveScriptDebugText(brush, settings));
  std::ifstream in(folder_ / "bs_debug.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "a\r\na\r\n");
  Write("quiet.bs", "function main() end");
  CBrushInfo quiet = Script("quiet.bs");
  Stroke(brush, quiet, {{10, 10}, {30, 10}}, true);
  // Saving succeeds with no text to save and leaves the file from the previous stroke as it was,
  // instead of emptying it.
  ASSERT_TRUE(SaveScriptDebugText(brush, settings));
  std::ifstream again(folder_ / "bs_debug.txt", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), "a\r\na\r\n");
}

TEST_F(BrushScript, DebugTextStopsAtItsCap) {
  // 64 KiB lines, 40 per dab: past the 1 MiB cap within the first dab.
  Write("loud.bs", "local s = string.rep('x', 65536) function main() for i = 1, 40 do bs_debug(s) end end");
  CBrushInfo info = Script("loud.bs");
  CMangaBrush brush;
  Stroke(brush, info, {{10, 10}, {30, 10}}, true);
  // A line is 65536 bytes plus the two of its line end. 15 lines make 983070 bytes; a sixteenth
  // would make 1048608, which is 32 more than 1 MiB, and is dropped whole, not cut.
  EXPECT_EQ(brush.debugText.GetSize(), 15u * 65538u) << "whole lines up to the cap (16 would pass it)";
  EXPECT_LE(brush.debugText.GetSize(), 1u << 20) << "and nothing beyond it";
}

TEST_F(BrushScript, Sandbox) {
  struct TCase {
    const char* what;
    const char* body;
  };
  // The rows fail for different reasons: a library or function that scripts do not get, a loop
  // that uses up its work, or memory. The last row would double one byte 40 times, to 2^40 bytes.
  const TCase cases[] = {
      {"io", "io.open('/tmp/kw-x', 'w')"},
      {"os", "os.execute('true')"},
      {"require", "require('os')"},
      {"dofile", "dofile('/etc/passwd')"},
      {"loadfile", "loadfile('/etc/passwd')"},
      {"loadstring", "loadstring('return 1')()"},
      {"debug", "debug.getregistry()"},
      {"package", "package.loadlib('x', 'y')"},
      {"string.dump", "string.dump(main)"},
      {"a loop without end", "while true do end"},
      {"a billion bytes", "local s = string.rep('x', 1e9)"},
      {"concatenation past the cap", "local s = 'x' for i = 1, 40 do s = s .. s end"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Write("x.bs", std::string("function main() ") + c.body + " end");
    CBrushInfo info = Script("x.bs");
    CBrushStroke stroke;
    stroke.SetBrushInfo(&info);
    CMangaBrush brush;
    EXPECT_FALSE(brush.TestRun(&stroke));
    // The same call again, to see what it spent: never more than a call's budget.
    CMangaBrush again;
    Prepare(again, info);
    // Loading must succeed even here: the chunk merely defines main, and the failure comes when
    // main is called. This tells a refused call from a case with a typing error.
    ASSERT_TRUE(again.scriptReady);
    lua_getglobal(again.luaState->State(), "main");
    EXPECT_FALSE(again.luaState->Call(0, 0));
    // A default-constructed limits object supplies the budget, so the check follows if the default
    // changes.
    EXPECT_LE(again.luaState->CallWork(), TBrushScriptLimits{}.callWork);
  }
  // The first row would have created this file had io.open been available, so its absence shows
  // that the call had no effect on the disk.
  EXPECT_FALSE(std::filesystem::exists("/tmp/kw-x"));

  // After a call ran out of time the state still serves the next one.
  Write("loop.bs", "n = 0 function main() n = n + 1 if n == 1 then while true do end end bs_debug(n) end");
  // The script raises n before it loops, so the dab that is cut off leaves n at 1, and the next
  // one skips the loop and writes 2. That line can only appear if the same state and its globals
  // are kept after the cut-off call.
  CBrushInfo loop = Script("loop.bs");
  CMangaBrush brush;
  Stroke(brush, loop, {{10, 10}, {60, 10}}, true);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(brush.debugText.GetData())).find("2\r\n"), std::string::npos);

  // Precompiled chunks are not run; of a name with folders only the last
  // part counts, looked for in the script folder.
  Write("bin.bs", std::string("\x1bLua\x51\x00\x01\x04", 8));
  // The bytes begin like a compiled Lua 5.1 chunk. They are written with an explicit length
  // because one of them is zero, where a plain C string would end.
  CBrushInfo binary = Script("bin.bs");
  CBrushStroke s1;
  s1.SetBrushInfo(&binary);
  CMangaBrush b1;
  b1.Prepare(&s1);
  EXPECT_FALSE(b1.scriptReady);
  Write("inside.bs", "function main() end");
  const std::string inFolder = (folder_ / "inside.bs").string();
  // The name is a std::string so that one row can hold a null byte; that name must be refused as a
  // whole and not be cut to "in". Both slashes separate folders, and what follows the last one
  // must be a real file name: an empty part, "." and ".." are refused.
  const struct {
    std::string name;
    bool found;
  } names[] = {
      {"sub\\inside.bs", true},
      {"C:\\Program Files\\kw\\bs\\inside.bs", true},
      {"../" + folder_.filename().string() + "/inside.bs", true},
      {"/etc/inside.bs", true},
      {"..\\..\\inside.bs", true},
      {"sub\\missing.bs", false},
      {"..", false},
      {"", false},
      {"sub\\", false},
      {"sub\\..", false},
      {"sub/.", false},
      {std::string("in\0side.bs", 10), false},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    const std::optional<std::string> path = ScriptPathOf(n.name);
    // The path itself is compared for the names that resolve; for the rest it is enough that
    // TestRun fails.
    if (n.found) {
      EXPECT_EQ(path, inFolder);
    }
    CBrushInfo named = Script(n.name);
    CBrushStroke s2;
    s2.SetBrushInfo(&named);
    CMangaBrush b2;
    EXPECT_EQ(b2.TestRun(&s2), n.found);
  }
  // 表 ends in the byte of '\\': the name is walked as Shift_JIS text.
  const std::string hyou = "\x95\x5C.bs";
  // The character is the bytes 0x95 0x5C in Shift_JIS, and 0x5C alone is a backslash. Split byte
  // by byte, the name would be cut down to ".bs"; taken as text, it stays whole and comes back in
  // the spelling of the file system path.
  const std::optional<std::string> kanji = ScriptPathOf("sub\\" + hyou);
  ASSERT_TRUE(kanji.has_value());
  EXPECT_EQ(*kanji, (folder_ / "表.bs").string());
  CBrushInfo inside = Script("inside.bs");
  CBrushStroke s3;
  s3.SetBrushInfo(&inside);
  CMangaBrush b3;
  EXPECT_TRUE(b3.TestRun(&s3));
}

TEST_F(BrushScript, EachStateActsOnItsOwnBrush) {
  // A temporary brush prepared during another's stroke must not take its bs_ calls.
  Write("own.bs", "function main(x, y) bs_rect(x, y, 2, 2, 255, 0, 0, 255) end");
  CBrushInfo info = Script("own.bs");
  CMangaBrush document;
  Prepare(document, info);
  ASSERT_TRUE(document.scriptReady);
  {
    // The inner scope matters: the temporary brush is prepared, run and destroyed before the first
    // one draws again, so neither its creation nor its end may redirect the calls.
    CMangaBrush temporary;
    CBrushStroke stroke;
    stroke.SetBrushInfo(&info);
    EXPECT_TRUE(temporary.TestRun(&stroke));
  }
  // The square has to land on layer_, the target bound to the first brush; the temporary one was
  // given no target.
  Run(document, "main(5, 5)");
  EXPECT_EQ(layer_.GetPixel(5, 5), 0xFFFF0000u);
}

TEST_F(BrushScript, PreviewsRunTheScript) {
  Write("ok.bs", "function main(x, y) bs_rect(x, y, 2, 2, 0, 0, 255, 255) end");
  Write("bad.bs", "function main( end");
  for (const char* name : {"ok.bs", "bad.bs"}) {
    SCOPED_TRACE(name);
    CBrushInfo info = Script(name);
    info.SetBasics(20.0, true, false, 0.0);
    CImage32 image(160, 48);
    DrawBrushPreview(&info, &image, 7, true);
    int marked = 0;
    // The expected mark is the script's own blue, or red for the script that does not compile.
    // Both are opaque and absent from the light checkerboard, so counting exact matches is enough.
    const std::uint32_t colour = std::string(name) == "ok.bs" ? 0xFF0000FFu : 0xFFFF0000u;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 160; ++x) marked += image.GetPixel(x, y) == colour;
    }
    EXPECT_GT(marked, 20) << "the script's dabs, or red crosses for a broken script";
  }
}


// Loads Lua code into a state of its own and calls it; whether it succeeded.
bool RunCode(CBrushScriptState& state, const std::string& code) {
  // Unlike Run, this works on a bare state and drops the results. The stack height is checked
  // after failed calls too. Globals set by the code stay in the state, and the tests use them as
  // marks of how far a script got.
  lua_State* L = state.State();
  const int top = lua_gettop(L);
  EXPECT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "=test"), 0) << code;
  const bool ok = state.Call(0, 0);
  EXPECT_EQ(lua_gettop(L), top);
  return ok;
}

bool GlobalIsNil(CBrushScriptState& state, const char* name) {
  // An unset global reads as nil in Lua, so this tells whether an assignment was reached. The
  // value pushed for the look is popped again, which keeps the stack as it was.
  lua_getglobal(state.State(), name);
  const bool nil = lua_isnil(state.State(), -1);
  lua_pop(state.State(), 1);
  return nil;
}

TEST_F(BrushScript, TheBudgetErrorPassesEveryCatch) {
  // Each script catches the error that ends its inner loop and goes on;
  // once the budget is gone nothing may run on, handlers included.
  const char* cases[] = {
      "for i = 1, 5000 do pcall(function() while true do end end) end",
      "for i = 1, 5000 do pcall(pcall, function() while true do end end) end",
      // Lua runs the handler of an error raised in a hook with hooks off: a
      // handler that looped would never be stopped, so it must not run.
      "for i = 1, 100 do xpcall(function() while true do end end, function() handled = true for k = 1, 1e5 do end "
      "end) end",
      "local n = 0 for i = 1, 5000 do xpcall(function() while true do end end, function() n = n + 1 end) end",
      "for i = 1, 5000 do coroutine.resume(coroutine.create(function() while true do end end)) end",
      "for i = 1, 5000 do pcall(coroutine.wrap(function() while true do end end)) end",
      "for i = 1, 5000 do pcall(string.rep, 'x', 1e6) end",
      "for i = 1, 5000 do pcall(error, 'x') pcall(function() local t = {} for k = 1, 1e5 do t[k] = k end end) end",
  };
  // A budget of one million units keeps the test short, and it is far below what 5000 rounds would
  // use if each round could start afresh.
  TBrushScriptLimits limits;
  limits.callWork = 1'000'000;
  CMangaBrush brush;
  std::unique_ptr<CBrushScriptState> state = CBrushScriptState::Open(&brush, limits);
  ASSERT_TRUE(state);
  for (const char* body : cases) {
    SCOPED_TRACE(body);
    // The mark is set after the script's loop. If a catch inside the loop had swallowed the budget
    // error for good, the loop would end normally and the mark would appear.
    EXPECT_FALSE(RunCode(*state, std::string(body) + " escaped = true"));
    EXPECT_TRUE(GlobalIsNil(*state, "escaped"));
    EXPECT_TRUE(GlobalIsNil(*state, "handled"));
    EXPECT_LE(state->CallWork(), limits.callWork);
    EXPECT_TRUE(RunCode(*state, "served = (served or 0) + 1")) << "the next call runs";
  }
  EXPECT_FALSE(GlobalIsNil(*state, "served"));

  // The stroke's budget ends every later call of the state.
  limits.strokeWork = 3'000'000;
  // A new state with three million units for the whole stroke and still one million for each call.
  // Three endless loops use up nearly all of it, so the calls after them have hardly anything
  // left.
  std::unique_ptr<CBrushScriptState> stroke = CBrushScriptState::Open(&brush, limits);
  ASSERT_TRUE(stroke);
  ASSERT_TRUE(RunCode(*stroke, "function loop() while true do end end function quick() end"));
  lua_State* L = stroke->State();
  std::vector<std::int64_t> spent;
  // The last function is empty and would cost next to nothing, so its failure can only come from
  // the spent stroke budget.
  for (const char* f : {"loop", "loop", "loop", "loop", "quick"}) {
    lua_getglobal(L, f);
    EXPECT_FALSE(stroke->Call(0, 0)) << f;
    spent.push_back(stroke->StrokeWork());
  }
  EXPECT_GT(spent[1], spent[0]);
  EXPECT_GT(spent[2], spent[1]);
  EXPECT_LE(spent[2], limits.strokeWork);
  EXPECT_EQ(spent[4], spent[3]) << "once the stroke's budget is gone, nothing runs";
  // Call takes the pushed function off the stack even when it refuses to run it.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(BrushScript, TimeStopsWhatTheWorkCountCannotWeigh) {
  // Each look at the clock finds 100 ms more: a call ends after about ten
  // looks however little work it counts, and ten such calls end the stroke.
  // The work budget is far beyond that (it would stop the loops after
  // hundreds of seconds of clock).
  static std::int64_t now = 0;
  // The counter is static so that a lambda without captures can advance it. Each reading adds
  // 100,000 microseconds. The clock is shared by the process, so the previous one is kept and put
  // back at the end of the test.
  const TScriptClock before = CBrushScriptState::SetClock([] { return now += 100'000; });
  TBrushScriptLimits limits;
  limits.callWork = 50'000'000;
  limits.strokeWork = std::int64_t{1} << 60;
  CMangaBrush brush;
  std::unique_ptr<CBrushScriptState> state = CBrushScriptState::Open(&brush, limits);
  ASSERT_TRUE(state);
  EXPECT_TRUE(RunCode(*state, "function quick() end"));
  {
    const std::int64_t start = now;
    EXPECT_FALSE(RunCode(*state, "while true do end"));
    // The call's start and end read the clock too.
    EXPECT_LE(now - start, limits.callMicroseconds + 300'000) << "stopped at the first look past the call's time";
    EXPECT_LT(state->CallWork(), limits.callWork / 100) << "by its time, long before its work";
  }
  // Once the stroke's time is gone nothing more runs, the next call is
  // refused before it looks at the clock.
  ASSERT_TRUE(RunCode(*state, "function loop() while true do end end"));
  lua_State* L = state->State();
  const auto call = [&](const char* f) {
    lua_getglobal(L, f);
    return state->Call(0, 0);
  };
  // Each round runs a loop that must be cut off and then a trivial call. The rounds end when the
  // trivial call is refused, which means the stroke's time is gone; 20 merely keeps a faulty run
  // from going on without end.
  int calls = 0;
  while (calls < 20 && !call("loop") && call("quick")) ++calls;
  EXPECT_LT(calls, 10) << "the stroke's time ends its calls";
  const std::int64_t start = now;
  EXPECT_FALSE(call("quick"));
  // The clock moves with each reading, so an unchanged value proves that the refused call did not
  // read it.
  EXPECT_EQ(now, start);

  // No single string or table part may pass the block cap.
  std::unique_ptr<CBrushScriptState> blocks = CBrushScriptState::Open(&brush, limits);
  // A new state is needed here, because the one above has no stroke time left and would refuse
  // these calls for the wrong reason.
  ASSERT_TRUE(blocks);
  // 2^23 is 8,388,608 bytes and must succeed; 2^24 + 1 is 16,777,217 and must fail, so the cap for
  // a single block lies between the two.
  EXPECT_TRUE(RunCode(*blocks, "s = string.rep('x', 2^23)"));
  EXPECT_FALSE(RunCode(*blocks, "t = string.rep('x', 2^24 + 1)"));
  EXPECT_TRUE(GlobalIsNil(*blocks, "t"));
  CBrushScriptState::SetClock(before);
}

TEST_F(BrushScript, LibraryFunctionsSpendTheirWork) {
  // Each of these does far more work than its few instructions show; with
  // a budget of two million units each must fail before its end.
  const char* heavy[] = {
      "for i = 1, 40 do local s = string.rep('x', 1e6) end",
      "local s = string.rep('', 1e8)",
      "string.find(string.rep('a', 24), string.rep('a*', 6) .. 'b')",
      "string.find(string.rep('a', 1e5), string.rep('a', 5e3) .. 'b', 1, true)",
      "string.gsub(string.rep('ab', 5e5), 'a', '%0%0')",
      "for w in string.gmatch(string.rep('a ', 1e6), '%a+') do end",
      "local s = string.rep('x', 1e5) for i = 1, 1000 do local t = string.format('%s', s) end",
      "local s = string.rep('x', 1e5) for i = 1, 1000 do local t = s:upper() end",
      "local s = string.rep('x', 1e5) for i = 1, 1000 do local t = s:sub(2) end",
      "local s = string.rep(' ', 1e5) .. '1' for i = 1, 1000 do tonumber(s) end",
      "local t = {} for i = 1, 2000 do t[i] = 2001 - i end for k = 1, 100 do table.sort(t) end",
      "local t = {} for i = 1, 1000 do t[i] = 'x' end for k = 1, 3000 do table.concat(t) end",
      "local t = {} for i = 1, 1000 do t[i] = i end for k = 1, 3000 do table.foreachi(t, math.randomseed) end",
      "local t = {} for i = 1, 1000 do t[i] = i end for k = 1, 3000 do table.maxn(t) end",
      "local t = {} for i = 1, 5000 do t[i] = i end for k = 1, 3000 do table.insert(t, 1, 0) table.remove(t, 1) end",
      "for i = 1, 1000 do bs_rect(0, 0, 120, 90, 0, 0, 0, 255) end",
      "for i = 1, 1000 do bs_ellipse(60, 45, 150, 150, 0, 0, 0, 0, 255) end",
      "for i = 1, 1000 do bs_air(60, 45, 150, 2, 0, 0, 0, 255) end",
      "for i = 1, 20000 do bs_polygon(i % 2 * 120, i * 0.0045) end bs_fill(0, 0, 0, 255)",
      "for i = 1, 20000 do bs_polygon(i, i) end for k = 1, 200 do bs_polygon_move(1, 1) end",
      "bs_bezier_begin(0, 0) for i = 1, 300 do bs_bezier_c(1e5, 0, 0, 1e5, 1e5, 1e5) end bs_fill(0, 0, 0, 255)",
      // Calls cost far more than the call instruction: a library call that
      // does little, an iterator that makes a string of each match, a
      // frontier's two sets at every place, position captures.
      "for i = 1, 2e5 do string.byte('a') end",
      "for i = 1, 2e5 do math.floor(i) end",
      "for w in string.gmatch(string.rep('a', 2e5), '') do end",
      "string.find(string.rep('a', 1e6), '%f[%s]')",
      "for a, b, c, d, e, f, g, h in string.gmatch(string.rep('ab', 5e4), '()()()()()()()()') do end",
      // A set is walked byte by byte twice at every place it is tried (its
      // end found, then the character matched), a frontier's at every place.
      "for w in string.gmatch(string.rep('a', 4000), '[' .. string.rep('b', 1000) .. ']') do end",
      "string.find(string.rep('a', 1e4), '%f[' .. string.rep('b', 200) .. ']')",
      "string.gsub(string.rep('a', 4000), '[%d' .. string.rep('b', 1000) .. ']', '')",
      // An error raised and caught (here: an order that is no function)
      // costs its message's look into the debug information and the unwind.
      "for i = 1, 2e4 do pcall(table.sort, {}, 0) end",
      "for i = 1, 2e4 do pcall(error, 'x') end",
  };
  TBrushScriptLimits limits;
  // Two million units are little for these rows: the first makes 40 strings of a million bytes,
  // and the row of rectangles paints 120 * 90 = 10,800 pixels a thousand times, 10.8 million in
  // all.
  limits.callWork = 2'000'000;
  for (const char* body : heavy) {
    SCOPED_TRACE(body);
    // A new brush and state for each row: polygon points are kept in the brush, and those left by
    // one row would add to the cost of the next.
    CMangaBrush brush;
    brush.SetTarget32(nullptr, &layer_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::unique_ptr<CBrushScriptState> state = CBrushScriptState::Open(&brush, limits);
    ASSERT_TRUE(state);
    EXPECT_FALSE(RunCode(*state, std::string(body) + " done = true"));
    EXPECT_TRUE(GlobalIsNil(*state, "done"));
    // Stopped by the count (the clock stands still here), not by a slip of the case.
    EXPECT_TRUE(state->LastCallRanOutOfWork());
  }

  // A fill clips and sorts every point of the polygon, also those the target
  // leaves out: 200,000 points far outside it, gathered over ten calls.
  {
    CMangaBrush brush;
    brush.SetTarget32(nullptr, &layer_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::unique_ptr<CBrushScriptState> state = CBrushScriptState::Open(&brush, limits);
    ASSERT_TRUE(state);
    // 20,000 points a call fit into the call's budget, which 200,000 at once might not. The budget
    // starts anew with each call while the points stay in the brush, so the fill below meets them
    // all.
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(RunCode(*state, "for i = 1, 2e4 do bs_polygon(1e5 + i, 1e5 + (i % 2) * 1e5) end"));
    }
    ASSERT_EQ(brush.polygon.size(), 200'000u);
    EXPECT_FALSE(RunCode(*state, "bs_fill(0, 0, 0, 255) done = true"));
    EXPECT_TRUE(GlobalIsNil(*state, "done"));
    EXPECT_TRUE(state->LastCallRanOutOfWork());
  }

  // Ordinary uses stay cheap: what they spend is about what they do.
  struct TCase {
    const char* code;
    // The lower bound matters as much as the upper one: it shows that the work is charged at all.
    std::int64_t least, most;
  };
  // Eight million bytes may cost between half a unit and one unit each. A thousand one-character
  // pieces may cost 25 to 100 units apiece, although the string they are cut from is 100,000 bytes
  // long: the price follows the piece, not the source.
  const TCase cheap[] = {
      {"local s = string.rep('x', 8e6)", 4'000'000, 8'000'000},
      {"local s = string.rep('x', 1e5) for i = 1, 1000 do local c = s:sub(i, i) end", 25'000, 100'000},
      {"local a, b = string.find('  key = value', '^%s*(%w+)%s*=%s*(%w+)$')", 10, 200},
      {"bs_rect(0, 0, 120, 90, 0, 0, 0, 255)", 2'000, 50'000},
  };
  for (const TCase& c : cheap) {
    SCOPED_TRACE(c.code);
    CMangaBrush brush;
    brush.SetTarget32(nullptr, &layer_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Opened with the default limits, since the first row alone may cost four times the two
    // million used above.
    std::unique_ptr<CBrushScriptState> state = CBrushScriptState::Open(&brush);
    ASSERT_TRUE(state);
    EXPECT_TRUE(RunCode(*state, c.code));
    EXPECT_GE(state->CallWork(), c.least);
    EXPECT_LE(state->CallWork(), c.most);
  }
}

// "type:value" of every result of a Lua expression, or "error: message".
std::string Results(lua_State* L, const std::string& expression) {
  // pcall puts its success flag in front of the results, and show turns either outcome into one
  // string, so error messages are compared like values. select('#', ...) counts nils as well, so a
  // trailing nil is not lost. string.find('hello', 'l', -2) starts at the fourth character and
  // gives "number:4,number:4".
  const std::string code =
      "local function show(ok, ...) if not ok then return 'error: ' .. tostring(...) end "
      "local out = {} for i = 1, select('#', ...) do local v = select(i, ...) "
      "out[#out + 1] = type(v) .. ':' .. tostring(v) end return table.concat(out, ',') end "
      "return show(pcall(function() return " +
      expression + " end))";
  // Plain lua_pcall is used because the reference state has no CBrushScriptState around it. The
  // chunk name is the same for both states, so positions inside error messages agree.
  if (luaL_loadbuffer(L, code.data(), code.size(), "=case") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    return "broken case: " + message;
  }
  std::string out = lua_tostring(L, -1);
  lua_pop(L, 1);
  return out;
}

// The backslashes in the table are doubled because each row is C++ text first and Lua code second:
// the row with '\\0' reaches Lua as '\0', a null byte in the subject.
TEST_F(BrushScript, PatternsAgreeWithTheLibrary) {
  // The counting matcher against Lua's own on the same calls: results and errors.
  const char* cases[] = {
      "string.find('hello world', 'o w')",
      "string.find('hello world', 'o', 6)",
      "string.find('hello', 'l', -2)",
      "string.find('hello', 'xyz', 100)",
      "string.find('hello', '', 10)",
      "string.find('hello', '', 6)",
      "string.find('a.b', '.', 1, true)",
      "string.find('a+b', '+', 1, true)",
      "string.find('abc', '^b')",
      "string.find('abc', '^a')",
      "string.find('aaab', 'a-b')",
      "string.find('aaab', 'a*')",
      "string.find('aaab', 'a+b')",
      "string.find('ab', 'a?b?c?')",
      "string.find('  key = value  ', '^%s*(%w+)%s*=%s*(%w+)%s*$')",
      "string.find(12345, 34)",
      "('x'):rep(3):find('xx', 2)",
      "string.find('a\\0b', '\\0', 1, true)",
      "string.match('hello 123 world', '%d+')",
      "string.match('hello', '()ll()')",
      "string.match('[[x]] y', '%b[]')",
      "string.match('((a)', '%b()')",
      "string.match('THE (quick) fox', '%f[%a]%a+')",
      "string.match('THE (quick) fox', '%f[%l]%a+')",
      "string.match('abcabc', '(abc)%1')",
      "string.match('abab', '(a)(b)%2')",
      "string.match('xy', '()%1')",
      "string.match('x = 1, y = 2', '(%a) = (%d)')",
      "string.match('hello', '(h)(e)(l)(l)(o)')",
      "string.match('2024-01-02', '(%d+)-(%d+)-(%d+)')",
      "string.match('a-b', '[a%-]+')",
      "string.match('x-z', '[a-z]+')",
      "string.match('xyz]', '[]xyz]+')",
      "string.match('^^a', '[^%a]+')",
      "string.match('hello', '.-l')",
      "string.match('hello', '.-$')",
      "string.match('hello$', 'o%$')",
      "string.match('a$b', 'a$b')",
      "string.match('\\0a\\0', '%z(a)%z')",
      "string.match('tab\\there', '%c')",
      "string.match('AbC', '%u%l%u')",
      "string.match('0x1F', '0x(%x+)')",
      "string.match('a.b,c', '%p+')",
      "string.match('abc', '%W')",
      "string.match('a b\\n', '%S+%s%S%s')",
      "string.match('hello', 'l', -1)",
      "string.match('hello', '(l)(l)', 1)",
      "string.match('caf\\233', '%a+')",
      "string.gsub('hello world', 'o', '0')",
      "string.gsub('hello world', 'l', '%0%0', 2)",
      "string.gsub('hello', '', '-')",
      "string.gsub('abc', '%w', '%%')",
      "string.gsub('abc', '(%w)', '<%1>')",
      "string.gsub('abc', 'b', {b = 'B'})",
      "string.gsub('abc', '%w', {a = 1, b = true})",
      "string.gsub('abc', '%w', {a = false})",
      "string.gsub('abc', '%w', function(c) return c:upper() end)",
      "string.gsub('abc', '%w', function(c) end)",
      "string.gsub('abc', '%w', function(c) return {} end)",
      "string.gsub('abc', '^a', 'X')",
      "string.gsub('aaa', '^a', 'X')",
      "string.gsub('hello world', '(%w+) (%w+)', '%2 %1')",
      "string.gsub('abc', 'b', 5)",
      "string.gsub('abc', '.', '%')",
      "string.gsub('abc', '()', '%1')",
      "string.gsub('abc', '.', '%9')",
      "string.gsub('a', 'a')",
      "(function() local t = {} for w in string.gmatch('one two  three', '%a+') do t[#t+1] = w end return "
      "table.concat(t, '|') end)()",
      "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t+1] = k .. v end "
      "return table.concat(t, '|') end)()",
      "(function() local t = {} for p in string.gmatch('abc', '()') do t[#t+1] = p end return table.concat(t, "
      "'|') end)()",
      "(function() local t = {} for w in string.gmatch('^a^b', '^%a') do t[#t+1] = w end return table.concat(t, "
      "'|') end)()",
      "(function() local t = {} for w in string.gmatch('abc', '.-') do t[#t+1] = '[' .. w .. ']' end return "
      "table.concat(t) end)()",
      "string.gfind ~= nil",
      "string.find('a', '%')",
      "string.find('a', '[a')",
      "string.find('a', '[]')",
      "string.find('a', '[^]')",
      "string.find('a', '(')",
      "string.find('a', ')')",
      "string.find('a', '%1')",
      "string.match('a', '%b')",
      "string.match('a', '%bx')",
      "string.match('a', '%f')",
      "string.match('a', '%fa')",
      "string.gsub('a', 'a', '%2')",
      "string.match('a', string.rep('(', 40))",
      "string.find(nil, 'a')",
      "string.gsub('a', 'a', true)",
  };
  // An ordinary Lua state with all its standard libraries supplies the expected answers, so the
  // table holds calls and no results.
  lua_State* reference = luaL_newstate();
  ASSERT_TRUE(reference);
  luaL_openlibs(reference);
  CMangaBrush brush;
  std::unique_ptr<CBrushScriptState> state = CBrushScriptState::Open(&brush);
  ASSERT_TRUE(state);
  for (const char* c : cases) {
    const std::string expected = Results(reference, c);
    // A row that does not compile would fail alike in both states and count as agreement; this
    // check exposes it.
    EXPECT_EQ(expected.rfind("broken case", 0), std::string::npos) << c << ": " << expected;
    EXPECT_EQ(Results(state->State(), c), expected) << c;
  }
  lua_close(reference);

  // Lua 5.1 recurses once per item and overflows the C stack on a long
  // pattern; the counting matcher stops at 200 levels.
  const std::string deep = Results(state->State(), "string.find(string.rep('a', 300), string.rep('a?', 300))");
  EXPECT_NE(deep.find("pattern too complex"), std::string::npos) << deep;
  // 100 optional items stay below the limit of 200 levels, so the match succeeds and covers the
  // whole subject.
  EXPECT_EQ(Results(state->State(), "string.find(string.rep('a', 100), string.rep('a?', 100) .. '$')"),
            "number:1,number:100");
}

TEST_F(BrushScript, FarCoordinatesStayInsideTheReportedRectangle) {
  // Script numbers far off the layer (integers saturate at 32 bits) must not
  // bend the reported rectangle: every pixel drawn lies inside it.
  const char* mains[] = {
      "bs_pixel_set(-1e12, 5, 0, 0, 0, 255) bs_ellipse(60.5, 45.5, 20, 20, 0, 0, 0, 0, 255) "
      "bs_pixel_set(1e12, 100, 0, 0, 0, 255)",
      "bs_rect(-2e9, 40, 2147483647, 3, 0, 0, 0, 255) bs_rect(1e12, 50, 1e12, 3, 0, 0, 0, 255)",
      "bs_rect(-2e9, -2e9, 2147483647, 2147483647, 0, 0, 0, 255)",
      "bs_polygon(-1e12, 10) bs_polygon(1e12, 10) bs_polygon(60, 30) bs_fill(0, 0, 0, 255)",
      "bs_air(1e12, 1e12, 20, 1, 0, 0, 0, 255) bs_ellipse(30.5, 30.5, 10, 10, 0, 0, 0, 0, 255) "
      "bs_air(-1e12, -1e12, 20, 1, 0, 0, 0, 255)",
      "bs_ellipse(60, 45, 1e12, 1e12, 0.3, 0, 0, 0, 255) bs_pixel_set(-2e9, -2e9, 0, 0, 0, 255)",
  };
  // The numbers are chosen to go wrong when added in 32 bits. A rectangle from -2,000,000,000 with
  // width 2,147,483,647 ends at 147,483,647, so it still crosses all 120 columns and must be
  // drawn, though its start is far off the layer.
  for (const char* body : mains) {
    SCOPED_TRACE(body);
    layer_.Clear();
    // The flag lets the first dab draw and makes the later ones return at once, so pixels and
    // rectangle stem from a single run of the body.
    Write("far.bs", std::string("done = false function main() if done then return end done = true ") + body + " end");
    CBrushInfo info = Script("far.bs");
    CMangaBrush brush;
    const NRECT rect = Stroke(brush, info, {{10, 40}, {12, 40}}, true);
    ASSERT_TRUE(brush.scriptReady);
    int drawn = 0, outside = 0;
    for (int y = 0; y < 90; ++y) {
      for (int x = 0; x < 120; ++x) {
        if (layer_.GetPixel(x, y) == 0) continue;
        ++drawn;
        // The rectangle may be larger than what was drawn, but not smaller: a changed pixel
        // outside it would not be covered by the reported change.
        outside += !rect.Contains(x, y);
      }
    }
    // Without a single drawn pixel the check for pixels outside would pass for nothing.
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(outside, 0) << "rect " << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height;
    // Held to the script area (widened by a few pixels for the fills and the renderer).
    EXPECT_GE(rect.x, -CMangaBrush::kScriptMargin - 8);
    EXPECT_LE(rect.Right(), 120 + CMangaBrush::kScriptMargin + 8);
  }
}

}  // namespace
}  // namespace tesk
