// The document writer and the full reader together: a document of every
// layer and snap kind comes back field for field, and what a save changes in
// the document and writes about time, revision and progress.
#include "core/FileUtil.h"
#include "core/TimeStamp.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentReader.h"
#include "docfile/DocumentWriter.h"
#include "docfile/TimeHash.h"
#include "tests/docfile/DocumentFixtures.h"
#include "tests/docfile/PayloadFixtures.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <optional>

namespace tesk {
namespace {

using testing::CProgressRecorder;
using testing::CTempFolder;
using testing::TTestDocument;

TEST(DocumentRoundTrip, EveryFieldOfEveryLayerKindComesBackFromAContainer) {
  // Set up before anything is built or loaded: the cast to CXmlFakeVector further down succeeds
  // only if the load made objects of that kind.
  testing::CFakeVectorFactory factory(&testing::MakeXmlFakeVector);
  CTempFolder folder;
  testing::CPrivateTmpDir tmp;
  TTestDocument saved;
  testing::BuildFixtureDocument(saved.engine);
  ASSERT_TRUE(PackDocumentFile(saved.engine, folder / "fixture.vkp", nullptr));

  TTestDocument loaded;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadPackedDocument(loaded.engine, folder / "fixture.vkp", nullptr, info, nullptr)) << info.error;
  testing::ExpectSameDocument(saved.engine, loaded.engine);
  EXPECT_EQ(info.hashMismatch, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(info.createTime), saved.engine.createTime);
  // ExpectSameDocument compares the two engines only with each other. The literal index and
  // counter also catch a value that came out wrong on both sides.
  EXPECT_EQ(loaded.engine.GetCurrentLayerIndex(), 1);
  EXPECT_EQ(loaded.engine.layerCounter, 9);
  const auto* image = dynamic_cast<const testing::CXmlFakeVector*>(loaded.engine.GetLayer(3)->GetObjectAt(2));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->readBlockName, "layer3vector2") << "the image block is named by layer and object";
  EXPECT_TRUE(tmp.Entries().empty()) << "no part of the container outlives the calls";
}

// The description of a save to a bare pair, parsed back.
struct TSavedDescription {
  // Owns the nodes that root and the results of Child point into, so those pointers are good only
  // as long as this struct lives.
  tinyxml2::XMLDocument xml;
  const tinyxml2::XMLElement* root = nullptr;
  // Follows root, so it can be called only after SaveAndParse has set it. An element that does not
  // exist comes back as null.
  const tinyxml2::XMLElement* Child(const char* name) const { return root->FirstChildElement(name); }
  std::string Attr(const char* element, const char* name) const { return XmlGetAttr(Child(element), name); }
};

// Fills an out parameter instead of returning the description, because the ASSERT macros can leave
// only a void function and an XMLDocument cannot be copied.
void SaveAndParse(CMangaEngine& engine, const std::string& path, TSavedDescription& saved) {
  ASSERT_TRUE(SaveDocumentXml(engine, path, nullptr));
  ASSERT_EQ(saved.xml.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
  saved.root = saved.xml.FirstChildElement("Vorkel");
  ASSERT_NE(saved.root, nullptr);
}

TEST(DocumentWriter, StampsTheFirstSaveAndCountsRevisions) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(300, 200, kLayerKind32);
  // The clock is read on both sides of the save, so the stamp can be held to a range without
  // knowing the exact second.
  const auto before = static_cast<std::uint32_t>(std::time(nullptr));
  TSavedDescription first;
  SaveAndParse(doc.engine, folder / "a.vkl", first);
  const auto after = static_cast<std::uint32_t>(std::time(nullptr));

  ASSERT_GE(doc.engine.createTime, before);
  ASSERT_LE(doc.engine.createTime, after);
  EXPECT_EQ(doc.engine.revision, 1);
  const std::string createText = first.Attr("CreateTime", "time");
  EXPECT_EQ(createText, std::to_string(doc.engine.createTime));
  // The hash is made from the decimal text of the time as it stands in the attribute, not from the
  // number.
  EXPECT_EQ(first.Attr("CreateTime", "timeHash"), MakeTimeHash(createText));
  EXPECT_EQ(first.Attr("CreateTime", "timeString"), FormatTimeStamp(static_cast<std::time_t>(doc.engine.createTime)));
  EXPECT_EQ(first.Attr("UpdateTime", "rev"), "1");
  const std::uint32_t updated = static_cast<std::uint32_t>(std::stoul(first.Attr("UpdateTime", "time")));
  EXPECT_TRUE(updated >= before && updated <= after);
  EXPECT_EQ(first.Attr("UpdateTime", "timeHash"), MakeTimeHash(first.Attr("UpdateTime", "time")));
  EXPECT_EQ(first.Attr("UpdateTime", "timeString").size(), 19u);

  // Far from the current clock, so a save that stamped the creation time again would show in the
  // text below.
  doc.engine.createTime = 1700000000;  // as an earlier session stamped it
  TSavedDescription second;
  SaveAndParse(doc.engine, folder / "a.vkl", second);
  EXPECT_EQ(second.Attr("CreateTime", "time"), "1700000000") << "a creation time is kept";
  EXPECT_EQ(second.Attr("UpdateTime", "rev"), "2");
  // The 300 x 200 page is brought to 256 wide: 200 * 256 / 300 is 170.67, and the fraction is
  // dropped, which gives 170.
  EXPECT_EQ(second.Attr("Thumb", "width"), "256");
  EXPECT_EQ(second.Attr("Thumb", "height"), "170");
  EXPECT_EQ(second.Attr("Thumb", "bin"), "thumb");
}

TEST(DocumentWriter, AVectorLayerIsWrittenOneByOneWithoutABlock) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(300, 200, kLayerKindVector);
  TSavedDescription saved;
  SaveAndParse(doc.engine, folder / "v.vkl", saved);
  const tinyxml2::XMLElement* layer = saved.Child("Layers")->FirstChildElement("Layer");
  ASSERT_NE(layer, nullptr);
  // The page is 300 x 200, yet the vector layer is written as 1 x 1. It also still names layer0img
  // in bin, although the block file has no such block, as the last check shows.
  const char* expected[][2] = {{"width", "1"},   {"height", "1"},   {"vectorCount", "0"}, {"aa", "each"},
                               {"binType", "2"}, {"bin", "layer0img"}, {"type", "vector"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(XmlGetAttr(layer, name), value) << name;
  // tinyxml2 links attributes in document order and offers only the first, so the last one is
  // found by walking the list.
  const tinyxml2::XMLAttribute* last = layer->FirstAttribute();
  while (last->Next() != nullptr) last = last->Next();
  EXPECT_STREQ(last->Name(), "type") << "the kind comes last";
  EXPECT_EQ(saved.Child("Snaps")->FirstChildElement(), nullptr) << "an empty Snaps is still written";
  CPackerDecode blocks;
  ASSERT_TRUE(blocks.Open(folder / "v.vklbin"));
  EXPECT_TRUE(blocks.HasBlock("thumb"));
  EXPECT_FALSE(blocks.HasBlock("layer0img"));
}

TEST(DocumentWriter, ReportsOneProgressStepPerLayerBothWays) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(300, 200, kLayerKind32);
  int index = 0;
  doc.engine.AddLayer8(index);
  doc.engine.AddLayer1(index);
  // Create makes one layer and the two calls add two more, so the total is 3. Steps count from 0
  // and there is no closing {3, 3}.
  const std::vector<std::pair<int, int>> expected{{0, 3}, {1, 3}, {2, 3}};
  {
    CProgressRecorder progress;
    ASSERT_TRUE(SaveDocumentXml(doc.engine, folder / "p.vkl", progress.Callback()));
    EXPECT_EQ(progress.Counts(), expected);
  }
  // A fresh recorder, so the steps of the load are not added to those of the save.
  CProgressRecorder progress;
  TTestDocument loaded;
  TDocumentLoadInfo info;
  ASSERT_TRUE(LoadDocumentXml(loaded.engine, folder / "p.vkl", nullptr, info, progress.Callback()));
  EXPECT_EQ(progress.Counts(), expected);
}

TEST(DocumentWriter, ABlockFileThatCannotBeCreatedWritesNothingAndChangesNothing) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(50, 50, kLayerKind32);
  // The folder "missing" is never made, so the block file has nowhere to go. The save has to fail
  // before it stamps the document, which leaves the time and the revision at 0.
  const std::string path = folder / "missing/d.vkl";
  EXPECT_FALSE(SaveDocumentXml(doc.engine, path, nullptr));
  EXPECT_FALSE(IsFileExists(path));
  EXPECT_EQ(doc.engine.createTime, 0u);
  EXPECT_EQ(doc.engine.revision, 0);
}

// The pair is written beside itself and put in place whole: every failure
// leaves the previous description and block file byte for byte, with no
// temporary beside them, and a target made read-only fails before the
// document changes.
TEST(DocumentWriter, AFailedSaveLeavesThePreviousPairAsItWas) {
  enum class TFault { kDiskFull, kObject, kReadOnlyDescription, kReadOnlyBlocks };
  const struct {
    TFault fault;
    // Whether the failed save still counts the revision up. A full disk or an unwritable object is
    // met only after the document was stamped, so the revision is 1; a read-only target is noticed
    // earlier and leaves it 0.
    bool documentChanges;
    const char* why;
  } rows[] = {
      {TFault::kDiskFull, true, "the disk fills up while the blocks are written"},
      {TFault::kObject, true, "an object that cannot be written"},
      {TFault::kReadOnlyDescription, false, "a description made read-only"},
      {TFault::kReadOnlyBlocks, false, "a block file made read-only"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    CTempFolder folder;
    const std::string path = folder / "pair.vkl";
    const std::string blockPath = folder / "pair.vklbin";
    TTestDocument first;
    first.engine.Create(20, 20, kLayerKind8);
    ASSERT_TRUE(SaveDocumentXml(first.engine, path, nullptr));
    const std::string description = testing::ReadBytes(path);
    const std::string blocks = testing::ReadBytes(blockPath);

    TTestDocument second;
    second.engine.Create(600, 600, kLayerKind32);
    // The painted pixels, 360000 bytes before packing, have to give a block file larger than the
    // limit set below. With an empty layer the disk-full row could save without an error.
    test::FillSeeded(second.engine.GetLayer(0)->pixels32, 0, 0, 300, 300, 5);
    if (row.fault == TFault::kObject) {
      int index = 0;
      CMangaLayer* vector = second.engine.AddLayerVector(index);
      // The plain CFakeVector has no written form, unlike the CXmlFakeVector of the round trip.
      // The raster layer under it can be written, so this object is what stops the save.
      ASSERT_NE(vector->AppendObject(std::make_unique<testing::CFakeVector>(), index), nullptr);
    }
    if (row.fault == TFault::kReadOnlyDescription) {
      // POSIX lets a rename replace a read-only file when its folder is writable, so these two
      // rows pass only if the save heeds the permission of the target itself.
      ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    }
    if (row.fault == TFault::kReadOnlyBlocks) {
      ASSERT_EQ(chmod(blockPath.c_str(), 0444), 0);
    }
    {
      // Empty for all rows but one. Its scope closes right after the save, so the comparisons
      // below run without the limit.
      std::optional<testing::CFileSizeLimit> limit;
      if (row.fault == TFault::kDiskFull) limit.emplace(static_cast<rlim_t>(blocks.size() + 4096));
      EXPECT_FALSE(SaveDocumentXml(second.engine, path, nullptr));
    }
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not the whole
    // content of both files.
    EXPECT_TRUE(testing::ReadBytes(path) == description) << "the description changed";
    EXPECT_TRUE(testing::ReadBytes(blockPath) == blocks) << "the block file changed";
    EXPECT_EQ(testing::NamesIn(folder.Path()), (std::vector<std::string>{"pair.vkl", "pair.vklbin"}));
    EXPECT_EQ(second.engine.revision, row.documentChanges ? 1 : 0);
  }
}

TEST(DocumentWriter, AnObjectThatCannotBeWrittenFailsTheSave) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(50, 50, kLayerKindVector);
  int index = 0;
  // The append has to succeed, or the refused save below would prove nothing about the object.
  ASSERT_NE(doc.engine.GetLayer(0)->AppendObject(std::make_unique<testing::CFakeVector>(), index), nullptr);
  EXPECT_FALSE(SaveDocumentXml(doc.engine, folder / "o.vkl", nullptr))
      << "an object without a vocabulary would vanish from the file";
}

TEST(DocumentReader, ReportsTimeStampsWhoseHashDoesNotMatchAndOpensAllTheSame) {
  CTempFolder folder;
  TTestDocument doc;
  doc.engine.Create(40, 30, kLayerKind32);
  const std::string path = folder / "h.vkl";
  // Saved once and never altered: each row loads this file afresh and writes its change to h2.vkl,
  // so the rows do not build on each other.
  ASSERT_TRUE(SaveDocumentXml(doc.engine, path, nullptr));
  const struct {
    const char* why;
    const char* element;  // whose hash is upper-cased; null: none; "-" drops CreateTime
    int mismatch;
  } rows[] = {
      {"hashes as written", nullptr, 0},
      {"CreateTime in upper case", "CreateTime", 1},
      {"UpdateTime in upper case", "UpdateTime", 1},
      {"UpdateTime without CreateTime", "-", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLElement* root = xml.FirstChildElement("Vorkel");
    if (row.element != nullptr && std::string(row.element) == "-") {
      root->DeleteChild(root->FirstChildElement("CreateTime"));
    } else if (row.element != nullptr) {
      tinyxml2::XMLElement* stamp = root->FirstChildElement(row.element);
      std::string hash = XmlGetAttr(stamp, "timeHash");
      // Only the case changes, so a count of 1 shows that hashes are compared case-sensitively.
      // The cast to unsigned char is needed because std::toupper is undefined for negative values.
      for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      stamp->SetAttribute("timeHash", hash.c_str());
    }
    ASSERT_EQ(xml.SaveFile((folder / "h2.vkl").c_str()), tinyxml2::XML_SUCCESS);
    // The blocks are looked for under the name of the description, so the renamed copy needs its
    // own block file.
    ASSERT_TRUE(CopyFileReplacing(folder / "h.vklbin", folder / "h2.vklbin"));
    TTestDocument loaded;
    TDocumentLoadInfo info;
    EXPECT_TRUE(LoadDocumentXml(loaded.engine, folder / "h2.vkl", nullptr, info, nullptr));
    EXPECT_EQ(info.hashMismatch, row.mismatch);
    // The revision is taken over even when the hash beside it does not match.
    EXPECT_EQ(loaded.engine.revision, 1);
    if (row.element != nullptr && std::string(row.element) == "-") {
      EXPECT_EQ(loaded.engine.createTime, 0u);
    }
  }
}

}  // namespace
}  // namespace tesk
