// Tiled images out to the clipboard as packed DIBs with the own-image block
// beside them, and the clipboard's DIB (this program's or another's) into a
// plain image. The clipboard layer (platform/CClipboard.h) carries the bytes.
// Window-message thread only.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tesk {

// The clipboard's DIB form of a tiled image: a 40-byte header (positive
// height, BI_RGB), the palette (8 bits: entry i grey 255 - i; 1 bit: black,
// white), rows bottom-up padded to 4 bytes with zeros. 32 bits copy the
// stored B, G, R, A unchanged; 8 bits store the ink value as the index;
// 1 bit stores ink as index 0, leftmost pixel in the top bit. nullopt when
// the image is empty, a side exceeds 32,760 or the DIB would pass the
// clipboard's DIB limit.
std::optional<std::vector<std::uint8_t>> BuildClipboardDib32(const CImageTile32& image);
// Whether an image of this size and depth (32, 8 or 1 bits) has a DIB form
// that the clipboard takes: sides of 1 to 32,760 and the whole within the
// clipboard's DIB limit (about 134 million pixels at 32 bits).
bool ClipboardDibFits(int width, int height, int bits);
std::optional<std::vector<std::uint8_t>> BuildClipboardDib8(const CImageTile8& image);
std::optional<std::vector<std::uint8_t>> BuildClipboardDib1(const CImageTile1& image);

// Puts the DIB and the own-image block. The clipboard is replaced only once
// the DIB exists: false, with the clipboard as it was, when it cannot be
// built, and false when the clipboard refused it.
bool CopyImageToClipboard(const CImageTile32& image);
bool CopyImageToClipboard(const CImageTile8& image);
bool CopyImageToClipboard(const CImageTile1& image);

// Whether the clipboard offers an image (enables Paste).
bool ClipboardHasDib();

// The clipboard's DIB into the image of its depth class (1 bit; 8 bits;
// 16, 24 and 32 bits as 32): the given image of that depth is resized and
// filled, depth receives 1, 8 or 32. False, no image touched, when there is
// no DIB or it is refused (damaged, compressed, 4 bits, sides past 32,760).
bool PasteClipboardAsNew(CImage32* image32, CImage8* image8, CImage1* image1, int& depth);

}  // namespace tesk
