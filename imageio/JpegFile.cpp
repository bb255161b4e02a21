// The JPEG reader, writer and in-memory pair over the libjpeg-turbo codec.
#include "imageio/JpegFile.h"

#include "core/CFileRead.h"
#include "core/FileUtil.h"
#include "image/CImage32.h"
#include "imageio/internal/ImageLimits.h"
#include "imageio/internal/JpegCodec.h"

#include <cstdlib>
#include <memory>
#include <span>

namespace tesk {

// Connects the JPEG codec to files and to memory buffers, turning its result codes into true or
// false. Reading loads the whole file before decoding it, and writing encodes the whole picture
// before the file is touched. The two file functions show a message when memory runs out; the
// memory functions just return false.
bool ReadJpegImage(CImage32* image, const std::string& path) {
  if (!image || !IsFileExists(path) || IsFolderExists(path)) return false;
  CFileRead file;
  if (!file.Load(path)) return false;
  int width = 0;
  int height = 0;
  const imageio::TJpegResult result = imageio::DecodeJpeg(file.GetData(), file.GetSize(), *image, width, height);
  if (result == imageio::TJpegResult::kOutOfMemory) imageio::ShowNotEnoughMemory(width, height);
  return result == imageio::TJpegResult::kOk;
}

bool WriteJpegImage(const CImage32* image, const std::string& path, std::uint8_t quality) {
  if (!image) return false;
  std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  const imageio::TJpegResult result = imageio::EncodeJpeg(*image, quality, &bytes, &size);
  // Takes over the encoder's buffer before the result is looked at, so each way out releases it.
  // If no buffer was made, free gets null and does nothing.
  const std::unique_ptr<std::uint8_t, decltype(&std::free)> owned(bytes, &std::free);
  if (result == imageio::TJpegResult::kOutOfMemory) {
    imageio::ShowNotEnoughMemory(image->GetWidth(), image->GetHeight());
  }
  // The right side runs only after a successful encode, so a failed one never reaches the old
  // file.
  return result == imageio::TJpegResult::kOk && WriteFileReplacing(path, std::span<const std::uint8_t>(bytes, size));
}

bool EncodeJpegToMemory(const CImage32* image, std::uint8_t quality, std::uint8_t** buffer, std::uint32_t* size) {
  if (!image || !buffer || !size) return false;
  std::uint8_t* bytes = nullptr;
  std::size_t count = 0;
  if (imageio::EncodeJpeg(*image, quality, &bytes, &count) != imageio::TJpegResult::kOk) return false;
  // The caller's size has 32 bits and would be cut short. The buffer has not been handed over yet,
  // so it is released here, and the caller's variables stay as they were.
  if (count > UINT32_MAX) {
    std::free(bytes);
    return false;
  }
  *buffer = bytes;
  *size = static_cast<std::uint32_t>(count);
  return true;
}

bool DecodeJpegFromMemory(CImage32* image, const std::uint8_t* data, std::uint32_t size) {
  if (!image) return false;
  int width = 0;
  int height = 0;
  return imageio::DecodeJpeg(data, size, *image, width, height) == imageio::TJpegResult::kOk;
}

bool DecodeJpegFromMemory(CImage32* image, const std::uint8_t* data, std::uint32_t size, int maxSide) {
  int width = 0;
  int height = 0;
  // A side equal to maxSide still passes. A null image is caught by the overload called last.
  return imageio::ReadJpegSize(data, size, width, height) == imageio::TJpegResult::kOk && width <= maxSide &&
         height <= maxSide && DecodeJpegFromMemory(image, data, size);
}

}  // namespace tesk
