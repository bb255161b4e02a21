// CBrushScriptState: the Lua state of one prepared script brush, shut in a
// sandbox: only the base (without its file and environment functions),
// math, string and table libraries and the bs_ functions, source text only,
// a memory cap, and a work budget per call and per stroke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct lua_State;
struct lua_Debug;

namespace tesk {

class CMangaBrush;

// What a script may use. Work is counted, never timed, so a script gets the
// same answer on every machine: one unit is one Lua instruction, and every
// library and bs_ function a script can call spends units in proportion to
// what it does (bytes copied or scanned, pattern steps, pixels, edges) before
// or while it does it. A call past its budget, or a stroke (the life of one
// state) past its own, fails as a script error does; the error cannot be
// caught by the script. Sized so that a call holds the program well under a
// second and a stroke under ten.
struct TBrushScriptLimits {
  std::size_t memoryBytes = 64u << 20;
  std::int64_t callWork = 20'000'000;
  std::int64_t strokeWork = 200'000'000;
};

class CBrushScriptState {
public:
  // A new state whose bs_ functions act on `brush`; null when memory is short.
  static std::unique_ptr<CBrushScriptState> Open(CMangaBrush* brush,
                                                 const TBrushScriptLimits& limits = TBrushScriptLimits{});
  ~CBrushScriptState();
  CBrushScriptState(const CBrushScriptState&) = delete;
  CBrushScriptState& operator=(const CBrushScriptState&) = delete;

  lua_State* State() const { return state_; }

  // Loads the script text and runs its chunk; false for a precompiled chunk
  // (refused by its signature), a syntax error or an error of the chunk.
  bool RunChunk(std::string_view source, const std::string& name);
  // Calls the function under the nargs arguments on the stack with the
  // budgets. True with nresults results left; false with the function, its
  // arguments and the error removed, the stack as it was before the push.
  bool Call(int nargs, int nresults);

  // Work spent by the running (or last) call and by every call so far.
  std::int64_t CallWork() const { return callWork_; }
  std::int64_t StrokeWork() const { return strokeWork_; }

  // The brush whose state this is (for the bs_ functions).
  static CMangaBrush* BrushOf(lua_State* state);

  // For the functions a script calls: spends units of work of the state that
  // `state` belongs to; false when the budget is gone (then, and from then
  // on, nothing more may be done: return RaiseBudgetError). Units are
  // clamped, so a caller may pass any estimate.
  static bool Spend(lua_State* state, double units);
  // Raises the budget error in `state` and makes every further instruction
  // of it raise it again. Call it where no C++ object waits for its
  // destructor: Lua errors unwind by longjmp.
  [[noreturn]] static int RaiseBudgetError(lua_State* state);
  // True once the running call or the stroke has run out of work.
  static bool IsBudgetGone(lua_State* state);

private:
  CBrushScriptState() = default;
  static CBrushScriptState* Of(lua_State* state);
  static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
  static void Hook(lua_State* state, lua_Debug* debug);
  bool SpendUnits(std::int64_t units);

  lua_State* state_ = nullptr;
  TBrushScriptLimits limits_;
  std::size_t used_ = 0;
  std::int64_t callWork_ = 0;    // units of the running call
  std::int64_t strokeWork_ = 0;  // of every call so far
  bool gone_ = false;            // the running call (or the stroke) is out of work
  bool strokeGone_ = false;      // the stroke is
  bool inCall_ = false;
};

}  // namespace tesk
