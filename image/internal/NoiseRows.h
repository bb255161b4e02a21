// The loops behind the noise kernels (kernels/NoiseKernels.h): the plain
// ones of every processor, which end the AVX2 ones too, and the AVX2 ones.
#pragma once

#include "image/internal/NoiseOffsets.h"

#include <cstdint>

namespace tesk::internal {

void DrawPlain(std::uint32_t first, std::uint16_t* values, int count);
void OffsetsPlain(const CNoiseOffsets& divisor, const std::uint16_t* draws, std::int16_t* out, int count);
void AddRgb32Plain(std::uint32_t* pixels, const std::int16_t* offsets, int count);
void AddGrey32Plain(std::uint32_t* pixels, const std::int16_t* offsets, int count);
void Add8Plain(std::uint8_t* values, const std::int16_t* offsets, int count);

void DrawAvx2(std::uint32_t first, std::uint16_t* values, int count);
void OffsetsAvx2(const CNoiseOffsets& divisor, const std::uint16_t* draws, std::int16_t* out, int count);
void AddRgb32Avx2(std::uint32_t* pixels, const std::int16_t* offsets, int count);
void AddGrey32Avx2(std::uint32_t* pixels, const std::int16_t* offsets, int count);
void Add8Avx2(std::uint8_t* values, const std::int16_t* offsets, int count);

}  // namespace tesk::internal
