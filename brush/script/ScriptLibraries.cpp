// The bounded library functions of brush scripts. A function whose work is
// known from its arguments spends it and then runs the library's own code;
// the ones whose work shows only while they run (table.concat, maxn, the
// foreach loops, the comparisons of table.sort) spend as they go. Errors
// here unwind by longjmp, so no C++ object with a destructor is alive where
// one can be raised.
#include "brush/script/ScriptLibraries.h"

#include "brush/script/CBrushScriptState.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// Bytes copied or scanned per unit of work (the library's string buffer
// copies a long result more than once).
constexpr double kBytesPerUnit = 4.0;
// Formatting a number as text, or reading one, is worth this many units.
constexpr double kNumberWork = 16.0;
// A comparison of table.sort: a C call of the order with its table reads.
constexpr double kComparisonWork = 4.0;
// A conversion of a number to text writes at most this many bytes.
constexpr double kNumberBytes = 32.0;
// Raising and catching an error, as the instructions it takes.
constexpr double kCaughtErrorWork = 800.0;
// More results than this fail in the library itself (its stack limit).
constexpr double kMaxResults = 10'000.0;

double Bytes(double n) { return n / kBytesPerUnit; }

void SpendOrRaise(lua_State* L, double units) {
  if (!CBrushScriptState::Spend(L, units)) CBrushScriptState::RaiseBudgetError(L);
}

// The length of argument i as the library will see it: a string's, a
// number's text, nothing for other values (the library then raises).
double TextLength(lua_State* L, int i) {
  switch (lua_type(L, i)) {
    case LUA_TSTRING:
      return static_cast<double>(lua_objlen(L, i));
    case LUA_TNUMBER:
      return kNumberBytes;
    default:
      return 0.0;
  }
}

double IntegerOr(lua_State* L, int i, double otherwise) {
  return lua_isnoneornil(L, i) ? otherwise : std::trunc(lua_tonumber(L, i));
}

// A string position as the library reads it: negative counts from the end.
double RelativePosition(double position, double length) {
  if (position < 0) position += length + 1;
  return position >= 0 ? position : 0;
}

// The characters of s from i to j, as string.sub and string.byte take them.
double SliceLength(lua_State* L, double defaultStart, bool endDefaultsToStart) {
  const double length = TextLength(L, 1);
  double start = RelativePosition(IntegerOr(L, 2, defaultStart), length);
  double end = RelativePosition(IntegerOr(L, 3, endDefaultsToStart ? start : -1), length);
  start = std::max(start, 1.0);
  end = std::min(end, length);
  return std::max(end - start + 1, 0.0);
}

double RepWork(lua_State* L) {
  const double n = lua_tonumber(L, 2);
  if (!(n > 0)) return 1;
  return 1 + Bytes(n + n * TextLength(L, 1));  // a copy of an empty string still takes a step
}
double SubWork(lua_State* L) { return 1 + Bytes(SliceLength(L, 1, false)); }
double ByteWork(lua_State* L) { return 1 + std::min(SliceLength(L, 1, true), kMaxResults); }
double WholeTextWork(lua_State* L) { return 1 + Bytes(TextLength(L, 1)); }
double NumberTextWork(lua_State* L) { return 1 + kNumberWork + Bytes(TextLength(L, 1)); }
double ArgumentCountWork(lua_State* L) { return 1 + lua_gettop(L); }
// %q may double a text; every argument is read once.
double FormatWork(lua_State* L) {
  double bytes = 0;
  for (int i = 1; i <= lua_gettop(L); ++i) bytes += TextLength(L, i);
  return 1 + lua_gettop(L) + Bytes(2 * bytes);
}
double TableLength(lua_State* L, int i) {
  return lua_type(L, i) == LUA_TTABLE ? static_cast<double>(lua_objlen(L, i)) : 0.0;
}
// insert and remove move the elements after the position.
double ShiftWork(lua_State* L) { return 1 + TableLength(L, 1); }
double UnpackWork(lua_State* L) {
  const double first = IntegerOr(L, 2, 1);
  const double last = IntegerOr(L, 3, TableLength(L, 1));
  return 1 + std::clamp(last - first + 1, 0.0, kMaxResults);
}

// Calls the library's own function (upvalue 1) on the arguments.
int CallOriginal(lua_State* L) {
  const int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  CBrushScriptState::PassNextCall(L);
  lua_call(L, n, LUA_MULTRET);
  return lua_gettop(L);
}

// The original after spending what Work says.
template <double (*Work)(lua_State*)>
int Spending(lua_State* L) {
  SpendOrRaise(L, Work(L));
  return CallOriginal(L);
}

// pcall, xpcall and coroutine.resume catch errors: a budget error they
// caught is raised again, so it reaches the host whatever the script does.
// A caught error is charged what raising it cost: its message names the
// place (a look into the debug information) and the stack unwinds.
int PassingBudgetError(lua_State* L) {
  if (CBrushScriptState::IsBudgetGone(L)) CBrushScriptState::RaiseBudgetError(L);
  const int n = CallOriginal(L);
  if (CBrushScriptState::IsBudgetGone(L)) CBrushScriptState::RaiseBudgetError(L);
  if (n >= 1 && lua_isboolean(L, 1) && !lua_toboolean(L, 1)) SpendOrRaise(L, kCaughtErrorWork);
  return n;
}

// An xpcall handler (upvalue 1) that is left out for the budget error: Lua
// runs a handler of an error raised in a hook with hooks off, so a handler
// that loops would never be stopped.
int GuardedHandler(lua_State* L) {
  if (CBrushScriptState::IsBudgetGone(L)) return 1;  // the error as it is
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int Xpcall(lua_State* L) {
  if (lua_gettop(L) >= 2) {
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, GuardedHandler, 1);
    lua_replace(L, 2);
  }
  return PassingBudgetError(L);
}

int Print(lua_State* /*L*/) { return 0; }

// table.concat of Lua 5.1, spending per element.
void AddField(lua_State* L, luaL_Buffer* b, int i) {
  lua_rawgeti(L, 1, i);
  if (!lua_isstring(L, -1)) luaL_error(L, "invalid value (at index %d) in table for 'concat'", i);
  const double number = lua_type(L, -1) == LUA_TNUMBER ? kNumberWork : 0.0;
  SpendOrRaise(L, 1 + number + Bytes(static_cast<double>(lua_objlen(L, -1))));
  luaL_addvalue(b);
}

int Concat(lua_State* L) {
  std::size_t sepLength = 0;
  const char* sep = luaL_optlstring(L, 2, "", &sepLength);
  luaL_checktype(L, 1, LUA_TTABLE);
  int i = luaL_optint(L, 3, 1);
  const int last = luaL_opt(L, luaL_checkint, 4, luaL_getn(L, 1));
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (; i < last; ++i) {
    AddField(L, &b, i);
    SpendOrRaise(L, Bytes(static_cast<double>(sepLength)));
    luaL_addlstring(&b, sep, sepLength);
  }
  if (i == last) AddField(L, &b, i);
  luaL_pushresult(&b);
  return 1;
}

int Maxn(lua_State* L) {
  lua_Number max = 0;
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    SpendOrRaise(L, 1);
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TNUMBER) max = std::max(max, lua_tonumber(L, -1));
  }
  lua_pushnumber(L, max);
  return 1;
}

int Foreachi(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int n = luaL_getn(L, 1);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  for (int i = 1; i <= n; ++i) {
    SpendOrRaise(L, 1);
    lua_pushvalue(L, 2);
    lua_pushinteger(L, i);
    lua_rawgeti(L, 1, i);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
  }
  return 0;
}

int Foreach(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    SpendOrRaise(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -3);
    lua_pushvalue(L, -3);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 2);
  }
  return 0;
}

// The order table.sort asks for, one comparison at a time: the script's
// function (upvalue 1) or the < of the values, whose string compare reads
// the shorter string.
int SortLess(lua_State* L) {
  const bool own = lua_isnil(L, lua_upvalueindex(1));
  double units = kComparisonWork;
  if (own && lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TSTRING) {
    units += Bytes(static_cast<double>(std::min(lua_objlen(L, 1), lua_objlen(L, 2))));
  }
  SpendOrRaise(L, units);
  if (own) {
    lua_pushboolean(L, lua_lessthan(L, 1, 2));
    return 1;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// The library's sort with every comparison going through SortLess; a second
// argument that is no function is left for the library to refuse.
int Sort(lua_State* L) {
  if (lua_isnoneornil(L, 2) || lua_isfunction(L, 2)) {
    lua_settop(L, 2);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, SortLess, 1);
    lua_replace(L, 2);
  }
  return CallOriginal(L);
}

// Replaces field `name` of the table on top of the stack by `f`, which gets
// the field's old value as upvalue 1; nothing when there is no such field.
void Wrap(lua_State* L, const char* name, lua_CFunction f) {
  lua_getfield(L, -1, name);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcclosure(L, f, 1);
  lua_setfield(L, -2, name);
}

// Sets field `name` of the table on top of the stack when it exists.
void Replace(lua_State* L, const char* name, lua_CFunction f) {
  lua_getfield(L, -1, name);
  const bool present = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (!present) return;
  lua_pushcfunction(L, f);
  lua_setfield(L, -2, name);
}

}  // namespace

void BoundScriptLibraries(lua_State* L) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  Wrap(L, "pcall", PassingBudgetError);
  Wrap(L, "xpcall", Xpcall);
  Wrap(L, "tonumber", Spending<NumberTextWork>);
  Wrap(L, "tostring", Spending<NumberTextWork>);
  Wrap(L, "unpack", Spending<UnpackWork>);
  Replace(L, "print", Print);
  lua_pop(L, 1);

  lua_getglobal(L, "coroutine");
  if (lua_istable(L, -1)) Wrap(L, "resume", PassingBudgetError);
  lua_pop(L, 1);

  lua_getglobal(L, LUA_STRLIBNAME);
  Wrap(L, "rep", Spending<RepWork>);
  Wrap(L, "sub", Spending<SubWork>);
  Wrap(L, "byte", Spending<ByteWork>);
  Wrap(L, "char", Spending<ArgumentCountWork>);
  Wrap(L, "upper", Spending<WholeTextWork>);
  Wrap(L, "lower", Spending<WholeTextWork>);
  Wrap(L, "reverse", Spending<WholeTextWork>);
  Wrap(L, "format", Spending<FormatWork>);
  lua_pop(L, 1);
  RegisterBoundPatterns(L);

  lua_getglobal(L, LUA_TABLIBNAME);
  Replace(L, "concat", Concat);
  Replace(L, "maxn", Maxn);
  Replace(L, "foreach", Foreach);
  Replace(L, "foreachi", Foreachi);
  Wrap(L, "insert", Spending<ShiftWork>);
  Wrap(L, "remove", Spending<ShiftWork>);
  Wrap(L, "sort", Sort);
  lua_pop(L, 1);
}

}  // namespace tesk
