// string.find, match, gmatch and gsub for brush scripts: Lua 5.1's pattern
// language and results, over a matcher that counts its work.
//
// Why a matcher of our own: the library's matcher backtracks without limit
// (a handful of "a*" items before a letter that never comes takes
// exponential time on a short subject), scans its plain searches in
// O(subject x pattern), and recurses once per pattern item, so a long
// pattern overflows the C stack. Bounding the pattern's shape beforehand
// would either refuse ordinary patterns or let slow ones through, because
// the cost depends on the subject as much as on the pattern. Counting is
// exact instead: every step of the matcher (a pattern item tried at a
// position, a character taken by a repetition or a balance, bytes compared
// or copied) is a unit of the script's work budget, spent in batches while
// the match runs, so the match stops with the budget error the moment the
// budget is gone, whatever the pattern. Recursion is held to 200 levels
// ("pattern too complex"), as later Lua versions do. Character classes are
// those of the "C" locale, as scripts always run in it.
//
// Errors unwind by longjmp: the state below is plain data.
#include "brush/script/ScriptLibraries.h"

#include "brush/script/CBrushScriptState.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tesk {
namespace {

constexpr int kMaxCaptures = 32;  // LUA_MAXCAPTURES
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;
constexpr int kMaxDepth = 200;
constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Steps are spent in batches of this size (and at the end of each call).
constexpr std::int64_t kStepsPerSpending = 4096;

struct TCapture {
  const char* init;
  std::ptrdiff_t len;
};

struct TMatch {
  const char* srcInit;
  const char* srcEnd;  // one past the subject (its terminating zero)
  lua_State* L;
  int level;  // captures open or closed
  int depth;  // nested matcher calls
  std::int64_t steps;
  TCapture capture[kMaxCaptures];
};

TMatch Begin(lua_State* L, const char* s, std::size_t length) {
  TMatch m{};
  m.L = L;
  m.srcInit = s;
  m.srcEnd = s + length;
  return m;
}

void SettleSteps(TMatch& m) {
  const std::int64_t steps = m.steps;
  m.steps = 0;
  if (steps > 0 && !CBrushScriptState::Spend(m.L, static_cast<double>(steps))) {
    CBrushScriptState::RaiseBudgetError(m.L);
  }
}

void Step(TMatch& m, std::int64_t n = 1) {
  m.steps += n;
  if (m.steps >= kStepsPerSpending) SettleSteps(m);
}

std::int64_t ByteSteps(std::size_t bytes) { return static_cast<std::int64_t>(bytes >> 3); }
// A set is walked a byte at a time with a test at each, once to find its end
// and once to match: a byte of it is worth half a step, not an eighth.
std::int64_t SetSteps(std::size_t bytes) { return static_cast<std::int64_t>(bytes >> 1); }

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// The "C" locale's classes.
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLower(int c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool IsAlpha(int c) { return IsLower(c) || IsUpper(c); }
bool IsAlnum(int c) { return IsAlpha(c) || IsDigit(c); }
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsControl(int c) { return c < 32 || c == 127; }
bool IsPunct(int c) { return c > 32 && c < 127 && !IsAlnum(c); }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int ToLower(int c) { return IsUpper(c) ? c - 'A' + 'a' : c; }

bool MatchClass(int c, int cl) {
  bool result = false;
  switch (ToLower(cl)) {
    case 'a': result = IsAlpha(c); break;
    case 'c': result = IsControl(c); break;
    case 'd': result = IsDigit(c); break;
    case 'l': result = IsLower(c); break;
    case 'p': result = IsPunct(c); break;
    case 's': result = IsSpace(c); break;
    case 'u': result = IsUpper(c); break;
    case 'w': result = IsAlnum(c); break;
    case 'x': result = IsHexDigit(c); break;
    case 'z': result = c == 0; break;
    default: return cl == c;
  }
  return IsUpper(cl) ? !result : result;
}

// p at the '[' of a set whose ']' is at end.
bool MatchBracketClass(TMatch& m, int c, const char* p, const char* end) {
  // A short set still takes two steps: a frontier tries two of them at every place.
  Step(m, 2 + SetSteps(static_cast<std::size_t>(end - p)));
  bool found = true;
  if (p[1] == '^') {
    found = false;
    ++p;
  }
  while (++p < end) {
    if (*p == kEscape) {
      ++p;
      if (MatchClass(c, Byte(*p))) return found;
    } else if (p[1] == '-' && p + 2 < end) {
      p += 2;
      if (Byte(p[-2]) <= c && c <= Byte(*p)) return found;
    } else if (Byte(*p) == c) {
      return found;
    }
  }
  return !found;
}

// One past the single-character class at p.
const char* ClassEnd(TMatch& m, const char* p) {
  switch (*p++) {
    case kEscape:
      if (*p == '\0') luaL_error(m.L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[': {
      const char* open = p;
      if (*p == '^') ++p;
      do {  // a ']' right after the '[' (or "[^") is one of the set
        if (*p == '\0') luaL_error(m.L, "malformed pattern (missing ']')");
        if (*(p++) == kEscape && *p != '\0') ++p;
      } while (*p != ']');
      Step(m, SetSteps(static_cast<std::size_t>(p - open)));
      return p + 1;
    }
    default:
      return p;
  }
}

bool SingleMatch(TMatch& m, int c, const char* p, const char* end) {
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(p[1]));
    case '[': return MatchBracketClass(m, c, p, end - 1);
    default: return Byte(*p) == c;
  }
}

const char* Match(TMatch& m, const char* s, const char* p);

const char* MatchBalance(TMatch& m, const char* s, const char* p) {
  if (p[0] == '\0' || p[1] == '\0') luaL_error(m.L, "unbalanced pattern");
  if (*s != *p) return nullptr;
  const char open = p[0], close = p[1];
  int depth = 1;
  while (++s < m.srcEnd) {
    Step(m);
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      ++depth;
    }
  }
  return nullptr;
}

const char* MaxExpand(TMatch& m, const char* s, const char* p, const char* end) {
  std::ptrdiff_t i = 0;
  while (s + i < m.srcEnd && SingleMatch(m, Byte(s[i]), p, end)) {
    Step(m);
    ++i;
  }
  for (; i >= 0; --i) {  // the longest repetition first, giving back one at a time
    if (const char* r = Match(m, s + i, end + 1)) return r;
  }
  return nullptr;
}

const char* MinExpand(TMatch& m, const char* s, const char* p, const char* end) {
  for (;;) {
    if (const char* r = Match(m, s, end + 1)) return r;
    if (s < m.srcEnd && SingleMatch(m, Byte(*s), p, end)) {
      ++s;
    } else {
      return nullptr;
    }
  }
}

const char* StartCapture(TMatch& m, const char* s, const char* p, std::ptrdiff_t what) {
  if (m.level >= kMaxCaptures) luaL_error(m.L, "too many captures");
  m.capture[m.level].init = s;
  m.capture[m.level].len = what;
  ++m.level;
  const char* r = Match(m, s, p);
  if (!r) --m.level;
  return r;
}

const char* EndCapture(TMatch& m, const char* s, const char* p) {
  int open = m.level - 1;
  while (open >= 0 && m.capture[open].len != kCaptureUnfinished) --open;
  if (open < 0) luaL_error(m.L, "invalid pattern capture");
  m.capture[open].len = s - m.capture[open].init;
  const char* r = Match(m, s, p);
  if (!r) m.capture[open].len = kCaptureUnfinished;
  return r;
}

// %1 .. %9: the text of a closed capture again.
const char* MatchCapture(TMatch& m, const char* s, int digit) {
  const int i = digit - '1';
  if (i < 0 || i >= m.level || m.capture[i].len == kCaptureUnfinished) luaL_error(m.L, "invalid capture index");
  const auto length = static_cast<std::size_t>(m.capture[i].len);  // a position capture never matches
  if (static_cast<std::size_t>(m.srcEnd - s) < length) return nullptr;
  Step(m, ByteSteps(length));
  return std::memcmp(m.capture[i].init, s, length) == 0 ? s + length : nullptr;
}

const char* DoMatch(TMatch& m, const char* s, const char* p) {
  for (;;) {
    Step(m);
    switch (*p) {
      case '(':
        if (p[1] == ')') return StartCapture(m, s, p + 2, kCapturePosition);
        return StartCapture(m, s, p + 1, kCaptureUnfinished);
      case ')':
        return EndCapture(m, s, p + 1);
      case '\0':  // the end of the pattern
        return s;
      default:
        break;
    }
    if (*p == '$' && p[1] == '\0') return s == m.srcEnd ? s : nullptr;
    if (*p == kEscape && p[1] == 'b') {
      s = MatchBalance(m, s, p + 2);
      if (!s) return nullptr;
      p += 4;
      continue;
    }
    if (*p == kEscape && p[1] == 'f') {  // the frontier: not in the set before, in it here
      p += 2;
      if (*p != '[') luaL_error(m.L, "missing '[' after '%%f' in pattern");
      const char* end = ClassEnd(m, p);
      const char previous = s == m.srcInit ? '\0' : s[-1];
      if (MatchBracketClass(m, Byte(previous), p, end - 1) || !MatchBracketClass(m, Byte(*s), p, end - 1)) {
        return nullptr;
      }
      p = end;
      continue;
    }
    if (*p == kEscape && IsDigit(Byte(p[1]))) {
      s = MatchCapture(m, s, Byte(p[1]));
      if (!s) return nullptr;
      p += 2;
      continue;
    }
    // A single-character class, perhaps repeated.
    const char* end = ClassEnd(m, p);
    const bool matched = s < m.srcEnd && SingleMatch(m, Byte(*s), p, end);
    switch (*end) {
      case '?':
        if (matched) {
          if (const char* r = Match(m, s + 1, end + 1)) return r;
        }
        p = end + 1;
        continue;
      case '*':
        return MaxExpand(m, s, p, end);
      case '+':
        return matched ? MaxExpand(m, s + 1, p, end) : nullptr;
      case '-':
        return MinExpand(m, s, p, end);
      default:
        if (!matched) return nullptr;
        ++s;
        p = end;
        continue;
    }
  }
}

const char* Match(TMatch& m, const char* s, const char* p) {
  if (++m.depth > kMaxDepth) luaL_error(m.L, "pattern too complex");
  const char* r = DoMatch(m, s, p);
  --m.depth;
  return r;
}

const char* MatchFrom(TMatch& m, const char* s, const char* p) {
  m.level = 0;
  m.depth = 0;
  return Match(m, s, p);
}

void PushOneCapture(TMatch& m, int i, const char* s, const char* e) {
  if (i >= m.level) {
    if (i != 0) luaL_error(m.L, "invalid capture index");
    Step(m, 1 + ByteSteps(static_cast<std::size_t>(e - s)));
    lua_pushlstring(m.L, s, static_cast<std::size_t>(e - s));  // the whole match
    return;
  }
  const std::ptrdiff_t length = m.capture[i].len;
  if (length == kCaptureUnfinished) luaL_error(m.L, "unfinished capture");
  if (length == kCapturePosition) {
    Step(m);
    lua_pushinteger(m.L, m.capture[i].init - m.srcInit + 1);
    return;
  }
  Step(m, 1 + ByteSteps(static_cast<std::size_t>(length)));
  lua_pushlstring(m.L, m.capture[i].init, static_cast<std::size_t>(length));
}

// s null: no whole-match result when there are no captures.
int PushCaptures(TMatch& m, const char* s, const char* e) {
  const int n = (m.level == 0 && s) ? 1 : m.level;
  luaL_checkstack(m.L, n, "too many captures");
  for (int i = 0; i < n; ++i) PushOneCapture(m, i, s, e);
  return n;
}

// The first place of the l2 bytes of s2 in the l1 bytes of s1, or null.
const char* PlainFind(TMatch& m, const char* s1, std::size_t l1, const char* s2, std::size_t l2) {
  if (l2 == 0) return s1;
  if (l2 > l1) return nullptr;
  --l2;             // the bytes after the first
  l1 = l1 - l2;     // the places the first byte may be
  while (l1 > 0) {
    const auto* at = static_cast<const char*>(std::memchr(s1, *s2, l1));
    if (!at) {
      Step(m, ByteSteps(l1));
      return nullptr;
    }
    Step(m, 1 + ByteSteps(static_cast<std::size_t>(at - s1)) + ByteSteps(l2));
    ++at;
    if (std::memcmp(at, s2 + 1, l2) == 0) return at - 1;
    l1 -= static_cast<std::size_t>(at - s1);
    s1 = at;
  }
  return nullptr;
}

std::ptrdiff_t RelativePosition(std::ptrdiff_t position, std::size_t length) {
  if (position < 0) position += static_cast<std::ptrdiff_t>(length) + 1;
  return position >= 0 ? position : 0;
}

int FindOrMatch(lua_State* L, bool find) {
  std::size_t l1 = 0, l2 = 0;
  const char* s = luaL_checklstring(L, 1, &l1);
  const char* p = luaL_checklstring(L, 2, &l2);
  std::ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
  if (init < 0) {
    init = 0;
  } else if (static_cast<std::size_t>(init) > l1) {
    init = static_cast<std::ptrdiff_t>(l1);
  }
  TMatch m = Begin(L, s, l1);
  if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
    const char* at = PlainFind(m, s + init, l1 - static_cast<std::size_t>(init), p, l2);
    SettleSteps(m);
    if (at) {
      lua_pushinteger(L, at - s + 1);
      lua_pushinteger(L, static_cast<lua_Integer>(at - s + static_cast<std::ptrdiff_t>(l2)));
      return 2;
    }
  } else {
    const bool anchor = *p == '^';
    if (anchor) ++p;
    const char* s1 = s + init;
    do {
      if (const char* e = MatchFrom(m, s1, p)) {
        int n = 0;
        if (find) {
          lua_pushinteger(L, s1 - s + 1);
          lua_pushinteger(L, e - s);
          n = PushCaptures(m, nullptr, nullptr) + 2;
        } else {
          n = PushCaptures(m, s1, e);
        }
        SettleSteps(m);
        return n;
      }
    } while (s1++ < m.srcEnd && !anchor);
    SettleSteps(m);
  }
  lua_pushnil(L);
  return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchText(lua_State* L) { return FindOrMatch(L, false); }

int GmatchNext(lua_State* L) {
  std::size_t length = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &length);
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  TMatch m = Begin(L, s, length);
  for (auto start = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3))); start <= length; ++start) {
    const char* src = s + start;
    if (const char* e = MatchFrom(m, src, p)) {
      lua_Integer next = e - s;
      if (e == src) ++next;  // past an empty match
      lua_pushinteger(L, next);
      lua_replace(L, lua_upvalueindex(3));
      const int n = PushCaptures(m, src, e);
      SettleSteps(m);
      return n;
    }
  }
  SettleSteps(m);
  return 0;
}

int Gmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, GmatchNext, 3);
  return 1;
}

// The replacement text: %0 the whole match, %1 .. %9 the captures, % and
// any other character that character.
void AddString(TMatch& m, luaL_Buffer* b, const char* s, const char* e) {
  std::size_t length = 0;
  const char* text = lua_tolstring(m.L, 3, &length);
  for (std::size_t i = 0; i < length; ++i) {
    Step(m);
    if (text[i] != kEscape) {
      luaL_addchar(b, text[i]);
      continue;
    }
    ++i;  // may reach the terminating zero, which is then added
    if (!IsDigit(Byte(text[i]))) {
      luaL_addchar(b, text[i]);
    } else if (text[i] == '0') {
      Step(m, ByteSteps(static_cast<std::size_t>(e - s)));
      luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
    } else {
      PushOneCapture(m, text[i] - '1', s, e);
      luaL_addvalue(b);
    }
  }
}

void AddValue(TMatch& m, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = m.L;
  switch (lua_type(L, 3)) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int n = PushCaptures(m, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      PushOneCapture(m, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:  // a string or a number
      AddString(m, b, s, e);
      return;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false: the match stays
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  Step(m, 1 + ByteSteps(lua_objlen(L, -1)));
  luaL_addvalue(b);
}

int Gsub(lua_State* L) {
  std::size_t length = 0;
  const char* src = luaL_checklstring(L, 1, &length);
  const char* p = luaL_checkstring(L, 2);
  const int type = lua_type(L, 3);
  const int maxCount = luaL_optint(L, 4, static_cast<int>(length + 1));
  const bool anchor = *p == '^';
  if (anchor) ++p;
  luaL_argcheck(L, type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE, 3,
                "string/function/table expected");
  TMatch m = Begin(L, src, length);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  int n = 0;
  while (n < maxCount) {
    const char* e = MatchFrom(m, src, p);
    if (e) {
      ++n;
      AddValue(m, &b, src, e);
    }
    if (e && e > src) {
      src = e;
    } else if (src < m.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  Step(m, ByteSteps(static_cast<std::size_t>(m.srcEnd - src)));
  luaL_addlstring(&b, src, static_cast<std::size_t>(m.srcEnd - src));
  luaL_pushresult(&b);
  lua_pushinteger(L, n);
  SettleSteps(m);
  return 2;
}

}  // namespace

void RegisterBoundPatterns(lua_State* L) {
  lua_getglobal(L, LUA_STRLIBNAME);
  lua_getfield(L, -1, "gmatch");
  lua_getfield(L, -2, "gfind");
  const bool gfindIsGmatch = !lua_isnil(L, -1) && lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  const struct {
    const char* name;
    lua_CFunction function;
  } functions[] = {{"find", Find}, {"match", MatchText}, {"gmatch", Gmatch}, {"gsub", Gsub}};
  for (const auto& f : functions) {
    lua_pushcfunction(L, f.function);
    lua_setfield(L, -2, f.name);
  }
  if (gfindIsGmatch) {
    lua_pushcfunction(L, Gmatch);
    lua_setfield(L, -2, "gfind");
  }
  lua_pop(L, 1);
}

}  // namespace tesk
