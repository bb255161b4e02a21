// The motion blur sampled pixel by pixel, sample by sample: the form the
// rules state, kept beside the quicker one of DirectionalBlur.cpp, which
// must give the same bytes (and which takes it for reaches whose sums
// would pass its 32-bit lanes).
#pragma once

#include "image/ImageTypes.h"

namespace tesk::internal {

bool MotionBlurBySamples32(const TFilterArea& area, const CImageTile32& src, CImageTile32& dst, double strength,
                           double angle);
bool MotionBlurBySamples8(const TFilterArea& area, const CImageTile8& src, CImageTile8& dst, double strength,
                          double angle);

}  // namespace tesk::internal
