// The line text renderer over the platform's FreeType glyphs: cells laid out
// by the glyph advances, glyphs painted straight into the image.
#include "image/CTextRender.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/NRECT.h"
#include "platform/CGlyphFont.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <span>

namespace tesk {
namespace {

constexpr const char* kDefaultFace = "MS UI Gothic";
constexpr std::uint32_t kCharsetShiftJis = 128;
// The stock fonts' cell heights; the system font is also what a face-less
// request draws with.
constexpr int kGuiFontHeight = 12;
constexpr int kSystemFontHeight = 16;

// Over by coverage, non-premultiplied; full coverage writes the colour as it is.
std::uint32_t BlendCoverage(std::uint32_t dst, std::uint32_t color, unsigned c) {
  if (c >= 255) return color;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned d = (dst >> shift) & 0xFF;
    const unsigned s = (color >> shift) & 0xFF;
    const unsigned v = (s * c + d * (255 - c) + 127) / 255;
    out |= static_cast<std::uint32_t>(v) << shift;
  }
  return out;
}

// What a glyph pixel of coverage c leaves of ink k: black over the white
// that is left, rounded as BlendCoverage rounds it.
constexpr std::uint8_t AddInk(unsigned k, unsigned c) {
  return static_cast<std::uint8_t>(c >= 255 ? 255 : 255 - ((255 - k) * (255 - c) + 127) / 255);
}

void Extend(TInkedSpan& span, int first, int last) {
  const bool empty = span.first > span.last;
  span.first = empty ? first : std::min(span.first, first);
  span.last = empty ? last : std::max(span.last, last);
}

// n glyph pixels from[0], from[step], ... onto a target row at x0, x0 + dir,
// ... (dir 1 or -1). Outside the row's inked span the target is still 0 and
// takes the glyph as it is, unread; inside, the ink builds up (blank glyph
// pixels leave the target unread there too).
void InkRun(std::uint8_t* row, TInkedSpan& span, int x0, int dir, const std::uint8_t* from, std::size_t step,
            int n) {
  if (n <= 0) return;
  const int inFirst = dir > 0 ? span.first - x0 : x0 - span.last;
  const int inLast = dir > 0 ? span.last - x0 : x0 - span.first;
  const int k0 = std::clamp(inFirst, 0, n), k1 = std::clamp(inLast + 1, k0, n);
  // A blank glyph pixel stored onto 0 changes nothing: the fresh parts are
  // copied without a test.
  auto copy = [&](int k, int to) {
    for (; k < to; ++k) row[x0 + dir * k] = from[static_cast<std::size_t>(k) * step];
  };
  copy(0, k0);
  for (int k = k0; k < k1; ++k) {
    const std::uint8_t c = from[static_cast<std::size_t>(k) * step];
    if (c == 0) continue;
    std::uint8_t& p = row[x0 + dir * k];
    p = AddInk(p, c);
  }
  copy(k1, n);
  Extend(span, std::min(x0, x0 + dir * (n - 1)), std::max(x0, x0 + dir * (n - 1)));
}

// A glyph's coverage into an 8-bit target, clipped once. Unturned its rows
// are runs of target rows; turned, each glyph column is a run of one target
// row, right to left.
void InkGlyph(CImage8& target, std::span<TInkedSpan> inked, const platform::TGlyphBitmap& glyph, int left, int top,
              bool turned) {
  // The target's sides in line coordinates.
  const int lineW = turned ? target.GetHeight() : target.GetWidth();
  const int lineH = turned ? target.GetWidth() : target.GetHeight();
  const int i0 = std::max(0, -left), i1 = std::min(glyph.width, lineW - left);
  const int j0 = std::max(0, -top), j1 = std::min(glyph.height, lineH - top);
  const auto gw = static_cast<std::size_t>(glyph.width);
  const std::uint8_t* g = glyph.coverage.data();
  if (turned) {
    for (int i = i0; i < i1; ++i) {
      const int y = left + i;
      InkRun(target.GetPtr(0, y), inked[static_cast<std::size_t>(y)], lineH - 1 - top - j0, -1,
             g + static_cast<std::size_t>(j0) * gw + static_cast<std::size_t>(i), gw, j1 - j0);
    }
    return;
  }
  for (int j = j0; j < j1; ++j) {
    const int y = top + j;
    InkRun(target.GetPtr(0, y), inked[static_cast<std::size_t>(y)], left + i0, 1,
           g + static_cast<std::size_t>(j) * gw + static_cast<std::size_t>(i0), 1, i1 - i0);
  }
}

}  // namespace

CTextRender::CTextRender() { Reset(); }
CTextRender::~CTextRender() = default;

void CTextRender::Reset() {
  clip_ = nullptr;
  fontKind_ = kTextFontCustom;
  faceName_ = kDefaultFace;
  charSet_ = kCharsetShiftJis;
  bold_ = italic_ = underline_ = strikeOut_ = antialias_ = false;
  textColor_ = 0xFF000000u;
  backColor_ = 0xFFFFFFFFu;
  height_ = 10;
  spacing_ = 0;
  turned_ = false;
  face_.reset();
}

void CTextRender::SetFontKind(std::int8_t kind) {
  if (kind == fontKind_) return;
  fontKind_ = kind;
  face_.reset();
}

void CTextRender::SetFont(const std::string& face, std::uint32_t charSet) {
  faceName_ = face;
  charSet_ = charSet;
  face_.reset();
}

void CTextRender::SetHeight(int pixels) {
  if (std::max(pixels, 1) == height_) return;
  height_ = std::max(pixels, 1);
  face_.reset();
}

void CTextRender::SetColor(std::uint32_t text, std::uint32_t background) {
  textColor_ = text;
  backColor_ = background;
}

void CTextRender::SetBold(bool bold) {
  if (bold == bold_) return;
  bold_ = bold;
  face_.reset();
}

void CTextRender::SetItalic(bool italic) {
  if (italic == italic_) return;
  italic_ = italic;
  face_.reset();
}

void CTextRender::SetAntialias(bool antialias) {
  if (antialias == antialias_) return;
  antialias_ = antialias;
  face_.reset();
}

platform::CGlyphFont* CTextRender::Face() {
  if (face_) return face_.get();
  platform::TGlyphFontRequest request;
  request.antialias = antialias_;
  if (fontKind_ == kTextFontCustom && !faceName_.empty()) {
    request.face = platform::SjisToUtf8(faceName_);
    request.charSet = static_cast<std::uint8_t>(charSet_);
    request.cellHeight = height_;
    request.bold = bold_;
    request.italic = italic_;
  } else {
    request.face = fontKind_ == kTextFontGui ? kDefaultFace : "";
    request.charSet = kCharsetShiftJis;
    request.cellHeight = fontKind_ == kTextFontGui ? kGuiFontHeight : kSystemFontHeight;
  }
  advances_.clear();
  face_ = platform::CGlyphFont::Open(request);
  return face_.get();
}

int CTextRender::GetCellHeight() {
  const platform::CGlyphFont* font = Face();
  return font ? font->CellHeight() : height_;
}

std::string CTextRender::GetDrawingFamily() {
  const platform::CGlyphFont* font = Face();
  return font ? font->Match().family : std::string();
}

int CTextRender::Advance(platform::CGlyphFont& font, char32_t c) {
  const auto [it, added] = advances_.try_emplace(c, 0);
  if (added) it->second = font.Advance(c);
  return it->second;
}

bool CTextRender::StartCoverage(CImage8& target) {
  if (target.Pixels().empty() || !target.Fill(0)) return false;
  coverage_ = &target;
  inked_.assign(static_cast<std::size_t>(target.GetHeight()), TInkedSpan{});
  return true;
}

std::span<TInkedSpan> CTextRender::InkedSpans(const CImage8& target) {
  const auto rows = static_cast<std::size_t>(target.GetHeight());
  if (&target != coverage_ || inked_.size() != rows) {
    coverage_ = &target;
    inked_.assign(rows, TInkedSpan{0, target.GetWidth() - 1});
  }
  return inked_;
}

int CTextRender::DrawChar(CImage32* target32, CImage1* target1, const char* p, int x, int y, NRECT* cell,
                          bool draw) {
  return DrawCharTo(TTarget{target32, target1, nullptr}, p, x, y, cell, draw);
}

int CTextRender::DrawCharTo(const TTarget& target, const char* p, int x, int y, NRECT* cell, bool draw) {
  if (p == nullptr || *p == '\0') return 0;
  const auto lead = static_cast<unsigned char>(p[0]);
  // A lead byte just before the end stands alone: the terminator is never passed.
  const int bytes = platform::IsCp932LeadByte(lead) && p[1] != '\0' ? 2 : 1;
  const auto code = static_cast<std::uint16_t>(bytes == 2 ? lead << 8 | static_cast<unsigned char>(p[1]) : lead);
  const char32_t c = platform::Cp932CodeToUnicode(code);

  platform::CGlyphFont* font = Face();
  const int cellHeight = font ? font->CellHeight() : height_;
  int width = font ? Advance(*font, c) : 0;
  // A character without an advance takes two thirds of the cell height.
  if (width == 0) width = cellHeight / 3 * 2;
  const NRECT box(x, y, width, cellHeight);
  if (cell) *cell = box;
  if (!draw || !font || (clip_ && !clip_->ContainsRect(box))) return bytes;
  if (!target.image32 && !target.image1 && !target.image8) return bytes;

  CImage32* target32 = target.image32;
  const std::span<std::uint32_t> pixels = target32 ? target32->Pixels() : std::span<std::uint32_t>();
  if (target32 && pixels.empty()) return bytes;
  if (target.image8 && target.image8->Pixels().empty()) return bytes;
  const std::span<TInkedSpan> inked = target.image8 ? InkedSpans(*target.image8) : std::span<TInkedSpan>();
  // Turned, the line's pixel (px, py) is the target's (width - 1 - py, px).
  const int targetWidth = target32 ? target32->GetWidth() : target.image8 ? target.image8->GetWidth()
                                                                          : target.image1->GetWidth();
  auto ink = [&](int px, int py, unsigned coverage) {
    if (coverage == 0) return;
    if (turned_) {
      const int lineY = py;
      py = px;
      px = targetWidth - 1 - lineY;
    }
    if (target32) {
      if (px < 0 || py < 0 || px >= target32->GetWidth() || py >= target32->GetHeight()) return;
      std::uint32_t& pixel = pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(target32->GetWidth()) +
                                    static_cast<std::size_t>(px)];
      pixel = BlendCoverage(pixel, textColor_, coverage);
    } else if (target.image8) {
      if (std::uint8_t* pixel = target.image8->GetPtr(px, py)) {
        *pixel = AddInk(*pixel, coverage);
        Extend(inked[static_cast<std::size_t>(py)], px, px);
      }
    } else if (coverage >= 128) {
      target.image1->SetPixel(px, py, true);
    }
  };
  platform::TGlyphBitmap& glyph = glyph_;
  if (font->Render(c, glyph)) {
    const int left = x + glyph.left;
    const int top = y + font->Ascent() - glyph.top;
    if (target.image8) {
      InkGlyph(*target.image8, inked, glyph, left, top, turned_);
    } else {
      for (int j = 0; j < glyph.height; ++j) {
        const std::uint8_t* row =
            glyph.coverage.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(glyph.width);
        for (int i = 0; i < glyph.width; ++i) ink(left + i, top + j, row[i]);
      }
    }
  }
  auto bar = [&](int top, int thickness) {
    for (int j = 0; j < thickness; ++j)
      for (int i = 0; i < width; ++i) ink(x + i, top + j, 255);
  };
  if (underline_) bar(y + font->Ascent() + font->UnderlineTop(), font->UnderlineThickness());
  if (strikeOut_) bar(y + font->Ascent() + font->StrikeTop(), font->StrikeThickness());
  return bytes;
}

void CTextRender::DrawLine(const TTarget& target, const char* text, int x, int y, NRECT* bounds, bool draw) {
  NRECT all;
  if (text == nullptr) text = "";
  for (const char* p = text; *p != '\0';) {
    NRECT cell;
    p += DrawCharTo(target, p, x, y, &cell, draw);
    const int glyphWidth = cell.width;
    cell.width += spacing_;
    x += cell.width;
    // A negative spacing overlaps the characters, never shrinks their cells.
    if (spacing_ < 0) cell.width = glyphWidth;
    all.Union(cell);
  }
  if (*text == '\0') all = NRECT(x, y, 1, GetCellHeight());
  if (bounds) *bounds = all;
}

void CTextRender::DrawText(CImage32& target, const char* text, int x, int y, NRECT* bounds, bool draw) {
  DrawLine(TTarget{&target, nullptr, nullptr}, text, x, y, bounds, draw);
}

void CTextRender::DrawText(CImage1& target, const char* text, int x, int y, NRECT* bounds, bool draw) {
  DrawLine(TTarget{nullptr, &target, nullptr}, text, x, y, bounds, draw);
}

void CTextRender::DrawText(CImage8& target, const char* text, int x, int y, NRECT* bounds, bool draw) {
  DrawLine(TTarget{nullptr, nullptr, &target}, text, x, y, bounds, draw);
}

void CTextRender::MeasureText(const char* text, int x, int y, NRECT* bounds) {
  DrawLine(TTarget{}, text, x, y, bounds, false);
}

}  // namespace tesk
