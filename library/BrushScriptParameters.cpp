// Refreshing a script brush's parameters.
#include "library/BrushScriptParameters.h"

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/script/CBrushScriptState.h"

#include <algorithm>

namespace tesk {

bool CanRunBrushScript(CBrushInfo& brush) {
  if (brush.kind != kBrushScript) return false;
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  CMangaBrush reader;
  reader.Prepare(&stroke);
  // Copied out before Release, so the answer does not depend on the state Release leaves.
  const bool ready = reader.scriptReady;
  reader.Release();
  return ready;
}

bool RefreshScriptParameters(CBrushInfo& brush, bool takeDefaults) {
  if (brush.kind != kBrushScript) return false;
  const TScriptDeclarations read = ReadScriptDeclarations(brush, TBrushScriptLimits{});
  if (!read.ran) return false;
  brush.ApplyScriptDeclarations(read, takeDefaults);
  return true;
}

CBrushSetScripts::CBrushSetScripts() : CBrushSetScripts(TBrushScriptLimits{}.callWork) {}

CBrushSetScripts::CBrushSetScripts(std::int64_t work) : workLeft_(work) {}

bool CBrushSetScripts::Refresh(CBrushInfo& brush) {
  if (brush.kind != kBrushScript) return false;
  auto found = read_.find(brush.scriptFile);
  if (found == read_.end()) {
    if (workLeft_ <= 0) return false;
    TBrushScriptLimits limits;
    // A script gets at most what the set has left. With 100 left and a script that used 30, the
    // next one is held to 70, or to the usual limit if that is lower.
    limits.callWork = std::min(limits.callWork, workLeft_);
    limits.strokeWork = std::min(limits.strokeWork, workLeft_);
    TScriptDeclarations read = ReadScriptDeclarations(brush, limits);
    // At least 1 is charged, so scripts that report no work still use up the budget.
    workLeft_ -= std::max<std::int64_t>(read.work, 1);
    // A script that did not run is kept too, so other brushes naming it do not run it again.
    found = read_.emplace(brush.scriptFile, std::move(read)).first;
  }
  if (!found->second.ran) return false;
  brush.ApplyScriptDeclarations(found->second, false);
  return true;
}

}  // namespace tesk
