// A script brush's parameter declarations refreshed from its script without
// losing the values the user set when the script cannot be run.
#pragma once

namespace tesk {

class CBrushInfo;

// Whether the brush's script loads and its top level runs (false for other
// kinds and for a script that is missing or broken).
bool CanRunBrushScript(CBrushInfo& brush);

// LoadScriptParameters, but only when the script runs: a missing or broken
// script leaves the parameter block and the base-point flag as they were, so
// the values are written back unchanged. False then.
bool RefreshScriptParameters(CBrushInfo& brush, bool takeDefaults);

}  // namespace tesk
