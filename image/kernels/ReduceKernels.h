// Row kernels of the half-size reductions of 8-bit mipmap levels.
//
// Bytes are amounts 0 .. 255; output c is the floor mean
// (t[2c] + t[2c + 1] + b[2c] + b[2c + 1]) >> 2 of the 2 x 2 block on the top
// row t and the row b below it, as CImage8::Average2x2. SSE2 on x86-64, the
// same numbers in plain code elsewhere and for the last few outputs.
// Any thread; no state.
#pragma once

#include <cstdint>

namespace tesk {

// out[0 .. count - 1] from top and bottom [0 .. 2 count - 1]; true when an
// output is not 0. count below 1 writes nothing.
bool ReduceRowPairs8(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count);

}  // namespace tesk
