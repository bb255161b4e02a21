// A tool window's place in its config.xml section: what makes a stored
// place, which sizes are taken, and the order its keys are written in.
#include "app/ToolWindowPlace.h"

#include "core/CConfigFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// Both tests work on a CConfigFile in memory under one section name. The first puts single keys in
// by hand and reads the place back; the second writes a place, checks where each key landed and
// reads it back too. The TPlaceSize in each table row decides which size keys are used, and
// ExpectPlace does the comparing for both tests.
constexpr const char* kSection = "SomeWindow";

// Top and the sizes are optional, so an absent value and a stored 0 count as different. The ASSERT
// leaves only this helper, and the caller's loop goes on with its next row. Once has_value()
// agrees, testing read alone is enough before both are dereferenced.
void ExpectPlace(const std::optional<TToolWindowPlace>& read, const std::optional<TToolWindowPlace>& expected) {
  ASSERT_EQ(read.has_value(), expected.has_value());
  if (!read) return;
  EXPECT_EQ(read->left, expected->left);
  EXPECT_EQ(read->top, expected->top);
  EXPECT_EQ(read->width, expected->width);
  EXPECT_EQ(read->height, expected->height);
  EXPECT_EQ(read->visible, expected->visible);
}

struct TReadCase {
  const char* fault;  // what a wrong reader would do
  TPlaceSize size;
  // Only the keys listed here are set; one left out is absent from the section, which is not the
  // same as one stored as 0.
  std::vector<std::pair<const char*, int>> nums;
  // With nullopt the Visible key is left out, and the reader then has to answer true.
  std::optional<bool> visible;
  std::optional<TToolWindowPlace> expected;
};

TEST(ToolWindowPlace, ReadTakesWhatTheSectionKeeps) {
  // The same stored numbers are read in two ways: Width 0 and Height -3 give no size under kOuter,
  // but come back as 0 and -3 under kOuterAsStored.
  const std::vector<TReadCase> cases{
      {"takes a section without Left for a place", TPlaceSize::kOuter, {{"Top", 5}, {"Width", 10}}, true,
       std::nullopt},
      {"counts a place without Visible as closed", TPlaceSize::kOuter, {{"Left", -40}}, std::nullopt,
       TToolWindowPlace{-40, std::nullopt, std::nullopt, std::nullopt, true}},
      {"ignores Visible", TPlaceSize::kNone, {{"Left", 3}, {"Top", 4}}, false, TToolWindowPlace{3, 4, {}, {}, false}},
      {"takes an outer size of 0 or less", TPlaceSize::kOuter, {{"Left", 1}, {"Width", 0}, {"Height", -3}},
       std::nullopt, TToolWindowPlace{1, std::nullopt, std::nullopt, std::nullopt, true}},
      {"drops a size stored as it is", TPlaceSize::kOuterAsStored, {{"Left", 1}, {"Width", 0}, {"Height", -3}},
       std::nullopt, TToolWindowPlace{1, std::nullopt, 0, -3, true}},
      {"reads the outer size for the client size", TPlaceSize::kClient,
       {{"Left", 1}, {"Width", 50}, {"ClientWidth", 60}, {"ClientHeight", 70}}, std::nullopt,
       TToolWindowPlace{1, std::nullopt, 60, 70, true}},
      {"reads a size the section is not to keep", TPlaceSize::kNone, {{"Left", 1}, {"Width", 50}}, std::nullopt,
       TToolWindowPlace{1, std::nullopt, std::nullopt, std::nullopt, true}},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.fault);
    CConfigFile config;
    for (const auto& [key, value] : c.nums) config.SetNum(kSection, key, value);
    if (c.visible) config.SetBool(kSection, "Visible", *c.visible);
    ExpectPlace(ReadToolWindowPlace(config, kSection, c.size), c.expected);
  }
}

struct TWriteCase {
  TPlaceSize size;
  std::vector<std::string> keys;  // in the order written
};

TEST(ToolWindowPlace, WriteKeepsTheKeyOrderAndReadsBack) {
  const std::vector<TWriteCase> cases{
      {TPlaceSize::kNone, {"Left", "Top", "Visible"}},
      {TPlaceSize::kOuter, {"Left", "Top", "Width", "Height", "Visible"}},
      {TPlaceSize::kClient, {"Left", "Top", "ClientWidth", "ClientHeight", "Visible"}},
  };
  // The sizes are above 0 because kOuter drops others on reading, and visible is false because a
  // missing key reads as true and would go unnoticed.
  const TToolWindowPlace written{-40, 300, 120, 90, false};
  for (const TWriteCase& c : cases) {
    // The third key differs in each row, so it serves as the row's name.
    SCOPED_TRACE(c.keys[2]);
    CConfigFile config;
    WriteToolWindowPlace(config, kSection, c.size, written);
    int section = -1;
    ASSERT_TRUE(config.FindSection(kSection, section));
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      int index = -1;
      EXPECT_TRUE(config.FindKey(section, c.keys[i], index)) << c.keys[i];
      // The index counts keys in the order written: for kClient, ClientWidth has to be at 2 and
      // Visible at 4.
      EXPECT_EQ(index, static_cast<int>(i)) << c.keys[i];
    }
    int index = -1;
    EXPECT_FALSE(config.FindKey(section, c.size == TPlaceSize::kClient ? "Width" : "ClientWidth", index));
    // Under kNone the 120 and 90 are not written, so reading gives nullopt for both.
    const bool sized = c.size != TPlaceSize::kNone;
    ExpectPlace(ReadToolWindowPlace(config, kSection, c.size),
                TToolWindowPlace{-40, 300, sized ? std::optional<int>(120) : std::nullopt,
                                 sized ? std::optional<int>(90) : std::nullopt, false});
  }
}

}  // namespace
}  // namespace tesk
