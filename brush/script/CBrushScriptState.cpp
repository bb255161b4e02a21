// The sandboxed Lua state: allocator with a cap, the instruction hook, the
// libraries a brush script gets, loading from text and protected calls.
#include "brush/script/CBrushScriptState.h"

#include "brush/script/BrushScriptApi.h"
#include "core/MessageBox.h"

#include <lua.hpp>

#include <cstdlib>

namespace tesk {
namespace {

// Instructions between two looks at the budgets.
constexpr int kHookStep = 1000;

char g_brushKey;  // the registry key of the state's brush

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
  lua_pushlightuserdata(L, &g_brushKey);
  lua_pushlightuserdata(L, args->brush);
  lua_settable(L, LUA_REGISTRYINDEX);
  RegisterBrushScriptApi(L);
  return 0;
}

}  // namespace

void* CBrushScriptState::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
  auto* s = static_cast<CBrushScriptState*>(self);
  if (newSize == 0) {
    std::free(block);
    s->used_ -= oldSize;
    return nullptr;
  }
  // Lua turns a refused block into a memory error of the running call.
  if (newSize > oldSize && s->used_ - oldSize + newSize > s->limits_.memoryBytes) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) s->used_ = s->used_ - oldSize + newSize;
  return grown;
}

void CBrushScriptState::Hook(lua_State* L, lua_Debug* /*debug*/) {
  void* self = nullptr;
  lua_getallocf(L, &self);
  auto* s = static_cast<CBrushScriptState*>(self);
  s->callCount_ += kHookStep;
  s->strokeCount_ += kHookStep;
  if (s->callCount_ > s->limits_.callInstructions || s->strokeCount_ > s->limits_.strokeInstructions ||
      GetTickMs() - s->callStart_ > s->limits_.callMilliseconds) {
    luaL_error(L, "the script ran past its time");
  }
}

std::unique_ptr<CBrushScriptState> CBrushScriptState::Open(CMangaBrush* brush, const TBrushScriptLimits& limits) {
  std::unique_ptr<CBrushScriptState> s(new CBrushScriptState());
  s->limits_ = limits;
  s->state_ = lua_newstate(&CBrushScriptState::Allocate, s.get());
  if (!s->state_) return nullptr;
  TOpenArgs args{brush};
  if (lua_cpcall(s->state_, OpenLibraries, &args) != 0) return nullptr;
  lua_sethook(s->state_, &CBrushScriptState::Hook, LUA_MASKCOUNT, kHookStep);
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
  if (strokeCount_ > limits_.strokeInstructions) {
    lua_pop(state_, nargs + 1);
    return false;
  }
  callCount_ = 0;
  callStart_ = GetTickMs();
  if (lua_pcall(state_, nargs, nresults, 0) != 0) {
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
