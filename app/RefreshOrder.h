// The order in which the main window carries out a refresh mask: one effect
// per bit, always in this order, the document's own effects only while a
// document window is active. Kept apart from the windows so that the order
// is one table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace tesk {

enum class TRefreshEffect : std::uint8_t {
  BrushWindow,     // brush window re-laid out and repainted, under the wait cursor
  BrushSize,       // brush control: size slider to the current brush, status
  Canvas,          // the active document's canvas redrawn
  DocumentLayout,  // the active document window re-laid out
  ScrollBars,      // the view's scroll range, then its position
  Emphasis,        // the canvas drawn with the layer window's emphasised layer
  LayerScroll,     // layer window scrolled to the current layer, repainted
  ColorRepaint,    // colour window repainted
  ForeColor,       // colour window takes the foreground colour
  LayerList,       // layer window list and controls
  LayerLayout,     // layer window re-laid out
  ObjectList,      // object window list
  ObjectLayout,    // object window re-laid out
  FillRepaint,     // object-fill window repainted
  FillLayout,      // object-fill window re-laid out
  Navi,            // navigator image, when it is visible
  NaviLayout,      // navigator re-laid out
  Snap,            // snap window settings and status
  Previews,        // tool-option window previews
  Toolbar,         // toolbar icons, then the tool-option previews
  Tool,            // the current tool chosen again, then the brush list mode
  Range,           // colour-range window shown and its preview
};

struct TRefreshStep {
  std::uint32_t bit;
  bool needsDocument;
  TRefreshEffect effect;
};

extern const std::array<TRefreshStep, 22> kRefreshOrder;

// Runs run(effect) for each step whose bit is in flags, in the table's order;
// document steps only when hasDocument.
void ForEachRefreshEffect(std::uint32_t flags, bool hasDocument, const std::function<void(TRefreshEffect)>& run);

}  // namespace tesk
