// The recent-path lists over the configuration store.
#include "core/CMRU.h"

#include "core/CConfigFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk {
namespace {

std::vector<std::string> Entries(const CMRU& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetEntry(i));
  return entries;
}

TEST(CMRU, AddPutsTheMostRecentFirst) {
  CConfigFile store;
  CMRU list;
  list.Init(&store, 16, "Config", "MRUFiles");
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.Add("A"));
  EXPECT_TRUE(list.Add("B"));
  EXPECT_TRUE(list.Add("C"));
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_FALSE(list.Add("B")) << "a known path is not new";
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_FALSE(list.Add("")) << "an empty path";
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list.Add("b")) << "paths differing in case are two entries";
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_TRUE(list.Contains("C"));
  EXPECT_FALSE(list.Contains("c"));
  EXPECT_FALSE(list.MoveToFront(-1));
  EXPECT_FALSE(list.MoveToFront(4));
  EXPECT_TRUE(list.MoveToFront(3));
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"A", "b", "B", "C"}));
  EXPECT_EQ(list.GetEntry(4), "");
}

TEST(CMRU, AFullListDropsItsOldestEntry) {
  CConfigFile store;
  CMRU list;
  list.Init(&store, 16, "Config", "MRUFiles");
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(list.Add("file" + std::to_string(i)));
  EXPECT_TRUE(list.Add("file16"));
  EXPECT_EQ(list.GetCount(), 16);
  EXPECT_EQ(list.GetEntry(0), "file16");
  EXPECT_EQ(list.GetEntry(15), "file1");
  EXPECT_FALSE(list.Contains("file0"));
}

TEST(CMRU, LoadClosesUpGapsAndRepeats) {
  CConfigFile store;
  store.SetStr("Config", "MRUFiles0", "A");
  store.SetStr("Config", "MRUFiles2", "A");
  store.SetStr("Config", "MRUFiles3", "B");
  store.SetNum("Config", "MRUFiles4", 5);
  store.SetStr("Config", "MRUFiles5", "");
  store.SetStr("Config", "MRUFiles6", "C");
  store.SetStr("Config", "MRUFiles16", "beyond the maximum");
  store.SetStr("Config", "MRUFolders0", "F");
  CMRU files;
  files.Init(&store, 16, "Config", "MRUFiles");
  ASSERT_TRUE(files.Load());
  EXPECT_EQ(Entries(files), (std::vector<std::string>{"A", "B", "C"}))
      << "gaps, repeats, another type, empty texts or keys past the maximum";
  CMRU folders;
  folders.Init(&store, 8, "Config", "MRUFolders");
  ASSERT_TRUE(folders.Load());
  EXPECT_EQ(Entries(folders), std::vector<std::string>{"F"});
}

TEST(CMRU, SaveWritesOnlyTheEntriesInUse) {
  CConfigFile store;
  store.SetStr("Config", "MRUFiles3", "stale");
  CMRU list;
  list.Init(&store, 16, "Config", "MRUFiles");
  list.Add("A");
  list.Add("B");
  list.Add("C");
  ASSERT_TRUE(list.Save());
  std::string text;
  for (const auto& [key, value] : {std::pair{"MRUFiles0", "C"}, {"MRUFiles1", "B"}, {"MRUFiles2", "A"},
                                   {"MRUFiles3", "stale"}}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.GetStr("Config", key, &text));
    EXPECT_EQ(text, value);
  }
  CMRU again;
  again.Init(&store, 16, "Config", "MRUFiles");
  again.Load();
  EXPECT_EQ(Entries(again), (std::vector<std::string>{"C", "B", "A", "stale"}))
      << "a stale key below the maximum is read again, as the store removes nothing";
}

}  // namespace
}  // namespace tesk
