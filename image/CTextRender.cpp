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

// A glyph's coverage into an 8-bit target, clipped once. Unturned its rows
// are runs of target rows; turned, each glyph column is a run of one target
// row, right to left. Blank glyph pixels leave the target unread: most of a
// glyph's box is blank, and the target is too large to stay cached.
void InkGlyph(CImage8& target, const platform::TGlyphBitmap& glyph, int left, int top, bool turned) {
  // The target's sides in line coordinates.
  const int lineW = turned ? target.GetHeight() : target.GetWidth();
  const int lineH = turned ? target.GetWidth() : target.GetHeight();
  const int i0 = std::max(0, -left), i1 = std::min(glyph.width, lineW - left);
  const int j0 = std::max(0, -top), j1 = std::min(glyph.height, lineH - top);
  const auto gw = static_cast<std::size_t>(glyph.width);
  const std::uint8_t* g = glyph.coverage.data();
  if (turned) {
    const int last = lineH - 1 - top;  // target column of glyph row 0
    for (int i = i0; i < i1; ++i) {
      std::uint8_t* row = target.GetPtr(0, left + i);
      const std::uint8_t* from = g + i;
      for (int j = j0; j < j1; ++j) {
        const std::uint8_t c = from[static_cast<std::size_t>(j) * gw];
        if (c != 0) row[last - j] = AddInk(row[last - j], c);
      }
    }
    return;
  }
  for (int j = j0; j < j1; ++j) {
    std::uint8_t* row = target.GetPtr(0, top + j);
    const std::uint8_t* from = g + static_cast<std::size_t>(j) * gw;
    for (int i = i0; i < i1; ++i)
      if (from[i] != 0) row[left + i] = AddInk(row[left + i], from[i]);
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
      if (std::uint8_t* pixel = target.image8->GetPtr(px, py)) *pixel = AddInk(*pixel, coverage);
    } else if (coverage >= 128) {
      target.image1->SetPixel(px, py, true);
    }
  };
  platform::TGlyphBitmap glyph;
  if (font->Render(c, glyph)) {
    const int left = x + glyph.left;
    const int top = y + font->Ascent() - glyph.top;
    if (target.image8) {
      InkGlyph(*target.image8, glyph, left, top, turned_);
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
