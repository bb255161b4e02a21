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
//
// A few operations of the interpreter itself cost in proportion to a string
// or table but count as one instruction (joining strings into one that
// already exists, comparing long strings, walking a sparse table). For them
// a single block is capped, and the time a call holds the program is a
// backstop: a call or a stroke past its time fails as past its work. Work
// decides on every machine first; the time only stops what the count
// cannot weigh.
struct TBrushScriptLimits {
  std::size_t memoryBytes = 64u << 20;
  std::size_t blockBytes = 16u << 20;  // the largest string or table part
  std::int64_t callWork = 20'000'000;
  std::int64_t strokeWork = 200'000'000;
  std::int64_t callMicroseconds = 1'000'000;
  std::int64_t strokeMicroseconds = 10'000'000;
};

// A monotonic clock in microseconds; tests replace it.
using TScriptClock = std::int64_t (*)();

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

  // Whether the last call ended because its work (or the stroke's) was
  // gone, not by an error of the script or its time.
  bool LastCallRanOutOfWork() const { return lastOutOfWork_; }

  // Work spent by the running (or last) call and by every call so far.
  std::int64_t CallWork() const { return callWork_; }
  std::int64_t StrokeWork() const { return strokeWork_; }

  // Work spent by every state since the program started: what reading
  // many scripts at once has cost. User-interface thread only.
  static std::int64_t WorkOfEveryState();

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
  // The next function call is not charged as a call: a bounded library
  // function calling the library's own one, already charged by its caller.
  static void PassNextCall(lua_State* state);

  // Replaces the clock of every state; nullptr puts the system's monotonic
  // clock back. Returns the clock in force before (nullptr for the
  // system's). For tests.
  static TScriptClock SetClock(TScriptClock clock);

private:
  CBrushScriptState() = default;
  static CBrushScriptState* Of(lua_State* state);
  static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
  static void Hook(lua_State* state, lua_Debug* debug);
  bool SpendUnits(std::int64_t units);
  bool IsPastTime(std::int64_t now) const;

  lua_State* state_ = nullptr;
  TBrushScriptLimits limits_;
  std::size_t used_ = 0;
  std::int64_t callWork_ = 0;    // units of the running call
  std::int64_t strokeWork_ = 0;  // of every call so far
  std::int64_t callStart_ = 0;   // the clock when the running call began
  std::int64_t strokeTime_ = 0;  // time of every finished call
  bool gone_ = false;            // the running call (or the stroke) is out of work
  bool strokeGone_ = false;      // the stroke is
  bool inCall_ = false;
  bool passCall_ = false;        // the next call is a bounded function's own
  bool pastTime_ = false;        // the running call was stopped by its time
  bool lastOutOfWork_ = false;
};

}  // namespace tesk
