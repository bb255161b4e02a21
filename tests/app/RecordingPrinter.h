// A printer that keeps what a job sent: the strips with their positions and
// pixels, the copy count, and how many jobs began and ended.
#pragma once

#include "platform/PrinterDevice.h"

#include <cstdint>
#include <vector>

namespace tesk::testing {

class CRecordingPrinter final : public platform::CPrinterDevice {
public:
  struct TStrip {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width x height
    std::uint32_t At(int px, int py) const { return pixels[static_cast<std::size_t>(py) * width + px]; }
  };

  bool GetCaps(platform::TPrinterCaps& out) override {
    if (!present) return false;
    out = caps;
    return true;
  }
  void SetCopies(int n) override { copies = n; }
  bool BeginJob() override {
    ++begun;
    return startOk;
  }
  void DrawStrip(int x, int y, const platform::TPixelRows& rows) override {
    TStrip strip{x, y, rows.width, rows.height, {}};
    for (int r = 0; r < rows.height; ++r) {
      const std::uint32_t* row = rows.pixels + static_cast<std::ptrdiff_t>(r) * rows.stride;
      strip.pixels.insert(strip.pixels.end(), row, row + rows.width);
    }
    strips.push_back(std::move(strip));
  }
  bool EndJob() override {
    ++ended;
    return true;
  }

  platform::TPrinterCaps caps;
  bool present = true;
  bool startOk = true;
  int copies = 0;
  int begun = 0;
  int ended = 0;
  std::vector<TStrip> strips;
};

}  // namespace tesk::testing
