// TCanvas: GDI-style drawing with the VCL's names into a persistent image —
// a window's backing image (CWindowSurface) or a picture's pixels — which
// is asked to repaint what changed. Pixel rules are GDI's: LineTo leaves out
// its end point, Rectangle and FillRect cover left..right-1, top..bottom-1,
// no anti-aliasing. Colours are TColor, 0x00BBGGRR as the VCL holds them.
// Texts are Shift_JIS. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QImage;
class QRect;

namespace tesk {

class CImage32;

using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clBtnFace = 0xF0F0F0;

// A VCL colour from the red, green and blue levels.
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

enum class TPenStyle { psSolid, psClear };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TFont {
  std::string Name = "Tahoma";  // Shift_JIS
  int Height = 13;              // cell height in pixels
  TColor Color = clBlack;
  bool Bold = false;
};

class TCanvas {
public:
  // image gives the pixels to draw into at each call (Format_RGB32 or
  // ARGB32); changed, when set, is told each rectangle drawn.
  TCanvas(std::function<QImage&()> image, std::function<void(const QRect&)> changed);

  TPen Pen;
  TBrush Brush;
  TFont Font;

  int GetPenPosX() const { return penX_; }
  int GetPenPosY() const { return penY_; }
  void MoveTo(int x, int y);
  // Draws from the pen position to (x, y), leaving out (x, y), and moves there.
  void LineTo(int x, int y);
  // The outline in Pen, the inside in Brush (unless bsClear).
  void Rectangle(int left, int top, int right, int bottom);
  void FillRect(const TRect& r);
  // The text's cell with its top-left at (x, y), on Brush's colour unless
  // the brush is clear; the pen moves to the text's end.
  void TextOut(int x, int y, const std::string& sjis);
  int TextWidth(const std::string& sjis) const;
  // The image's pixels, opaque, with its top-left corner at (x, y).
  void Draw(int x, int y, const CImage32& image);
  TColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

private:
  void Fill(const QRect& r, TColor color);
  void Changed(const QRect& r) const;

  std::function<QImage&()> image_;
  std::function<void(const QRect&)> changed_;
  int penX_ = 0;
  int penY_ = 0;
};

}  // namespace tesk
