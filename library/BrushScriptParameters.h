// A script brush's parameter declarations refreshed from its script without
// losing the values the user set when the script cannot be run, one brush
// at a time or for a whole brush set.
#pragma once

#include "brush/script/BrushScriptHost.h"

#include <cstdint>
#include <map>
#include <string>

namespace tesk {

class CBrushInfo;

// Whether the brush's script loads and its top level runs (false for other
// kinds and for a script that is missing or broken).
bool CanRunBrushScript(CBrushInfo& brush);

// LoadScriptParameters, but only when the script runs: a missing or broken
// script leaves the parameter block and the base-point flag as they were, so
// the values are written back unchanged. False then.
bool RefreshScriptParameters(CBrushInfo& brush, bool takeDefaults);

// The script brushes of one brush set being read: each script file's
// declarations are read once, and all of them together within one script
// call's work, so that a set of busy scripts cannot hold the start-up. A
// brush whose script was not reached keeps its stored values until it is
// selected, when the brush window refreshes it alone.
class CBrushSetScripts {
public:
  CBrushSetScripts();
  explicit CBrushSetScripts(std::int64_t work);

  // RefreshScriptParameters(brush, false) from the script's declarations,
  // read now or by an earlier brush of the set; false, the brush as it was,
  // when the script does not run or the set's work is spent.
  bool Refresh(CBrushInfo& brush);

private:
  std::map<std::string, TScriptDeclarations> read_;  // by the brushes' script name
  std::int64_t workLeft_;
};

}  // namespace tesk
