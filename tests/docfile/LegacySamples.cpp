// Writes the sample files of the two older generations with the test
// writer: the seed corpora of their fuzz targets, and the documents the
// scenario opens (each a canvas of 320 x 240 at 600 dpi holding blocks of
// ink and colour on layers of each kind, and a text object whose bitmap
// spells the format's name in block letters):
//   legacy_samples <fuzz/corpus folder> <tests/scenarios/data folder>
#include "image/CImageTile.h"
#include "tests/docfile/LegacyFixtures.h"
#include "tests/imageio/ImageFixtures.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace t = tesk::testing;
using t::TBytes;

void Save(const std::filesystem::path& path, const TBytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  t::WriteFile(path.string(), bytes);
}

// 5 x 7 block letters, one row a string, '#' inked.
using TGlyph = std::array<const char*, 7>;
constexpr TGlyph kLetterK = {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"};
constexpr TGlyph kLetterW = {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"};
constexpr TGlyph kLetterX = {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"};
constexpr TGlyph kDigit2 = {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"};
constexpr int kScale = 4;

// The bitmap a text object stores: the glyphs side by side, each pixel a
// kScale square, a glyph's width of space after each.
void Letter(tesk::CImageTile1& bitmap, const std::array<const TGlyph*, 3>& glyphs) {
  bitmap.Resize(3 * 6 * kScale, 8 * kScale);
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if ((*glyphs[g])[row][col] != '#') continue;
        for (int dy = 0; dy < kScale; ++dy) {
          for (int dx = 0; dx < kScale; ++dx) {
            bitmap.SetPixel(static_cast<int>(g) * 6 * kScale + col * kScale + dx, row * kScale + dy, true);
          }
        }
      }
    }
  }
}

template <class TTiles, class TValue>
void Fill(TTiles& image, int w, int h, TValue value) {
  image.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, value);
  }
}

// A picture over more than one tile, with rows and tiles left empty.
template <class TTiles, class TValue>
void Speckle(TTiles& image, int w, int h, TValue value) {
  image.Resize(w, h);
  for (int y = 0; y < h; y += 3) {
    for (int x = y % 7; x < w; x += 7) {
      if ((x / 128 + y / 128) % 2 == 0) image.SetPixel(x, y, value);
    }
  }
}

// The scenario's ".kw2": a black 1-bit layer, a blue 8-bit layer, a red
// 32-bit layer and the text "KW2".
TBytes ScenarioKw2() {
  tesk::CImageTile1 ink;
  Fill(ink, 100, 80, true);
  tesk::CImageTile8 blue;
  Fill(blue, 60, 80, std::uint8_t{255});
  tesk::CImageTile32 red;
  Fill(red, 80, 80, 0xFFE02020u);
  tesk::CImageTile1 text;
  Letter(text, {&kLetterK, &kLetterW, &kDigit2});
  tesk::CImageTile32 preview;
  Fill(preview, 32, 24, 0xFFFFFFFFu);
  return t::MakeKw2(
      {t::Kw2DocumentChunk(600, 320, 240, 2, 2),
       t::Kw2LayerChunk({.kind = 10, .name = "ink", .width = 100, .height = 80, .x = 20, .y = 20,
                         .colourKind = 10, .blocks = t::Kw2BlocksOf(ink)}),
       t::Kw2LayerChunk({.kind = 11, .name = "blue", .width = 60, .height = 80, .x = 130, .y = 20,
                         .colour = 0x2040E0, .blocks = t::Kw2BlocksOf(blue)}),
       t::Kw2LayerChunk({.kind = 12, .name = "red", .width = 80, .height = 80, .x = 210, .y = 20,
                         .blocks = t::Kw2BlocksOf(red)}),
       t::Kw2TextChunk({.name = "KW2", .width = 72, .height = 32, .left = 40, .top = 150, .charSize = 28.0f,
                        .face = "DejaVu Sans", .text = "KW2", .blocks = t::Kw2BlocksOf(text)}),
       t::Kw2PreviewChunk(32, 24, t::Kw2BlocksOf(preview))});
}

// The scenario's ".kwx": a black 1-bit layer, a green 32-bit image object,
// a grey 8-bit image object and the text "KWX".
TBytes ScenarioKwx() {
  tesk::CImageTile1 ink;
  Fill(ink, 100, 80, true);
  tesk::CImageTile32 green;
  Fill(green, 80, 80, 0xFF20B040u);
  tesk::CImageTile8 grey;
  Fill(grey, 60, 80, std::uint8_t{128});
  tesk::CImageTile1 text;
  Letter(text, {&kLetterK, &kLetterW, &kLetterX});
  return t::MakeKwx(
      600, 320, 240,
      {t::KwxImageChunk({.kind = 0, .name = "ink", .width = 100, .height = 80, .x = 20, .y = 20,
                         .rows = t::KwxRowsOf(ink)}),
       t::KwxImageChunk({.kind = 1, .name = "green", .width = 80, .height = 80, .x = 210, .y = 20, .dpi = 600,
                         .rows = t::KwxRowsOf(green)}),
       t::KwxImageChunk({.kind = 7, .name = "grey", .width = 60, .height = 80, .x = 130, .y = 20, .dpi = 600,
                         .rows = t::KwxRowsOf(grey)}),
       t::KwxTextChunk({.name = "KWX", .width = 72, .height = 32, .left = 40, .top = 150, .charSize = 28.0f,
                        .face = "DejaVu Sans", .text = "KWX", .rows = t::KwxRowsOf(text)})},
      2, 2);
}

void Kw2Seeds(const std::filesystem::path& folder) {
  Save(folder / "scenario", ScenarioKw2());
  tesk::CImageTile1 bits;
  Speckle(bits, 150, 140, true);
  tesk::CImageTile8 ink;
  Speckle(ink, 150, 140, std::uint8_t{200});
  tesk::CImageTile32 colour;
  Speckle(colour, 140, 130, 0x80C04020u);
  Save(folder / "other-resolution",
       t::MakeKw2({t::Kw2DocumentChunk(600, 400, 300),
                   t::Kw2LayerChunk({.kind = 11, .name = "ink", .width = 150, .height = 140, .dpi = 300,
                                     .blocks = t::Kw2BlocksOf(ink)}),
                   t::Kw2LayerChunk({.kind = 12, .name = "c", .width = 140, .height = 130, .x = -3, .dpi = 0,
                                     .blocks = t::Kw2BlocksOf(colour)})}));
  // Blocks of smaller sides and off the tile grid, a layer off the grid.
  t::TKw2Stream narrow{.blockWidth = 40, .blockHeight = 30};
  narrow.blocks.push_back({.x = 70, .y = -10, .pixels = TBytes(5 * 30, 0x5A)});
  narrow.blocks.push_back({.x = 100, .y = 100, .pixels = TBytes(5 * 30, 0xA5)});
  Save(folder / "narrow-blocks",
       t::MakeKw2({t::Kw2DocumentChunk(600, 300, 200),
                   t::Kw2LayerChunk({.kind = 10, .width = 150, .height = 140, .x = 40, .y = 70,
                                     .blocks = t::Kw2Blocks(narrow)}),
                   t::Kw2LayerChunk({.kind = 10, .width = 150, .height = 140, .blocks = t::Kw2BlocksOf(bits)})}));
  Save(folder / "two-headers",
       t::MakeKw2({t::Kw2DocumentChunk(350, 60, 40), t::Kw2TextChunk({.name = "a", .text = "a\n\nb"}),
                   t::Kw2DocumentChunk(72, 10, 10), t::Kw2TextChunk({.name = "b", .text = "c\n"})}));
}

void KwxSeeds(const std::filesystem::path& folder) {
  Save(folder / "scenario", ScenarioKwx());
  tesk::CImageTile1 bitmap;
  Speckle(bitmap, 100, 50, true);
  Save(folder / "placed-bitmap",
       t::MakeKwx(600, 300, 200,
                  {t::KwxImageChunk({.kind = 5, .width = 300, .height = 200, .bitmapWidth = 100, .bitmapHeight = 50,
                                     .bitmapX = 30, .bitmapY = 40, .x = 8, .colourKind = 2,
                                     .rows = t::KwxRowsOf(bitmap)})}));
  tesk::CImageTile32 colour;
  Speckle(colour, 140, 130, 0x80C04020u);
  Save(folder / "multiply-and-skipped",
       t::MakeKwx(600, 300, 200,
                  {t::KwxImageChunk({.kind = 3, .width = 100, .height = 50, .rows = t::KwxRowsOf(bitmap)}),
                   t::KwxImageChunk({.kind = 4}),
                   t::KwxImageChunk({.kind = 8, .width = 140, .height = 130, .dpi = 0, .rows = t::KwxRowsOf(colour)}),
                   t::KwxImageChunk({.kind = 6, .width = 100, .height = 50, .rows = t::KwxRowsOf(bitmap)}),
                   t::KwxChunk(42, TBytes(20, 1))},
                  3, 1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: legacy_samples <fuzz/corpus folder> <tests/scenarios/data folder>\n");
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  const std::filesystem::path scenario = argv[2];
  Kw2Seeds(corpus / "Kw2Decode");
  KwxSeeds(corpus / "KwxDecode");
  Save(scenario / "older.kw2", ScenarioKw2());
  Save(scenario / "oldest.kwx", ScenarioKwx());
  return 0;
}
