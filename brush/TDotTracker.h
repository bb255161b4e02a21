// TDotTracker: the dot tool's memory of the last pixel it drew a square at,
// which keeps the walk from drawing the same square twice in a row, with
// the bookkeeping of the pixel column and row it crosses.
#pragma once

#include <algorithm>
#include <array>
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

  std::array<bool, kFlags> columnFlags{};
  std::array<bool, kFlags> rowFlags{};
  std::int32_t column = kNone;  // the pixel column the column flags belong to
  std::int32_t row = kNone;     // the pixel row the row flags belong to
  std::int32_t threshold = 1;
  std::int32_t lastX = kNone;   // the last pixel where a square was drawn
  std::int32_t lastY = kNone;

private:
  static int Count(const std::array<bool, kFlags>& flags) {
    return static_cast<int>(std::count(flags.begin(), flags.end(), true));
  }
};

}  // namespace tesk
