// Packed DIB <-> QImage for the clipboard.
#include "platform_qt/internal/ClipboardImage.h"

#include "image/CDIB.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "platform/CClipboard.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <cstring>

namespace tesk::platform_qt::internal {
namespace {

// Converts both ways between packed DIB bytes and QImage. ImageFromDib lets CDIB parse the bytes,
// then builds a grey image for 1 and 8 bits and an ARGB32 one for other depths. DibFromImage picks
// a depth from the image's format, converts the pixels where needed, and has WriteHeader size the
// buffer before WriteRows fills it bottom-up. Rows are copied as raw bytes, which is why the byte
// order is asserted here.
static_assert(std::endian::native == std::endian::little, "ARGB32 words are B, G, R, A in memory");

constexpr std::size_t kInfoHeaderBytes = 40;

// Lowest byte first, whatever the alignment of at: 40 in 4 bytes is 40, 0, 0, 0.
void PutLe(std::uint8_t* at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

QImage Image32FromDib(const CDIB& dib) {
  CImage32 pixels(dib.GetWidth(), dib.GetHeight());
  // The constructor returns no result, so a size other than the one asked for is taken as failure.
  if (pixels.GetWidth() != dib.GetWidth() || pixels.GetHeight() != dib.GetHeight()) return {};
  if (!dib.ToImage32(pixels)) return {};
  QImage image(dib.GetWidth(), dib.GetHeight(), QImage::Format_ARGB32);
  if (image.isNull()) return {};
  const std::size_t rowBytes = std::size_t(dib.GetWidth()) * 4;
  // Copied row by row, because each side lays out its own rows and only the pixel bytes are sure
  // to match.
  for (int y = 0; y < dib.GetHeight(); ++y) std::memcpy(image.scanLine(y), pixels.GetPtr(0, y), rowBytes);
  return image;
}

// 8 bits as grey (ink 255 is black), 1 bit as black ink on white.
QImage GreyFromDib(const CDIB& dib) {
  const int w = dib.GetWidth();
  const int h = dib.GetHeight();
  QImage image(w, h, QImage::Format_Grayscale8);
  if (image.isNull()) return {};
  if (dib.GetBitCount() == 8) {
    CImage8 ink(w, h);
    if (ink.GetWidth() != w || ink.GetHeight() != h || !dib.ToImage8(ink)) return {};
    for (int y = 0; y < h; ++y) {
      std::uint8_t* out = image.scanLine(y);
      // Ink and light run opposite ways: ink 0 becomes white 255, ink 200 becomes 55.
      for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(255 - *ink.GetPtr(x, y));
    }
    return image;
  }
  CImage1 ink;
  if (!ink.Resize(w, h) || !dib.ToImage1(ink)) return {};
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = image.scanLine(y);
    for (int x = 0; x < w; ++x) out[x] = ink.GetPixel(x, y) ? 0 : 255;
  }
  return image;
}

// Header and palette; the rows follow at the returned offset.
std::size_t WriteHeader(std::vector<std::uint8_t>& dib, int w, int h, int bitCount, std::size_t stride,
                        std::span<const QRgb> palette) {
  const std::size_t rowsAt = kInfoHeaderBytes + palette.size() * 4;
  // The zero fill supplies what is not written below: the compression field (0, uncompressed), the
  // resolution, the fourth byte of each palette entry and the padding at the row ends.
  dib.assign(rowsAt + stride * std::size_t(h), 0);
  std::uint8_t* p = dib.data();
  PutLe(p + 0, kInfoHeaderBytes, 4);
  PutLe(p + 4, static_cast<std::uint32_t>(w), 4);
  // A positive height declares the rows bottom-up, which WriteRows must keep to.
  PutLe(p + 8, static_cast<std::uint32_t>(h), 4);
  PutLe(p + 12, 1, 2);
  PutLe(p + 14, static_cast<std::uint32_t>(bitCount), 2);
  PutLe(p + 20, static_cast<std::uint32_t>(stride * std::size_t(h)), 4);
  PutLe(p + 32, static_cast<std::uint32_t>(palette.size()), 4);
  PutLe(p + 36, static_cast<std::uint32_t>(palette.size()), 4);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    std::uint8_t* e = p + kInfoHeaderBytes + i * 4;
    e[0] = static_cast<std::uint8_t>(qBlue(palette[i]));
    e[1] = static_cast<std::uint8_t>(qGreen(palette[i]));
    e[2] = static_cast<std::uint8_t>(qRed(palette[i]));
  }
  return rowsAt;
}

// Copies rowBytes of each image row to its bottom-up place.
void WriteRows(std::vector<std::uint8_t>& dib, std::size_t rowsAt, std::size_t stride, const QImage& image,
               std::size_t rowBytes) {
  const int h = image.height();
  for (int y = 0; y < h; ++y) {
    std::memcpy(dib.data() + rowsAt + stride * std::size_t(h - 1 - y), image.constScanLine(y), rowBytes);
  }
}

}  // namespace

QImage ImageFromDib(std::span<const std::uint8_t> dib) {
  // The size limit comes before parsing, so oversized data is never handed to CDIB.
  if (dib.size() > platform::kMaxClipboardDib) return {};
  const CDIB parsed(dib);
  if (!parsed.IsValid()) return {};
  const int bits = parsed.GetBitCount();
  return bits == 1 || bits == 8 ? GreyFromDib(parsed) : Image32FromDib(parsed);
}

std::optional<std::vector<std::uint8_t>> DibFromImage(const QImage& image) {
  const int w = image.width();
  const int h = image.height();
  if (image.isNull() || w < 1 || h < 1 || w > kMaxClipboardSide || h > kMaxClipboardSide) return std::nullopt;
  const QImage::Format format = image.format();
  // Palette formats are settled before alpha is asked about, because an indexed image can report
  // an alpha channel through its colour table.
  int bitCount = 24;
  if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
    bitCount = 1;
  } else if (format == QImage::Format_Indexed8 || format == QImage::Format_Grayscale8) {
    bitCount = 8;
  } else if (image.hasAlphaChannel()) {
    bitCount = 32;
  }
  // Rows are rounded up to whole 32-bit words: 10 pixels at 24 bits are 30 bytes and take 32.
  const std::size_t stride = (std::size_t(w) * std::size_t(bitCount) + 31) / 32 * 4;
  // Checked before the buffer is allocated, with room for a full 256-entry palette counted at
  // every depth.
  if (stride * std::size_t(h) + kInfoHeaderBytes + 256 * 4 > platform::kMaxClipboardDib) return std::nullopt;

  std::vector<std::uint8_t> dib;
  if (bitCount == 1) {
    // Format_Mono puts the leftmost pixel in the highest bit, as a DIB does, so MonoLSB images are
    // reordered here.
    const QImage mono = image.convertToFormat(QImage::Format_Mono);
    QList<QRgb> table = mono.colorTable();
    // The header is to carry two entries, so a shorter table is filled up with white.
    table.resize(2, qRgb(255, 255, 255));
    const std::size_t at = WriteHeader(dib, w, h, 1, stride, table);
    const std::size_t rowBytes = (std::size_t(w) + 7) / 8;
    WriteRows(dib, at, stride, mono, rowBytes);
    // Bits past the last pixel are padding too.
    if (const int spare = w % 8; spare != 0) {
      // At width 10 a row has 2 bytes and 2 pixels in the last one, so the mask is 0xC0.
      const auto keep = static_cast<std::uint8_t>(0xFF << (8 - spare));
      for (int y = 0; y < h; ++y) dib[at + stride * std::size_t(y) + rowBytes - 1] &= keep;
    }
  } else if (bitCount == 8) {
    QList<QRgb> table;
    if (format == QImage::Format_Grayscale8) {
      for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, i, i));
    } else {
      table = image.colorTable();
      // Filled up to 256 so that every possible pixel byte has a palette entry.
      table.resize(256, qRgb(0, 0, 0));
    }
    const std::size_t at = WriteHeader(dib, w, h, 8, stride, table);
    WriteRows(dib, at, stride, image, std::size_t(w));
  } else if (bitCount == 32) {
    // This also turns premultiplied colours back into straight ones.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const std::size_t at = WriteHeader(dib, w, h, 32, stride, {});
    WriteRows(dib, at, stride, argb, std::size_t(w) * 4);
  } else {
    // BGR888 holds blue, green, red in memory, the order of 24-bit DIB pixels, so the rows need no
    // swapping.
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    const std::size_t at = WriteHeader(dib, w, h, 24, stride, {});
    WriteRows(dib, at, stride, bgr, std::size_t(w) * 3);
  }
  return dib;
}

}  // namespace tesk::platform_qt::internal
