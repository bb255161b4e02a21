// The maximum over a window of L = 2n + 1 by doubling: after the pass of
// span s every value holds the maximum of the s values from it, each pass
// max(v[i], v[i + s]) with s doubled, until the next would pass L; a last
// pass at the remainder covers L. log2(L) + 1 passes of one vector maximum
// per 16 values, the same values as the plain search.
//
// A row, padded with n zeros at both ends, runs through the passes as a
// line of bytes; the columns run through them over the whole padded image
// at once, a span of s rows being s rows of bytes further on.
#include "image/DilateMask.h"

#include "core/MessageBox.h"
#include "image/CImage8.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk {
namespace {

// v[i] = max(v[i], v[i + shift]) for i in [0, count), in rising order: a
// value is read before it is written.
void MaxShifted(std::uint8_t* v, std::size_t count, std::size_t shift) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i + shift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i), _mm_max_epu8(a, b));
  }
#endif
  for (; i < count; ++i) v[i] = std::max(v[i], v[i + shift]);
}

// The windows of `window` elements of `unit` bytes each over `count`
// elements: element e becomes the maximum of e .. e + window - 1 for every
// e with e + window <= count.
void WindowMax(std::uint8_t* v, std::size_t count, int window, std::size_t unit) {
  int span = 1;
  for (; span * 2 <= window; span *= 2) MaxShifted(v, (count - span) * unit, span * unit);
  if (const int rest = window - span; rest > 0) MaxShifted(v, (count - rest) * unit, rest * unit);
}

}  // namespace

void DilateMask(CImage8& image, int n, ProgressCallback progress) {
  const int w = image.GetWidth(), h = image.GetHeight();
  if (n <= 0 || w <= 0 || h <= 0 || image.Pixels().empty()) return;
  // Beyond the image's sides a wider window finds nothing more.
  n = std::min(n, std::max(w, h));
  const int window = 2 * n + 1;
  std::uint8_t* pixels = image.Pixels().data();
  // Both buffers first: the image is written only once they are had.
  std::vector<std::uint8_t> line, padded;
  try {
    line.assign(static_cast<std::size_t>(w) + 2 * n, 0);
    padded.assign(static_cast<std::size_t>(h + 2 * n) * w, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  // Rows, into the padded image's rows n .. n + h - 1.
  for (int y = 0; y < h; ++y) {
    std::copy_n(pixels + static_cast<std::size_t>(y) * w, w, line.data() + n);
    WindowMax(line.data(), line.size(), window, 1);
    std::copy_n(line.data(), w, padded.data() + static_cast<std::size_t>(y + n) * w);
    std::fill(line.begin(), line.begin() + n, 0);
    std::fill(line.end() - n, line.end(), 0);
    if (progress) ReportProgressPercent(progress, y * 50.0 / h);
  }
  // Columns: the windows of rows start at rows 0 .. h - 1 of the padded image.
  WindowMax(padded.data(), static_cast<std::size_t>(h) + 2 * n, window, static_cast<std::size_t>(w));
  std::copy_n(padded.data(), static_cast<std::size_t>(h) * w, pixels);
  if (progress) ReportProgressPercent(progress, 100.0);
}

}  // namespace tesk
