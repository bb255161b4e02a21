// The glyphs of TextRasterBench.cpp's vertical text drawn by FreeType
// itself, for comparison with BM_TextVertical32AntiAliased: the font file
// the text renderer picks for IPAGothic at the same cell height (the em
// scaled to the face's Windows ascent plus descent, as the renderer sizes
// it), each of the 400 characters loaded and rendered anti-aliased, and its
// coverage written straight into the turned place, in the text colour, in
// a 32-bit image of our raster's size, cleared on every call; the image is
// kept between calls as the benchmark keeps ours. Pen steps are FreeType's
// advances and the cell height. Only FreeType's own work is timed: no
// layout rules, no edge, no rotation by an angle.
#include "bench/vector/VerticalText.h"
#include "image/CImage32.h"
#include "platform/CGlyphFont.h"
#include "vector/TextRaster.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

// bench::kTextColumnUtf8 as code points.
constexpr char32_t kColumn[] = U"吹き出しのテキストを縦に二十文字書いた列";
constexpr int kCell = 83;  // the balloon's 10 pt at 600 dpi
constexpr std::uint32_t kInk = 0x00000000u;  // the balloon's default black, alpha from the coverage

// The em that fits the face's Windows ascent plus descent into the cell.
bool SizeToCell(FT_Face face, int cell) {
  double ascender = face->ascender, descender = -face->descender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascender = os2->usWinAscent;
    descender = os2->usWinDescent;
  }
  const double em = face->units_per_EM * cell / (ascender + descender);
  return FT_Set_Char_Size(face, 0, std::lround(em * 64.0), 72, 72) == 0;
}

void BM_FreeTypeVertical32AntiAliased(benchmark::State& state) {
  platform::TGlyphFontRequest request;
  request.face = "IPAGothic";
  request.cellHeight = kCell;
  request.antialias = true;
  const auto font = platform::CGlyphFont::Open(request);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (!font || FT_Init_FreeType(&library) != 0 ||
      FT_New_Face(library, font->Match().file.c_str(), font->Match().index, &face) != 0 || !SizeToCell(face, kCell)) {
    state.SkipWithError("no IPAGothic face");
    if (library) FT_Done_FreeType(library);
    return;
  }
  const int ascent = font->Ascent();
  // Our raster's size, so that both write the same surface.
  const CTextBalloon balloon = bench::VerticalText();
  CImage32 out;
  RenderTextBalloon32(balloon, out, 600, true);
  const int w = out.GetWidth(), h = out.GetHeight();
  for (auto _ : state) {
    out.Fill(0);
    std::uint32_t* pixels = out.Pixels().data();
    // Line i of the unturned block lies i cells down; its pixel (x, y)
    // lands at (w - 1 - y, x) of the turned image.
    for (int line = 0; line < bench::kTextColumns; ++line) {
      int penX = 0;
      const int baseline = line * kCell + ascent;
      for (const char32_t* c = kColumn; *c != 0; ++c) {
        if (FT_Load_Char(face, *c, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL | FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        for (int gy = 0; gy < static_cast<int>(b.rows); ++gy) {
          const int y = baseline - slot->bitmap_top + gy;
          if (y < 0 || y >= w) continue;
          const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(gy) * b.pitch;
          for (int gx = 0; gx < static_cast<int>(b.width); ++gx) {
            const int x = penX + slot->bitmap_left + gx;
            if (x < 0 || x >= h || row[gx] == 0) continue;
            pixels[static_cast<std::size_t>(x) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w - 1 - y)] =
                kInk | static_cast<std::uint32_t>(row[gx]) << 24;
          }
        }
        penX += static_cast<int>((slot->advance.x + 32) >> 6);
      }
    }
    benchmark::DoNotOptimize(out.Pixels().data());
  }
  state.counters["pixels"] = static_cast<double>(w) * h;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeVertical32AntiAliased)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tesk
