// The bs_ functions through which brush scripts draw: values of the brush
// and the dab, canvas information, arithmetic, pixel access, rectangles,
// ellipses and airbrush dabs, and the script polygon and path that bs_fill
// fills. Each acts on the brush whose state calls it.
#pragma once

struct lua_State;

namespace tesk {

// The 57 functions as globals of the state, in their fixed order.
void RegisterBrushScriptApi(lua_State* state);
// How many there are.
int BrushScriptApiSize();

}  // namespace tesk
