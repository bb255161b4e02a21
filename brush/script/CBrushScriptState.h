// CBrushScriptState: the Lua state of one prepared script brush, shut in a
// sandbox: only the base (without its file and environment functions),
// math, string and table libraries and the bs_ functions, source text only,
// a memory cap, and an instruction and time budget per call and per stroke.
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

// What a script may use. A call that runs past its budget, or a stroke (the
// life of one state) past its own, fails as a script error does.
struct TBrushScriptLimits {
  std::size_t memoryBytes = 64u << 20;
  std::int64_t callInstructions = 20'000'000;
  std::uint32_t callMilliseconds = 250;
  std::int64_t strokeInstructions = 1'000'000'000;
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

  // The brush whose state this is (for the bs_ functions).
  static CMangaBrush* BrushOf(lua_State* state);

private:
  CBrushScriptState() = default;
  static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
  static void Hook(lua_State* state, lua_Debug* debug);

  lua_State* state_ = nullptr;
  TBrushScriptLimits limits_;
  std::size_t used_ = 0;
  std::int64_t callCount_ = 0;    // instructions of the running call
  std::int64_t strokeCount_ = 0;  // of every call so far
  std::uint32_t callStart_ = 0;
};

}  // namespace tesk
