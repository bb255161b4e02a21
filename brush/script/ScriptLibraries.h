// The library functions of a brush script's state, held to the work budget
// of CBrushScriptState: every one a script can call spends units in
// proportion to its work, and none can catch the budget error.
#pragma once

struct lua_State;

namespace tesk {

// Replaces, in the opened base, string, table and coroutine libraries, the
// functions whose work grows with their arguments by bounded ones, and the
// ones that catch errors (pcall, xpcall, coroutine.resume) by ones that pass
// the budget error on; print does nothing (the program has no console).
void BoundScriptLibraries(lua_State* state);

// string.find, match, gmatch and gsub (and gfind where it is gmatch) over a
// matcher of Lua 5.1's patterns that counts its steps (ScriptPatterns.cpp).
void RegisterBoundPatterns(lua_State* state);

}  // namespace tesk
