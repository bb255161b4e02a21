// The engine's arithmetic: rounding, unit conversion by resolution, DIB row
// sizes, the program's one random source, safe angles and roots, and DRECT.
#pragma once

#include <cstdint>

namespace tesk {

// Each held as the double nearest to the value named.
inline constexpr double kCmPerInch = 2.54;
inline constexpr double kInchPerCm = 0.39370078740157477;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kInv360 = 1.0 / 360.0;
inline constexpr double kInv2Pi = 0.15915494309189535;
inline constexpr double kRandomScale = 1.0 / 32767.0;  // 32767: the largest random value

// Truncation toward zero into 32 bits. Values beyond the range saturate and
// not-a-number gives 0, where a plain cast would be undefined.
std::int32_t TruncateToInt32(double v);

// Nearest whole number, halves away from zero, through a 32-bit integer:
// results beyond the 32-bit range saturate, not-a-number gives 0.
double RoundHalfAway(const double& v);
// x minus its truncation toward zero: -2.25 gives -0.25.
double FractionalPart(const double& x);

double InchToPixel(double inches, int dpi);
double CmToPixel(double centimetres, int dpi);
double PixelToInch(double pixels, int dpi);  // 0 when dpi is 0
double PixelToCm(double pixels, int dpi);    // 0 when dpi is 0
// Resolution of BMP headers (pixels per metre) and back.
int PpmToDpi(int pixelsPerMetre);
int DpiToPpm(int dpi);

// Bytes of one DIB row of `bits` bits (whole bytes, then a multiple of 4) and
// the pad bits to the next 32-bit boundary. A negative count gives 0 and 0.
void GetDibRowBytes(int bits, int& rowBytes, int& padBits);

// a mod b in 0 .. b - 1, also for negative a. b is at least 1; 0 gives 0.
int PositiveModulo(int a, std::uint32_t b);
// At most one of the bits 1, 2, 4 ... 2^30 set: true for 0 too.
bool IsPowerOfTwo(int v);

// The program's one random source, shared by every user of random numbers:
// state = state x 22695477 + 1 per draw, bits 16 to 30 of the new state.
// User-interface thread only. The state is 1 until it is first set.
void SetRandomState(std::uint32_t state);
std::uint32_t GetRandomState();
int NextRandom();                    // 0 .. 32767
void SeedRandom(std::uint32_t seed);  // sets the state, then draws and discards one value
// The state that `draws` draws from state lead to, without drawing them:
// for generators that take their values out of order but must leave the
// stream as drawing them in order would.
std::uint32_t RandomStateAfter(std::uint32_t state, std::uint64_t draws);
// The value a draw gives from the state it leads to.
constexpr int RandomValue(std::uint32_t state) { return static_cast<int>((state >> 16) & 0x7FFFu); }
// One draw's step of the state.
constexpr std::uint32_t NextRandomState(std::uint32_t state) { return state * 22695477u + 1u; }
double Random01();                   // 0.0 .. 1.0, both ends included
// Approximately normal: the sum of 48 draws; never leaves mean +- 12 |sigma|.
double GaussianRandom(double mean, double sigma);

double SafeAtan2(double y, double x);  // 0 for (0, 0); +-pi/2 on the y axis
double SafeSqrt(double v);             // 0 unless v > 0
double Hypot(double dx, double dy);
double DegToRad(double degrees);
double RadToDeg(double radians);

// A bounding rectangle of doubles that grows point by point; unset (width
// and height negative) until the first point.
struct DRECT {
  double x = 0.0;
  double y = 0.0;
  double width = -1.0;
  double height = -1.0;

  DRECT() = default;
  void Clear();
  bool IsEmpty() const { return width < 0.0 || height < 0.0; }
  void AddPoint(double px, double py);
};

}  // namespace tesk
