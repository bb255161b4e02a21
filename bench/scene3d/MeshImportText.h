// The OBJ text the import benchmarks read from memory: a 920 x 920 vertex
// grid (coordinates with six decimals) and its quads, about 50 MB.
#pragma once

#include <cstdio>
#include <string>

namespace tesk::bench {

inline const std::string& GridObjText() {
  static const std::string text = [] {
    constexpr int n = 920;
    std::string t;
    t.reserve(56u << 20);
    char line[96];
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        const int len = std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", x * 0.37, (x * 31 + z * 17) % 97 * 0.013,
                                      z * -0.41);
        t.append(line, static_cast<std::size_t>(len));
      }
    for (int z = 0; z + 1 < n; ++z)
      for (int x = 0; x + 1 < n; ++x) {
        const int a = z * n + x + 1;
        const int len = std::snprintf(line, sizeof line, "f %d %d %d %d\n", a, a + 1, a + n + 1, a + n);
        t.append(line, static_cast<std::size_t>(len));
      }
    return t;
  }();
  return text;
}

}  // namespace tesk::bench
