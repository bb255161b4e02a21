// The timer rule of the popups that show what the pointer rests on beside a
// tool window: a rest of more than 300 ms shows the popup, a pause of more
// than 500 ms without one hides it. A pure step over the millisecond clock
// that the popup's 200 ms timer passes in.
#pragma once

#include <cstdint>

namespace tesk {

struct THoverPopupTimer {
  static constexpr int kTickMs = 200;
  static constexpr std::uint32_t kShowAfterMs = 300;
  static constexpr std::uint32_t kHideAfterMs = 500;

  std::uint32_t hoverStart = 0;  // when the current rest began; 0 none
  std::uint32_t lastHover = 0;   // the last tick that saw a rest
  bool wasHovering = false;

  // One tick at now: the popup's visibility after it. Differences of
  // unsigned counts, so the clock's wrap does not matter.
  bool Step(std::uint32_t now, bool hover, bool visible) {
    if (hover) {
      lastHover = now;
      if (!visible) {
        if (!wasHovering) hoverStart = now;
        if (now - hoverStart > kShowAfterMs) visible = true;
      }
    } else {
      hoverStart = 0;
      if (visible && now - lastHover > kHideAfterMs) visible = false;
    }
    wasHovering = hover;
    return visible;
  }
};

}  // namespace tesk
