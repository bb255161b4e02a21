// The sandboxed Lua state: allocator with a cap, the work budget (the
// instruction hook, the units the library functions spend, the bytes the
// allocator hands out), the libraries a brush script gets, loading from text
// and protected calls.
#include "brush/script/CBrushScriptState.h"

#include "brush/script/BrushScriptApi.h"
#include "brush/script/ScriptLibraries.h"

#include <lua.hpp>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace tesk {
namespace {

// Instructions between two looks at the budget. A call shorter than this
// is not charged for its last instructions. Small enough that the slowest
// instructions (a join or compare over a whole block) add up to a fraction
// of the call's time before the next look.
constexpr int kHookStep = 64;
// A function call, Lua's or the library's, is worth this many units: it
// costs the interpreter as much as a few dozen plain instructions, and the
// library functions (a pattern iterator, a string made of a capture) do far
// more than their one call instruction shows.
constexpr int kCallWork = 24;
// Allocated bytes per unit of work: the allocator charges growth, so making
// big strings and tables costs in proportion to their size.
constexpr double kAllocatedBytesPerUnit = 16.0;
// No single spending is recorded above this (a caller may pass any estimate).
constexpr double kMaxUnits = 1e15;

char g_brushKey;    // the registry key of the state's brush
char g_messageKey;  // the registry key of the budget error's text

constexpr const char* kBudgetMessage = "the script ran past its work budget";

TScriptClock g_clock = nullptr;  // nullptr: the system's monotonic clock
std::int64_t g_everyStateWork = 0;

// Read at every look at the budget, so it must be cheap: the monotonic
// clock is read without a system call.
std::int64_t Now() {
  if (g_clock) return g_clock();
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}

// Globals of the base library a script must not have: they read or run
// files, change environments or steer the collector.
constexpr const char* kRemovedGlobals[] = {"dofile",  "loadfile", "load",    "loadstring", "require", "module",
                                           "collectgarbage", "getfenv", "setfenv", "newproxy", "gcinfo"};

struct TOpenArgs {
  CMangaBrush* brush;
};

int OpenLibraries(lua_State* L) {
  auto* args = static_cast<TOpenArgs*>(lua_touserdata(L, 1));
  const struct {
    const char* name;
    lua_CFunction open;
  } libraries[] = {{"", luaopen_base}, {LUA_MATHLIBNAME, luaopen_math}, {LUA_STRLIBNAME, luaopen_string},
                   {LUA_TABLIBNAME, luaopen_table}};
  for (const auto& library : libraries) {
    lua_pushcfunction(L, library.open);
    lua_pushstring(L, library.name);
    lua_call(L, 1, 0);
  }
  for (const char* name : kRemovedGlobals) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_getglobal(L, LUA_STRLIBNAME);
  lua_pushnil(L);
  lua_setfield(L, -2, "dump");  // bytecode out is bytecode in elsewhere
  lua_pop(L, 1);
  BoundScriptLibraries(L);
  lua_pushlightuserdata(L, &g_brushKey);
  lua_pushlightuserdata(L, args->brush);
  lua_settable(L, LUA_REGISTRYINDEX);
  // Made once and kept, so raising it needs no memory when none is left.
  lua_pushlightuserdata(L, &g_messageKey);
  lua_pushstring(L, kBudgetMessage);
  lua_settable(L, LUA_REGISTRYINDEX);
  RegisterBrushScriptApi(L);
  return 0;
}

// Scripts run in the "C" locale whatever the user's is: numbers print and
// read with a decimal point, and strings compare byte by byte (a collating
// locale's compare is both slower and different from machine to machine).
class CScriptLocale {
public:
  CScriptLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c) previous_ = uselocale(c);
  }
  ~CScriptLocale() {
    if (previous_) uselocale(previous_);
  }
  CScriptLocale(const CScriptLocale&) = delete;
  CScriptLocale& operator=(const CScriptLocale&) = delete;

private:
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace

CBrushScriptState* CBrushScriptState::Of(lua_State* L) {
  void* self = nullptr;
  lua_getallocf(L, &self);
  return static_cast<CBrushScriptState*>(self);
}

// Work that would pass a budget is refused, not recorded: what the counters
// hold is what was done.
bool CBrushScriptState::SpendUnits(std::int64_t units) {
  if (gone_) return false;
  // Outside calls (loading a chunk) only the stroke's budget counts.
  if ((inCall_ && units > limits_.callWork - callWork_) || units > limits_.strokeWork - strokeWork_) {
    gone_ = true;
    return false;
  }
  callWork_ += units;
  strokeWork_ += units;
  g_everyStateWork += units;
  return true;
}

std::int64_t CBrushScriptState::WorkOfEveryState() { return g_everyStateWork; }

bool CBrushScriptState::Spend(lua_State* L, double units) {
  if (!(units >= 1.0)) units = 1.0;  // also not-a-number
  if (units > kMaxUnits) units = kMaxUnits;
  return Of(L)->SpendUnits(static_cast<std::int64_t>(units));
}

bool CBrushScriptState::IsBudgetGone(lua_State* L) { return Of(L)->gone_; }

TScriptClock CBrushScriptState::SetClock(TScriptClock clock) {
  const TScriptClock before = g_clock;
  g_clock = clock;
  return before;
}

bool CBrushScriptState::IsPastTime(std::int64_t now) const {
  const std::int64_t call = now - callStart_;
  return call > limits_.callMicroseconds || strokeTime_ + call > limits_.strokeMicroseconds;
}

int CBrushScriptState::RaiseBudgetError(lua_State* L) {
  Of(L)->gone_ = true;
  // From now on the hook stops this thread at its next instruction, also
  // inside an error handler; pcall, xpcall and coroutine.resume pass the
  // error on (ScriptLibraries), so it reaches the host's call.
  lua_sethook(L, &CBrushScriptState::Hook, LUA_MASKCOUNT, 1);
  lua_pushlightuserdata(L, &g_messageKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_error(L);
  std::abort();  // lua_error does not return
}

void* CBrushScriptState::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
  auto* s = static_cast<CBrushScriptState*>(self);
  if (newSize == 0) {
    std::free(block);
    s->used_ -= oldSize;
    return nullptr;
  }
  // Lua turns a refused block into a memory error of the running call; a
  // block that shrinks must never be refused.
  if (newSize > oldSize) {
    if (newSize > s->limits_.blockBytes || s->used_ - oldSize + newSize > s->limits_.memoryBytes) return nullptr;
    const double units = static_cast<double>(newSize - oldSize) / kAllocatedBytesPerUnit;
    if (!s->SpendUnits(static_cast<std::int64_t>(units))) return nullptr;
  }
  void* grown = std::realloc(block, newSize);
  if (grown) s->used_ = s->used_ - oldSize + newSize;
  return grown;
}

void CBrushScriptState::PassNextCall(lua_State* L) { Of(L)->passCall_ = true; }

void CBrushScriptState::Hook(lua_State* L, lua_Debug* debug) {
  CBrushScriptState* s = Of(L);
  const bool call = debug->event != LUA_HOOKCOUNT;
  if (call && s->passCall_) {
    s->passCall_ = false;
    return;
  }
  const int units = call ? kCallWork : kHookStep;
  if (!s->SpendUnits(units)) RaiseBudgetError(L);
  if (s->inCall_ && s->IsPastTime(Now())) {
    s->pastTime_ = true;
    RaiseBudgetError(L);
  }
}

std::unique_ptr<CBrushScriptState> CBrushScriptState::Open(CMangaBrush* brush, const TBrushScriptLimits& limits) {
  std::unique_ptr<CBrushScriptState> s(new CBrushScriptState());
  s->limits_ = limits;
  s->state_ = lua_newstate(&CBrushScriptState::Allocate, s.get());
  if (!s->state_) return nullptr;
  TOpenArgs args{brush};
  if (lua_cpcall(s->state_, OpenLibraries, &args) != 0) return nullptr;
  // Opening is the host's work, not the script's.
  g_everyStateWork -= s->strokeWork_;
  s->callWork_ = 0;
  s->strokeWork_ = 0;
  s->gone_ = false;
  return s;
}

CBrushScriptState::~CBrushScriptState() {
  if (state_) lua_close(state_);
}

bool CBrushScriptState::RunChunk(std::string_view source, const std::string& name) {
  if (!source.empty() && source.front() == LUA_SIGNATURE[0]) return false;  // precompiled
  if (luaL_loadbuffer(state_, source.data(), source.size(), ("=" + name).c_str()) != 0) {
    lua_pop(state_, 1);
    return false;
  }
  return Call(0, 0);
}

bool CBrushScriptState::Call(int nargs, int nresults) {
  if (strokeGone_) {
    lua_pop(state_, nargs + 1);
    lastOutOfWork_ = true;
    return false;
  }
  callWork_ = 0;
  gone_ = false;
  passCall_ = false;
  pastTime_ = false;
  // Every call starts with a full step (and undoes the one-instruction
  // step a budget error leaves).
  lua_sethook(state_, &CBrushScriptState::Hook, LUA_MASKCOUNT | LUA_MASKCALL, kHookStep);
  int status = 0;
  {
    const CScriptLocale locale;
    callStart_ = Now();
    inCall_ = true;
    status = lua_pcall(state_, nargs, nresults, 0);
    inCall_ = false;
  }
  strokeTime_ += Now() - callStart_;
  lastOutOfWork_ = status != 0 && gone_ && !pastTime_;
  // A call stopped by the stroke's budget ends the stroke's calls.
  if (gone_ && limits_.strokeWork - strokeWork_ < limits_.callWork - callWork_) strokeGone_ = true;
  if (strokeTime_ > limits_.strokeMicroseconds) strokeGone_ = true;
  gone_ = strokeGone_;
  if (status != 0) {
    lua_pop(state_, 1);
    return false;
  }
  return true;
}

CMangaBrush* CBrushScriptState::BrushOf(lua_State* L) {
  lua_pushlightuserdata(L, &g_brushKey);
  lua_gettable(L, LUA_REGISTRYINDEX);
  auto* brush = static_cast<CMangaBrush*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return brush;
}

}  // namespace tesk
