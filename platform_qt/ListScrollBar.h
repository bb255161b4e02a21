// The vertical scroll bar of a custom-painted list of rows: sized for the
// rows, and its position held inside the scrollable range (at most maximum -
// page). Maximum and page follow the scroll bar's own convention (the maximum
// includes the page). User-interface thread only.
#pragma once

namespace tesk {

class TScrollBar;

// Total = rows x row height (a negative count or height counts as 0). When it
// fits the visible height: position 0, bar disabled. Otherwise maximum =
// total, small step = row height / 3, large step = row height, page = visible
// height + 1, bar enabled. The enabled state is only touched when it changes.
void UpdateListScrollBar(TScrollBar& bar, int rows, int rowHeight, int visibleHeight);
// An enabled bar past maximum - page goes back to it.
void ClampScrollBarPosition(TScrollBar& bar);
// An enabled bar takes the position, at most maximum - page.
void SetScrollBarPosition(TScrollBar& bar, int position);
int GetScrollBarPage(const TScrollBar& bar);
// The bar's own enabled state (whatever its parents' is).
bool IsScrollBarEnabled(const TScrollBar& bar);

}  // namespace tesk
