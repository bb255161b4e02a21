// The refresh order.
#include "app/RefreshOrder.h"

#include "engine/RefreshFlags.h"

namespace tesk {

using E = TRefreshEffect;

// Ties each refresh bit to its effect and to whether it needs a document; ForEachRefreshEffect
// walks the table from top to bottom, so moving a row changes the order of the work.
const std::array<TRefreshStep, 22> kRefreshOrder{{
    {kRefreshBrushWindow, false, E::BrushWindow},
    {kRefreshBrushSize, false, E::BrushSize},
    {kRefreshCanvas, true, E::Canvas},
    {kRefreshDocumentLayout, true, E::DocumentLayout},
    {kRefreshScrollBars, true, E::ScrollBars},
    {kRefreshEmphasis, true, E::Emphasis},
    {kRefreshLayerScroll, true, E::LayerScroll},
    {kRefreshColor, false, E::ColorRepaint},
    {kRefreshForeColor, false, E::ForeColor},
    {kRefreshLayerList, false, E::LayerList},
    {kRefreshLayerLayout, false, E::LayerLayout},
    {kRefreshObjectList, false, E::ObjectList},
    {kRefreshObjectLayout, false, E::ObjectLayout},
    {kRefreshFill, false, E::FillRepaint},
    {kRefreshFillLayout, false, E::FillLayout},
    {kRefreshNavi, false, E::Navi},
    {kRefreshNaviLayout, false, E::NaviLayout},
    {kRefreshSnap, false, E::Snap},
    {kRefreshPreviews, false, E::Previews},
    {kRefreshToolbar, false, E::Toolbar},
    {kRefreshTool, false, E::Tool},
    {kRefreshRange, false, E::Range},
}};

// The order of the bits in flags plays no part. With the canvas and toolbar bits set, a document
// gives Canvas and then Toolbar; without one, only Toolbar runs. A mask of 0 runs nothing.
void ForEachRefreshEffect(std::uint32_t flags, bool hasDocument, const std::function<void(TRefreshEffect)>& run) {
  for (const TRefreshStep& step : kRefreshOrder) {
    if ((flags & step.bit) != 0 && (hasDocument || !step.needsDocument)) run(step.effect);
  }
}

}  // namespace tesk
