// The list scroll-bar helpers over TScrollBar.
#include "platform_qt/ListScrollBar.h"

#include "platform_qt/TScrollBar.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tesk {
namespace {

void SetEnabled(TScrollBar& bar, bool on) {
  if (IsScrollBarEnabled(bar) != on) bar.Widget()->setEnabled(on);
}

int LastPosition(const TScrollBar& bar) {
  return static_cast<int>(std::max<std::int64_t>(std::int64_t{bar.GetMax()} - bar.GetPageSize(),
                                                 std::numeric_limits<int>::min()));
}

}  // namespace

bool IsScrollBarEnabled(const TScrollBar& bar) { return !bar.Widget()->testAttribute(Qt::WA_ForceDisabled); }

void UpdateListScrollBar(TScrollBar& bar, int rows, int rowHeight, int visibleHeight) {
  // In 64 bits: a long list of tall rows must not wrap to a short one.
  const std::int64_t total = std::int64_t{std::max(rows, 0)} * std::max(rowHeight, 0);
  // A window smaller than its other parts shows nothing, not less than nothing.
  visibleHeight = std::max(visibleHeight, 0);
  if (total <= visibleHeight) {
    bar.SetPosition(0);
    SetEnabled(bar, false);
    return;
  }
  bar.SetMax(static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max())));
  bar.SetSmallChange(rowHeight / 3);
  bar.SetLargeChange(rowHeight);
  bar.SetPageSize(static_cast<int>(std::clamp<std::int64_t>(std::int64_t{visibleHeight} + 1, 0,
                                                            std::numeric_limits<int>::max())));
  SetEnabled(bar, true);
}

void ClampScrollBarPosition(TScrollBar& bar) {
  if (IsScrollBarEnabled(bar) && bar.GetPosition() > LastPosition(bar)) bar.SetPosition(LastPosition(bar));
}

void SetScrollBarPosition(TScrollBar& bar, int position) {
  if (IsScrollBarEnabled(bar)) bar.SetPosition(std::min(position, LastPosition(bar)));
}

int GetScrollBarPage(const TScrollBar& bar) { return bar.GetPageSize(); }

}  // namespace tesk
