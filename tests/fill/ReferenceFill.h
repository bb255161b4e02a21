// A plain breadth-first flood fill the fast fills are checked against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace tesk::testing_fill {

// The 4-connected region from (x, y) of the w × h pixels for which inside()
// and joins() hold, as a byte per pixel (1 = in the region). Nothing when the
// start is not inside.
template <class Inside, class Joins>
std::vector<std::uint8_t> ReferenceFill(int w, int h, int x, int y, Inside inside, Joins joins) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h, 0);
  if (!inside(x, y) || !joins(x, y)) return out;
  std::deque<std::pair<int, int>> queue{{x, y}};
  out[static_cast<std::size_t>(y) * w + x] = 1;
  while (!queue.empty()) {
    const auto [px, py] = queue.front();
    queue.pop_front();
    const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : step) {
      const int nx = px + s[0], ny = py + s[1];
      if (!inside(nx, ny) || out[static_cast<std::size_t>(ny) * w + nx] || !joins(nx, ny)) continue;
      out[static_cast<std::size_t>(ny) * w + nx] = 1;
      queue.emplace_back(nx, ny);
    }
  }
  return out;
}

}  // namespace tesk::testing_fill
