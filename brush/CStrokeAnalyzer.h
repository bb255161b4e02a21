// CStrokeAnalyzer: the stroke recorder a document window keeps: the points
// of the strokes that followed one another without a pause.
#pragma once

#include "geometry/TStrokePoint.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tesk {

// One per document window, owned by it and handed to its input controller.
// Window-message thread only.
class CStrokeAnalyzer {
public:
  // Nothing reads the history, so an unbroken run of strokes must not grow
  // it for the window's whole life: beyond this many strokes the oldest go.
  static constexpr std::size_t kMaxStrokes = 256;

  // Records a finished stroke's emitted points (copied). A pause of
  // gapThreshold ms or more (unsigned difference, so a time that went
  // backwards counts as a long pause) from the last point of the last
  // recorded stroke to the first new point restarts the history. The pause
  // is not measured when gapThreshold is 0 or either of the two strokes is
  // empty; an empty list is recorded as an empty entry.
  void AddStroke(std::span<const TStrokePoint> points);

  std::vector<std::vector<TStrokePoint>> history;  // oldest first, at most kMaxStrokes
  std::uint32_t gapThreshold = 1000;               // ms
};

}  // namespace tesk
