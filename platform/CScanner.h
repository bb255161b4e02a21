// Scanner acquisition over SANE: the devices, one scan in a chosen mode and
// resolution, and the checks every size the scanner reports passes before
// anything is allocated for it. No toolkit; user-interface thread only
// (SANE is initialised for the life of a CScannerSession).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tesk::platform {

struct TScanDevice {
  std::string name;   // what Open takes
  std::string label;  // vendor and model, UTF-8
};

enum class TScanMode : std::uint8_t { kLineart, kGray, kColor };

struct TScanRequest {
  std::string device;
  TScanMode mode = TScanMode::kGray;
  int resolution = 300;  // dpi asked; the scanner may round it
  int depth = 8;         // bits per sample asked for grey and colour
};

// One frame as delivered: rows of bytesPerLine bytes, top row first. Depth 1
// is one bit per pixel, the most significant bit first, 1 black; depth 8 is
// one byte per sample, grey or R, G, B, 0 black.
struct TScanImage {
  int width = 0;
  int height = 0;
  int depth = 0;
  bool color = false;
  int bytesPerLine = 0;
  int dpi = 0;  // the resolution the scanner used, whole dots per inch
  std::vector<std::uint8_t> bytes;
};

enum class TScanError : std::uint8_t {
  kNone,
  kNoScanner,       // SANE could not start, or the device would not open
  kCancelled,
  kUnsupportedDepth,
  kUnsupportedFormat,  // three-pass or other frame formats
  kBadSize,         // a size outside what an image can hold
  kFailed,          // the scanner reported an error
};

// What the scanner reported before the data (SANE_Parameters).
struct TScanParameters {
  int format = 0;  // 1 grey, 2 RGB (SANE's GRAY = 0 and RGB = 1, plus one); others refused
  bool lastFrame = true;
  int bytesPerLine = 0;
  int pixelsPerLine = 0;
  int lines = 0;  // -1: unknown until the data ends
  int depth = 0;
};

inline constexpr int kMaxScanSide = 32760;
inline constexpr std::int64_t kMaxScanBytes = std::int64_t{1} << 30;

// Refuses parameters no image of the program can take: depth other than 1
// or 8 (16 is kUnsupportedDepth), colour at depth 1, a width outside
// 1 .. kMaxScanSide, known lines outside 1 .. kMaxScanSide, a line shorter
// than its pixels need or much longer, or more than kMaxScanBytes in all.
TScanError CheckScanParameters(const TScanParameters& parameters);

// Reads one frame of checked parameters through read (SANE's sane_read:
// fills at most max bytes, stores the count, answers 0 for data, 1 at the
// end, 2 cancelled, 3 error). The height is the whole lines delivered
// (never more than reported, never past kMaxScanSide or kMaxScanBytes); no
// whole line is kBadSize.
using TScanRead = std::function<int(std::uint8_t* buffer, int max, int& length)>;
TScanError ReadScanFrame(const TScanParameters& parameters, const TScanRead& read, TScanImage& image);

class CScannerSession {
public:
  CScannerSession();  // sane_init
  ~CScannerSession();  // closes the device, sane_exit
  CScannerSession(const CScannerSession&) = delete;
  CScannerSession& operator=(const CScannerSession&) = delete;

  bool IsOpen() const { return initialised_; }
  std::vector<TScanDevice> Devices();
  // Opens the device, sets mode, depth and resolution where it has them,
  // scans one frame and closes the device.
  TScanError Scan(const TScanRequest& request, TScanImage& image);

private:
  bool initialised_ = false;
};

}  // namespace tesk::platform
