// The tool windows' default arrangement.
#include "app/ToolWindowLayout.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace tesk {
namespace {

using W = TTabWindow;

// The order the windows are placed in, each beside windows placed before it.
constexpr std::array<W, kTabWindowCount> kPlacementOrder{
    W::kNavi, W::kAlign, W::kToolOption, W::kLayer, W::kObject, W::kBrush, W::kBrushControl,
    W::kColor, W::kPalette, W::kToolbar};

// Right and bottom edges are exclusive, so windows that merely touch do not overlap: one spanning
// 0 .. 100 and one starting at 100 pass. The usual places rely on this, as they set windows edge
// to edge.
bool Overlap(const NRECT& a, const NRECT& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// Works out one arrangement and is then done with: frames_ holds the result by window and placed_
// the rectangles that later windows must avoid. It keeps references to the screen and the slots,
// so both must outlive it.
class CArrangement {
public:
  CArrangement(const TToolLayoutScreen& screen, const TToolWindowSlots& windows)
      : screen_(screen), windows_(windows) {
    // Below the main menu bar too, when that lies on the area.
    area_ = screen.workArea;
    if (screen.toolTop > area_.y && screen.toolTop < area_.Bottom()) {
      // The height shrinks before the top moves, because the difference needs the old top. An area
      // from 0 with height 1000 and a toolTop of 60 becomes top 60, height 940.
      area_.height -= screen.toolTop - area_.y;
      area_.y = screen.toolTop;
    }
  }

  // Windows that keep their place go in first, whatever their order, so that the others can avoid
  // them and line up with them. Call it once per object, since placed_ only grows.
  TToolWindowFrames Place() {
    for (const W window : kPlacementOrder) {
      if (!Exists(window) || !windows_[Index(window)].keepsPlace) continue;
      // Taken as it is, without a Fits test: a kept window may leave the area or overlap another
      // kept one.
      frames_[Index(window)] = windows_[Index(window)].frame;
      placed_.push_back(windows_[Index(window)].frame);
    }
    for (const W window : kPlacementOrder) {
      if (!Exists(window) || windows_[Index(window)].keepsPlace) continue;
      const NRECT wanted = UsualPlace(window);
      NRECT& placed = frames_[Index(window)];
      // Three steps of falling back: the usual place, then the nearest equivalent FreeSpot finds,
      // then the usual place pushed onto the area, which may overlap other windows.
      if (Fits(wanted)) {
        placed = wanted;
      } else if (const std::optional<NRECT> free = FreeSpot(wanted.width, wanted.height)) {
        placed = *free;
      } else {
        // No free spot on so small an area: on it at least.
        placed = Clamp(wanted);
      }
      placed_.push_back(placed);
    }
    return frames_;
  }

private:
  static std::size_t Index(W window) { return static_cast<std::size_t>(window); }

  bool Exists(W window) const {
    const TToolWindowSlot& slot = windows_[Index(window)];
    return slot.width > 0 && slot.height > 0;
  }
  // Placed already: one that keeps its place, or one the order puts before.
  const NRECT* Placed(W window) const {
    const NRECT& r = frames_[Index(window)];
    // frames_ starts out empty, so an empty rectangle means not placed yet. That is why a window
    // may only lean on ones that come earlier in kPlacementOrder or keep their place.
    return Exists(window) && !r.IsEmpty() ? &r : nullptr;
  }

  int OuterWidth(W window) const { return windows_[Index(window)].width; }
  int OuterHeight(W window) const { return windows_[Index(window)].height; }

  int MainRight() const { return static_cast<int>(screen_.mainFrame.Right()); }
  // Resting on the main window's lower edge, never above the lowest top.
  int LowTop(int height) const { return std::max(screen_.toolTop, screen_.toolBottom - height); }

  // The place the window takes beside the ones before it.
  NRECT UsualPlace(W window) const {
    const int w = OuterWidth(window);
    const int h = OuterHeight(window);
    const NRECT* navi = Placed(W::kNavi);
    const NRECT* color = Placed(W::kColor);
    auto at = [w, h](std::int64_t x, std::int64_t y) { return NRECT(static_cast<int>(x), static_cast<int>(y), w, h); };
    switch (window) {
      case W::kNavi: return at(MainRight() - w - 2, screen_.toolTop);
      case W::kAlign:
        return navi != nullptr ? at(navi->x, navi->Bottom()) : at(MainRight() - w - 2, screen_.toolTop);
      case W::kToolOption:
        if (const NRECT* align = Placed(W::kAlign)) return at(align->x, align->Bottom());
        return at(MainRight() - w - 2, screen_.toolTop);
      case W::kLayer: return at(MainRight() - w - 2, LowTop(h));
      case W::kObject: {
        const NRECT* layer = Placed(W::kLayer);
        // Without a layer window the main window's right edge less 2 stands in for its left edge,
        // which keeps the usual gap.
        return at((layer != nullptr ? layer->x : MainRight() - 2) - w, LowTop(h));
      }
      case W::kBrush:
        if (const NRECT* object = Placed(W::kObject)) return at(object->x, object->y - h);
        return at(MainRight() - w - 2, LowTop(h));
      case W::kBrushControl:
        if (const NRECT* brush = Placed(W::kBrush)) return at(brush->x, brush->y - h);
        return at(MainRight() - w - 2, LowTop(h));
      case W::kColor:
        return navi != nullptr ? at(navi->x - w, navi->y) : at(MainRight() - w, screen_.toolTop);
      case W::kPalette:
        if (color == nullptr) return at(MainRight() - w, LowTop(h));
        // On a tall screen the palette hangs below the color window; otherwise it goes to the left
        // of it, resting on the lower edge.
        if (screen_.tallScreen) return at(color->x, color->Bottom());
        return at(color->x - w, LowTop(h));
      case W::kToolbar:
        return color != nullptr ? at(color->x - w - 2, color->y) : at(MainRight() - w - 2, screen_.toolTop);
    }
    return at(area_.x, area_.y);
  }

  bool Fits(const NRECT& r) const {
    return area_.ContainsRect(r) &&
           std::none_of(placed_.begin(), placed_.end(), [&r](const NRECT& p) { return Overlap(p, r); });
  }

  // Spots touching the area's edges or the windows placed: the one furthest
  // right, then highest, that fits.
  std::optional<NRECT> FreeSpot(int w, int h) const {
    // The area's left edge is not needed as a candidate: any free spot can slide right until it
    // meets the area's right edge or a placed window's left edge, and both are in the list.
    std::vector<std::int64_t> xs{area_.Right() - w};
    std::vector<std::int64_t> ys{area_.y, area_.Bottom() - h};
    for (const NRECT& p : placed_) {
      xs.push_back(std::int64_t{p.x} - w);
      xs.push_back(p.Right());
      ys.push_back(p.Bottom());
      ys.push_back(std::int64_t{p.y} - h);
    }
    std::optional<NRECT> best;
    for (const std::int64_t x : xs) {
      for (const std::int64_t y : ys) {
        // Tested in 64 bits before the casts to int below, so that no out-of-range candidate is
        // narrowed.
        if (x < area_.x || y < area_.y || x + w > area_.Right() || y + h > area_.Bottom()) continue;
        const NRECT spot(static_cast<int>(x), static_cast<int>(y), w, h);
        if (!Fits(spot)) continue;
        // A larger x wins over any y: (900, 400) beats (850, 0), and (900, 60) beats (900, 400).
        // Equal spots keep the first found.
        if (!best || spot.x > best->x || (spot.x == best->x && spot.y < best->y)) best = spot;
      }
    }
    return best;
  }

  NRECT Clamp(const NRECT& r) const {
    const auto axis = [](std::int64_t start, int size, std::int64_t lo, std::int64_t hi) {
      // The lower limit is applied last, so a window larger than the area keeps its top left
      // corner visible: start 50, size 900 on 0 .. 800 gives -100 and then 0.
      return static_cast<int>(std::max(lo, std::min(start, hi - size)));
    };
    return {axis(r.x, r.width, area_.x, area_.Right()), axis(r.y, r.height, area_.y, area_.Bottom()), r.width,
            r.height};
  }

  const TToolLayoutScreen& screen_;
  const TToolWindowSlots& windows_;
  NRECT area_;
  TToolWindowFrames frames_{};
  std::vector<NRECT> placed_;
};

}  // namespace

TToolWindowFrames DefaultToolWindowFrames(const TToolLayoutScreen& screen, const TToolWindowSlots& windows) {
  return CArrangement(screen, windows).Place();
}

// Empty frames stand for absent windows and are skipped, so a set of only empty frames gives
// false. Each pair is compared once, and touching edges do not count as overlap.
bool FramesOverlapOrLeave(const TToolWindowFrames& frames, const NRECT& area) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].IsEmpty()) continue;
    if (!area.ContainsRect(frames[i])) return true;
    for (std::size_t j = i + 1; j < frames.size(); ++j) {
      if (!frames[j].IsEmpty() && Overlap(frames[i], frames[j])) return true;
    }
  }
  return false;
}

}  // namespace tesk
