// The steps the selection commands and the selection-stencil commands share
// beside those of every edit command (EditCommandSteps.h): the busy test, the
// document, its current selection and layer reached through the input
// controller, the undo step of the whole mask and the labels of the three
// combine modes. Window-message thread only.
#pragma once

#include "commands/EditCommandSteps.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "image/NRECT.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tesk::selection_steps {

// How a shape or region combines with the selection.
inline constexpr int kCombineReplace = 0;
inline constexpr int kCombineAdd = 1;
inline constexpr int kCombineSubtract = 2;

// What a selection command works on; valid only while the document lives.
struct TSelectionTarget {
  CMangaEngine* engine = nullptr;
  CMangaSelect* selection = nullptr;
  CMangaUndo* undo = nullptr;
  int index = -1;  // of the selection in the document's list
};

inline CMangaEngine* EngineOf(const CMangaEvent& event) {
  return event.view != nullptr ? event.view->GetEngine() : nullptr;
}

// False, with nothing to do, while the engine is busy or without a
// document, a current selection or an undo history.
inline bool TakeSelection(const CMangaEvent& event, TSelectionTarget& target) {
  if (IsEngineBusy()) return false;
  target.engine = EngineOf(event);
  target.undo = event.undo;
  if (target.engine == nullptr || target.undo == nullptr) return false;
  target.selection = target.engine->GetSelection();
  target.index = target.engine->selections.objects.GetCurrentIndex();
  return target.selection != nullptr;
}

inline NRECT WholeCanvas(const CMangaEngine& engine) { return NRECT(0, 0, engine.GetWidth(), engine.GetHeight()); }

// The undo step of the mask inside rect, with the kind it has now.
inline void PushMask(const TSelectionTarget& t, const NRECT& rect, std::string label) {
  t.undo->PushSelection(t.selection->mask, rect, t.index, t.selection->shapeState, std::move(label));
}

// "Select (Rect)", "Select (+Rect)", "Select (-Rect)".
inline std::string CombineLabel(std::string_view shape, int mode) {
  std::string label = "Select (";
  if (mode == kCombineAdd) label += '+';
  if (mode == kCombineSubtract) label += '-';
  label += shape;
  label += ')';
  return label;
}

// The current layer when an edit may change it: not while the engine is
// busy, and never a hidden or locked layer.
inline CMangaLayer* EditableLayer(const CMangaEvent& event) {
  TEditTarget target;
  return BeginLayerCommand(event, target) ? target.layer : nullptr;
}

inline NRECT Moved(const NRECT& r, int dx, int dy) {
  if (r.IsEmpty()) return r;
  return NRECT(r.x + dx, r.y + dy, r.width, r.height);
}

}  // namespace tesk::selection_steps
