// The square maximum filter of a plain 8-bit image: every value grown by a
// number of pixels, as the text edge's outline takes it.
#pragma once

#include "platform/ProgressInfo.h"

namespace tesk {

class CImage8;

// Each value becomes the largest within n pixels horizontally, then the
// largest of those within n pixels vertically (neighbours past the image
// read as 0): a single 255 grows into a (2n + 1) x (2n + 1) square. n of 0
// or less leaves the image. Progress 0 .. 50 over the rows, 50 .. 100 over
// the columns; its answer is not consulted. The image is left as it was
// when the temporary buffers cannot be had.
void DilateMask(CImage8& image, int n, ProgressCallback progress = nullptr);

}  // namespace tesk
