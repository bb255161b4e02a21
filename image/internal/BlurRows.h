// The plain loops of the blur's row kernels (kernels/BlurKernels.h): the
// path of every processor, and the tails of the AVX2 loops.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesk::internal {

// Turns pixels into 32-bit integer lanes, sums those lanes with weights, and divides the sums back
// into pixels, with masked variants beside the plain ones. Data runs from the premultiply or widen
// step through accumulating, cell sums or convolution to the resolve step, and last, where a mask
// applies, to the mix with the unfiltered input. The 32-bit kernels carry four lanes per pixel and
// the 8-bit ones a single lane. No state is shared: callers own each buffer and pass it on from
// step to step.
void Premultiply32Scalar(const std::uint32_t* pixels, std::int32_t* lanes, int count);
void Widen8Scalar(const std::uint8_t* values, std::int32_t* lanes, int count);
// A premultiplied colour lane reaches 255 * 255 = 65025, so non-negative weights may total at most
// 33025 before an opaque white area overflows a signed 32-bit sum.
void ConvolveLanesScalar(const std::int32_t* in, int step, const std::int32_t* weights, int half, std::int32_t* sums,
                         int count);
// The four channel planes start planeStride lanes apart, so planeStride must be at least count or
// they overlap.
void Accumulate32Scalar(const std::uint32_t* pixels, int stride, int rows, std::int32_t* sums, int planeStride,
                        int count);
void Accumulate8Scalar(const std::uint8_t* values, int stride, int rows, std::int32_t* sums, int count);
// Takes one plane, so 32-bit callers run it once per channel. A premultiplied cell of 181 x 181
// white pixels still fits a lane, one of 182 x 182 does not.
void SumCellsScalar(const std::int32_t* columns, int width, std::int32_t* cells, int count);
void WeighRunsScalar(const std::int32_t* in, const std::ptrdiff_t* starts, const std::int32_t* weights, int runs,
                     std::int32_t* sums, int count);
// Lanes from .. count - 1 only.
void ConvolveRowsScalar(const std::int32_t* const* rows, const std::int32_t* weights, int half, std::int32_t* sums,
                        int from, int count);
// Lanes from .. count - 1 only, as ConvolveRowsScalar.
void ConvolveMaskedLanesScalar(const std::int32_t* in, const std::int32_t* masks, int step, const std::int32_t* weights,
                               int half, std::int32_t* sums, std::int32_t* weightSums, int from, int count);
void ConvolveMaskedRowsScalar(const std::int32_t* const* rows, const std::int32_t* const* masks,
                              const std::int32_t* weights, int half, std::int32_t* sums, std::int32_t* weightSums,
                              int from, int count);
// The divisor of pixel i is weightSums[i * weightStep], so step 0 lets one total serve the whole
// row. Colour is divided by the alpha sum, not the weight: blue 200 opaque beside a clear pixel
// gives 51000 / 255 = 200, undarkened.
void Resolve32Scalar(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint32_t* out,
                     int count);
void Resolve8Scalar(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint8_t* out,
                    int count);
void PremultiplyPlanes32Scalar(const std::uint32_t* pixels, std::int32_t* planes, int stride, int count);
void ResolvePlanes32Scalar(const std::int32_t* sums, int stride, const std::int32_t* weightSums, int weightStep,
                           std::uint32_t* out, int count);
// results is read as the filtered pixels and overwritten with the mix: filtered 200 over input 100
// at mask 51 gives (200 * 51 + 100 * 204) / 255 = 120.
void MixMasked32Scalar(const std::uint32_t* input, const std::uint8_t* masks, std::uint32_t* results, int count);
void MixMasked8Scalar(const std::uint8_t* input, const std::uint8_t* masks, std::uint8_t* results, int count);

// The Avx2 loops need a processor with AVX2. Their tails run the scalar loops, so both must round
// alike or row ends would differ visibly.
void Premultiply32Avx2(const std::uint32_t* pixels, std::int32_t* lanes, int count);
void Widen8Avx2(const std::uint8_t* values, std::int32_t* lanes, int count);
void ConvolveLanesAvx2(const std::int32_t* in, int step, const std::int32_t* weights, int half, std::int32_t* sums,
                       int count);
void Accumulate32Avx2(const std::uint32_t* pixels, int stride, int rows, std::int32_t* sums, int planeStride,
                      int count);
void Accumulate8Avx2(const std::uint8_t* values, int stride, int rows, std::int32_t* sums, int count);
void SumCellsAvx2(const std::int32_t* columns, int width, std::int32_t* cells, int count);
void WeighRunsAvx2(const std::int32_t* in, const std::ptrdiff_t* starts, const std::int32_t* weights, int runs,
                   std::int32_t* sums, int count);
void ConvolveRowsAvx2(const std::int32_t* const* rows, const std::int32_t* weights, int half, std::int32_t* sums,
                      int count);
void ConvolveMaskedLanesAvx2(const std::int32_t* in, const std::int32_t* masks, int step, const std::int32_t* weights,
                             int half, std::int32_t* sums, std::int32_t* weightSums, int count);
void ConvolveMaskedRowsAvx2(const std::int32_t* const* rows, const std::int32_t* const* masks,
                            const std::int32_t* weights, int half, std::int32_t* sums, std::int32_t* weightSums,
                            int count);
void Resolve32Avx2(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint32_t* out,
                   int count);
void Resolve8Avx2(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint8_t* out,
                  int count);
void PremultiplyPlanes32Avx2(const std::uint32_t* pixels, std::int32_t* planes, int stride, int count);
void ResolvePlanes32Avx2(const std::int32_t* sums, int stride, const std::int32_t* weightSums, int weightStep,
                         std::uint32_t* out, int count);
void MixMasked32Avx2(const std::uint32_t* input, const std::uint8_t* masks, std::uint32_t* results, int count);
void MixMasked8Avx2(const std::uint8_t* input, const std::uint8_t* masks, std::uint8_t* results, int count);

}  // namespace tesk::internal
