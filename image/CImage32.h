// CImage32: a plain 32-bit image, one word per pixel, row stride = width
// words. A word reads 0xAARRGGBB (bytes B, G, R, A in memory); alpha 0 is
// transparent, 255 opaque; colours are not premultiplied.
//
// Free and Resize are virtual: a window surface (CImageView) keeps its pixels
// in memory of its own, points the image at them with AttachPixels and
// overrides both, and every other operation works on them unchanged.
#pragma once

#include "image/CImageBase.h"
#include "image/ImageTypes.h"
#include "image/internal/PixelBuffer.h"
#include "platform/ProgressInfo.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tesk {

class CImage32 : public CImageBase {
public:
  CImage32();  // 1 x 1
  CImage32(int w, int h);
  CImage32(const CImage32& src);
  CImage32& operator=(const CImage32& src);
  virtual ~CImage32();

  // Releases the pixels; the size is kept.
  virtual void Free();
  // Keeps the pixels when the size is unchanged; otherwise makes a new
  // zero-filled buffer of at least 1 x 1. False when memory is short: the
  // image is then 0 x 0 and has no pixels.
  virtual bool Resize(int w, int h);
  // Resize whose new buffer is not cleared, for a caller that writes every
  // pixel next (a tile filled from a file or from the level above).
  bool ResizeUncleared(int w, int h);
  // Resizes to the source (virtually) and copies every pixel; false when
  // Resize fails.
  bool Copy(const CImage32& src);

  // The whole buffer (width x height words); empty without pixels.
  std::span<std::uint32_t> Pixels() { return {pixels_, PixelCount()}; }
  std::span<const std::uint32_t> Pixels() const { return {pixels_, PixelCount()}; }

  // Readers give null or 0 outside the image and writers do nothing.
  std::uint32_t* GetPtr(int x, int y) { return Inside(x, y) && pixels_ ? At(x, y) : nullptr; }
  const std::uint32_t* GetPtr(int x, int y) const {
    return Inside(x, y) && pixels_ ? At(x, y) : nullptr;
  }
  std::uint32_t GetPixel(int x, int y) const { return Inside(x, y) && pixels_ ? *At(x, y) : 0; }
  std::uint32_t GetPixelWrap(int x, int y) const {
    return pixels_ && width_ > 0 && height_ > 0 ? *At(WrapX(x), WrapY(y)) : 0;
  }
  void SetPixel(int x, int y, std::uint32_t v) {
    if (Inside(x, y) && pixels_) *At(x, y) = v;
  }
  // Unchecked: 0 <= x < width, 0 <= y < height.
  void SetPixelFast(int x, int y, std::uint32_t v) { *At(x, y) = v; }
  // GetLuminance of the pixel; 0 outside.
  int GetLuminanceAt(int x, int y) const;

  bool Fill(std::uint32_t v);
  // Checkerboard of colours a and b with squares of period / 2 (period a
  // power of two); the square whose corner is the offset point (ox, oy) has
  // colour a. The rectangle is clipped; false when nothing is left or the
  // period is not positive.
  bool FillCheckerRect(int x, int y, int w, int h, std::uint32_t a, std::uint32_t b, int period,
                       int ox, int oy);
  bool FillCheckerOffset(std::uint32_t a, std::uint32_t b, int period, int ox, int oy) {
    return FillCheckerRect(0, 0, width_, height_, a, b, period, ox, oy);
  }
  bool FillChecker(std::uint32_t a, std::uint32_t b, int period) {
    return FillCheckerRect(0, 0, width_, height_, a, b, period, 0, 0);
  }

  bool IsAll(std::uint32_t v) const;
  // v = the pixel at (0, 0); true when every pixel equals it.
  bool IsUniform(std::uint32_t& v) const;
  // Every alpha byte is 0.
  bool IsTransparent() const;

  // Mask ops (a numbering of their own, not the blend ops): 0 AND mask, 1 OR
  // mask, 2 XOR mask, 3 NOT; 4 the pixel laid over the mask colour (result
  // alpha the mask's); 5 ink of the mask colour from the pixel's darkness
  // times its alpha. Others leave the pixels. The rectangle is clipped to the
  // image; false when nothing is left.
  bool MaskPixelsRect(int x, int y, int w, int h, int op, std::uint32_t mask);
  bool MaskPixels(int op, std::uint32_t mask) {
    return MaskPixelsRect(0, 0, width_, height_, op, mask);
  }

  // --- Blits, fills, painters, lines and spans (CImage32_paint.cpp) ---
  // Blits clip with ClipCopyRect and run BlendRow32 row by row; false when
  // nothing is left (nothing changes). They leave the blit dirty rectangle
  // alone. src may be this image: rows then run in the order that reads each
  // source row before it is overwritten (within one row only op 0 is a move).
  bool Blt(const TBltInfo32& info, int dx, int dy, const CImage32& src, int sx, int sy, int w, int h);
  bool BltImage(const TBltInfo32& info, int dx, int dy, const CImage32& src);
  bool BltCopy(int dx, int dy, const CImage32& src);
  bool BltCopyRect(int dx, int dy, const CImage32& src, int sx, int sy, int w, int h);

  // FillRow32 over the rectangle clipped to the image; false when nothing is left.
  bool FillRectInfo(const TFillInfo& info, int x, int y, int w, int h);
  bool FillRect(int x, int y, int w, int h, std::uint32_t color);  // fill op 0, store
  // Fill op 1: B, G, R toward the colour by the opacity, alpha kept.
  bool FillRectBlend(int x, int y, int w, int h, std::uint32_t color, std::uint8_t opacity);
  bool FillBlend(std::uint32_t color, std::uint8_t opacity) {
    return FillRectBlend(0, 0, width_, height_, color, opacity);
  }

  // Single-pixel painters; a position outside the image is ignored.
  void BlendPixelKeepAlpha(int x, int y, TPaintColor paint);  // BlendPixelNormal, also at opacity 0
  void BlendPixelVisible(int x, int y, TPaintColor paint);    // the same where alpha is not 0
  void LerpPixel(int x, int y, TPaintColor paint);            // BlendPixelColor
  void AddPixel(int x, int y, TPaintColor paint);             // BlendPixelAdd
  void BlendPixelOpaque(int x, int y, TPaintColor paint);     // BlendPixelOverOpaque
  // Source-over: a transparent pixel takes the colour (alpha ca (o + 1) >> 8
  // below opacity 255), an opaque colour at full opacity is stored, an opaque
  // pixel gets BlendPixelOverOpaque and any other BlendPixelOver.
  void BlendPixel(int x, int y, TPaintColor paint);

  // Runs from min to max of the two ends inclusive, clipped; false when the
  // run misses the image. Opaque pixels get BlendPixelNormal, others BlendPixelOver.
  bool BlendHLine(int x0, int x1, int y, TPaintColor paint);
  bool BlendVLine(int x, int y0, int y1, TPaintColor paint);
  // BlendSpanAA32 on row y; false only when the row is outside the image.
  bool BlendSpanAA(double x0, double x1, int y, std::uint32_t color, std::uint8_t opacity);

  // AveragePixels2x2 of the block whose top-left pixel is (x, y). Unchecked:
  // the block lies inside the image. The checked form gives 0 otherwise.
  std::uint32_t Average2x2(int x, int y) const;
  std::uint32_t Average2x2Checked(int x, int y) const;

  // --- Lines, outlines and cross-depth blits onto a 32-bit image ---
  // A one-pixel line without anti-aliasing, one pixel per step along the
  // major axis (x-major only when |x0 - x1| > |y0 - y1|), each pixel through
  // BlendPixel. Drawn the same in both directions; false when the segment
  // misses the image, an end is not finite or the image has no pixels.
  static bool DrawLine(CImage32& img, double x0, double y0, double x1, double y1, TPaintColor paint);
  // DrawLine twice: again one pixel lower when the line runs more across
  // than down, else one pixel to the right; a line 2 pixels wide.
  static bool DrawDoubleLine(CImage32& img, double x0, double y0, double x1, double y1, TPaintColor paint);
  // The outline inside (x, y, w, h): columns x .. x + w - 1, rows y .. y + h - 1;
  // a side of 0 or 1 still spans two pixels. True.
  static bool DrawRect(CImage32& img, int x, int y, int w, int h, TPaintColor paint);
  // The 8-bit source is the coverage with which info's paint colour is
  // painted by info's op (BlendRow8To32); false when clipping leaves nothing.
  static bool BltFrom8(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage8& src);
  static bool BltImage8To32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage8& src) {
    return BltFrom8(info, dst, x, y, src);
  }
  static bool BltRectFrom8(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage8& src, int sx,
                           int sy, int w, int h);
  // The whole tiled 1-bit source painted onto dst at (dx, dy) through
  // BlendRow1To32; clears and grows the blit dirty rectangle like the tracked
  // tiled blits. Defined with the tiled blits (CImageTile_blt.cpp).
  static bool BltFromTile1Image(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile1& src);
  // Tiled sources onto this plain image, row by row through the source's row
  // buffer (BlendRow8To32, BlendRow32, BlendRow1To32); rows without source
  // tiles are skipped when the op leaves the target alone there. They clear
  // the blit dirty rectangle and add (dx, row) and (dx + w + 1, row) for every
  // row drawn; false when clipping leaves nothing.
  static bool BltRectFromTile8(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile8& src,
                               int sx, int sy, int w, int h);
  static bool BltFromTile8(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile8& src);
  static bool BltRectFromTile32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src,
                                int sx, int sy, int w, int h);
  static bool BltFromTile32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile32& src);
  // The same from a mipmap level's 32-pixel tiles.
  static bool BltRectFromTile32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CLevelTile32& src,
                                int sx, int sy, int w, int h);
  static bool BltFromTile32(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CLevelTile32& src);
  static bool BltFromTile1(const TBltInfo32& info, CImage32& dst, int dx, int dy, const CImageTile1& src, int sx,
                           int sy, int w, int h);
  static bool BltFromTile1Default(CImage32& dst, int dx, int dy, const CImageTile1& src);
  // BlendRow32 from a 32-bit source.
  static bool BltFrom32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage32& src);
  static bool BltRectFrom32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage32& src, int sx,
                            int sy, int w, int h);

  // --- Scaled copies (ImageStretch.cpp) ---
  // This image (the destination, at its own size) becomes the source scaled
  // to it: mode 1 averages the covered source area weighted by alpha, any
  // other mode (and mode 1 when the destination is twice the source or more
  // in a direction) takes the nearest pixel. The rectangle form computes only
  // the destination pixels inside (x, y, w, h); the mapping is that of the
  // whole images. Progress per destination row, not cancellable. True.
  bool StretchRect(const CImage32& src, int x, int y, int w, int h, std::uint8_t mode, ProgressCallback progress);
  bool Stretch(const CImage32& src, std::uint8_t mode, ProgressCallback progress);
  // Nearest sampling through StretchRow32 with info's op: the source
  // rectangle onto the destination rectangle, clipped with
  // ClipScaledCopyRect; false when nothing is left, or when a source side is
  // 32768 or more (16.16 positions would overflow). The short forms use the
  // whole source, the whole destination and a default TBltInfo32 (copy).
  bool StretchBltRect(const TBltInfo32& info, double dx, double dy, double dw, double dh, const CImage32& src,
                      double sx, double sy, double sw, double sh);
  bool StretchBlt(const TBltInfo32& info, int x, int y, int w, int h, const CImage32& src);
  bool StretchFromRect(int x, int y, int w, int h, const CImage32& src);
  bool StretchFrom(const CImage32& src);

protected:
  // For a subclass that keeps the pixels itself: constructs the image without
  // pixels (0 x 0, nothing allocated); the subclass then sizes it.
  struct TNoPixels {};
  explicit CImage32(TNoPixels) {}

  // For a subclass that keeps the pixels itself: makes pixels (width x height
  // words, owned by the subclass) the image's pixels, or none for null, and
  // releases any buffer of the image's own.
  void AttachPixels(std::uint32_t* pixels) {
    owned_.reset();
    pixels_ = pixels;
  }

private:
  std::size_t PixelCount() const {
    return pixels_ ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) : 0;
  }
  std::uint32_t* At(int x, int y) const {
    return pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::uint32_t* pixels_ = nullptr;  // owned_ or the subclass's memory
  internal::TPixelBuffer<std::uint32_t> owned_;
};

}  // namespace tesk
