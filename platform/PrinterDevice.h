// The printer as the print command needs it: its page in device pixels, the
// copy count, and a job that takes 32-bit image strips at device-pixel
// positions. The windows fill it with the system's printer; tests record.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace tesk::platform {

// Lengths in printer pixels. The offsets are the unprintable margins at the
// left and top; the printable size is the area a job can draw on, whose
// corner is the job's (0, 0).
struct TPrinterCaps {
  std::string name;  // UTF-8
  int dpiX = 0;
  int dpiY = 0;
  int paperWidth = 0;
  int paperHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
  int printableWidth = 0;
  int printableHeight = 0;
};

// Rows of 32-bit pixels, 0xAARRGGBB words, stride in words.
struct TPixelRows {
  const std::uint32_t* pixels = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;
};

class CPrinterDevice {
public:
  virtual ~CPrinterDevice() = default;
  // False when no printer can be reached.
  virtual bool GetCaps(TPrinterCaps& caps) = 0;
  virtual void SetCopies(int copies) = 0;
  // One job; false when it could not start. EndJob answers whether the job
  // reached the printer (or the file).
  virtual bool BeginJob() = 0;
  // The strip at (x, y) of the printable area; the device clips it.
  virtual void DrawStrip(int x, int y, const TPixelRows& rows) = 0;
  virtual bool EndJob() = 0;
};

}  // namespace tesk::platform
