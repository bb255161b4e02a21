// libjpeg-turbo behind the JPEG operations, with an error manager that
// returns instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesk {
class CImage32;
}

namespace tesk::imageio {

class CByteSource;
class CRowSink32;

enum class TJpegResult { kOk, kFailed, kOutOfMemory };

// Decodes into the image (resized to the file's size, when it passes the size
// guard); on kOutOfMemory width and height hold the size that did not fit.
TJpegResult DecodeJpeg(const std::uint8_t* data, std::size_t size, CImage32& image, int& width, int& height);
// The rows of a file decoded at the largest reduction libjpeg offers (down
// to 1/8 a side) that still covers a picture of at most maxSide a side,
// into sink (begun with the reduced size), the file read from in as the
// library needs it; the library's working memory held to workingMemory
// bytes. width and height: the file's own size, once read. kOutOfMemory
// for a file of several scans whose coefficients need more than that.
TJpegResult DecodeJpegReduced(CByteSource& in, int maxSide, long workingMemory, CRowSink32& sink, int& width,
                              int& height);
// The size the file's header gives, nothing decoded; kFailed for a header
// that does not read or sides past the canvas limit.
TJpegResult ReadJpegSize(const std::uint8_t* data, std::size_t size, int& width, int& height);
// On kOk, *out is a malloc block of *outSize bytes owned by the caller.
TJpegResult EncodeJpeg(const CImage32& image, int quality, std::uint8_t** out, std::size_t* outSize);

}  // namespace tesk::imageio
