// The stroke recorder: restart after a pause, append, and the cap.
#include "brush/CStrokeAnalyzer.h"

namespace tesk {

void CStrokeAnalyzer::AddStroke(std::span<const TStrokePoint> points) {
  if (!history.empty() && gapThreshold != 0 && !history.back().empty() && !points.empty()) {
    // Unsigned: the millisecond clock wraps, and a stroke that starts before
    // its predecessor ended gives a huge pause.
    const std::uint32_t gap = points.front().time - history.back().back().time;
    if (gap >= gapThreshold) {
      history.clear();
      history.shrink_to_fit();
    }
  }
  if (history.size() >= kMaxStrokes) history.erase(history.begin());
  history.emplace_back(points.begin(), points.end());
}

}  // namespace tesk
