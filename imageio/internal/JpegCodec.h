// libjpeg-turbo behind the JPEG operations, with an error manager that
// returns instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesk {
class CImage32;
}

namespace tesk::imageio {

enum class TJpegResult { kOk, kFailed, kOutOfMemory };

// Decodes into the image (resized to the file's size, when it passes the size
// guard); on kOutOfMemory width and height hold the size that did not fit.
TJpegResult DecodeJpeg(const std::uint8_t* data, std::size_t size, CImage32& image, int& width, int& height);
// On kOk, *out is a malloc block of *outSize bytes owned by the caller.
TJpegResult EncodeJpeg(const CImage32& image, int quality, std::uint8_t** out, std::size_t* outSize);

}  // namespace tesk::imageio
