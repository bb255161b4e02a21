// The refresh mask turned into window effects.
#include "app/RefreshOrder.h"

#include "engine/RefreshFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk {
namespace {

using E = TRefreshEffect;

// Collects the effects a refresh mask produces, in the order the callback receives them. The tests
// compare these lists, so a wrong order shows as well as a wrong effect. They cover the full mask,
// masks that produce nothing, and the document effects with and without a document.
std::vector<E> EffectsOf(std::uint32_t flags, bool hasDocument) {
  std::vector<E> effects;
  ForEachRefreshEffect(flags, hasDocument, [&](E effect) { effects.push_back(effect); });
  return effects;
}

TEST(RefreshOrder, EveryBitRunsItsEffectInTheFixedOrder) {
  const std::vector<E> expected{
      E::BrushWindow, E::BrushSize,  E::Canvas,    E::DocumentLayout, E::ScrollBars,   E::Emphasis,
      E::LayerScroll, E::ColorRepaint, E::ForeColor, E::LayerList,    E::LayerLayout,  E::ObjectList,
      E::ObjectLayout, E::FillRepaint, E::FillLayout, E::Navi,        E::NaviLayout,   E::Snap,
      E::Previews,    E::Toolbar,    E::Tool,      E::Range};
  EXPECT_EQ(EffectsOf(0xFFFFFFFFu, true), expected);
}

TEST(RefreshOrder, DocumentBitsNeedADocumentAndUnknownBitsDoNothing) {
  EXPECT_TRUE(EffectsOf(0, true).empty());
  EXPECT_TRUE(EffectsOf(kRefreshUnused, true).empty());
  // The mask sets bits 23 to 31.
  EXPECT_TRUE(EffectsOf(0xFF800000u, true).empty()) << "bits above the table mean nothing";
  const std::uint32_t documentBits =
      kRefreshCanvas | kRefreshDocumentLayout | kRefreshScrollBars | kRefreshEmphasis | kRefreshLayerScroll;
  EXPECT_TRUE(EffectsOf(documentBits, false).empty());
  // The Navi bit shows that a mixed mask loses its document part and keeps the rest.
  EXPECT_EQ(EffectsOf(documentBits | kRefreshNavi, false), std::vector<E>{E::Navi});
  EXPECT_EQ(EffectsOf(0xFFFFFFFFu, false).size(), 17u) << "22 effects less the five of the document";
  // Compared as a list, so BrushWindow has to arrive before Tool although the mask names Tool
  // first.
  EXPECT_EQ(EffectsOf(kRefreshTool | kRefreshBrushWindow, true), (std::vector<E>{E::BrushWindow, E::Tool}))
      << "the table's order, not the bits' order";
}

}  // namespace
}  // namespace tesk
