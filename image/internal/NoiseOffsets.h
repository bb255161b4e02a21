// The divisor of the noise kernels' offsets, rand() % S - S / 2 with S =
// trunc strength, at least 1, of draws 0 .. 32767, held to -255 .. 255 (an
// offset past 255 either way changes a byte as 255 does), which fits 16
// bits. The quotient of a draw r is (r m) >> (15 + l) with 2^l >= S and m =
// floor(2^(15 + l) / S) + 1 below 2^16: m S lies in (2^(15 + l), 2^(15 + l)
// + 2^l], which makes it exact for every r below 2^15. Past 32767, and at
// 1, m is 0: the quotient 0 is right for the first and the hold below
// makes every offset 0 for the second. One offset here; many at once in
// kernels/NoiseKernels.h, where the same steps run in 16-bit lanes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk::internal {

class CNoiseOffsets {
public:
  // Past 2^17 every offset lies below -255: any larger S gives the same
  // pixels as 2^17.
  static constexpr double kLargestStrength = 131072.0;
  static constexpr int kHeld = 255;

  explicit CNoiseOffsets(double strength)
      : s_(static_cast<int>(std::isnan(strength) ? 1.0 : std::clamp(std::trunc(strength), 1.0, kLargestStrength))),
        half_(s_ / 2), low_(std::max(half_ - kHeld, 0)), high_(std::min({half_ + kHeld, s_ - 1, 65535})) {
    if (s_ == 1 || s_ > 32767) return;
    int l = 0;
    while ((1 << l) < s_) ++l;
    magic_ = static_cast<std::uint32_t>((std::uint64_t{1} << (15 + l)) / static_cast<std::uint64_t>(s_) + 1);
    shift_ = l - 1;
  }

  int S() const { return s_; }
  int Half() const { return half_; }
  // The quotient is ((r m) >> 16) >> Shift(); the remainder is held to
  // Low() .. High() before Half() is taken off, which is the hold to -255 ..
  // 255 of offsets from true remainders.
  std::uint32_t Magic() const { return magic_; }
  int Shift() const { return shift_; }
  int Low() const { return low_; }
  int High() const { return high_; }

  std::int16_t One(std::uint16_t draw) const {
    const std::uint32_t q = ((draw * magic_) >> 16) >> shift_;
    const int rem = draw - static_cast<int>(q) * s_;
    return static_cast<std::int16_t>(std::clamp(rem, low_, high_) - half_);
  }

private:
  int s_, half_, low_, high_;
  std::uint32_t magic_ = 0;
  int shift_ = 0;
};

}  // namespace tesk::internal
