// The processor's SIMD level, probed once at start-up and read by the pixel
// kernels, and small utilities on single pixels: value constructors, byte
// swaps, grey values, colour differences and file tags.
// A 32-bit pixel is four bytes in memory: B, G, R, A.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tesk {

// The whole process's record. level: how many of MMX, SSE and SSE2 the
// processor reports (0 to 3); 0 until the probe has run.
struct CpuFeatures {
  std::uint32_t level = 0;
};

// The same value as the record's level. Kernels take their vector path at 3.
// Written by ProbeCpuFeatures and ForceCpuLevel on the UI thread only.
extern std::uint32_t CpuLevel;

CpuFeatures* GetCpuFeatures();
// Runs CPUID (leaves 0 and 1) and stores the level in the record, when one is
// given, and in CpuLevel. Every x86-64 processor reaches 3.
void ProbeCpuFeatures(CpuFeatures* features);

// For tests and benchmarks: sets the record's level and CpuLevel to the given
// level (above 3 counts as 3) so that each kernel path can run on one
// machine. Returns the level that was in force.
std::uint32_t ForceCpuLevel(std::uint32_t level);

// Value constructors: the argument unchanged, naming the depth a painter gets.
constexpr std::uint32_t MakeBpp32(std::uint32_t colour) { return colour; }  // 0xAARRGGBB
constexpr std::uint8_t MakeBpp8(std::uint8_t value) { return value; }
constexpr std::uint8_t MakeBpp1(std::uint8_t value) { return value; }

// In-place byte reversal of a field of 2, 4 or 8 bytes; other sizes leave it alone.
void SwapBytes(void* p, int size);
void SwapBytes16(void* p);
void SwapBytes32(void* p);
void SwapBytes16If(void* p, bool swap);
void SwapBytes32If(void* p, bool swap);
void SwapBytes32IfB(void* p, bool swap);
void SwapBytes32IfC(void* p, bool swap);

// Grey values 0 to 255 of a 32-bit pixel (bytes 0 to 2 are read). Inline:
// the colour kernels call them per pixel.
// (R 19595 + G 38469 + B 7471) / 65535; the weights add up to 65535.
inline int GetLuminance(const std::uint8_t* pixel) {
  return static_cast<int>((pixel[2] * 19595u + pixel[1] * 38469u + pixel[0] * 7471u) / 65535u);
}
inline int GetGray(const std::uint8_t* pixel) { return GetLuminance(pixel); }
inline int GetAverageGray(const std::uint8_t* pixel) { return (pixel[0] + pixel[1] + pixel[2]) / 3; }
// (max + min) / 2 of B, G, R.
inline int GetLightness(const std::uint8_t* pixel) {
  const std::uint8_t hi = std::max({pixel[0], pixel[1], pixel[2]});
  const std::uint8_t lo = std::min({pixel[0], pixel[1], pixel[2]});
  return (hi + lo) / 2;
}

// Exchanges bytes 0 and 2 in place.
void SwapRedBlue(std::uint8_t* pixel);
void SwapRedBlueColor(std::uint8_t* pixel);

// Colour distances of two pixels: the tolerance measures of the fills. Any
// real difference counts at least 1, so tolerance 0 selects exact matches.
std::uint32_t ColorDistanceSquared(const std::uint8_t* p, const std::uint8_t* q);  // alpha ignored
int ColorDifference32(const std::uint8_t* p, const std::uint8_t* q);
int ColorDifference8(const std::uint8_t* p, const std::uint8_t* q);
int ColorDifference1(const std::uint8_t* p, const std::uint8_t* q);  // 0 or 255 by bit 0

// The little-endian word of the bytes in the order given: MakeTag16('B', 'M') is 0x4D42.
constexpr std::uint16_t MakeTag16(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint16_t>(a | b << 8);
}
constexpr std::uint32_t MakeTag32(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 |
         static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(d) << 24;
}

}  // namespace tesk
