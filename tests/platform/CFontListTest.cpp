// The font list over the installed fonts. Only the IPA fonts that the setup
// script installs are named; fontconfig itself always brings a Latin font.
#include "platform/CFontList.h"

#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tesk {
namespace {

// Names shared by the checks below, which expect each of them in the Japanese run.
const char* const kIpaFamilies[] = {"IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho"};

TEST(CFontList, JapaneseFamiliesComeFirstAndEveryNameOnce) {
  CFontList list;
  // Enumerate reports success as 1; true asks for the Japanese run ahead of the Latin one.
  ASSERT_EQ(list.Enumerate(true), 1);
  ASSERT_GT(list.GetCount(), 0);
  // The list is a run of charset 128 followed by a run of charset 0.
  int firstLatin = list.GetCount();
  std::set<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) {
    const std::string name = list.GetName(i);
    EXPECT_TRUE(names.insert(name).second) << "listed twice: " << name;
    const std::uint8_t charSet = list.GetCharSet(name);
    // firstLatin starts at the count, meaning none found yet, and is fixed at the first face of
    // charset 0. From then on each face must be 0: for 128, 128, 0, 128 it becomes 2, and the last
    // face fails.
    if (charSet == 0 && firstLatin == list.GetCount()) firstLatin = i;
    EXPECT_EQ(charSet, i < firstLatin ? 128 : 0) << name << " breaks the order";
    int index = -1;
    EXPECT_TRUE(list.FindIndex(name, index));
    EXPECT_EQ(index, i);
  }
  EXPECT_LT(firstLatin, list.GetCount()) << "a Latin-only font is always installed with fontconfig";
  // These families cover Latin text too and so qualify for both runs; the Japanese run comes first
  // and keeps them.
  for (const char* family : kIpaFamilies) {
    SCOPED_TRACE(family);
    int index = -1;
    ASSERT_TRUE(list.FindIndex(family, index));
    EXPECT_LT(index, firstLatin) << "listed in the Japanese run, not again in the Latin one";
    EXPECT_EQ(list.GetCharSet(family), 128);
    ASSERT_NE(list.GetFont(index), nullptr);
    EXPECT_EQ(list.GetFont(index)->family, family);
  }
  int gothic = -1;
  ASSERT_TRUE(list.FindIndex("IPAGothic", gothic));
  EXPECT_EQ(list.GetFont(gothic)->pitch, platform::kPitchFixed) << "IPAGothic is the fixed-pitch one";
  EXPECT_EQ(list.GetFont(gothic)->weight, 400);
  EXPECT_FALSE(list.GetFont(gothic)->italic);
  int pgothic = -1;
  ASSERT_TRUE(list.FindIndex("IPAPGothic", pgothic));
  EXPECT_EQ(list.GetFont(pgothic)->pitch, platform::kPitchVariable);
}

TEST(CFontList, FacesDocumentsNameAreListedWithTheirStandIns) {
  CFontList list;
  ASSERT_EQ(list.Enumerate(true), 1);
  // The name is one that documents use, written with full-width letters. Its entry carries the
  // record of the installed IPAGothic, and the shown name adds that family in brackets so the user
  // sees what is really drawn.
  const std::string gothic = platform::Utf8ToSjis("ＭＳ ゴシック");
  int index = -1;
  ASSERT_TRUE(list.FindIndex(gothic, index));
  EXPECT_EQ(list.GetCharSet(gothic), 128) << "read documents draw it as Japanese";
  ASSERT_NE(list.GetFont(index), nullptr);
  EXPECT_EQ(list.GetFont(index)->family, "IPAGothic");
  EXPECT_EQ(list.GetShownName(index), gothic + " (IPAGothic)");
  int installed = -1;
  ASSERT_TRUE(list.FindIndex("IPAGothic", installed));
  EXPECT_EQ(list.GetShownName(installed), "IPAGothic");
  EXPECT_LT(installed, index) << "installed families come first";
}

TEST(CFontList, WithoutTheJapaneseRunOnlyTheLatinOneIsListed) {
  CFontList list;
  ASSERT_EQ(list.Enumerate(false), 1);
  ASSERT_GT(list.GetCount(), 0);
  // With false, charset 0 is expected throughout, even for fonts that would be 128 in the Japanese
  // run.
  for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetCharSet(list.GetName(i)), 0);
  // The IPA fonts cover Latin text as well: listed, with the Latin run's record.
  int index = -1;
  ASSERT_TRUE(list.FindIndex("IPAGothic", index));
  EXPECT_EQ(list.GetCharSet("IPAGothic"), 0);
}

TEST(CFontList, EnumeratingAgainStartsFromAnEmptyList) {
  CFontList list;
  // The planted entry would survive if enumerating only added to the list. The second run then
  // checks that the count does not grow.
  list.Add("Not A Font", platform::TFontFamily{"Not A Font", 128});
  ASSERT_EQ(list.Enumerate(true), 1);
  const int count = list.GetCount();
  int index = -1;
  EXPECT_FALSE(list.FindIndex("Not A Font", index));
  ASSERT_EQ(list.Enumerate(true), 1);
  EXPECT_EQ(list.GetCount(), count);
}

TEST(CFontList, LookupsOfWhatIsNotListed) {
  CFontList list;
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.Add("Face", platform::TFontFamily{"Face", 128}));
  EXPECT_FALSE(list.Add("Face", platform::TFontFamily{"Face", 0})) << "a name is listed once";
  EXPECT_TRUE(list.Add("face", platform::TFontFamily{"face", 0})) << "names differ by case";
  EXPECT_EQ(list.GetCharSet("Face"), 128) << "the first record stays";
  // Of the three additions the repeated "Face" was refused, which leaves indices 0 and 1 valid and
  // makes 2 the first one outside.
  EXPECT_EQ(list.GetCount(), 2);

  const struct {
    int i;
    const char* fault;
  } outside[] = {{-1, "before the first"}, {2, "at the count"}, {1000, "far past it"}};
  for (const auto& row : outside) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(list.GetName(row.i), "");
    EXPECT_EQ(list.GetFont(row.i), nullptr);
  }
  // Starting from 7 shows that a failed lookup writes -1 instead of leaving the caller's value.
  int index = 7;
  EXPECT_FALSE(list.FindIndex("FACE", index));
  EXPECT_EQ(index, -1);
  // An unlisted name gives 0, the same as a Latin face, so the charset cannot tell whether a face
  // is listed.
  EXPECT_EQ(list.GetCharSet("Unknown"), 0);
  EXPECT_EQ(list.GetCharSet(""), 0);
}

}  // namespace
}  // namespace tesk
