// The stroke recorder: appending, restarting after a pause (unsigned, so also
// when time goes backwards), threshold 0, empty lists, and the cap.
#include "brush/CStrokeAnalyzer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

// count points from time start to time end; distinct positions so that a
// copy in the wrong order or from the wrong stroke shows.
std::vector<TStrokePoint> MakeStroke(int id, std::uint32_t start, std::uint32_t end, int count) {
  std::vector<TStrokePoint> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    TStrokePoint& p = points[static_cast<std::size_t>(i)];
    // Strokes with different ids never share an x as long as count stays at 100 or below: stroke 1
    // holds 100, 101 and so on, stroke 2 starts at 200.
    p.x = id * 100 + i;
    p.y = -id;
    p.pressure = 0.5;
    // A count of 1 takes start directly, since the step would otherwise divide by zero. With count
    // 0 the loop body never runs.
    p.time = count == 1 ? start : start + (end - start) / static_cast<std::uint32_t>(count - 1) * i;
  }
  // The integer step can fall short of end: 100 to 500 in 4 points steps by 133 and reaches only
  // 499. The rows below test pauses to the millisecond, so the last time is set exactly. The count
  // check also keeps back() off an empty vector.
  if (count > 1) points.back().time = end;
  return points;
}

bool SamePoints(const std::vector<TStrokePoint>& a, const std::vector<TStrokePoint>& b) {
  // Must come first: the loop indexes b by a's size.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].pressure != b[i].pressure || a[i].time != b[i].time) {
      return false;
    }
  }
  return true;
}

TEST(CStrokeAnalyzer, StartsEmptyWithOneSecond) {
  const CStrokeAnalyzer recorder;
  EXPECT_TRUE(recorder.history.empty());
  EXPECT_EQ(recorder.gapThreshold, 1000u);
}

TEST(CStrokeAnalyzer, AppendsOrRestartsByThePause) {
  struct TStrokeTimes {
    std::uint32_t start, end;
    int count;
  };
  struct TRow {
    // Names the wrong behaviour the row would expose, so a failing trace reads as a diagnosis.
    const char* fault;
    std::uint32_t threshold;
    std::vector<TStrokeTimes> strokes;
    std::vector<int> kept;  // indices into strokes, oldest first
  };
  // A pause runs from the previous stroke's last time to the new stroke's first, and reaching the
  // threshold restarts: 1499 - 500 = 999 appends, 1500 - 500 = 1000 leaves only the new stroke. In
  // uint32 arithmetic 5999 - 6000 becomes 4294967295 and restarts, while 0x100 - 0xFFFFFF00 is 512
  // and appends. An empty stroke on either side gives no pause to measure, so the history carries
  // on.
  const TRow rows[] = {
      {"first stroke not the only entry", 1000, {{100, 500, 4}}, {0}},
      {"999 ms restarted", 1000, {{100, 500, 4}, {1499, 1600, 3}}, {0, 1}},
      {"1000 ms appended", 1000, {{100, 500, 4}, {1500, 1600, 3}}, {1}},
      {"pause measured from the last stroke's first point", 1000, {{100, 2000, 5}, {2500, 2600, 2}}, {0, 1}},
      {"pause measured to the new stroke's last point", 1000, {{100, 200, 2}, {700, 5000, 3}}, {0, 1}},
      {"only the newest stroke's end counts", 1000, {{100, 200, 2}, {900, 1000, 2}, {1900, 2000, 2}}, {0, 1, 2}},
      {"a restart does not stop the next append", 1000, {{0, 10, 2}, {5000, 5010, 2}, {5500, 5600, 2}}, {1, 2}},
      {"threshold of its own ignored", 50, {{0, 10, 2}, {59, 70, 2}, {120, 130, 2}}, {2}},
      {"threshold 0 restarted", 0, {{0, 10, 2}, {900000, 900010, 2}, {5, 6, 2}}, {0, 1, 2}},
      {"time going backwards appended (signed difference)", 1000, {{5000, 6000, 3}, {5999, 6100, 2}}, {1}},
      {"clock wrap restarted (difference not unsigned)", 1000, {{0xFFFFFE00u, 0xFFFFFF00u, 3}, {0x100, 0x200, 2}},
       {0, 1}},
      {"pause measured from an empty stroke", 1000, {{100, 200, 2}, {0, 0, 0}, {900000, 900001, 2}}, {0, 1, 2}},
      {"empty list dropped or taken as a pause", 1000, {{100, 200, 2}, {0, 0, 0}}, {0, 1}},
      {"empty first stroke", 1000, {{0, 0, 0}, {900000, 900001, 2}}, {0, 1}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.fault);
    std::vector<std::vector<TStrokePoint>> strokes;
    for (std::size_t i = 0; i < row.strokes.size(); ++i) {
      const TStrokeTimes& s = row.strokes[i];
      strokes.push_back(MakeStroke(static_cast<int>(i), s.start, s.end, s.count));
    }
    CStrokeAnalyzer recorder;
    recorder.gapThreshold = row.threshold;
    for (const auto& s : strokes) recorder.AddStroke(s);
    // Fatal on a mismatch, because the loop below indexes history by kept's size.
    ASSERT_EQ(recorder.history.size(), row.kept.size());
    for (std::size_t i = 0; i < row.kept.size(); ++i) {
      EXPECT_TRUE(SamePoints(recorder.history[i], strokes[static_cast<std::size_t>(row.kept[i])])) << "entry " << i;
    }
  }
}

TEST(CStrokeAnalyzer, KeepsAtMostTheCapDroppingTheOldest) {
  constexpr int kCap = static_cast<int>(CStrokeAnalyzer::kMaxStrokes);
  // Neither threshold may restart here: 0 turns restarting off, and for 1000 each stroke begins
  // only 5 ms after the last one ended. Only the cap can remove strokes.
  for (const std::uint32_t threshold : {0u, 1000u}) {
    SCOPED_TRACE(threshold);
    CStrokeAnalyzer recorder;
    recorder.gapThreshold = threshold;
    std::vector<std::vector<TStrokePoint>> strokes;
    for (int i = 0; i < kCap + 10; ++i) {
      strokes.push_back(MakeStroke(i, 10u * i, 10u * i + 5, 2));
      recorder.AddStroke(strokes.back());
      // Exactly kCap strokes have been added at this point, so nothing may have been dropped yet.
      if (i == kCap - 1) {
        ASSERT_EQ(recorder.history.size(), CStrokeAnalyzer::kMaxStrokes) << "the cap itself is kept";
        EXPECT_TRUE(SamePoints(recorder.history.front(), strokes[0]));
      }
    }
    ASSERT_EQ(recorder.history.size(), CStrokeAnalyzer::kMaxStrokes);
    // Of kCap + 10 strokes the first ten are gone, which makes index 10 the oldest left.
    EXPECT_TRUE(SamePoints(recorder.history.front(), strokes[10]));
    EXPECT_TRUE(SamePoints(recorder.history.back(), strokes.back()));
  }

  CStrokeAnalyzer recorder;
  for (int i = 0; i < kCap + 1; ++i) recorder.AddStroke(MakeStroke(i, 10u * i, 10u * i + 5, 2));
  // The last stroke ended at 10 * kCap + 5, so this pause passes the default 1000 ms only while
  // kCap stays well below 90000.
  recorder.AddStroke(MakeStroke(0, 900000, 900001, 2));
  EXPECT_EQ(recorder.history.size(), 1u) << "a pause still restarts a full history";
}

}  // namespace
}  // namespace tesk
