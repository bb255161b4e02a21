// Frames from a video-capture device into 32-bit pixels (0xAARRGGBB words,
// alpha 255): packed YUYV (4:2:2, ITU-R BT.601 studio range), MJPEG (one
// JPEG picture per frame, through libjpeg-turbo) and RGB24. Every size a
// frame claims is checked against its bytes before anything is allocated.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tesk::platform {

enum class TVideoFormat : std::uint8_t { kYuyv, kMjpeg, kRgb24 };

inline constexpr int kMaxVideoSide = 8192;

struct TVideoPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width x height, top row first
};

// The frame of the negotiated size (and line stride in bytes; 0: packed) as
// a picture. MJPEG pictures keep the size their own header gives, bounded
// by kMaxVideoSide. False, picture untouched, for a frame shorter than its
// rows, a size out of range or a picture that does not decode.
bool ConvertVideoFrame(TVideoFormat format, int width, int height, int stride, std::span<const std::uint8_t> frame,
                       TVideoPicture& picture);

}  // namespace tesk::platform
