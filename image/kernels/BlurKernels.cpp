// The blur's row kernels in plain code, and the table of each path.
#include "image/kernels/BlurKernels.h"

#include "core/CpuFeatures.h"
#include "image/internal/BlurRows.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace tesk {
namespace internal {

// Turns rows of 8-bit or 32-bit pixels into 32-bit integer lanes, sums the lanes under integer
// weights, and divides the sums back into pixels. A 32-bit pixel travels as colour times alpha
// plus the alpha itself, so a transparent pixel adds no colour, and resolving divides by the
// summed alpha to undo it. The Scalar functions fill the plain table and also finish the leftover
// elements of the AVX2 loops, so both paths must round alike. Callers own every buffer, and
// nothing is kept between calls.
void Premultiply32Scalar(const std::uint32_t* pixels, std::int32_t* lanes, int count) {
  for (int i = 0; i < count; ++i, lanes += 4) {
    const std::uint32_t p = pixels[i];
    const std::int32_t a = static_cast<std::int32_t>(p >> 24);
    lanes[0] = static_cast<std::int32_t>(p & 0xFF) * a;
    lanes[1] = static_cast<std::int32_t>((p >> 8) & 0xFF) * a;
    lanes[2] = static_cast<std::int32_t>((p >> 16) & 0xFF) * a;
    lanes[3] = a;
  }
}

void Widen8Scalar(const std::uint8_t* values, std::int32_t* lanes, int count) {
  for (int i = 0; i < count; ++i) lanes[i] = values[i];
}

// The caller provides half * step readable lanes on both sides of the range, since nothing is
// clamped here. With weights {2, 1}, half 1, step 1 and lanes 10, 20, 30, the middle sum is 2 * 20
// + 1 * (10 + 30) = 80, which over the weight sum 4 resolves to 20.
void ConvolveLanesScalar(const std::int32_t* in, int step, const std::int32_t* weights, int half, std::int32_t* sums,
                         int count) {
  for (int i = 0; i < count; ++i) {
    std::int32_t s = weights[0] * in[i];
    for (int k = 1; k <= half; ++k) s += weights[k] * (in[i - k * step] + in[i + k * step]);
    sums[i] = s;
  }
}

void Accumulate32Scalar(const std::uint32_t* pixels, int stride, int rows, std::int32_t* sums, int planeStride,
                        int count) {
  for (int r = 0; r < rows; ++r) {
    // Widened before the multiplication, so that on 64-bit targets the offset of a far row does
    // not overflow int.
    const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(r) * stride;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t p = row[i];
      const std::int32_t a = static_cast<std::int32_t>(p >> 24);
      // Adds to what is there, so the caller clears the sums first. A product is at most 255 * 255
      // = 65025, so from zero 33025 rows fit in 31 bits.
      for (int c = 0; c < 3; ++c) sums[c * planeStride + i] += static_cast<std::int32_t>((p >> (8 * c)) & 0xFF) * a;
      sums[3 * planeStride + i] += a;
    }
  }
}

void Accumulate8Scalar(const std::uint8_t* values, int stride, int rows, std::int32_t* sums, int count) {
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = values + static_cast<std::ptrdiff_t>(r) * stride;
    for (int i = 0; i < count; ++i) sums[i] += row[i];
  }
}

// Reads count * width values; a narrower cell at the end of a line needs a call of its own with
// its own width.
void SumCellsScalar(const std::int32_t* columns, int width, std::int32_t* cells, int count) {
  for (int c = 0; c < count; ++c) {
    const std::int32_t* column = columns + static_cast<std::ptrdiff_t>(c) * width;
    cells[c] = std::accumulate(column, column + width, std::int32_t{0});
  }
}

// The starts are offsets from in, so a vector loop can hand over its tail by advancing in and sums
// alone.
void WeighRunsScalar(const std::int32_t* in, const std::ptrdiff_t* starts, const std::int32_t* weights, int runs,
                     std::int32_t* sums, int count) {
  for (int i = 0; i < count; ++i) {
    std::int32_t s = 0;
    for (int j = 0; j < runs; ++j) s += weights[j] * in[starts[j] + i];
    sums[i] = s;
  }
}

// Here count is the end index, not the number left. A vector loop passes its position as from,
// because the pointers in rows cannot be advanced with one addition.
void ConvolveRowsScalar(const std::int32_t* const* rows, const std::int32_t* weights, int half, std::int32_t* sums,
                        int from, int count) {
  for (int i = from; i < count; ++i) {
    std::int32_t s = weights[0] * rows[half][i];
    for (int k = 1; k <= half; ++k) s += weights[k] * (rows[half - k][i] + rows[half + k][i]);
    sums[i] = s;
  }
}

namespace {
// w m / 255 for w m <= 65534, the division spelt as the vector loops do it.
constexpr std::int32_t MaskedWeight(std::int32_t w, std::int32_t m) {
  // A full mask keeps the weight: 64 * 255 = 16320, and (16320 + 1 + 63) >> 8 = 64. At mask 128,
  // 8192 gives (8192 + 1 + 32) >> 8 = 32.
  const std::int32_t x = w * m;
  return (x + 1 + (x >> 8)) >> 8;
}
}  // namespace

void ConvolveMaskedLanesScalar(const std::int32_t* in, const std::int32_t* masks, int step, const std::int32_t* weights,
                               int half, std::int32_t* sums, std::int32_t* weightSums, int from, int count) {
  for (int i = from; i < count; ++i) {
    std::int32_t s = 0, sw = 0;
    // The two neighbours at distance k can have different masks, so they cannot share one
    // multiplication as in the unmasked loop.
    for (int k = -half; k <= half; ++k) {
      const std::int32_t w = MaskedWeight(weights[k < 0 ? -k : k], masks[i + k * step]);
      s += w * in[i + k * step];
      // Adds the truncated weight, the same one used for s, so the quotient stays a true average.
      // Weight 1 at mask 254 truncates to 0 and drops out of both sums.
      sw += w;
    }
    sums[i] = s;
    weightSums[i] = sw;
  }
}

// Vertical counterpart of ConvolveMaskedLanesScalar: masks[j] must belong to rows[j], and both
// hold 2 * half + 1 pointers with the centre at half.
void ConvolveMaskedRowsScalar(const std::int32_t* const* rows, const std::int32_t* const* masks,
                              const std::int32_t* weights, int half, std::int32_t* sums, std::int32_t* weightSums,
                              int from, int count) {
  for (int i = from; i < count; ++i) {
    std::int32_t s = 0, sw = 0;
    for (int k = -half; k <= half; ++k) {
      const std::int32_t w = MaskedWeight(weights[k < 0 ? -k : k], masks[half + k][i]);
      s += w * rows[half + k][i];
      sw += w;
    }
    sums[i] = s;
    weightSums[i] = sw;
  }
}

namespace {
// One pixel from its sums (alpha = SA / W, colour = Sc / SA; 0 where SA is 0).
std::uint32_t ResolvePixel(std::int32_t b, std::int32_t g, std::int32_t r, std::int32_t sa, std::int32_t w) {
  // Covers both divisors: where all scaled weights are 0, w is 0 and so is sa.
  if (sa == 0) return 0;
  // No clamping is needed, as a colour sum is at most 255 * sa. Blue 200 at alpha 128 under weight
  // 64 has b = 1638400 and sa = 8192, giving back 200, and 8192 / 64 gives back 128.
  return static_cast<std::uint32_t>(sa / w) << 24 | static_cast<std::uint32_t>(r / sa) << 16 |
         static_cast<std::uint32_t>(g / sa) << 8 | static_cast<std::uint32_t>(b / sa);
}
}  // namespace

// Keep weightStep at 0 or 1: the AVX2 version loads consecutive weight sums for any step other
// than 0.
void Resolve32Scalar(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint32_t* out,
                     int count) {
  for (int i = 0; i < count; ++i, sums += 4) out[i] = ResolvePixel(sums[0], sums[1], sums[2], sums[3], weightSums[i * weightStep]);
}

void ResolvePlanes32Scalar(const std::int32_t* sums, int stride, const std::int32_t* weightSums, int weightStep,
                           std::uint32_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    out[i] = ResolvePixel(sums[i], sums[stride + i], sums[2 * stride + i], sums[3 * stride + i], weightSums[i * weightStep]);
  }
}

// Overwrites the planes, unlike Accumulate32Scalar, so they need no clearing.
void PremultiplyPlanes32Scalar(const std::uint32_t* pixels, std::int32_t* planes, int stride, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    const std::int32_t a = static_cast<std::int32_t>(p >> 24);
    for (int c = 0; c < 3; ++c) planes[c * stride + i] = static_cast<std::int32_t>((p >> (8 * c)) & 0xFF) * a;
    planes[3 * stride + i] = a;
  }
}

void Resolve8Scalar(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint8_t* out,
                    int count) {
  for (int i = 0; i < count; ++i) {
    // The test for 0 comes before the division, because a value whose neighbours are all masked
    // out has a weight sum of 0 too.
    out[i] = sums[i] == 0 ? 0 : static_cast<std::uint8_t>(sums[i] / weightSums[i * weightStep]);
  }
}

namespace {
// (v + (v >> 8)) >> 8 of v = b m + o (255 - m) + 1.
constexpr std::uint32_t Mix(std::uint32_t o, std::uint32_t b, std::uint32_t m) {
  // The added 1 makes the ends exact: at m = 255, b = 200 gives v = 51001 and (51001 + 199) >> 8 =
  // 200.
  const std::uint32_t v = b * m + o * (255u - m) + 1u;
  return (v + (v >> 8)) >> 8;
}
}  // namespace

void MixMasked32Scalar(const std::uint32_t* input, const std::uint8_t* masks, std::uint32_t* results, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t o = input[i], b = results[i], m = masks[i];
    std::uint32_t mixed = 0;
    for (const int shift : {24, 16, 8, 0}) mixed |= Mix((o >> shift) & 0xFF, (b >> shift) & 0xFF, m) << shift;
    // Where o is transparent its colour bytes mean nothing: b's stay. At m
    // of 0 the mix is o itself.
    const std::uint32_t colour = (o >> 24) == 0 && m != 0 ? b : mixed;
    // Alpha is mixed even where the colour is b's. With o = 0, b = 0xFF102030 and m = 128 the
    // result is 0x80102030; mixed colour bytes would darken it to 0x80081018.
    results[i] = (mixed & 0xFF000000u) | (colour & 0x00FFFFFFu);
  }
}

void MixMasked8Scalar(const std::uint8_t* input, const std::uint8_t* masks, std::uint8_t* results, int count) {
  for (int i = 0; i < count; ++i) results[i] = static_cast<std::uint8_t>(Mix(input[i], results[i], masks[i]));
}

}  // namespace internal

namespace {

using namespace internal;

// Fixes from at 0 to match the table's signature, as the two wrappers below do.
void ConvolveRowsPlain(const std::int32_t* const* rows, const std::int32_t* weights, int half, std::int32_t* sums,
                       int count) {
  ConvolveRowsScalar(rows, weights, half, sums, 0, count);
}

void ConvolveMaskedLanesPlain(const std::int32_t* in, const std::int32_t* masks, int step, const std::int32_t* weights,
                              int half, std::int32_t* sums, std::int32_t* weightSums, int count) {
  ConvolveMaskedLanesScalar(in, masks, step, weights, half, sums, weightSums, 0, count);
}

void ConvolveMaskedRowsPlain(const std::int32_t* const* rows, const std::int32_t* const* masks,
                             const std::int32_t* weights, int half, std::int32_t* sums, std::int32_t* weightSums,
                             int count) {
  ConvolveMaskedRowsScalar(rows, masks, weights, half, sums, weightSums, 0, count);
}

// Filled by position, so the order must follow the fields of TBlurKernels.
constexpr TBlurKernels kScalar = {&Premultiply32Scalar,      &Widen8Scalar,           &ConvolveLanesScalar,
                                  &Accumulate32Scalar,       &Accumulate8Scalar,      &SumCellsScalar,
                                  &WeighRunsScalar,
                                  &ConvolveRowsPlain,        &ConvolveMaskedLanesPlain, &ConvolveMaskedRowsPlain,
                                  &Resolve32Scalar,          &Resolve8Scalar,         &PremultiplyPlanes32Scalar,
                                  &ResolvePlanes32Scalar,
                                  &MixMasked32Scalar,        &MixMasked8Scalar};

#if defined(__x86_64__) || defined(__i386__)
constexpr TBlurKernels kAvx2 = {&Premultiply32Avx2,       &Widen8Avx2,             &ConvolveLanesAvx2,
                                &Accumulate32Avx2,        &Accumulate8Avx2,        &SumCellsAvx2,
                                &WeighRunsAvx2,
                                &ConvolveRowsAvx2,        &ConvolveMaskedLanesAvx2, &ConvolveMaskedRowsAvx2,
                                &Resolve32Avx2,           &Resolve8Avx2,           &PremultiplyPlanes32Avx2,
                                &ResolvePlanes32Avx2,
                                &MixMasked32Avx2,         &MixMasked8Avx2};
#else
// Keeps the name defined on other processors, so the getters need no conditional code.
constexpr TBlurKernels kAvx2 = kScalar;
#endif

}  // namespace

const TBlurKernels& GetBlurKernels(TKernelPath path) {
  // A request for Avx2 falls back to the plain table where the processor lacks it. The tables are
  // static, so the reference stays valid.
  return path == TKernelPath::Avx2 && HasAvx2() ? kAvx2 : kScalar;
}

// CpuLevel is read at each call; a reference taken earlier keeps its table when the level changes.
const TBlurKernels& ActiveBlurKernels() { return CpuLevel >= 3 && HasAvx2() ? kAvx2 : kScalar; }

}  // namespace tesk
