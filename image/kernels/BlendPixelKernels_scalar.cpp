// The plain loop of BlendPixelRow32: the word function of each pixel, also
// the heads and tails of the SSE2 loop.
#include "image/internal/RowKernelImpl.h"

#include "image/internal/RowPixelOps.h"

namespace tesk::internal {

void BlendPixelRow32Scalar(const std::uint32_t* s, std::uint32_t* d, int n, unsigned o) {
  for (int i = 0; i < n; ++i) d[i] = Stretch32SourceOver(d[i], s[i], o);
}

}  // namespace tesk::internal
