// The script host of the brush object: preparing and releasing a script's
// state, the test run, the parameter and base-point reads, the script dab
// with its red crosses for a broken script, and the pixel write of bs_pixel_set.
#include "brush/script/BrushScriptHost.h"

#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/internal/DabInput.h"
#include "brush/script/CBrushScriptState.h"
#include "core/CpuFeatures.h"
#include "core/FileUtil.h"
#include "core/MathUtil.h"
#include "core/PathText.h"
#include "geometry/CShape.h"
#include "image/CImageTile.h"
#include "platform/TextConvert.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

namespace tesk {
namespace {

// Turns a brush's script name into a running Lua state and calls the functions the script defines:
// main for dabs, paramN and use_base for its declarations. A name is resolved to a path, the file
// is read, and Prepare opens the state and runs the source once; only if that succeeds is
// scriptReady set, which the calls check first. Dabs keep one state through a stroke, while the
// test run and the single reads release theirs before returning. The folder, the stroke counter
// and the pending script are globals shared by all brushes.
std::string g_scriptFolder;
std::uint32_t g_scriptStrokes = 0;
// The picked script standing in for an installed one (empty name: none).
std::string g_pendingName;
std::string g_pendingPath;

// Scripts are small texts; a larger file is not one.
constexpr std::uint64_t kMaxScriptBytes = 4u << 20;

// Pushes global `name` when it is a function.
bool PushFunction(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  if (lua_isfunction(L, -1)) return true;
  // The value that is no function is popped, so on false the stack is as it was; on true the
  // function lies ready for its arguments.
  lua_pop(L, 1);
  return false;
}

}  // namespace

void SetBrushScriptFolder(const std::string& folder) { g_scriptFolder = folder; }
const std::string& GetBrushScriptFolder() { return g_scriptFolder; }
std::uint32_t GetScriptStrokeCount() { return g_scriptStrokes; }
void CountScriptStroke() { ++g_scriptStrokes; }

std::optional<std::string> ScriptPathOf(const std::string& scriptFile) {
  // Brush sets written on Windows name scripts by paths ("sub\\x.bs"); only
  // the last part is the script's name, so a name from a brush set cannot
  // pick a file outside the script folder.
  // Walked as Shift_JIS: the second byte of 表 or ソ is a '\\' too.
  const int separator = std::max(FindLastChar(scriptFile, '\\'), FindLastChar(scriptFile, '/'));
  // In "sub\x.bs" the separator is at 3 and the name starts at 4. Without a separator the index is
  // -1, so the whole text is taken.
  const std::string bare = scriptFile.substr(static_cast<std::size_t>(separator + 1));
  // A name that ends in a separator is empty here. A zero byte is refused because a path handed on
  // as a C string would end at it.
  if (bare.empty() || bare == "." || bare == ".." || bare.find('\0') != std::string::npos) return std::nullopt;
  // Compared before the conversion, so the pending name has to be in the same Shift_JIS bytes. It
  // wins over an installed script of that name and works without a script folder.
  if (!g_pendingName.empty() && bare == g_pendingName) return g_pendingPath;
  const std::optional<std::string> name = platform::SjisToPath(bare);
  if (!name || g_scriptFolder.empty()) return std::nullopt;
  std::string path = g_scriptFolder;
  if (path.back() != '/') path += '/';
  return path + *name;
}

// There is a single slot, so two of these must not overlap: the second replaces the first, and the
// end of either one clears it.
TPendingScriptSource::TPendingScriptSource(std::string name, std::string path) {
  g_pendingName = std::move(name);
  g_pendingPath = std::move(path);
}

TPendingScriptSource::~TPendingScriptSource() {
  g_pendingName.clear();
  g_pendingPath.clear();
}

std::optional<std::string> ReadScriptSource(const std::string& scriptFile) {
  const std::optional<std::string> path = ScriptPathOf(scriptFile);
  // The size is checked before reading, so a huge file is never loaded; exactly 4 MiB still
  // passes.
  if (!path || !IsFileExists(*path) || FileSizeOf(*path) > kMaxScriptBytes) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

bool SaveScriptDebugText(const CMangaBrush& brush, const std::string& settingsFolder) {
  // Nothing to save counts as success, and a file from an earlier run is left as it is.
  if (brush.debugText.GetSize() == 0) return true;
  std::string path = settingsFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  return WriteFileReplacing(path + "bs_debug.txt", brush.debugText.GetBytes());
}

void CMangaBrush::Release() {
  // debugText is not touched here, so it can still be saved after the state is gone; the next
  // Prepare empties it.
  luaState.reset();
  scriptReady = false;
  scriptWork32.reset();
  scriptWork8.reset();
  scriptWork1.reset();
}

void CMangaBrush::Prepare(CBrushStroke* stroke) { Prepare(stroke, TBrushScriptLimits{}); }

void CMangaBrush::Prepare(CBrushStroke* stroke, const TBrushScriptLimits& limits) {
  Release();
  // These stand in until the first dab sets real values, because code at the top level of the
  // script may already ask for them. The parameters are copied before the script runs for the same
  // reason.
  dabWidth = 1.0;
  widthMax = 1.0;
  widthMin = 0.5;
  opacity = 1.0;
  const CBrushInfo* brush = stroke ? stroke->GetBrushInfo() : nullptr;
  for (int i = 0; i < CBrushProperty::kEntries; ++i) {
    paramValues[static_cast<std::size_t>(i)] = brush ? brush->property.value[static_cast<std::size_t>(i)] : 0;
  }
  debugText.Reset();
  // The fills make the work images they need on demand.
  luaState = CBrushScriptState::Open(this, limits);
  // Here and at the next return scriptReady is still false from Release, which is how callers
  // learn that there is nothing to call.
  if (!luaState || !brush) return;
  const std::optional<std::string> source = ReadScriptSource(brush->scriptFile);
  if (!source) return;
  scriptReady = luaState->RunChunk(*source, brush->scriptFile);
}

bool CMangaBrush::TestRun(CBrushStroke* stroke) {
  Prepare(stroke);
  bool ok = false;
  if (scriptReady && PushFunction(luaState->State(), "main")) {
    lua_State* L = luaState->State();
    // The arguments of main are x, y and pressure, here a dab at the origin with full pressure.
    lua_pushnumber(L, 0.0);
    lua_pushnumber(L, 0.0);
    lua_pushnumber(L, 1.0);
    ok = luaState->Call(3, 1);
    if (ok) lua_pop(L, 1);
  }
  Release();
  return ok;
}

namespace {

// Parameter i of the prepared script: false when its function is missing or fails.
bool ReadPreparedParameter(CBrushScriptState& state, int i, std::string* name, int* min, int* max,
                           int* defaultValue) {
  lua_State* L = state.State();
  // Slots count from 0 and script functions from 1: slot 0 calls param1.
  const std::string global = "param" + std::to_string(i + 1);
  // The four results are name, minimum, maximum and default, at -4 to -1. Lua fills missing ones
  // with nil, which the number reads below turn into 0. On failure the outputs are not written.
  if (!PushFunction(L, global.c_str()) || !state.Call(0, 4)) return false;
  std::size_t length = 0;
  const char* text = lua_isstring(L, -4) ? lua_tolstring(L, -4, &length) : nullptr;
  int low = TruncateToInt32(lua_tonumber(L, -3));
  int high = TruncateToInt32(lua_tonumber(L, -2));
  const int value = TruncateToInt32(lua_tonumber(L, -1));
  // Scripts are UTF-8; brush texts are Shift_JIS (converted before the pop
  // lets the collector take the text).
  if (name) *name = text ? platform::Utf8ToSjis(std::string_view(text, length)) : std::string();
  lua_pop(L, 4);
  // Swapped before the clamp: a range given as 150, -5 becomes -5, 150 and then 0, 100. The
  // default is handed back as the script gave it.
  if (low > high) std::swap(low, high);
  low = std::max(low, 0);
  high = std::min(high, 100);
  if (min) *min = low;
  if (max) *max = high;
  if (defaultValue) *defaultValue = value;
  return true;
}

bool ReadPreparedUseBase(CBrushScriptState& state, bool* useBase) {
  lua_State* L = state.State();
  if (!PushFunction(L, "use_base") || !state.Call(0, 1)) return false;
  // Lua's truth rule applies: only nil and false count as false, so a script that returns 0 says
  // yes.
  if (useBase) *useBase = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return true;
}

}  // namespace

bool CMangaBrush::ReadScriptParameter(CBrushStroke* stroke, int i, std::string* name, int* min, int* max,
                                      int* defaultValue) {
  // Replaces any state this object holds and drops it again, so it must not be called on a brush
  // in mid-stroke. Each call runs the whole script; ReadScriptDeclarations gets all slots from one
  // run.
  Prepare(stroke);
  const bool ok = scriptReady && ReadPreparedParameter(*luaState, i, name, min, max, defaultValue);
  Release();
  return ok;
}

bool CMangaBrush::ReadUseBase(CBrushStroke* stroke, bool* useBase) {
  Prepare(stroke);
  const bool ok = scriptReady && ReadPreparedUseBase(*luaState, useBase);
  Release();
  return ok;
}

TScriptDeclarations ReadScriptDeclarations(const CBrushInfo& brush, const TBrushScriptLimits& limits) {
  TScriptDeclarations read;
  if (brush.kind != kBrushScript) return read;
  // The stroke wants a pointer to a brush it may change, so it gets a copy. The copy is declared
  // before the stroke and the reader and therefore outlives both.
  CBrushInfo info(brush);
  CBrushStroke stroke;
  stroke.SetBrushInfo(&info);
  CMangaBrush reader;
  reader.Prepare(&stroke, limits);
  // Taken before the readiness check, so that a script that failed still reports what it used.
  if (reader.luaState) read.work = reader.luaState->StrokeWork();
  if (!reader.scriptReady) return read;
  read.ran = true;
  CBrushScriptState& state = *reader.luaState;
  for (int i = 0; i < CBrushProperty::kEntries; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    read.declared[slot] = ReadPreparedParameter(state, i, &read.parameters.name[slot], &read.parameters.min[slot],
                                                &read.parameters.max[slot], &read.parameters.value[slot]);
  }
  bool answer = false;
  if (ReadPreparedUseBase(state, &answer)) read.useBase = answer;
  // Taken again, because the parameter and base calls have run since.
  read.work = state.StrokeWork();
  return read;
}

void CBrushInfo::ApplyScriptDeclarations(const TScriptDeclarations& declarations, bool takeDefaults) {
  if (kind != kBrushScript) return;
  // Counts the declared slots and is not a last index: with only param1 and param3 declared, slots
  // 0 and 2 are set and the count is 2.
  property.count = 0;
  for (int i = 0; i < CBrushProperty::kEntries; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (!declarations.declared[slot]) continue;
    property.name[slot] = declarations.parameters.name[slot];
    property.min[slot] = declarations.parameters.min[slot];
    property.max[slot] = declarations.parameters.max[slot];
    if (takeDefaults) property.value[slot] = declarations.parameters.value[slot];
    ++property.count;
  }
  // Without takeDefaults the old values stay while the ranges may have changed, so they are fitted
  // only after the loop.
  property.ClampValues();
  useBase = declarations.useBase;
}

void CBrushInfo::LoadScriptParameters(bool takeDefaults) {
  ApplyScriptDeclarations(ReadScriptDeclarations(*this, TBrushScriptLimits{}), takeDefaults);
}

bool CMangaBrush::DrawScriptDab(const TDabInput& in) {
  CBrushStroke& stroke = *in.stroke;
  const int i = TruncateToInt32(in.t);
  double x = 0, y = 0, pressure = 0, length = 0;
  // The whole part of t picks the stretch of the curve and the rest the place in it: 3.25 is a
  // quarter into stretch 3.
  stroke.InterpolateCurve(i, in.t - i, x, y, pressure, length);
  // A second point slightly ahead gives the direction of travel. It has its own index because it
  // may fall in the next stretch: 3.995 becomes 4.005.
  const double t2 = in.t + 0.01;
  const int i2 = TruncateToInt32(t2);
  double x2 = 0, y2 = 0, p2 = 0, l2 = 0;
  stroke.InterpolateCurve(i2, t2 - i2, x2, y2, p2, l2);
  // Only the first dab prepares, so the script's globals last through the stroke. It has to come
  // before the assignments below, since Prepare resets the widths and the opacity.
  if (newStroke) Prepare(&stroke);
  const double dx = x2 - x, dy = y2 - y;
  const double travel = std::hypot(dx, dy);
  // Without movement the last direction is kept, which also avoids dividing by zero.
  if (travel > 0.0) direction = {dx / travel, dy / travel};
  normal = {-direction.y, direction.x};
  foreColour = in.info->foreColour;
  backColour = in.info->backColour;
  opacity = in.brush->alpha;
  antialias = in.info->antialias;
  scriptOffsetX = offsetX;
  scriptOffsetY = offsetY;
  dabWidth = 2.0 * in.r;
  widthMax = 2.0 * in.rMax;
  widthMin = 2.0 * in.rMin;
  // The rectangle covers one dab; WritePixel widens it while main runs.
  scriptRect.Clear();
  if (scriptReady && luaState) {
    lua_State* L = luaState->State();
    if (PushFunction(L, "main")) {
      lua_pushnumber(L, x);
      lua_pushnumber(L, y);
      lua_pushnumber(L, pressure);
      if (luaState->Call(3, 1)) lua_pop(L, 1);  // the result has no effect
    }
    // Also reached when main is missing or fails; the crosses are only for a script that could not
    // be prepared.
    return true;
  }
  // A broken script shows as red crosses, at most one per 1.3 r of travel.
  const double r = std::max(in.r, 20.0);
  if (!newStroke && std::hypot(x - lastDabX, y - lastDabY) <= r * 1.3) return false;
  CShape bar;
  // A slanted bar from upper right to lower left; at r = 20 its corners lie at (6, -10), (10, -6),
  // (-6, 10) and (-10, 6) from the centre. The second bar is its mirror image.
  bar.points = {{x + 0.3 * r, y - 0.5 * r}, {x + 0.5 * r, y - 0.3 * r}, {x - 0.3 * r, y + 0.5 * r},
                {x - 0.5 * r, y + 0.3 * r}};
  FillPolygon(bar, 0xFFFF0000u, 255);
  bar.points = {{x - 0.3 * r, y - 0.5 * r}, {x - 0.5 * r, y - 0.3 * r}, {x + 0.3 * r, y + 0.5 * r},
                {x + 0.5 * r, y + 0.3 * r}};
  FillPolygon(bar, 0xFFFF0000u, 255);
  return true;
}

void CMangaBrush::WritePixel(int x, int y, int r, int g, int b, int a) {
  // Far off the target nothing is written; held to the script area, the
  // point cannot stretch scriptRect past 32 bits.
  const NRECT held = ClampToScriptArea(x, y, x, y);
  x = held.x;
  y = held.y;
  const std::uint32_t colour = 0xFF000000u | std::uint32_t(r & 0xFF) << 16 | std::uint32_t(g & 0xFF) << 8 |
                               std::uint32_t(b & 0xFF);
  const auto maskAt = [&](const CImageTile8* mask) -> int {
    // The mask is read at the point plus the brush's offset; the sum is made in 64 bits so that it
    // cannot overflow.
    return mask->GetPixel(static_cast<int>(std::int64_t{x} + offsetX), static_cast<int>(std::int64_t{y} + offsetY));
  };
  int o = a & 0xFF;
  if (depth == 32 && target32.target) {
    // The mask scales the opacity: mask 128 with alpha 200 gives 25600 / 255 = 100.
    if (target32.selectionMask) o = maskAt(target32.selectionMask) * o / 255;
    if (protectAlpha) {
      target32.target->BlendPixelKeepAlpha(x, y, colour, static_cast<std::uint8_t>(o));
    } else {
      target32.target->BlendPixel(x, y, colour, static_cast<std::uint8_t>(o));
    }
  } else if (depth == 8 && target8.target) {
    if (target8.selectionMask) o = maskAt(target8.selectionMask) * o / 255;
    const auto ink = static_cast<std::uint8_t>(255 - GetColourLuminance(colour));
    target8.target->BlendPixel(x, y, ink, static_cast<std::uint8_t>(o));
  } else if (depth == 1 && target1.target) {
    // One bit holds no partial coverage, so the mask is cut at 128 and the colour's luminance
    // decides whether the bit is set or cleared.
    if (!target1.selectionMask || maskAt(target1.selectionMask) >= 128) {
      target1.target->SetPixel(x, y, GetColourLuminance(colour) < 128);
    }
  }
  // The point is added whatever the mask let through, so the rectangle may be larger than what
  // changed.
  scriptRect.AddPoint(x, y);
}

}  // namespace tesk
