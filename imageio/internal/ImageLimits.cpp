// The out-of-memory message of the picture readers and the JPEG writer.
#include "imageio/internal/ImageLimits.h"

#include "core/MessageBox.h"
#include "platform/MessageBoxCodes.h"

namespace tesk::imageio {

std::string NotEnoughMemoryText(std::int64_t width, std::int64_t height) {
  const auto side = [](std::int64_t v) {
    return static_cast<std::uint64_t>(v < 0 ? 0 : v > 0xFFFFFFFF ? 0xFFFFFFFF : v);
  };
  // w x h x 4 / 2^20 = w x h / 2^18, and w x h of two 32-bit sides fits in 64 bits.
  const std::uint64_t megabytes = side(width) * side(height) / (1u << 18);
  return "Not enough memory\n\n" + std::to_string(megabytes) + " MB";
}

void ShowNotEnoughMemory(std::int64_t width, std::int64_t height) {
  MessageDialog(nullptr, NotEnoughMemoryText(width, height), platform::msgbox::kIconWarning,
                platform::msgbox::kButtonsOk);
}

}  // namespace tesk::imageio
