// The Edit menu's rules.
#include "app/EditMenuRules.h"

namespace tesk {

// An early return hands back the state as constructed, with every item off, so the rules below
// need not repeat the document, progress and transform tests.
TEditMenuState ComputeEditMenu(const TEditMenuInput& in) {
  TEditMenuState state;
  if (!in.hasDocument || in.progressShown || in.pendingTransform) return state;

  const bool editable = !in.locked;
  state.undo = in.canUndo;
  state.redo = in.canRedo;
  bool copy = false;
  bool cut = false;
  bool paste = false;
  if (in.vectorLayer) {
    copy = cut = in.hasObjects;
    paste = (in.clipboardXml || in.clipboardImage || in.clipboardObjects) && editable;
  } else {
    copy = true;
    cut = in.hasSelection && editable;
    paste = in.clipboardXml || in.clipboardImage;
    state.fillPattern = in.hasPattern && editable;
    state.fill = editable;
    state.clear = editable;
  }
  state.copy = copy;
  state.copyCombined = copy && in.hasSelection;
  state.cut = cut;
  state.paste = paste;
  state.layerCombine = in.layerCount > 1;
  // Some but not all layers must be drafts: of 3 layers, 1 or 2 drafts enable the item and 3 do
  // not, as deleting them would leave no layer.
  state.draftDelete = in.draftLayers > 0 && in.draftLayers < in.layerCount;
  state.selectCut = in.hasSelection;
  state.resize = state.resample = state.rotate = true;
  return state;
}

}  // namespace tesk
