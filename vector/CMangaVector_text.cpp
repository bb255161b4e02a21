// Text objects: the layout of a balloon's lines, the 32-bit and 1-bit
// rasterisers, and the re-rendering that makes the result the object's image.
#include "vector/TextRaster.h"

#include "core/MessageBox.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CTextRender.h"
#include "image/Clipping.h"
#include "image/DilateMask.h"
#include "image/ImageRotate.h"
#include "image/NRECT.h"
#include "vector/CMangaVector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <emmintrin.h>

namespace tesk {
namespace {

constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// A size of the balloon in whole pixels, truncated toward zero and held in range.
int PixelSize(const CTextBalloon& balloon, double value, std::int32_t dpi, int low, int high) {
  const double pixels = balloon.SizeToPixels(value, dpi);
  if (!std::isfinite(pixels)) return 0;
  return static_cast<int>(std::clamp(pixels, static_cast<double>(low), static_cast<double>(high)));
}

// Where the lines go: each line's measured bounds and the surface size.
struct TTextLayout {
  std::vector<NRECT> lines;
  int blockWidth = 0;
  int gap = 0;  // line margin
  int edge = 0;
  int width = 1;
  int height = 1;
  bool fits = true;  // within kMaxTextRasterSide
};

void SetUp(const CTextBalloon& balloon, CTextRender& r, std::int32_t dpi, bool antialias, int& h, int& gap) {
  r.SetFont(balloon.faceName, balloon.charSet);
  r.SetBold(balloon.bold != 0);
  r.SetItalic(balloon.italic != 0);
  r.SetStrikeOut(balloon.strike != 0);
  r.SetUnderline(balloon.under != 0);
  r.SetAntialias(antialias);
  h = PixelSize(balloon, balloon.charSize, dpi, 0, static_cast<int>(kMaxTextPixels));
  const int s = PixelSize(balloon, balloon.charMargin, dpi, -kMaxTextMarginPixels, kMaxTextMarginPixels);
  gap = PixelSize(balloon, balloon.lineMargin, dpi, -kMaxTextMarginPixels, kMaxTextMarginPixels);
  r.SetHeight(h);
  r.SetSpacing(s);
}

TTextLayout Measure(const CTextBalloon& balloon, CTextRender& r, int h, int gap, int edge) {
  TTextLayout layout;
  layout.gap = gap;
  layout.edge = edge;
  std::int64_t y = 0;
  NRECT block;
  for (const std::string& line : balloon.lines) {
    NRECT m;
    r.MeasureText(line.c_str(), 0, 0, &m);
    layout.lines.push_back(m);
    NRECT placed = m;
    placed.y = static_cast<int>(std::clamp<std::int64_t>(y, -kMaxTextRasterSide * 4LL, kMaxTextRasterSide * 4LL));
    placed.height = std::max(0, m.height + gap);
    block.Union(placed);
    y += m.height + gap;
  }
  std::int64_t width = block.width;
  std::int64_t height = block.height;
  if (balloon.italic) width += h / 2;
  if (gap < 0) height -= static_cast<std::int64_t>(balloon.lines.size()) * gap;
  layout.blockWidth = static_cast<int>(std::min<std::int64_t>(width, kMaxTextRasterSide + 1));
  width += 2 * edge;
  height += 2 * edge;
  layout.fits = width <= kMaxTextRasterSide && height <= kMaxTextRasterSide;
  layout.width = layout.fits ? static_cast<int>(std::max<std::int64_t>(width, 1)) : 1;
  layout.height = layout.fits ? static_cast<int>(std::max<std::int64_t>(height, 1)) : 1;
  return layout;
}

template <class TImage>
void DrawLines(const CTextBalloon& balloon, CTextRender& r, const TTextLayout& layout, TImage& surface) {
  int y = layout.edge;
  for (std::size_t i = 0; i < balloon.lines.size(); ++i) {
    const NRECT& m = layout.lines[i];
    int x = 0;
    if (balloon.align == 1) x = layout.blockWidth / 2 - m.width / 2;
    else if (balloon.align == 2) x = layout.blockWidth - m.width;
    x += layout.edge;
    r.DrawText(surface, balloon.lines[i].c_str(), x, y, nullptr, true);
    y += m.height + layout.gap;
  }
}

// A row of coverage as the alpha of the colour rgb, sixteen pixels a step:
// the bytes c0 .. c15 are unpacked under zeros twice, so that each lands in
// the top byte of its own word, c << 24, and the colour is or-ed in.
void ColourRow(const std::uint8_t* from, std::uint32_t* to, int w, std::uint32_t rgb) {
  const __m128i zero = _mm_setzero_si128(), colour = _mm_set1_epi32(static_cast<int>(rgb));
  int x = 0;
  for (; x + 16 <= w; x += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    const __m128i low = _mm_unpacklo_epi8(zero, c), high = _mm_unpackhi_epi8(zero, c);  // c << 8 in 16 bits
    const __m128i words[4] = {_mm_unpacklo_epi16(zero, low), _mm_unpackhi_epi16(zero, low),
                              _mm_unpacklo_epi16(zero, high), _mm_unpackhi_epi16(zero, high)};
    for (int k = 0; k < 4; ++k)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4 * k), _mm_or_si128(words[k], colour));
  }
  for (; x < w; ++x) to[x] = rgb | static_cast<std::uint32_t>(from[x]) << 24;
}

// The coverage of the glyphs, 0 to 255, drawn turned for vertical text.
bool RenderCoverage(const CTextBalloon& balloon, std::int32_t dpi, bool antialias, int edge, CImage8& coverage) {
  CTextRender r;
  int h = 0, gap = 0;
  SetUp(balloon, r, dpi, antialias, h, gap);
  const TTextLayout layout = Measure(balloon, r, h, gap, edge);
  const bool turned = balloon.column != 0;
  if (!coverage.ResizeUncleared(turned ? layout.height : layout.width, turned ? layout.width : layout.height) ||
      !r.StartCoverage(coverage))
    return false;
  if (!layout.fits) return true;  // refused: an empty raster
  r.SetTurned(turned);
  DrawLines(balloon, r, layout, coverage);
  return true;
}

// The hard glyphs, a set bit where there is ink, drawn turned for vertical text.
void RenderHard1(const CTextBalloon& balloon, std::int32_t dpi, CImage1& surface) {
  CTextRender r;
  int h = 0, gap = 0;
  SetUp(balloon, r, dpi, false, h, gap);
  r.SetColor(kOpaqueWhite, kOpaqueWhite);
  const TTextLayout layout = Measure(balloon, r, h, gap, 0);
  const bool turned = balloon.column != 0;
  if (!surface.Resize(turned ? layout.height : layout.width, turned ? layout.width : layout.height)) return;
  std::fill(surface.Bits().begin(), surface.Bits().end(), 0);
  r.SetTurned(turned);
  if (layout.fits) DrawLines(balloon, r, layout, surface);
}

}  // namespace

bool BltImage1To8Rect(const TBltInfo& info, CImage8& target, int x, int y, const CImage1& source, int sx, int sy,
                      int w, int h) {
  TCopyRect rect{sx, sy, w, h, x, y};
  if (!ClipCopyRect(source.GetSize(), target.GetSize(), rect)) return false;
  if (info.op != kBltOpCopy) return true;
  for (int j = 0; j < rect.h; ++j)
    for (int i = 0; i < rect.w; ++i)
      target.SetPixel(rect.dx + i, rect.dy + j, source.GetPixel(rect.sx + i, rect.sy + j) ? 255 : 0);
  return true;
}

bool BltImage1To8(const TBltInfo& info, CImage8& target, int x, int y, const CImage1& source) {
  return BltImage1To8Rect(info, target, x, y, source, 0, 0, source.GetWidth(), source.GetHeight());
}

void RotateRightImage1(CImage1& image, ProgressCallback progress) {
  CImage1 old;
  if (!old.Copy(image)) return;
  const int oldW = old.GetWidth(), oldH = old.GetHeight();
  if (!image.Resize(oldH, oldW)) {
    image.Copy(old);
    return;
  }
  for (int y = 0; y < oldW; ++y) {
    for (int x = 0; x < oldH; ++x) image.SetPixelFast(x, y, old.GetPixel(y, oldH - 1 - x));
    ReportProgress(progress, y, oldW);
  }
}

void RenderTextBalloon32(const CTextBalloon& balloon, CImage32& out, std::int32_t dpi, bool antialias) {
  const int edge = std::clamp(balloon.edgePixel, 0, kMaxTextEdgePixels);
  CImage8 coverage;
  if (!RenderCoverage(balloon, dpi, antialias, edge, coverage)) {
    out.Resize(1, 1);
    out.Fill(0);
    return;
  }
  const int w = coverage.GetWidth(), h = coverage.GetHeight();
  if (!out.Resize(w, h)) return;
  if (antialias && edge == 0) {
    const std::uint32_t rgb = balloon.textColor & 0x00FFFFFFu;
    for (int y = 0; y < h; ++y) ColourRow(coverage.GetPtr(0, y), out.GetPtr(0, y), w, rgb);
  } else {
    CImage8 edgeMask(coverage);
    DilateMask(edgeMask, edge);
    out.Fill(0);
    TBltInfo32 paint;
    paint.op = kBltOpSourceOver;
    paint.paintColor = balloon.edgeColor;
    CImage32::BltImage8To32(paint, out, 0, 0, edgeMask);
    paint.paintColor = balloon.textColor;
    CImage32::BltImage8To32(paint, out, 0, 0, coverage);
  }
  if (balloon.rotRad != 0.0 && std::isfinite(balloon.rotRad)) {
    const CImage32 copy(out);
    double rw = 0.0, rh = 0.0;
    GetRotatedRectSize(NRECT(0, 0, copy.GetWidth(), copy.GetHeight()), balloon.rotRad, rw, rh);
    const int ow = static_cast<int>(std::clamp(std::ceil(rw), 1.0, static_cast<double>(kMaxTextRasterSide)));
    const int oh = static_cast<int>(std::clamp(std::ceil(rh), 1.0, static_cast<double>(kMaxTextRasterSide)));
    if (!out.Resize(ow, oh)) return;
    out.Fill(0);
    RotateScaleImage32(out, copy, -balloon.rotRad, 1.0, antialias, nullptr, copy.GetWidth() / 2,
                       copy.GetHeight() / 2);
  }
}

void RenderTextBalloon1(const CTextBalloon& balloon, CImage1& out, std::int32_t dpi) {
  CImage1 surface;
  RenderHard1(balloon, dpi, surface);
  out.Copy(surface);
}

namespace {

// The raster of the latest anti-aliased text render, kept for the next: a
// text object renders again at the same size after every edit and undo
// step, and a new page-sized image pays a fault for every 4 KB page. One
// above kKeptRasterPixels is let go after use.
constexpr std::int64_t kKeptRasterPixels = std::int64_t{8} << 20;  // 32 MB
CImage32& KeptRaster() {
  thread_local CImage32 raster;
  return raster;
}

}  // namespace

void CMangaVector::RenderText() {
  const int x = bounds.x, y = bounds.y;
  const int dpi = DocumentDpi();
  if (!prop.aa && text.edgePixel == 0 && text.rotRad == 0.0) {
    CImage1 raster;
    RenderTextBalloon1(text, raster, dpi);
    MakeImage1(raster, kVectorKindText);
  } else {
    text.textColor = prop.color;
    text.backColor = kOpaqueWhite;
    CImage32& raster = KeptRaster();
    RenderTextBalloon32(text, raster, dpi, prop.aa);
    MakeImage32(raster, kVectorKindText);
    if (std::int64_t{raster.GetWidth()} * raster.GetHeight() > kKeptRasterPixels) raster.Free();
  }
  SetPosition(x, y);
  ResizeThumbnail();
  UpdateThumbnail();
}

}  // namespace tesk
