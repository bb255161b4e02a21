// The new-document dialog's numbers: paper sizes, conversions, the status
// and list texts, and the check before a document is made.
#include "app/NewDocumentRules.h"

#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

// Pins the arithmetic and texts behind the new-document dialog with tables of input and expected
// output, so no form is built. CmToPixels turns centimetres into fractional pixels, which go
// either into a status text or into CheckNewDocument, and that returns a request or fills a
// message. The tests share no state.
TEST(NewDocumentRules, PaperSizes) {
  const struct {
    int index;
    const char* item;
    const char* width;
    const char* height;
  } cases[] = {
      {0, "投稿漫画 ( 25.8 x 36.4 cm )", "25.8", "36.4"},
      {2, "投稿漫画・見開き", "51.6", "36.4"},
      {9, "A4 ( 21.0 x 29.7 cm )", "21.0", "29.7"},
      {14, "B0 ( 103.0 x 145.6 cm )", "103.0", "145.6"},
      {22, "B8 ( 6.4 x 9.1 cm )", "6.4", "9.1"},
      {23, "", "10.0", "10.0"},
      {-1, "", "10.0", "10.0"},
  };
  // Indexes outside the list, such as 23 and -1, are legal input and give an empty item with 10.0
  // by 10.0.
  for (const auto& c : cases) {
    std::string w, h;
    PaperSizeTexts(c.index, w, h);
    EXPECT_EQ(PaperSizeItem(c.index), c.item) << c.index;
    EXPECT_EQ(w, c.width) << c.index;
    EXPECT_EQ(h, c.height) << c.index;
  }
}

TEST(NewDocumentRules, A4At600DpiAndTheTexts) {
  // 21.0 / 2.54 * 600 is 4960.6, shown as 4961, and 29.7 cm gives 7015.7, shown as 7016.
  EXPECT_EQ(NewDocumentStatusText(CmToPixels(21.0, 600), CmToPixels(29.7, 600)), "4961 * 7016 pixel");
  EXPECT_EQ(NewDocumentStatusText(1000.0, 1000.0), "1000 * 1000 pixel");
  EXPECT_EQ(NewDocumentStatusText(10.5, 9.49), "11 * 9 pixel");
  EXPECT_EQ(StyleListLine({25.8, 36.4, 1, 1, 350}), "25.8 cm * 36.4 cm / 350 dpi");
  // Each side has its own unit code, and a pixel size in the list drops its fraction: 1000.9 reads
  // 1000.
  EXPECT_EQ(StyleListLine({1000.9, 2.5, 0, 2, 96}), "1000 pixel * 2.5 inch / 96 dpi");
}

TEST(NewDocumentRules, CheckKeepsUnusableValuesFromDocumentCreation) {
  const struct {
    double width;
    double height;
    const char* dpi;
    bool ok;
  } cases[] = {
      {1000.0, 1000.0, "600", true},   {0.5, 1.0, "600", true},      {32760.4, 1.0, "600", true},
      {0.4, 1000.0, "600", false},     {-5.0, 10.0, "600", false},   {32760.5, 10.0, "600", false},
      {10.0, 1e300, "600", false},     {10.0, 10.0, "0", false},     {10.0, 10.0, "-72", false},
      {10.0, 10.0, "abc", false},      {10.0, 10.0, "", false},      {10.0, 10.0, "600dpi", false},
      {10.0, 10.0, "10001", false},    {10.0, 10.0, "10000", true},
  };
  for (const auto& c : cases) {
    std::string message;
    // Sides are judged as rounded, so 0.5 and 32760.4 pass while 0.4 and 32760.5 fail. The whole
    // dpi text must be a number above 0 and at most 10000.
    const auto request = CheckNewDocument(c.width, c.height, c.dpi, 2, message);
    EXPECT_EQ(request.has_value(), c.ok) << c.width << " " << c.height << " " << c.dpi;
    EXPECT_EQ(message.empty(), c.ok) << c.dpi;
  }
  std::string message;
  const auto a4 = CheckNewDocument(CmToPixels(21.0, 600), CmToPixels(29.7, 600), "600", 3, message);
  ASSERT_TRUE(a4.has_value());
  EXPECT_EQ(a4->width, 4961);
  EXPECT_EQ(a4->height, 7016);
  EXPECT_EQ(a4->dpi, 600);
  EXPECT_EQ(a4->kind, kLayerKindVector);
  // Layer choices outside the list fall back to kLayerKind1.
  for (const int item : {-1, 4}) EXPECT_EQ(CheckNewDocument(9, 9, "96", item, message)->kind, kLayerKind1);
}

}  // namespace
}  // namespace tesk
