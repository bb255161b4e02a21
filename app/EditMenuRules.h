// Which items of the Edit menu are enabled, worked out from what the menu
// sees each time it opens. Pure, so that the rules are one table to test;
// the main window gathers the inputs and sets the items.
#pragma once

namespace tesk {

struct TEditMenuInput {
  bool hasDocument = false;
  bool progressShown = false;     // an operation is running
  bool pendingTransform = false;  // the view holds a selection transform not yet applied
  bool vectorLayer = false;       // the current layer is a vector layer
  bool locked = false;            // the current layer is locked
  bool hasSelection = false;      // the selection has at least one allocated tile
  bool canUndo = false;
  bool canRedo = false;
  bool clipboardXml = false;      // object XML text (ClipboardHasXml)
  bool clipboardImage = false;    // an image on the clipboard
  bool clipboardObjects = false;  // the program's own block of copied or cut objects
  bool hasObjects = false;        // the vector layer holds at least one object
  bool hasPattern = false;        // the brush window's pattern view has a current pattern
  int layerCount = 0;
  int draftLayers = 0;            // layers marked as drafts
};

struct TEditMenuState {
  bool undo = false;
  bool redo = false;
  bool copy = false;
  bool copyCombined = false;
  bool cut = false;
  bool paste = false;
  bool selectCut = false;
  bool layerCombine = false;
  bool draftDelete = false;
  bool fill = false;
  bool fillPattern = false;
  bool clear = false;
  bool resize = false;
  bool resample = false;
  bool rotate = false;

  bool operator==(const TEditMenuState&) const = default;
};

TEditMenuState ComputeEditMenu(const TEditMenuInput& in);

}  // namespace tesk
