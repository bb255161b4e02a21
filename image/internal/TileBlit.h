// Helpers shared by the tiled blits: the row storage the row kernels take,
// and the test whether a blit may skip source rows without tiles.
#pragma once

#include "image/CBltTable.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

namespace tesk::internal {

// The blits from tiled sources run an op that leaves the target alone on a
// zero source over each present tile's row segment straight from the tile,
// and skip the absent ones, unless a test turns this off to hold them to the
// whole-row path (read through the row buffer). Single-threaded use only.
void SetTileSegmentPathEnabled(bool enabled);
bool TileSegmentPathEnabled();

// Storage of one pixel row as the row kernels take it.
template <class T>
using RowWord = std::conditional_t<T::kIs32, std::uint32_t, std::uint8_t>;

template <class T>
RowWord<T>* RowOf(const T& img) {
  if constexpr (T::kIs32) {
    return img.GetRowWords();
  } else {
    return img.GetRowBuffer().data();
  }
}

// BltOpSkipsEmptySource names the ops that leave the target alone where the
// source is empty, but some row kernels still change the target for a zero
// source (AND clears it, lerp pulls it toward 0, multiply blackens it, a
// palette maps 0 to a colour). A row without source tiles is therefore
// skipped only when the op is in that list and the kernel, run once per blit
// on a zero source over a probe row of every byte value (32 bits: words
// spread over all four channels), leaves the probe as it was; so a tiled
// blit always gives what the plain blit of the same pixels gives.
template <class TDst, class TSrc, class Kernel>
inline bool SkipsEmptySourceRows(std::int8_t op, Kernel& kernel) {
  if (!BltOpSkipsEmptySource(op)) return false;
  constexpr int kProbe = 256;
  std::array<RowWord<TSrc>, kProbe> zero{};
  std::array<RowWord<TDst>, kProbe> probe{};
  for (int i = 0; i < kProbe; ++i) {
    const auto u = static_cast<std::uint32_t>(i);
    if constexpr (TDst::kIs32) {
      probe[static_cast<std::size_t>(i)] = (u << 24) | ((u * 97u & 0xFFu) << 16) | ((u * 31u & 0xFFu) << 8) |
                                           ((255u - u) & 0xFFu);
    } else {
      probe[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u);
    }
  }
  const auto before = probe;
  const int count = TDst::kIs1 ? kProbe * 8 : kProbe;
  const int srcCount = TSrc::kIs1 ? kProbe * 8 : kProbe;
  kernel(zero.data(), probe.data(), std::min(count, srcCount));
  return probe == before;
}

}  // namespace tesk::internal
