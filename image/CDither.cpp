// The dither styles, their threshold matrices and names, and the noise texture.
#include "image/CDither.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/CImage8.h"
#include "platform/TextConvert.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tesk {

namespace {

// Indexed by the kDither style numbers, so the order must follow them. The text is kept as UTF-8
// here and turned into Shift_JIS only in GetDitherStyleName.
constexpr std::array<std::string_view, kDitherStyleCount> kDitherStyleNamesUtf8 = {
    "ハーフトーン",
    "50% を基準に",
    "順列 (4x4 ディザ)",
    "横ライン (4x4 ディザ)",
    "縦ライン (4x4 ディザ)",
};

// Style 2: the 4 x 4 Bayer matrix, row-major.
constexpr std::array<std::int32_t, 16> kBayer4 = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

constexpr int kMatrixSide = 4;
// Must stay a power of two: GetNoiseTexel wraps with the mask 511, which takes 513 to 1 and -1 to
// 511.
constexpr int kNoiseSide = 512;

CImage8& NoiseImage() {
  static CImage8 texture;  // 1 x 1 until built; lives until the program ends
  return texture;
}

}  // namespace

// The member defaults, 60 lines at 600 dpi, are already in place here, so this builds cells of
// side 7 (600 / 60 / 1.414 = 7.07).
CDither::CDither() { SetDitherStyle(kDitherHalftone); }

CDither::~CDither() = default;

void CDither::SetDitherStyle(std::uint8_t style) {
  style_ = style;
  switch (style) {
    case kDitherHalftone:
      halftone_.Setup(1, static_cast<double>(lines_), dpi_);
      break;
    case kDitherBayer4:
      // Sizing comes first: the loop below writes by flat index and needs all 16 entries to exist.
      SetMatrixSize(kMatrixSide);
      for (std::size_t i = 0; i < kBayer4.size(); ++i) matrix_[i] = kBayer4[i];
      break;
    case kDitherHorizontal:
    case kDitherVertical: {
      // A counter 0 .. 15: rows outer for the horizontal lines, columns
      // outer for the vertical ones.
      SetMatrixSize(kMatrixSide);
      // IsDot compares ink with entry x 16, so the counting order decides which way dots spread.
      // At ink 100 the entries 0 to 6 are dots: for the horizontal style that is all of row 0 and
      // three pixels of row 1.
      std::uint8_t counter = 0;
      for (int outer = 0; outer < kMatrixSide; ++outer) {
        for (int inner = 0; inner < kMatrixSide; ++inner) {
          if (style == kDitherHorizontal) {
            SetMatrixEntry(inner, outer, counter++);
          } else {
            SetMatrixEntry(outer, inner, counter++);
          }
        }
      }
      break;
    }
    default:
      break;
  }
}

void CDither::SetScreen(int lines, int dpi) {
  lines_ = lines;
  dpi_ = dpi;
}

bool CDither::IsDot(int x, int y, std::uint8_t v) const {
  if (style_ == kDitherHalftone) return halftone_.IsDot(x, y, v);
  if (style_ == kDitherThreshold) return v >= 128;
  const int n = matrixSize_;
  // Also covers an unknown style set before any matrix exists, when the side is still 0.
  if (n < 1 || matrix_.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return false;
  const auto side = static_cast<std::uint32_t>(n);
  const std::size_t index = static_cast<std::size_t>(PositiveModulo(y, side)) * side + PositiveModulo(x, side);
  // Entries spread over the ink range: with side 4, entry 15 gives 240, so ink 241 and up is a
  // dot. Entry 0 needs ink of at least 1. A product above 255 is capped, and that position then
  // never gets a dot. The 64-bit product cannot overflow.
  const std::int64_t t = std::int64_t{matrix_[index]} * n * n;
  return v > (t > 255 ? 255 : t);
}

void CDither::SetMatrixSize(int n) {
  if (n < 0 || n > kMaxMatrixSize) return;
  matrixSize_ = n;
  // Entries keep their flat index, not their place: going from side 4 to 8, the entry at column 0,
  // row 1 (index 4) moves to column 4, row 0.
  matrix_.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
}

void CDither::SetMatrixEntry(int x, int y, std::uint8_t value) {
  if (x < 0 || x >= matrixSize_ || y < 0 || y >= matrixSize_) return;
  matrix_[static_cast<std::size_t>(y) * static_cast<std::size_t>(matrixSize_) + static_cast<std::size_t>(x)] = value;
}

std::int32_t CDither::GetMatrixEntry(int x, int y) const {
  if (x < 0 || x >= matrixSize_ || y < 0 || y >= matrixSize_) return 0;
  return matrix_[static_cast<std::size_t>(y) * static_cast<std::size_t>(matrixSize_) + static_cast<std::size_t>(x)];
}

std::string GetDitherStyleName(int style) {
  if (style < 0 || style >= kDitherStyleCount) return {};
  return platform::Utf8ToSjis(kDitherStyleNamesUtf8[static_cast<std::size_t>(style)]);
}

const CImage8& NoiseTexture() { return NoiseImage(); }

void BuildNoiseTexture() {
  // Seeding sets the shared state, as the program's other seeders do.
  SetRandomState(GetTickMs());
  CImage8& texture = NoiseImage();
  // On failure the texture is not filled, but the random source has already been reseeded.
  if (!texture.Resize(kNoiseSide, kNoiseSide)) return;
  for (int y = 0; y < kNoiseSide; ++y) {
    for (int x = 0; x < kNoiseSide; ++x) texture.SetPixelFast(x, y, static_cast<std::uint8_t>(NextRandom()));
  }
}

std::uint8_t GetNoiseTexel(int x, int y) {
  return NoiseImage().GetPixel(x & (kNoiseSide - 1), y & (kNoiseSide - 1));
}

}  // namespace tesk
