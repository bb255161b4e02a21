// Octave noise: smooth random cloud-like values over an area of a tiled
// image, the sum of several octaves of value noise on square grids that
// double in size, mixing two colours (or grey values). The cloud and sand
// fills of the Filter menu draw with it.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>
#include <vector>

namespace tesk {

// Cloud: amplitudes 255 halved per octave, at most 6 octaves. Sand: every
// octave (255 / n) x 2 for n octaves, at most 8.
enum class TOctaveAmplitudes { Halving, Flat };

struct TOctaveGrid {
  int cells = 0;            // values a side
  std::int32_t step = 0;    // grid units per pixel, 16.16: cells - 1 across the side p
  int amplitude = 0;        // values 128 + amplitude / 2 - r % amplitude
};

// The grids for an area: p the side rounded up to a power of two and n the
// doublings it takes plus one, held to the most octaves; the first grid
// 2 max(1, p / g) a side, g 512, 256 or 128 as p reaches 512, 256 or less.
std::vector<TOctaveGrid> OctaveGrids(int width, int height, TOctaveAmplitudes amplitudes);

// Fills area.area (pixels outside the image ignored) with
// (a v + b (255 - v)) / 255 per channel, alpha 255, where v is 128 plus the
// octaves' bilinear samples minus 128 each, held to 0 .. 255. The grids take
// their values row by row, one grid after the other, from the program's
// random source restarted by SeedRandom(seed), which is left where drawing
// all of them leaves it. With a mask each pixel is blended at its mask
// value. Progress after each row. Only the grid rows being sampled are held,
// so the memory stays a few kilobytes whatever the area. Returns true.
bool OctaveNoise32(const TFilterArea& area, CImageTile32& image, std::uint32_t a, std::uint32_t b,
                   TOctaveAmplitudes amplitudes, std::uint32_t seed);
bool OctaveNoise8(const TFilterArea& area, CImageTile8& image, std::uint8_t a, std::uint8_t b,
                  TOctaveAmplitudes amplitudes, std::uint32_t seed);

}  // namespace tesk
