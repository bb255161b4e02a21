// Plain mipmaps: reduced copies of a plain image (the tip of a bitmap brush,
// the texture of a fill entry), rebuilt level by level.
#pragma once

#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/ImageTypes.h"

#include <array>
#include <memory>

namespace tesk {

// A source image (level 0, not owned; null until the owner sets it) and N
// owned levels of TImage, 1 x 1 until sized. Level k's sides are
// MipmapLevelSide(source side, k, up). A last odd column or row of a level
// does not reach the next one (its 2 x 2 block does not fit).
template <class TImage, int N, class TBpp>
class CMipmap {
public:
  static constexpr int kLevels = N;

  CMipmap();
  ~CMipmap();
  CMipmap(const CMipmap&) = delete;
  CMipmap& operator=(const CMipmap&) = delete;

  void SetSource(TImage* source) { source_ = source; }
  TImage* GetSource() const { return source_; }
  // The source for 0, level i for 1 <= i <= N, null otherwise.
  TImage* GetLevel(int i) const;

  // Sizes every level from the source and fills it with 0. Without a source
  // nothing changes (true); false when a level could not be sized.
  bool Resize();
  // Fills each level from the one above with ReduceLevel; false without a source.
  bool Build();
  // dst filled with 0, then pixel (x / 2, y / 2) = the checked 2 x 2 average
  // at every even (x, y) of src (8 bits: floor mean; 32 bits: alpha-weighted)
  // where it is not 0. Nothing when either is null.
  static void ReduceLevel(TImage* dst, const TImage* src);

private:
  TImage* source_ = nullptr;
  std::array<std::unique_ptr<TImage>, N> levels_;
};

extern template class CMipmap<CImage8, 7, TBpp8>;
extern template class CMipmap<CImage32, 8, TBpp32>;

}  // namespace tesk
