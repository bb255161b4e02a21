// Palette files: the written document byte for byte, the round trip, the
// reader's rules for channels and names, and damaged or oversized files.
#include "library/PaletteFile.h"

#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// "r,g,b,alpha:name" per entry, the name as UTF-8.
std::string Describe(const TPaletteSet& set) {
  // The colour is 0xAARRGGBB but alpha is printed last, so 0xFF123456 named "old" becomes
  // "18,52,86,255:old;". Comparing such strings checks order, colours and names at once, and a
  // failure prints readable text.
  std::string text;
  for (const CMangaPalette& e : set) {
    text += std::to_string(e.color >> 16 & 0xFF) + "," + std::to_string(e.color >> 8 & 0xFF) + "," +
            std::to_string(e.color & 0xFF) + "," + std::to_string(e.color >> 24) + ":" +
            platform::SjisToUtf8(e.name) + ";";
  }
  return text;
}

// One entry has a name outside ASCII and the other has none, so both forms of the name attribute
// get written.
const TPaletteSet kSample{{0xFFFF0000u, platform::Utf8ToSjis("赤")}, {0xFF010203u, ""}};

TEST(PaletteFile, TheWrittenDocumentIsExact) {
  CTempFolder folder;
  ASSERT_TRUE(WritePaletteFile(folder / "palette.xml", kSample));
  // The file carries no alpha, and the Shift-JIS name comes out as the three UTF-8 bytes E8 B5 A4.
  // An empty name still gets its attribute.
  EXPECT_EQ(ReadBytes(folder / "palette.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Palette>\n"
            "    <Color r=\"255\" g=\"0\" b=\"0\" name=\"\xE8\xB5\xA4\"/>\n"
            "    <Color r=\"1\" g=\"2\" b=\"3\" name=\"\"/>\n"
            "</Palette>\n");
}

TEST(PaletteFile, AWrittenSetReadsBackAndIsWrittenAgainByteForByte) {
  CTempFolder folder;
  // The colours all have alpha 255, because the reader sets that value and another alpha would not
  // survive the trip. The set also holds a repeated colour, characters that XML must escape, and
  // ～, which Shift-JIS conversion tables do not all map alike.
  const TPaletteSet set{{0xFFFF0000u, platform::Utf8ToSjis("赤")},
                        {0xFF010203u, ""},
                        {0xFF010203u, "a&b<\"c\">"},
                        {0xFFFFFFFFu, platform::Utf8ToSjis("～白")}};
  ASSERT_TRUE(WritePaletteFile(folder / "a.xml", set));
  TPaletteSet read;
  ASSERT_EQ(ReadPaletteFile(folder / "a.xml", read), TPaletteRead::kRead);
  EXPECT_EQ(Describe(read), Describe(set));
  // Writing the set that was read and comparing the bytes shows that repeated loading and saving
  // does not make a file drift.
  ASSERT_TRUE(WritePaletteFile(folder / "b.xml", read));
  EXPECT_EQ(ReadBytes(folder / "b.xml"), ReadBytes(folder / "a.xml"));
}

TEST(PaletteFile, ReadingFollowsTheChannelAndNameRules) {
  struct TRow {
    const char* what;
    std::string body;  // the children of "Palette"
    const char* entries;
  };
  // In the first row 300 is 0x12C, whose low eight bits are 0x2C or 44, and -1 gives 255. A
  // channel that is present but is no integer drops its whole element, whereas an absent or empty
  // one counts as 0.
  const TRow rows[] = {
      {"low eight bits; empty is 0; alpha is set", R"(<Color r="300" g="-1" b="" name="x"/>)", "44,255,0,255:x;"},
      {"a channel that is not whole skips its element only",
       R"(<Color r="1" g="1.5" b="1" name="bad"/><Color r="4" g="5" b="6" name="good"/>)", "4,5,6,255:good;"},
      {"text and an overflowing number are no integers",
       R"(<Color r="x" g="0" b="0"/><Color r="0" g="0" b="99999999999"/>)", ""},
      {"absent channels are 0, an absent name empty", R"(<Color/>)", "0,0,0,255:;"},
      {"other children are ignored, the order kept",
       R"(<Colour r="9"/><Color r="1" g="0" b="0"/><x/><Color r="2" g="0" b="0"/>)", "1,0,0,255:;2,0,0,255:;"},
      {"nested colours are not entries", R"(<Group><Color r="1" g="1" b="1"/></Group>)", ""},
      {"the name from UTF-8", "<Color r=\"0\" g=\"0\" b=\"0\" name=\"\xE8\xB5\xA4\"/>", "0,0,0,255:赤;"},
  };
  CTempFolder folder;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    WriteBytes(folder / "p.xml", "<?xml version=\"1.0\"?><Palette>" + row.body + "</Palette>");
    // The set starts with an old entry, so a reader that appended to the set instead of replacing
    // its content would show up in the comparison.
    TPaletteSet set{{0xFF123456u, "old"}};
    ASSERT_EQ(ReadPaletteFile(folder / "p.xml", set), TPaletteRead::kRead);
    EXPECT_EQ(Describe(set), row.entries);
  }
}

TEST(PaletteFile, DamagedOrMissingFilesLeaveTheSetAsItWas) {
  struct TRow {
    const char* what;  // the fault each row guards against
    std::string content;
    TPaletteRead result;
  };
  std::string tooMany = "<Palette>";
  // The loop runs to kMaxPaletteEntries inclusive, which makes one entry more than a set may hold.
  for (std::size_t i = 0; i <= kMaxPaletteEntries; ++i) tooMany += "<Color/>";
  tooMany += "</Palette>";
  const TRow rows[] = {
      {"not XML", "this is not a palette", TPaletteRead::kDamaged},
      {"cut short", "<Palette><Color r=\"1\"", TPaletteRead::kDamaged},
      // Read as an empty set, the file would be deleted at shut-down.
      {"another root", "<Brushes><Color r=\"1\"/></Brushes>", TPaletteRead::kDamaged},
      {"an empty file", "", TPaletteRead::kDamaged},
      {"more entries than a set holds", tooMany, TPaletteRead::kDamaged},
      {"past the size limit", std::string(kMaxPaletteFileBytes + 1, ' '), TPaletteRead::kDamaged},
      {"an empty palette is a palette", "<Palette/>", TPaletteRead::kRead},
  };
  CTempFolder folder;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    WriteBytes(folder / "p.xml", row.content);
    TPaletteSet set{{0xFF123456u, "old"}};
    EXPECT_EQ(ReadPaletteFile(folder / "p.xml", set), row.result);
    // The one row that reads is the empty palette, so the old entry must be gone there. In the
    // other rows it must survive: 0x12, 0x34 and 0x56 are 18, 52 and 86.
    EXPECT_EQ(Describe(set), row.result == TPaletteRead::kRead ? "" : "18,52,86,255:old;");
  }
  TPaletteSet set{{0xFF123456u, "old"}};
  // A file that is absent has its own result, apart from a damaged one, so a caller can tell the
  // two cases apart.
  EXPECT_EQ(ReadPaletteFile(folder / "missing.xml", set), TPaletteRead::kMissing);
  // Something of that name exists here but cannot be read as a file, so it counts as damaged and
  // not as missing.
  std::filesystem::create_directory(folder / "folder.xml");
  EXPECT_EQ(ReadPaletteFile(folder / "folder.xml", set), TPaletteRead::kDamaged);
  EXPECT_EQ(set.size(), 1u);
}

// The reader's size cap is that of the largest file the program writes: a
// full set of the longest names the entry dialog takes, each made of the
// character that prints longest.
TEST(PaletteFile, TheLargestSetTheProgramMakesReadsBack) {
  CTempFolder folder;
  // A quotation mark is written as a six-byte entity, so each character of the name takes six
  // bytes in the file.
  const std::string longest(kMaxPaletteNameCharacters, '"');
  // White needs three digits in each channel, which makes the colour part of each element as long
  // as it can be.
  TPaletteSet set(kMaxPaletteEntries, CMangaPalette{0xFFFFFFFFu, longest});
  ASSERT_TRUE(WritePaletteFile(folder / "p.xml", set));
  // The sizes must be equal, not merely within the cap. A change to the written layout, the entry
  // limit or the name limit therefore has to be matched in kMaxPaletteFileBytes.
  EXPECT_EQ(std::filesystem::file_size(folder / "p.xml"), kMaxPaletteFileBytes);
  TPaletteSet read;
  ASSERT_EQ(ReadPaletteFile(folder / "p.xml", read), TPaletteRead::kRead);
  ASSERT_EQ(read.size(), kMaxPaletteEntries);
  EXPECT_EQ(read.front().name, longest);
  EXPECT_EQ(read.back().color, 0xFFFFFFFFu);
}

// Names longer than the dialog takes come only from other files; a set of
// them that would print past the cap is not written, so no file the reader
// refuses is made, and the old one stays.
TEST(PaletteFile, ASetPrintingPastTheCapIsNotWritten) {
  CTempFolder folder;
  WriteBytes(folder / "p.xml", "old bytes");
  // At six bytes a mark, the name alone prints to the cap or at most five bytes below it. The
  // declaration and tags around it then take the document past the cap.
  const TPaletteSet set{{0xFF000000u, std::string(kMaxPaletteFileBytes / 6, '"')}};
  bool tooLarge = false;
  EXPECT_FALSE(WritePaletteFile(folder / "p.xml", set, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(ReadBytes(folder / "p.xml"), "old bytes");
  // The flag is still true from the refused write, so this also checks that a successful write
  // clears it.
  EXPECT_TRUE(WritePaletteFile(folder / "p.xml", kSample, &tooLarge));
  EXPECT_FALSE(tooLarge);
}

TEST(PaletteFile, AFailedWriteKeepsTheOldFileAndSaysSo) {
  CTempFolder folder;
  // The writer does not create a folder that is missing; the write just fails.
  EXPECT_FALSE(WritePaletteFile(folder / "no-such-folder/palette.xml", kSample));
  WriteBytes(folder / "palette.xml", "old bytes");
  ::chmod((folder / "palette.xml").c_str(), 0444);
  // Mode 0444 bars writing to the file but not replacing it within its folder. A writer that
  // renames a finished file into place would therefore get past it unless it also respects the
  // mode of the old file.
  EXPECT_FALSE(WritePaletteFile(folder / "palette.xml", kSample));
  EXPECT_EQ(ReadBytes(folder / "palette.xml"), "old bytes");
}

// Slots 0 to 5 have fixed names. An index on either side of that range gives an empty name, not a
// neighbour's file.
TEST(PaletteFile, TheSixFileNames) {
  const char* names[] = {"palette.xml", "paletteA.xml", "paletteB.xml", "paletteC.xml", "paletteD.xml", "paletteE.xml"};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(PaletteFileNameOf(s), names[s]);
  EXPECT_EQ(PaletteFileNameOf(-1), "");
  EXPECT_EQ(PaletteFileNameOf(6), "");
}

}  // namespace
}  // namespace tesk
