// CImageWin: a 1-bit surface on which text is drawn with the system's fonts
// and then taken into a CImage1 (the text objects rasterise through it).
// Colour 0 is black, colour 1 white; drawing in colour 1 sets bits.
// User-interface thread only.
#pragma once

#include <memory>

class QImage;
class QPainter;

namespace tesk {

class CImage1;

class CImageWin {
public:
  CImageWin();  // no surface
  ~CImageWin();
  CImageWin(const CImageWin&) = delete;
  CImageWin& operator=(const CImageWin&) = delete;

  // Ends the painter and releases the surface.
  void Free();
  // A w x h surface, every pixel colour 0; false (no surface, size 0 x 0)
  // when a side is below 1 or memory is short.
  bool Create(int w, int h);
  bool HasSurface() const { return dc_ != nullptr; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

  // The painter on the surface, null while there is none. Its pen is colour 1
  // and it draws without anti-aliasing; a font set on it should ask for
  // QFont::NoAntialias. It stays active until Free or the next Create.
  QPainter* GetDC() { return dc_.get(); }

  // Resizes out to the surface and copies it, top row first; the spare bits
  // of out keep what they held. False without a surface (out is left as it
  // was) or when out cannot be sized.
  bool ToImage1(CImage1& out) const;

private:
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<QImage> bitmap_;  // Format_MonoLSB: the bit order of CImage1
  std::unique_ptr<QPainter> dc_;
};

}  // namespace tesk
