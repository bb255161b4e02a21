// Random noise over a tiled image: colour variation of the visible pixels
// of a 32-bit image, variation of every pixel of an 8-bit one, random bit
// flips of a 1-bit one.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

// The area clipped to the image, row by row, left to right; the draws are
// the program's random source restarted by SeedRandom(seed) and left where
// they leave it, so one seed gives the same noise. S = max(1, trunc
// strength), h = S / 2: an offset is rand() % S - h, in -h .. S - 1 - h.
// With a mask (pixel (x, y) reads (x + offsetX, y + offsetY)) 32 and 8 bits
// blend each byte, (new m + old (255 - m)) / 255, drawing whatever the mask
// says. Progress after each row (8 bits: each row of tiles). Returns true.
//
// 32 bits: a pixel of alpha 0 is left and draws nothing; mode 0 adds one
// offset to red, green and blue in that order, mode 1 one offset to all
// three; each held to 0 .. 255, alpha kept.
bool Noise32(const TFilterArea& area, CImageTile32& image, double strength, int mode, std::uint32_t seed);
// Every pixel, 0 too: v + offset held to 0 .. 255.
bool Noise8(const TFilterArea& area, CImageTile8& image, double strength, std::uint32_t seed);
// Every pixel flips when (rand() & 255) < S, S held to 1 .. 128; with a
// mask only where it is at least 128.
bool Noise1(const TFilterArea& area, CImageTile1& image, double strength, std::uint32_t seed);

}  // namespace tesk
