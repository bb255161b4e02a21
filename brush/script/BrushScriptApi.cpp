// The bs_ functions. Arguments are read from the end of the call: a function
// of n arguments takes the last n values (missing leading ones read as 0),
// numbers with lua_tonumber, integers as those numbers truncated with
// saturation. None raises an error of its own; the ones whose work grows
// with their arguments or with the shapes built so far spend it from the
// script's budget first and raise the budget error when it is gone (where
// no C++ object is alive: the error unwinds by longjmp).
#include "brush/script/BrushScriptApi.h"

#include "brush/CMangaBrush.h"
#include "brush/script/BrushScriptHost.h"
#include "brush/script/CBrushScriptState.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "image/kernels/PixelKernels.h"

#include <lua.hpp>

#include <array>
#include <cmath>
#include <string_view>

namespace tesk {
namespace {

// What one script may build: points of its polygon, segments of its path,
// bytes of its debug text.
constexpr std::size_t kMaxPolygonPoints = 1'000'000;
// Tested before an operator adds to the path, so a path at the cap stays as it is and the script
// runs on.
constexpr int kMaxPathSegments = 200'000;
// Covers all the text gathered since the brush was last prepared, newlines included, not the text
// of one call.
constexpr std::uint32_t kMaxDebugBytes = 1u << 20;

CMangaBrush* Brush(lua_State* L) { return CBrushScriptState::BrushOf(L); }

bool Spend(lua_State* L, double units) { return CBrushScriptState::Spend(L, units); }
int BudgetError(lua_State* L) { return CBrushScriptState::RaiseBudgetError(L); }

// Bytes copied per unit of work.
constexpr double kBytesPerUnit = 8.0;
// Per point of a flattened path (computing it, storing it).
constexpr double kFlattenPointWork = 4.0;

// Argument k (1-based) of a function of n arguments.
double Num(lua_State* L, int n, int k) {
  // Counted from the top of the stack: with n = 2 and three values passed, k = 1 reads index 2;
  // with one value passed, k = 1 gives index 0 and reads as 0. Since the top is the reference, a
  // function must read its arguments before it pushes a result.
  const int index = lua_gettop(L) - n + k;
  return index >= 1 ? lua_tonumber(L, index) : 0.0;
}
int Int(lua_State* L, int n, int k) { return TruncateToInt32(Num(L, n, k)); }
// Wraps instead of clamping: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
std::uint8_t Byte(lua_State* L, int n, int k) { return static_cast<std::uint8_t>(Int(L, n, k) & 0xFF); }

// Opaque colour of the components at k, k + 1, k + 2.
std::uint32_t Colour(lua_State* L, int n, int k) {
  return 0xFF000000u | std::uint32_t{Byte(L, n, k)} << 16 | std::uint32_t{Byte(L, n, k + 1)} << 8 | Byte(L, n, k + 2);
}

// The braces are evaluated before the first push, so callers may read arguments inside them. The
// count returned is what Lua expects from a C function as its number of results.
int PushNumbers(lua_State* L, std::initializer_list<double> values) {
  for (const double v : values) lua_pushnumber(L, v);
  return static_cast<int>(values.size());
}
int PushRgb(lua_State* L, std::uint32_t c) {
  lua_pushinteger(L, (c >> 16) & 0xFF);
  lua_pushinteger(L, (c >> 8) & 0xFF);
  lua_pushinteger(L, c & 0xFF);
  return 3;
}
// (x, y, w, h) of the box, or (0, 0, -1, -1) for none.
int PushRegion(lua_State* L, bool any, double x0, double y0, double x1, double y1) {
  // A single point gives a width and height of 0, so a script can tell it from no shape at all by
  // the -1.
  return any ? PushNumbers(L, {x0, y0, x1 - x0, y1 - y0}) : PushNumbers(L, {0, 0, -1, -1});
}

// The polygon through CShape's transforms, which refuse numbers that are not finite.
template <class F>
void TransformPolygon(CMangaBrush& b, F&& f) {
  // The points are swapped in and out, not copied. Until the second swap the brush's polygon is
  // empty, so f must not raise a Lua error: the jump would skip that swap and the points would be
  // lost. This is why callers spend the budget before they come here.
  CShape shape;
  shape.points.swap(b.polygon);
  f(shape);
  shape.points.swap(b.polygon);
}

// The index is a template argument because a plain lua_CFunction carries no data of its own; each
// bs_paramN gets its own instance, and bs_param1 is index 0.
template <int kIndex>
int Param(lua_State* L) {
  lua_pushinteger(L, Brush(L)->paramValues[kIndex]);
  return 1;
}

int Debug(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  std::string_view text;
  // lua_isstring also accepts numbers, which lua_tolstring turns into text in place. Anything
  // else, or no argument, leaves the text empty and still adds a newline.
  if (lua_gettop(L) >= 1 && lua_isstring(L, -1)) {
    std::size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    // The view points into Lua's own string; it stays valid because the value remains on the stack
    // until the function returns.
    text = std::string_view(s, length);
  }
  // 800 bytes cost 1 + 800 / 8 = 101 units. The charge falls even when the cap below then drops
  // the text.
  if (!Spend(L, 1.0 + static_cast<double>(text.size()) / kBytesPerUnit)) return BudgetError(L);
  // Keeps two bytes free for the newline. A text that does not fit is dropped whole, without an
  // error.
  if (b.debugText.GetSize() + text.size() + 2 > kMaxDebugBytes) return 0;
  b.debugText.AppendString(text);
  b.debugText.AppendNewline();
  return 0;
}

int CanvasWidth(lua_State* L) { return PushNumbers(L, {static_cast<double>(Brush(L)->canvasWidth)}); }
int CanvasHeight(lua_State* L) { return PushNumbers(L, {static_cast<double>(Brush(L)->canvasHeight)}); }
int CanvasDpi(lua_State* L) { return PushNumbers(L, {static_cast<double>(Brush(L)->canvasDpi)}); }
int CanvasAngle(lua_State* L) { return PushNumbers(L, {Brush(L)->canvasAngle}); }
int Width(lua_State* L) { return PushNumbers(L, {Brush(L)->dabWidth}); }
int WidthMax(lua_State* L) { return PushNumbers(L, {Brush(L)->widthMax}); }
int WidthMin(lua_State* L) { return PushNumbers(L, {Brush(L)->widthMin}); }
int Opaque(lua_State* L) { return PushNumbers(L, {Brush(L)->opacity}); }

int Distance(lua_State* L) {
  const double x = Num(L, 2, 1), y = Num(L, 2, 2);
  const double q = x * x + y * y;
  // The comparison is false for NaN too, so a NaN argument yields 0.
  return PushNumbers(L, {q > 0.0 ? std::sqrt(q) : 0.0});
}

int GaussRandom(lua_State* L) { return PushNumbers(L, {GaussianRandom(Num(L, 2, 1), Num(L, 2, 2))}); }

// The script's second argument is handed over first, so bs_atan(x, y) follows the y-first order of
// atan2.
int Atan(lua_State* L) { return PushNumbers(L, {SafeAtan2(Num(L, 2, 2), Num(L, 2, 1))}); }

int Rotate(lua_State* L) {
  const double x = Num(L, 3, 1), y = Num(L, 3, 2), a = Num(L, 3, 3);
  // The angle is in radians: (1, 0) turned by pi / 2 becomes (0, 1).
  return PushNumbers(L, {x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)});
}

int Ms(lua_State* L) {
  // The cast leaves 32 signed bits, so a tick count past 2147483647 reaches the script as a
  // negative number.
  lua_pushinteger(L, static_cast<std::int32_t>(GetTickMs()));
  return 1;
}

int Count(lua_State* L) {
  lua_pushinteger(L, GetScriptStrokeCount());
  return 1;
}

int Base(lua_State* L) {
  const CMangaBrush& b = *Brush(L);
  // The pair (-1, -1) is passed through without the offset, so a script can test for exactly these
  // values. Both must match: (-1, 5) is shifted like other points.
  if (b.baseX == -1.0 && b.baseY == -1.0) return PushNumbers(L, {-1.0, -1.0});
  return PushNumbers(L, {b.baseX - b.scriptOffsetX, b.baseY - b.scriptOffsetY});
}

int Fore(lua_State* L) { return PushRgb(L, Brush(L)->foreColour); }
int Bg(lua_State* L) { return PushRgb(L, Brush(L)->backColour); }

int ForeBg(lua_State* L) {
  const CMangaBrush& b = *Brush(L);
  // 0.5 gives 127 and 1.0 gives 255. Weights outside 0 .. 1 wrap: 2.0 gives 510, whose low byte is
  // 254.
  const auto a = static_cast<std::uint8_t>(TruncateToInt32(Num(L, 1, 1) * 255.0) & 0xFF);
  std::uint32_t mixed = b.backColour;
  // The mix starts as the background and the foreground is blended over it, in a local copy, so
  // the brush's colours stay as they are.
  BlendPixelNormal(&mixed, &b.foreColour, a);
  return PushRgb(L, mixed);
}

int PixelGet(lua_State* L) {
  const std::uint32_t c = Brush(L)->GetPixelColor(Int(L, 2, 1), Int(L, 2, 2));
  // The count PushRgb returns is ignored because alpha follows as the fourth result.
  PushRgb(L, c);
  lua_pushinteger(L, c >> 24);
  return 4;
}

int PixelGetAlpha(lua_State* L) {
  lua_pushinteger(L, Brush(L)->GetPixelAlpha(Int(L, 2, 1), Int(L, 2, 2)));
  return 1;
}

int PixelSet(lua_State* L) {
  Brush(L)->WritePixel(Int(L, 6, 1), Int(L, 6, 2), Byte(L, 6, 3), Byte(L, 6, 4), Byte(L, 6, 5), Byte(L, 6, 6));
  return 0;
}

int Rect(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  const int x = Int(L, 8, 1), y = Int(L, 8, 2), w = Int(L, 8, 3), h = Int(L, 8, 4);
  // The work is priced from the same rectangle that is filled, and nothing is drawn when the
  // budget refuses it.
  if (!Spend(L, b.RectWork(x, y, w, h))) return BudgetError(L);
  b.FillRect(x, y, w, h, Colour(L, 8, 5), Byte(L, 8, 8));
  return 0;
}

// Fills the outline when the budget allows it; false when it does not.
bool FillCharged(lua_State* L, CMangaBrush& b, const CShape& outline, std::uint32_t c, std::uint8_t a) {
  // Reports the refusal instead of raising the error: the caller's outline is still alive here,
  // and a longjmp would skip its destructor.
  if (!Spend(L, b.FillWork(outline))) return false;
  b.FillPolygon(outline, c, a);
  return true;
}
bool FillCharged(lua_State* L, CMangaBrush& b, const CShape2& outlines, std::uint32_t c, std::uint8_t a) {
  if (!Spend(L, b.FillWork(outlines))) return false;
  b.FillPolygons(outlines, c, a);
  return true;
}

int Ellipse(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  const double x = Num(L, 9, 1), y = Num(L, 9, 2), w = Num(L, 9, 3), h = Num(L, 9, 4), angle = Num(L, 9, 5);
  const std::uint32_t c = Colour(L, 9, 6);
  const std::uint8_t a = Byte(L, 9, 9);
  // A circle looks the same at any angle, so small ones skip the outline and go to DrawDab with
  // half the width as radius. A width of exactly 200 already takes the polygon way.
  if (w == h && w < 200.0) {
    if (!Spend(L, b.DabWork(x, y, w * 0.5))) return BudgetError(L);
    b.DrawDab(x, y, w * 0.5, c, a, 1, 1.0);
    return 0;
  }
  // Carries a refusal out of the block below, so that the outline is destroyed before BudgetError
  // jumps. It starts true because a shape MakeEllipse turns down is no budget matter: nothing is
  // drawn and the script goes on.
  bool allowed = true;
  {
    CShape outline;
    if (outline.MakeEllipse(x, y, w, h, angle)) allowed = FillCharged(L, b, outline, c, a);
  }
  return allowed ? 0 : BudgetError(L);
}

int Air(lua_State* L) {
  // The third argument is a diameter, hence the half. The charge uses the same centre and radius
  // as the dab that follows.
  if (!Spend(L, Brush(L)->DabWork(Num(L, 8, 1), Num(L, 8, 2), Num(L, 8, 3) * 0.5))) return BudgetError(L);
  Brush(L)->DrawDab(Num(L, 8, 1), Num(L, 8, 2), Num(L, 8, 3) * 0.5, Colour(L, 8, 5), Byte(L, 8, 8), 0, Num(L, 8, 4));
  return 0;
}

int Dir(lua_State* L) { return PushNumbers(L, {Brush(L)->direction.x, Brush(L)->direction.y}); }
int Normal(lua_State* L) { return PushNumbers(L, {Brush(L)->normal.x, Brush(L)->normal.y}); }

int Polygon(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  // At the cap further points are ignored without an error, so the polygon keeps its first
  // million.
  if (b.polygon.size() < kMaxPolygonPoints) b.polygon.push_back({Num(L, 2, 1), Num(L, 2, 2)});
  return 0;
}

// The transforms and the region walk every point (or control point).
bool SpendPolygon(lua_State* L) { return Spend(L, 1.0 + static_cast<double>(Brush(L)->polygon.size())); }
// Four control points per segment, plus 1 so that an empty path still costs something: 10 segments
// cost 41 units.
bool SpendPath(lua_State* L) { return Spend(L, 1.0 + 4.0 * Brush(L)->path.SegmentCount()); }

int PolygonMove(lua_State* L) {
  if (!SpendPolygon(L)) return BudgetError(L);
  const double dx = Num(L, 2, 1), dy = Num(L, 2, 2);
  // With both scales at 1 this is a pure shift.
  TransformPolygon(*Brush(L), [&](CShape& s) { s.ScaleOffset(dx, dy, 1.0, 1.0); });
  return 0;
}

int PolygonMoveCenter(lua_State* L) {
  if (!SpendPolygon(L)) return BudgetError(L);
  TransformPolygon(*Brush(L), [](CShape& s) {
    double cx = 0, cy = 0;
    // When Centroid reports failure the points stay where they are.
    if (CShape::Centroid(s.points, cx, cy)) s.ScaleOffset(-cx, -cy, 1.0, 1.0);
  });
  return 0;
}

int PolygonRotate(lua_State* L) {
  if (!SpendPolygon(L)) return BudgetError(L);
  const double a = Num(L, 1, 1);
  TransformPolygon(*Brush(L), [&](CShape& s) { s.Rotate(a); });
  return 0;
}

int PolygonMul(lua_State* L) {
  if (!SpendPolygon(L)) return BudgetError(L);
  const double sx = Num(L, 2, 1), sy = Num(L, 2, 2);
  // With both offsets at 0 this only scales; negative factors mirror the polygon.
  TransformPolygon(*Brush(L), [&](CShape& s) { s.ScaleOffset(0.0, 0.0, sx, sy); });
  return 0;
}

int PolygonRegion(lua_State* L) {
  if (!SpendPolygon(L)) return BudgetError(L);
  const auto& points = Brush(L)->polygon;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CVector2<double>& p = points[i];
    // The first point seeds the box. Starting from zeros would pull the origin in: points (10, 10)
    // and (20, 20) would give a width of 20 instead of 10.
    if (i == 0) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
    }
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return PushRegion(L, !points.empty(), x0, y0, x1, y1);
}

int PolygonClear(lua_State* L) {
  // Swapping with a fresh vector gives the memory back, which clear() need not do.
  std::vector<CVector2<double>>().swap(Brush(L)->polygon);
  return 0;
}

// The path operators stop adding at the segment cap.
bool PathHasRoom(const CMangaBrush& b) { return b.path.SegmentCount() < kMaxPathSegments; }

int BezierBegin(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  // The old path goes first, so the point set next is where the new path begins.
  b.path.Clear();
  b.path.SetCurrentPoint(Num(L, 2, 1), Num(L, 2, 2));
  return 0;
}

int BezierM(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  if (PathHasRoom(b)) b.path.MoveTo(Num(L, 2, 1), Num(L, 2, 2));
  return 0;
}

int BezierC(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  if (PathHasRoom(b)) {
    b.path.CurveTo(Num(L, 6, 1), Num(L, 6, 2), Num(L, 6, 3), Num(L, 6, 4), Num(L, 6, 5), Num(L, 6, 6));
  }
  return 0;
}

int BezierV(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  if (PathHasRoom(b)) b.path.CurveToV(Num(L, 4, 1), Num(L, 4, 2), Num(L, 4, 3), Num(L, 4, 4));
  return 0;
}

int BezierY(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  if (PathHasRoom(b)) b.path.CurveToY(Num(L, 4, 1), Num(L, 4, 2), Num(L, 4, 3), Num(L, 4, 4));
  return 0;
}

int BezierL(lua_State* L) {
  CMangaBrush& b = *Brush(L);
  if (PathHasRoom(b)) b.path.LineTo(Num(L, 2, 1), Num(L, 2, 2));
  return 0;
}

int BezierMove(lua_State* L) {
  if (!SpendPath(L)) return BudgetError(L);
  // The path transforms itself in place, so unlike the polygon it needs no CShape to hold its
  // points.
  Brush(L)->path.Translate(Num(L, 2, 1), Num(L, 2, 2));
  return 0;
}

int BezierMoveCenter(lua_State* L) {
  if (!SpendPath(L)) return BudgetError(L);
  Brush(L)->path.MoveCenterToOrigin();
  return 0;
}

int BezierRotate(lua_State* L) {
  if (!SpendPath(L)) return BudgetError(L);
  Brush(L)->path.Rotate(Num(L, 1, 1));
  return 0;
}

int BezierMul(lua_State* L) {
  if (!SpendPath(L)) return BudgetError(L);
  Brush(L)->path.Scale(Num(L, 2, 1), Num(L, 2, 2));
  return 0;
}

int BezierRegion(lua_State* L) {
  if (!SpendPath(L)) return BudgetError(L);
  // The box spans the control points, not the curve, so it can be larger than what gets drawn: x
  // values 0, 30, 30, 0 give a width of 30, while the curve reaches only 22.5.
  const CBezierPath& path = Brush(L)->path;
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < path.SegmentCount(); ++i) {
    const CBezier& bx = *path.GetSegmentX(i);
    const CBezier& by = *path.GetSegmentY(i);
    const std::array<double, 4> xs = {bx.c0, bx.c1, bx.c2, bx.c3}, ys = {by.c0, by.c1, by.c2, by.c3};
    for (int k = 0; k < 4; ++k) {
      // Seeds the box from the first control point. The flag stays false for a path without
      // segments, which gives the (0, 0, -1, -1) answer.
      if (!any) {
        x0 = x1 = xs[k];
        y0 = y1 = ys[k];
        any = true;
      }
      x0 = std::min(x0, xs[k]), y0 = std::min(y0, ys[k]), x1 = std::max(x1, xs[k]), y1 = std::max(y1, ys[k]);
    }
  }
  return PushRegion(L, any, x0, y0, x1, y1);
}

int BezierClear(lua_State* L) {
  Brush(L)->path.Clear();
  return 0;
}

// bs_fill's work; false when the budget did not allow all of it (the shapes
// are emptied all the same).
bool FillShapes(lua_State* L, CMangaBrush& b, std::uint32_t c, std::uint8_t a) {
  bool allowed = true;
  if (!b.polygon.empty()) {
    CShape outline;
    // Takes the points out of the brush without copying; they are freed with the outline at the
    // end of the block, whether it was filled or refused.
    outline.points.swap(b.polygon);
    allowed = FillCharged(L, b, outline, c, a);
  }
  std::vector<CVector2<double>>().swap(b.polygon);
  // The path comes second and so lies over the polygon. A refused polygon skips it.
  if (allowed && b.path.SegmentCount() > 0) {
    // Set before the steps are counted, so that the charge and the flattening run under the same
    // setting.
    b.path.SetFineFlatten(1);
    double points = 0;
    for (int i = 0; i < b.path.SegmentCount(); ++i) points += 1.0 + b.path.SegmentSteps(i);
    // Pays for the flattening before it is done: two segments of 9 steps make 20 points and cost 1
    // + 20 * 4 = 81 units. Filling is charged apart, once the outlines exist.
    allowed = Spend(L, 1.0 + points * kFlattenPointWork);
    // A path with subpath starts is filled as one set of outlines in a single call; otherwise it
    // is one outline.
    if (allowed && b.path.HasSubpathStart()) {
      CShape2 outlines;
      b.path.FlattenToOutlines(outlines);
      allowed = FillCharged(L, b, outlines, c, a);
    } else if (allowed) {
      CShape outline;
      b.path.Flatten(outline);
      allowed = FillCharged(L, b, outline, c, a);
    }
  }
  b.path.Clear();
  return allowed;
}

int Fill(lua_State* L) {
  // By now the shapes inside FillShapes are destroyed, so the error can be raised. A polygon
  // filled before the path was refused stays on the canvas.
  if (!FillShapes(L, *Brush(L), Colour(L, 4, 1), Byte(L, 4, 4))) return BudgetError(L);
  return 0;
}

struct TApiEntry {
  const char* name;
  lua_CFunction function;
};

// The size is written out, so an extra row fails to compile, but a missing one would leave a null
// name for the registration loop. Change it together with the rows.
constexpr std::array<TApiEntry, 57> kApi = {{
    {"bs_param1", Param<0>},
    {"bs_param2", Param<1>},
    {"bs_param3", Param<2>},
    {"bs_param4", Param<3>},
    {"bs_param5", Param<4>},
    {"bs_param6", Param<5>},
    {"bs_param7", Param<6>},
    {"bs_param8", Param<7>},
    {"bs_param9", Param<8>},
    {"bs_param10", Param<9>},
    {"bs_debug", Debug},
    {"bs_canvas_width", CanvasWidth},
    {"bs_canvas_height", CanvasHeight},
    {"bs_canvas_dpi", CanvasDpi},
    {"bs_canvas_angle", CanvasAngle},
    {"bs_width", Width},
    {"bs_width_max", WidthMax},
    {"bs_width_min", WidthMin},
    {"bs_opaque", Opaque},
    {"bs_distance", Distance},
    {"bs_grand", GaussRandom},
    {"bs_atan", Atan},
    {"bs_rotate", Rotate},
    {"bs_ms", Ms},
    {"bs_count", Count},
    {"bs_base", Base},
    {"bs_fore", Fore},
    {"bs_bg", Bg},
    {"bs_forebg", ForeBg},
    {"bs_pixel_get", PixelGet},
    {"bs_pixel_get_alpha", PixelGetAlpha},
    {"bs_pixel_set", PixelSet},
    {"bs_rect", Rect},
    {"bs_ellipse", Ellipse},
    {"bs_air", Air},
    {"bs_dir", Dir},
    {"bs_normal", Normal},
    {"bs_polygon", Polygon},
    {"bs_polygon_move", PolygonMove},
    {"bs_polygon_move_center", PolygonMoveCenter},
    {"bs_polygon_rotate", PolygonRotate},
    {"bs_polygon_mul", PolygonMul},
    {"bs_polygon_region", PolygonRegion},
    {"bs_polygon_clear", PolygonClear},
    {"bs_bezier_begin", BezierBegin},
    {"bs_bezier_m", BezierM},
    {"bs_bezier_c", BezierC},
    {"bs_bezier_v", BezierV},
    {"bs_bezier_y", BezierY},
    {"bs_bezier_l", BezierL},
    {"bs_bezier_move", BezierMove},
    {"bs_bezier_move_center", BezierMoveCenter},
    {"bs_bezier_rotate", BezierRotate},
    {"bs_bezier_mul", BezierMul},
    {"bs_bezier_region", BezierRegion},
    {"bs_bezier_clear", BezierClear},
    {"bs_fill", Fill},
}};

}  // namespace

void RegisterBrushScriptApi(lua_State* L) {
  for (const TApiEntry& entry : kApi) {
    // No upvalues are attached; each function finds its brush through the state it is called with.
    // lua_setfield pops the function again, so the stack ends as it began.
    lua_pushcclosure(L, entry.function, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, entry.name);
  }
}

int BrushScriptApiSize() { return static_cast<int>(kApi.size()); }

}  // namespace tesk
