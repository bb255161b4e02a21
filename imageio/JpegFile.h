// JPEG files and JPEG bytes in memory over libjpeg-turbo: the file reader of
// the image import, the file writer of the JPEG export, and the in-memory
// pair that the PSD thumbnails use. Decoded images are opaque (grey files
// give red = green = blue); alpha never reaches a file. Written files are
// baseline, three components, at the given quality (1 to 100) with the
// accurate integer DCT. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

class CImage32;

// False for a missing file (a folder does not count) or one that does not
// decode; the out-of-memory message is shown when the image cannot be allocated.
bool ReadJpegImage(CImage32* image, const std::string& path);
// The old file stays when the write fails; the out-of-memory message is
// shown when the encoder's memory cannot be had.
bool WriteJpegImage(const CImage32* image, const std::string& path, std::uint8_t quality);
// buffer comes from malloc and belongs to the caller (release it with free).
bool EncodeJpegToMemory(const CImage32* image, std::uint8_t quality, std::uint8_t** buffer, std::uint32_t* size);
bool DecodeJpegFromMemory(CImage32* image, const std::uint8_t* data, std::uint32_t size);
// The same for a picture that must be small (a file's thumbnail): one whose
// header gives a side above maxSide is refused before anything is allocated.
bool DecodeJpegFromMemory(CImage32* image, const std::uint8_t* data, std::uint32_t size, int maxSide);

}  // namespace tesk
