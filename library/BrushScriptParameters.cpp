// Refreshing a script brush's parameters.
#include "library/BrushScriptParameters.h"

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"

namespace tesk {

bool CanRunBrushScript(CBrushInfo& brush) {
  if (brush.kind != kBrushScript) return false;
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  CMangaBrush reader;
  reader.Prepare(&stroke);
  const bool ready = reader.scriptReady;
  reader.Release();
  return ready;
}

bool RefreshScriptParameters(CBrushInfo& brush, bool takeDefaults) {
  if (brush.kind != kBrushScript) return false;
  if (!CanRunBrushScript(brush)) return false;
  brush.LoadScriptParameters(takeDefaults);
  return true;
}

}  // namespace tesk
