// CDither: whether a pixel of binarised (1-bit) output is set for an ink
// amount, in one of five styles (the halftone screen, a 50 % threshold and
// three 4 x 4 ordered matrices); gradients and texture fills that are put
// down as dots ask it pixel by pixel. The same unit holds the process-wide
// 512 x 512 noise texture that the brush engine and the object windows sample.
// Window-message thread only.
#pragma once

#include "image/CHalftoneData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class CImage8;

// Styles, with the names the dithering dialog shows (kDitherStyleNames).
inline constexpr std::uint8_t kDitherHalftone = 0;    // CHalftoneData::IsDot
inline constexpr std::uint8_t kDitherThreshold = 1;   // v >= 128
inline constexpr std::uint8_t kDitherBayer4 = 2;      // the 4 x 4 Bayer matrix
inline constexpr std::uint8_t kDitherHorizontal = 3;  // entry 4y + x: horizontal lines
inline constexpr std::uint8_t kDitherVertical = 4;    // entry 4x + y: vertical lines
inline constexpr int kDitherStyleCount = 5;

class CDither {
public:
  // Largest side SetMatrixSize accepts; a larger or negative one is ignored.
  static constexpr int kMaxMatrixSize = 64;

  // 60 lines at 600 dpi, then SetDitherStyle(0): the screen is built at once.
  CDither();
  ~CDither();
  CDither(const CDither&) = delete;
  CDither& operator=(const CDither&) = delete;

  // Stores the style, then: 0 rebuilds the halftone screen from the stored
  // ruling and resolution (CHalftoneData::Setup bounds both); 1 nothing
  // more; 2, 3, 4 a 4 x 4 matrix. Styles 0 and 1 keep the matrix as it was.
  void SetDitherStyle(std::uint8_t style);
  // Stores the ruling and resolution only: they take effect at the next
  // SetDitherStyle(0). The owner calls this first and SetDitherStyle after
  // it, under the wait cursor, and only when something changed.
  void SetScreen(int lines, int dpi);
  // x, y >= 0 (negative ones wrap on the matrix); v the ink amount. Style 0
  // the screen's answer, 1 v >= 128, any other v > min(255, entry x n x n).
  // A matrix style without a matrix gives no dots.
  bool IsDot(int x, int y, std::uint8_t v) const;
  // n x n entries, new ones 0, existing ones kept (by index).
  void SetMatrixSize(int n);
  // Column x, row y; outside the matrix nothing.
  void SetMatrixEntry(int x, int y, std::uint8_t value);

  std::uint8_t GetStyle() const { return style_; }
  int GetLines() const { return lines_; }
  int GetDpi() const { return dpi_; }
  int GetMatrixSize() const { return matrixSize_; }
  // The entry of column x, row y; 0 outside the matrix.
  std::int32_t GetMatrixEntry(int x, int y) const;
  const CHalftoneData& GetHalftone() const { return halftone_; }

private:
  std::int32_t matrixSize_ = 0;
  std::uint8_t style_ = kDitherHalftone;
  std::vector<std::int32_t> matrix_;  // row-major, entry (x, y) at y x n + x
  CHalftoneData halftone_;
  std::int32_t lines_ = 60;
  std::int32_t dpi_ = 600;
};

// The dithering dialog's name of style 0 .. 4 (Shift_JIS); empty for any other.
std::string GetDitherStyleName(int style);

// The noise texture: 1 x 1 until the first BuildNoiseTexture, then 512 x 512.
const CImage8& NoiseTexture();
// Seeds the program's random source from the millisecond clock and fills the
// texture row by row with the low byte of each draw. The input controller of
// every new document window calls it.
void BuildNoiseTexture();
// The byte at column x & 511, row y & 511: the texture repeats every 512
// pixels and negative positions wrap. Meant for after the first
// BuildNoiseTexture; before it every position reads 0.
std::uint8_t GetNoiseTexel(int x, int y);

}  // namespace tesk
