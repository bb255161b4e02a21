// Where brush scripts are found, the count of script strokes, and the debug
// text a stroke's script leaves for the settings folder.
#pragma once

#include "brush/CBrushInfo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tesk {

class CMangaBrush;
struct TBrushScriptLimits;

// The folder of the installed scripts (a path); the brush window sets it
// once, the settings folder's "bs" folder.
void SetBrushScriptFolder(const std::string& folder);
const std::string& GetBrushScriptFolder();

// Strokes of script brushes since the program started, previews included.
std::uint32_t GetScriptStrokeCount();
void CountScriptStroke();

// The script of a brush definition: the last part of its file name (engine
// text; after the last '\\' or '/', as brush sets name scripts by Windows
// paths), looked for in the script folder. Nothing for a name whose last
// part is empty, "." or ".." or holds a zero, one that does not convert to a
// path, a missing file or one past the size a script may have.
std::optional<std::string> ScriptPathOf(const std::string& scriptFile);
std::optional<std::string> ReadScriptSource(const std::string& scriptFile);

// While one lives, the script of the bare name `name` (engine text) is read
// from `path` instead of the script folder: a script the user picked is
// tried, and its parameters read, before it is copied into the folder. One
// at a time; the user-interface thread only.
class TPendingScriptSource {
public:
  TPendingScriptSource(std::string name, std::string path);
  ~TPendingScriptSource();
  TPendingScriptSource(const TPendingScriptSource&) = delete;
  TPendingScriptSource& operator=(const TPendingScriptSource&) = delete;
};

// What a script declares for its brushes: each param<i + 1> that answers,
// with its name, range and default as ReadScriptParameter gives them, and
// the use_base answer.
struct TScriptDeclarations {
  bool ran = false;  // the script loaded and its chunk ran
  std::array<bool, CBrushProperty::kEntries> declared{};
  CBrushProperty parameters;  // name, min, max and (the default) value of the declared entries
  bool useBase = false;
  std::int64_t work = 0;  // units of work the reading spent
};

// Reads the declarations of the brush's script in one state: the chunk
// runs once, then every param<i> and use_base are called in it, all within
// limits (together never past its stroke work).
TScriptDeclarations ReadScriptDeclarations(const CBrushInfo& brush, const TBrushScriptLimits& limits);

// After a stroke: the debug text the script wrote, as it is, replaces
// "bs_debug.txt" in the settings folder; nothing when the script wrote none.
// False when the file could not be written (the old one then stays).
bool SaveScriptDebugText(const CMangaBrush& brush, const std::string& settingsFolder);

}  // namespace tesk
