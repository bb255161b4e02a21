// TDotTracker: the dot tool's memory of the last pixel it drew a square at,
// which keeps the walk from drawing the same square twice in a row, with
// the bookkeeping of the pixel column and row it crosses.
#pragma once

#include "core/MathUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tesk {

struct TDotTracker {
  static constexpr int kFlags = 20;
  static constexpr std::int32_t kNone = -99999;

  TDotTracker() { Reset(); }

  // No last pixel, both arrays clear; the threshold stays.
  void Reset() {
    column = row = lastX = lastY = kNone;
    ClearColumnFlags();
    ClearRowFlags();
  }
  void ClearColumnFlags() { columnFlags.fill(false); }
  void ClearRowFlags() { rowFlags.fill(false); }
  bool ColumnFlagsReached() const { return Count(columnFlags) >= threshold; }
  bool RowFlagsReached() const { return Count(rowFlags) >= threshold; }
  bool HasLast() const { return lastX != kNone || lastY != kNone; }

  // The flag slot of a coordinate's twentieths. The fraction is taken from
  // floor, not from truncation, so that a walk left of or above the origin
  // (layer offsets) still lands in 0 .. 19.
  static int Slot(double v) {
    return std::clamp(static_cast<int>((v - std::floor(v)) * kFlags), 0, kFlags - 1);
  }
  // One step at (x, y) of the walk that steps along x: the column flags
  // follow trunc(x) and take the slot of y. True when the square is to be
  // drawn there (then it becomes the last pixel): always for the first step
  // of a line, otherwise when enough flags are set and the pixel is not
  // the last one drawn. Coordinates are finite.
  bool StepAlongX(double x, double y, bool first) {
    return Step(columnFlags, column, TruncateToInt32(x), Slot(y), x, y, first);
  }
  // The same for the walk that steps along y, with the row flags.
  bool StepAlongY(double x, double y, bool first) {
    return Step(rowFlags, row, TruncateToInt32(y), Slot(x), x, y, first);
  }

  std::array<bool, kFlags> columnFlags{};
  std::array<bool, kFlags> rowFlags{};
  std::int32_t column = kNone;  // the pixel column the column flags belong to
  std::int32_t row = kNone;     // the pixel row the row flags belong to
  std::int32_t threshold = 1;
  std::int32_t lastX = kNone;   // the last pixel where a square was drawn
  std::int32_t lastY = kNone;

private:
  bool Step(std::array<bool, kFlags>& flags, std::int32_t& line, std::int32_t lineOf, int slot, double x, double y,
            bool first) {
    if (lineOf != line) {
      flags.fill(false);
      line = lineOf;
    }
    flags[static_cast<std::size_t>(slot)] = true;
    const std::int32_t px = TruncateToInt32(x), py = TruncateToInt32(y);
    if (!first) {
      // With the usual threshold of 1 the flag just set is enough: skip the count.
      if (threshold > 1 && Count(flags) < threshold) return false;
      if (px == lastX && py == lastY) return false;
    }
    lastX = px;
    lastY = py;
    return true;
  }
  static int Count(const std::array<bool, kFlags>& flags) {
    return static_cast<int>(std::count(flags.begin(), flags.end(), true));
  }
};

}  // namespace tesk
