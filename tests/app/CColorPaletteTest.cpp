// The colour picker: the square's pixels, the strip, locating colours and
// the drags with their clamping.
#include "app/CColorPalette.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tesk {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;

unsigned Div255(unsigned x) { return (x + 1 + ((x + 1) >> 8)) >> 8; }
unsigned Ch(std::uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

// The picker as the colour window makes it: the square at (52, 4), the
// strip beside it.
CColorPalette MakePicker() {
  CColorPalette picker;
  picker.Create(128, 20, NRECT(52, 4, 128, 128), NRECT(184, 4, 20, 128));
  return picker;
}

TEST(ColorPaletteSquare, PixelsFollowTheConstruction) {
  CImage32 square(128, 128);
  CColorPalette::BuildSquare(square, kRed);
  EXPECT_EQ(square.GetPixel(0, 0), 0xFFFFFFFFu) << "top-left white";
  EXPECT_EQ(square.GetPixel(127, 0), kRed) << "top-right the hue";
  for (int x = 0; x < 128; ++x) EXPECT_EQ(square.GetPixel(x, 127), 0xFF000000u) << "bottom row black at " << x;
  // Left column: white darkened by trunc(y / 128 x 255); y = 64 gives 127.
  EXPECT_EQ(square.GetPixel(0, 64), 0xFF7F7F7Fu);
  // Right column: the hue darkened the same way.
  EXPECT_EQ(Ch(square.GetPixel(127, 64), 16), 127u);
  EXPECT_EQ(Ch(square.GetPixel(127, 64), 0), 0u);
  // Inside, each row runs from its left to its right pixel by x * 255 / w.
  for (const auto& [x, y] : {std::pair{64, 40}, std::pair{1, 90}, std::pair{126, 3}}) {
    SCOPED_TRACE(::testing::Message() << x << ", " << y);
    const std::uint32_t l = square.GetPixel(0, y);
    const std::uint32_t r = square.GetPixel(127, y);
    const unsigned e = static_cast<unsigned>(x * 255 / 128);
    const std::uint32_t p = square.GetPixel(x, y);
    for (const int shift : {16, 8, 0}) {
      EXPECT_EQ(Ch(p, shift), Div255(Ch(l, shift) * (255 - e) + Ch(r, shift) * e)) << shift;
    }
    EXPECT_EQ(p >> 24, 0xFFu);
  }
}

TEST(ColorPaletteStrip, RowsRunDownTheHueCircleFromRed) {
  const CColorPalette picker = MakePicker();
  EXPECT_EQ(picker.stripSource.GetWidth(), 20);
  EXPECT_EQ(picker.stripSource.GetPixel(0, 0), kRed) << "hue 360 is red";
  EXPECT_EQ(picker.stripSource.GetPixel(19, 64), 0xFF00FFFFu) << "row 64: hue 180, cyan, in every column";
  EXPECT_EQ(picker.GetColor(), 0xFF000000u) << "a fresh picker's slot 0 is black";
  EXPECT_EQ(picker.y[0], 127);
  EXPECT_EQ(picker.y[1], 0) << "slot 1 white";
}

// Where a colour is found, and what the picker then gives back.
TEST(ColorPaletteLocate, FindsTheNearestPlaceOnTheRowsAboutItsHue) {
  struct Case {
    std::uint32_t color;
    int x, y;
    const char* why;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, 0, 0, "white: the top-left corner"},
      {0xFF000000u, 0, 127, "black: the first pixel of the bottom row"},
      {kRed, 127, 0, "a pure hue: the top-right corner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CColorPalette picker = MakePicker();
    picker.SetColor(c.color);
    EXPECT_EQ(picker.x[0], c.x);
    EXPECT_EQ(picker.y[0], c.y);
    EXPECT_EQ(picker.GetColor(), c.color);
  }
  // Colours off the grid come back as a near neighbour.
  for (const std::uint32_t wanted : {0xFF808080u, 0xFF1A2B3Cu, 0xFF20C040u}) {
    SCOPED_TRACE(::testing::Message() << std::hex << wanted);
    CColorPalette picker = MakePicker();
    picker.SetColor(wanted);
    const std::uint32_t got = picker.GetColor();
    for (const int shift : {16, 8, 0}) {
      EXPECT_NEAR(static_cast<int>(Ch(got, shift)), static_cast<int>(Ch(wanted, shift)), 3) << shift;
    }
    EXPECT_EQ(picker.y[1], 0) << "the other slot stays where it was";
  }
}

TEST(ColorPaletteDrag, DragsFollowThePointerClampedToTheirEdges) {
  CColorPalette picker = MakePicker();
  picker.MouseDown(52 + 10, 4 + 20);
  EXPECT_TRUE(picker.dragSquare);
  EXPECT_FALSE(picker.dragStrip);
  EXPECT_EQ(picker.x[0], 10);
  EXPECT_EQ(picker.y[0], 20);
  picker.MouseMove(1000, 1000);
  EXPECT_EQ(picker.x[0], 127);
  EXPECT_EQ(picker.y[0], 127);
  picker.MouseMove(-50, -50);
  EXPECT_EQ(picker.x[0], 0);
  EXPECT_EQ(picker.y[0], 0);
  picker.MouseUp();
  EXPECT_FALSE(picker.IsDragging());

  picker.MouseDown(190, 4 + 64);
  EXPECT_TRUE(picker.dragStrip);
  EXPECT_EQ(picker.hue[0], 64);
  picker.MouseMove(190, 500);
  EXPECT_EQ(picker.hue[0], 127);
  EXPECT_EQ(picker.x[0], 0) << "a strip drag leaves the square position";
  picker.MouseMove(190, -500);
  EXPECT_EQ(picker.hue[0], 0);
  picker.MouseUp();

  // A press outside both starts nothing; moves then change nothing.
  picker.MouseDown(10, 10);
  picker.MouseMove(60, 60);
  EXPECT_FALSE(picker.IsDragging());
  EXPECT_EQ(picker.x[0], 0);
  EXPECT_EQ(picker.y[0], 0);

  // The square of the chosen hue row is the one shown.
  picker.MouseDown(190, 4 + 64);
  picker.MouseUp();
  picker.MouseDown(52 + 127, 4);
  EXPECT_EQ(picker.GetColor(), 0xFF00FFFFu);
}

TEST(ColorPaletteView, IndicatorsMarkTheSlotOnTheViews) {
  CColorPalette picker = MakePicker();
  picker.SetColor(0xFF808080u);
  const int x = picker.x[0], y = picker.y[0];
  // The square's frame: black 8 x 8 at (x - 4, y - 4), white 6 x 6 inside.
  EXPECT_EQ(picker.squareView.GetPixel(x + 3, y - 4), 0xFF000000u);
  EXPECT_EQ(picker.squareView.GetPixel(x + 2, y - 3), 0xFFFFFFFFu);
  EXPECT_EQ(picker.squareView.GetPixel(x, y), picker.squareSource.GetPixel(x, y)) << "the centre shows the colour";
  // The hue indicator at (2, row - 3), its blue key left out.
  const int row = picker.hue[0];
  EXPECT_EQ(picker.stripView.GetPixel(2, row - 3), 0xFFFFFFFFu) << "the indicator's white frame";
  EXPECT_EQ(picker.stripView.GetPixel(3, row), 0xFF000000u) << "its black frame";
  EXPECT_EQ(picker.stripView.GetPixel(5, row), picker.stripSource.GetPixel(5, row)) << "the key shows the strip";
}

}  // namespace
}  // namespace tesk
