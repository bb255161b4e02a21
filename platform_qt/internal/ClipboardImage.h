// Packed DIBs (the engine's clipboard image form) to QImage and back, for the
// system clipboard. Both directions bound sizes: the data may come from any
// program.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QImage;

namespace tesk::platform_qt::internal {

// Largest side of an image taken from or put on the clipboard.
inline constexpr int kMaxClipboardSide = 32760;

// The picture of a packed DIB: 32-bit DIBs keep their alpha (ARGB32, not
// premultiplied); other depths come out as Qt reads them. A null image when
// the DIB is refused.
QImage ImageFromDib(std::span<const std::uint8_t> dib);

// A packed DIB of an image: 1 bit for monochrome images, 8 bits with a palette
// for indexed and grey ones, 32 bits when the image has alpha, else 24 bits.
// Rows bottom-up, padding zero. nullopt for a null image, a side outside
// 1 .. kMaxClipboardSide or more bytes than the clipboard's DIB limit.
std::optional<std::vector<std::uint8_t>> DibFromImage(const QImage& image);

}  // namespace tesk::platform_qt::internal
