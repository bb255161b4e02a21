// Reads a sample map through: every pixel the map sets must be the source
// pixel it names, every other one what the copy left there; for the tests of
// the maps the quick frames sample by.
#pragma once

#include "image/CImage32.h"
#include "view/internal/SampleMap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace tesk::testing_view {

// left(u, v) is the pixel an unmapped place must hold; written counts the
// mapped places. Call through ASSERT_NO_FATAL_FAILURE.
template <class TSource, class TLeft>
void ExpectMapReadsAsWritten(const CImage32& dst, const TSource& src, const view_internal::TSampleMap& map,
                             TLeft left, int& written) {
  ASSERT_EQ(map.columns.size(), static_cast<std::size_t>(dst.GetWidth()));
  ASSERT_EQ(map.rows.size(), static_cast<std::size_t>(dst.GetHeight()));
  EXPECT_TRUE(map.monotonic);
  for (int v = 0; v < dst.GetHeight(); ++v) {
    for (int u = 0; u < dst.GetWidth(); ++u) {
      const int c = map.columns[static_cast<std::size_t>(u)], r = map.rows[static_cast<std::size_t>(v)];
      const bool set = c >= 0 && r >= 0;
      written += set;
      ASSERT_EQ(dst.GetPixel(u, v), set ? src.GetPixel(c, r) : left(u, v)) << u << ", " << v;
    }
  }
}

}  // namespace tesk::testing_view
