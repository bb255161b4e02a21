// The settings object: its defaults, the grid setters, the copy record and
// the file types.
#include "app/CMangaSystem.h"

#include "engine/CMangaEngine.h"
#include "platform/CClipboard.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <memory>

namespace tesk {
namespace {

// Counts the entries of a dialog filter, in which descriptions and patterns alternate with a bar
// between them. n pairs have 2n - 1 bars, so 11 bars give (11 + 1) / 2 = 6 entries. An even number
// of bars means a half is missing and fails the check; an empty text, with none, fails it as well.
int CountEntries(const std::string& filter) {
  int bars = 0;
  for (char c : filter) bars += c == '|';
  EXPECT_EQ(bars % 2, 1) << "description and pattern pairs";
  return (bars + 1) / 2;
}

// Uses a newly constructed object with nothing loaded into it, so the values come from the
// constructor and the members' own defaults.
TEST(CMangaSystem, StartsWithTheDefaultsOfAFreshInstallation) {
  CMangaSystem system;
  // Each grid setter also selects its own unit, as the next test shows, so the order of the calls
  // in the set-up decides which unit is left.
  EXPECT_EQ(system.grid.unit, TGridSetting::kUnitCm) << "the unit is set after the three setters";
  EXPECT_EQ(system.grid.pixelX, 100);
  EXPECT_DOUBLE_EQ(system.grid.cmY, 1.0);
  EXPECT_DOUBLE_EQ(system.grid.inchX, 1.0);
  EXPECT_TRUE(system.view.checkerBG);
  EXPECT_EQ(system.view.selectDisplay, 1);
  EXPECT_EQ(system.view.frameMarginX, 2);
  EXPECT_EQ(system.view.frameMarginY, 6);
  EXPECT_EQ(system.viewRotDeg, 30);
  EXPECT_EQ(system.GetLayerThumbSize(), 50);
  EXPECT_EQ(system.copyDpi, 600);
  EXPECT_EQ(system.copySource, 0u);
  // Compares addresses, not values: a copy would pass the checks above but miss later changes to
  // the options.
  EXPECT_EQ(&system.GetViewSettings(), &system.view) << "documents read the same options";
}

// The limits are 5 to 1000 for pixels and 0.1 to 100 for centimetres. Each call passes one value
// below and one above, so 3 and 2000 become 5 and 1000: the axes are clamped separately, and an
// out-of-range value is adjusted rather than refused.
TEST(CMangaSystem, GridSettersClampAndChooseTheirUnit) {
  CMangaSystem system;
  system.grid.SetPixel(3, 2000);
  EXPECT_EQ(system.grid.pixelX, 5);
  EXPECT_EQ(system.grid.pixelY, 1000);
  EXPECT_EQ(system.grid.unit, TGridSetting::kUnitPixel);
  system.grid.SetCm(0.05, 250.0);
  EXPECT_DOUBLE_EQ(system.grid.cmX, 0.1);
  EXPECT_DOUBLE_EQ(system.grid.cmY, 100.0);
  EXPECT_EQ(system.grid.unit, TGridSetting::kUnitCm);
}

TEST(CMangaSystem, APasteLandsAtTheCopyOriginOnlyInTheDocumentCopiedFrom) {
  CMangaSystem system;
  // Zero is not taken over as a resolution: copyDpi still reads 600, while 350 is stored as given.
  system.SetCopyDpi(0);
  EXPECT_EQ(system.copyDpi, 600);
  system.SetCopyDpi(350);
  EXPECT_EQ(system.copyDpi, 350);

  auto source = std::make_unique<CMangaEngine>(nullptr, &system);
  CMangaEngine other(nullptr, &system);
  system.copyOriginX = 40;
  system.copyOriginY = 25;
  // The copy record names its document by serial number and not by pointer, so it can outlive that
  // document without referring to freed memory.
  system.copySource = source->GetSerial();
  int x = -1, y = -1;
  system.GetPasteOrigin(x, y, source.get());
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 25);
  // x and y still hold 40 and 25 from the call before, so the zeros show that the function writes
  // both even when the document does not match.
  system.GetPasteOrigin(x, y, &other);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  // A document made after the source closed may take its address; it is
  // still another document.
  source.reset();
  CMangaEngine later(nullptr, &system);
  system.GetPasteOrigin(x, y, &later);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // A null document is accepted and gets no copy origin.
  system.GetPasteOrigin(x, y, nullptr);
  EXPECT_EQ(x, 0);
}

// The display value is made of two parts: 1 for the ants and 2 for the colour, so both together
// give 3. With both off the sum would be 0, and the previous value is kept instead, as the last
// two rows show with 1 and 2.
TEST(CMangaSystem, StoredSelectionDisplayNeverHidesTheSelection) {
  const struct {
    bool ants, color;
    int before, after;
  } rows[] = {
      {true, true, 1, 3}, {true, false, 3, 1}, {false, true, 1, 2}, {false, false, 1, 1}, {false, false, 2, 2},
  };
  for (const auto& row : rows) {
    CMangaSystem system;
    system.view.selectDisplay = static_cast<std::uint8_t>(row.before);
    system.ApplySelectDisplay(row.ants, row.color);
    EXPECT_EQ(system.view.selectDisplay, row.after) << row.ants << row.color << " from " << row.before;
  }
}

// Each path goes through GetLowerFileExt first, so PAGE.JPG is looked up as its lower-case form. A
// dot in a folder name does not count, which is why dir.png/file has no usable extension, and
// several types can be opened but not saved.
TEST(CMangaSystem, FileTypesOpenAndSaveByLowerCasedExtension) {
  const struct {
    const char* path;
    bool openable, savable;
  } rows[] = {
      {"a.jpg", true, true},    {"a.jpeg", true, true},  {"a.png", true, true},   {"a.tga", true, true},
      {"a.tif", true, true},    {"a.tiff", true, true},  {"a.bmp", true, true},   {"a.qvl", true, false},
      {"a.vkp", true, true},    {"a.vkl", true, true},   {"a.kw2", true, false},  {"a.kwx", true, false},
      {"a.psd", true, true},    {"a.hdr", true, false},  {"a.vkps", true, false}, {"PAGE.JPG", true, true},
      {"jpg", false, false},    {"a.mwl", false, false}, {"a.gif", false, false}, {"dir.png/file", false, false},
      {"", false, false},       {"a.", false, false},
  };
  CMangaSystem system;
  for (const auto& row : rows) {
    const std::string ext = GetLowerFileExt(row.path);
    EXPECT_EQ(system.IsOpenableExt(ext), row.openable) << row.path;
    EXPECT_EQ(system.IsSavableExt(ext), row.savable) << row.path;
  }
  EXPECT_FALSE(system.IsOpenableExt("jpg")) << "the dot belongs to the extension";
}

TEST(CMangaSystem, FilterTextsAreTheDialogsPairs) {
  CMangaSystem system;
  const std::string open = platform::SjisToUtf8(system.GetOpenFilter());
  EXPECT_EQ(open,
            "画像ファイル|*.bmp;*.png;*.jpeg;*.jpg;*.tga;*.tif;*.tiff;*.vkp;*.vkl;*.vkps;*.kw2;*.kwx;*.psd;*.mwl"
            "|ケストラウィンドZEL標準 (*.vkp)|*.vkp|ケストラウィンドZELプロジェクト (*.vkps)|*.vkps"
            "|Kestrawind2 (*.kw2)|*.kw2|Kestrawind (*.kwx)|*.kwx|PSD (*.psd)|*.psd|PNG (*.png)|*.png"
            "|BMP (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg;*.jpeg|TGA (*.tga)|*.tga|TIFF (*.tif)|*.tif;*.tiff");
  // One entry that gathers the image patterns, followed by ten for single formats. The image
  // filter below has the same build with five formats, which makes 6.
  EXPECT_EQ(CountEntries(system.GetOpenFilter()), 11);
  const std::string image = platform::SjisToUtf8(system.GetImageFilter());
  EXPECT_EQ(image,
            "画像ファイル|*.bmp;*.png;*.jpeg;*.jpg;*.tga;*.tif;*.tiff|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp"
            "|JPEG (*.jpg)|*.jpg;*.jpeg|TGA (*.tga)|*.tga|TIFF (*.tif)|*.tif;*.tiff");
  EXPECT_EQ(CountEntries(system.GetImageFilter()), 6);
}

// The Edit menu asks at every opening: the root element from the text's
// start decides, and the rest is not parsed (the paste parses it), so a
// long or hostile text costs nothing here.
TEST(ClipboardHasXml, ObjectXmlIsToldByItsRootElement) {
  platform::CMemoryClipboard clipboard;
  // The clipboard is shared by the whole program, so the previous one is kept and put back at the
  // end; otherwise later code would use this local object after its destruction.
  platform::CClipboard* const before = platform::SetClipboard(&clipboard);
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<S>";
  std::string crowded = "<S";
  // Every attribute gets a name of its own, a0 to a39999, so the tag is well formed and merely
  // very long.
  for (int i = 0; i < 40000; ++i) crowded += " a" + std::to_string(i) + "=\"\"";
  const struct {
    std::string text;
    bool xml;
  } rows[] = {
      {"<?xml version=\"1.0\"?><VL w=\"10\" h=\"10\"><S/></VL>", true},
      {"<VL/>", true},
      {"<!-- objects -->\n<VL>", true},
      {"<Config/>", false},                  // XML, but not objects
      {"<VLX/>", false},
      {"plain words", false},
      {"words <VL/>", false},
      {"<VL><S></VL>", true},                // broken further on: the paste finds out
      {"<VL>" + deep, true},                 // nesting beyond the parser's limit, never parsed here
      {"<VL>" + crowded + "/></VL>", true},  // seconds of parsing at every menu opening before
  };
  // The rows show what may stand before the root element, a declaration or a comment but not plain
  // words, and that its whole name must match: VLX is refused although it begins with VL.
  for (const auto& row : rows) {
    ASSERT_TRUE(platform::PutClipboardText(row.text));
    // Cut to 40 characters, since two of the texts are thousands of characters long and would
    // flood a failure message.
    EXPECT_EQ(ClipboardHasXml(), row.xml) << row.text.substr(0, 40);
  }
  clipboard.Clear();
  EXPECT_FALSE(ClipboardHasXml()) << "nothing on the clipboard";
  platform::SetClipboard(before);
}

}  // namespace
}  // namespace tesk
