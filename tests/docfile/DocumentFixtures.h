// Fixtures of the document file tests: an object that speaks a small object
// vocabulary through the engine's vector seam, a document holding every
// layer kind and snap kind, field-by-field comparison, hand-made description
// and block files, a recording progress callback and a private TMPDIR.
#pragma once

#include "core/CBitStream.h"
#include "core/CPackerDecode.h"
#include "core/CPackerEncode.h"
#include "core/CoreTypes.h"
#include "core/MessageBox.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "docfile/PixelPayload.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineSeams.h"
#include "platform/ProgressInfo.h"
#include "platform/TextConvert.h"
#include "platform/testing/CManualClock.h"
#include "tests/core/TestFiles.h"
#include "tests/engine/FakeVector.h"
#include "vector/ComicTemplateXml.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tesk::testing {

// Builds a document in an engine, gives its vector layer objects that save and load themselves as
// XML attributes plus a pixel block, and compares two documents value by value.
// BuildFixtureDocument adds the layers, AddFakeObject puts objects into them, and
// ExpectSameDocument walks from the document to its layers and snaps and on to single pixels. The
// progress log and its clock pointer are statics shared by every recorder, because the callback is
// a plain function, so a CProgressRecorder has to be alive for the clock to move. WriteBlockFile
// supplies the block file that goes with a hand-made description.
class CDocumentTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// Kinds as the fake vocabulary names them; "comic" objects also carry the
// template sizes, "img" objects an 8-bit image as a row-payload block.
inline const char* FakeTypeOf(std::int8_t kind) {
  switch (kind) {
    case kVectorKindText: return "text";
    case kVectorKindRectangle: return "rect";
    case kVectorKindImage: return "img";
    case kVectorKindComicTemplate: return "comic";
    // Kinds without a case share "poly", so the type text can't be turned back into a kind;
    // ReadXml takes the number in "kind" instead.
    default: return "poly";
  }
}

// Keeps its plain values in attributes and, for an image, its pixels in a block under the name the
// caller passes. Both directions have to agree on the attribute names and on which kinds carry
// extra data.
class CXmlFakeVector final : public CFakeVector {
public:
  // Returns false when the pixels can't be encoded or the block can't be written. Other kinds than
  // images leave before that and touch no block.
  bool WriteXml(tinyxml2::XMLElement& element, CPackerEncode& blocks, const std::string& blockName) const override {
    element.SetAttribute("type", FakeTypeOf(kind));
    element.SetAttribute("kind", IntToString(kind).c_str());
    element.SetAttribute("tag", IntToString(tag).c_str());
    XmlSetAttrLocal(&element, "name", name);
    if (kind == kVectorKindComicTemplate) {
      element.SetAttribute("innerWidth", DoubleToString(frame.innerWidth).c_str());
      element.SetAttribute("innerHeight", DoubleToString(frame.innerHeight).c_str());
      element.SetAttribute("outerWidth", DoubleToString(frame.outerWidth).c_str());
      element.SetAttribute("outerHeight", DoubleToString(frame.outerHeight).c_str());
      element.SetAttribute("cutSize", DoubleToString(frame.cutSize).c_str());
      element.SetAttribute("open", BoolToString(frame.open).c_str());
    }
    if (kind != kVectorKindImage) return true;
    // The name goes into the element as well as the block file, so ReadXml can check that the
    // loader passes the same name the saver did.
    element.SetAttribute("bin", blockName.c_str());
    CBitStream stream(1024);
    if (!WriteRowPayload8(pixels, stream)) return false;
    return blocks.WriteBlock({stream.GetBuffer(), static_cast<std::size_t>(stream.GetSize())}, blockName,
                             kPackerModeZlib);
  }
  // A tag or kind that is not a number fails the read. Members are filled in as the reading goes,
  // so after false the object may be partly changed.
  bool ReadXml(const tinyxml2::XMLElement& element, const CPackerDecode& blocks, const std::string& blockName,
               const CFontList*, std::string&) override {
    if (!TryStrToInt(XmlGetAttr(&element, "tag"), tag)) return false;
    int k = 0;
    if (!TryStrToInt(XmlGetAttr(&element, "kind"), k)) return false;
    kind = static_cast<std::uint8_t>(k);
    name = XmlGetAttrLocal(&element, "name");
    if (kind == kVectorKindComicTemplate && !ReadComicTemplateXml(element, frame)) return false;
    if (kind != kVectorKindImage) return true;
    readBlockName = XmlGetAttr(&element, "bin");
    TPackerHeader header;
    TByteBlock data;
    // The element doesn't carry the image size, so it is fixed at the 40 x 30 that
    // BuildFixtureDocument uses. An image object of another size would not come back equal.
    pixels.Resize(40, 30);
    // The order of the chain matters: the block is read only under a matching name, and its bytes
    // are used only after ReadBlock succeeded and left data non-null.
    return readBlockName == blockName && blocks.ReadBlock(blockName, header, data, 1 << 20) && data &&
           ReadRowPayload8(pixels, {data.get(), header.unpacked});
  }

  CImageTile8 pixels;
  TComicTemplateSize frame;
  std::string readBlockName;
};

// Given to a CFakeVectorFactory, so the objects made during a load are of the class that
// ExpectSameLayer casts to.
inline std::unique_ptr<CMangaVectorBase> MakeXmlFakeVector() { return std::make_unique<CXmlFakeVector>(); }

// The layer owns the object afterwards; the returned pointer is for further setup and lasts only
// as long as the layer keeps the object. It is null when the layer refuses the object.
inline CXmlFakeVector* AddFakeObject(CMangaLayer& layer, std::int8_t kind, int tag, const std::string& name) {
  auto object = std::make_unique<CXmlFakeVector>();
  object->kind = kind;
  object->tag = tag;
  object->name = name;
  // Taken before the move, which leaves object empty.
  auto* raw = object.get();
  int index = 0;
  return layer.AppendObject(std::move(object), index) ? raw : nullptr;
}

// TMPDIR points into a private folder while this lives, so a test can see
// every temporary file the code under test made there. Folders the test
// makes itself come before it, or they land inside.
class CPrivateTmpDir {
public:
  CPrivateTmpDir() {
    const char* old = std::getenv("TMPDIR");
    hadOld_ = old != nullptr;
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has run. hadOld_ tells an unset variable from one set to an empty text.
    if (hadOld_) old_ = old;
    // folder_ is already built here, so its own place was chosen under the old TMPDIR.
    setenv("TMPDIR", folder_.Path().c_str(), 1);
  }
  // The body runs before folder_ is destroyed, so the variable no longer names the folder when it
  // goes.
  ~CPrivateTmpDir() {
    if (hadOld_) setenv("TMPDIR", old_.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  CPrivateTmpDir(const CPrivateTmpDir&) = delete;
  CPrivateTmpDir& operator=(const CPrivateTmpDir&) = delete;
  std::vector<std::string> Entries() const { return NamesIn(folder_.Path()); }

private:
  CTempFolder folder_;
  std::string old_;
  bool hadOld_ = false;
};

// Records every progress report; each call moves the manual clock on, so
// the 100 ms throttle lets the next report through.
struct TProgressLog {
  static std::vector<ProgressInfo>& Calls() {
    static std::vector<ProgressInfo> calls;
    return calls;
  }
  // Returns the pointer by reference, so that CProgressRecorder can set and clear it through this
  // call.
  static platform::testing::CManualClock*& Clock() {
    static platform::testing::CManualClock* clock = nullptr;
    return clock;
  }
  static bool Record(ProgressInfo info) {
    Calls().push_back(info);
    if (Clock()) Clock()->Advance(1000);
    return true;
  }
};

// Use one at a time: a second recorder would clear the list of the first, and whichever is
// destroyed first takes the clock away from both.
class CProgressRecorder {
public:
  CProgressRecorder() : clock_(1000000) {
    TProgressLog::Calls().clear();
    TProgressLog::Clock() = &clock_;
    std::uint32_t now = 0;
    // Asks the throttle once at clock value 1000000 and ignores the answer; the clock then moves
    // on by 1000, so the first real report comes well past the 100 ms interval.
    ProgressIntervalElapsed(now);
    clock_.Advance(1000);
  }
  // clock_ dies with this object. Record tests the pointer, so a later report is still logged but
  // moves no clock.
  ~CProgressRecorder() { TProgressLog::Clock() = nullptr; }
  CProgressRecorder(const CProgressRecorder&) = delete;
  CProgressRecorder& operator=(const CProgressRecorder&) = delete;

  ProgressCallback Callback() const { return &TProgressLog::Record; }
  // Reduces the log to (done, total) pairs in the order reported, and checks on the way that the
  // reports are of kind 1.
  std::vector<std::pair<int, int>> Counts() const {
    std::vector<std::pair<int, int>> counts;
    for (const ProgressInfo& info : TProgressLog::Calls()) {
      EXPECT_EQ(info.kind, 1);
      counts.emplace_back(info.done, info.total);
    }
    return counts;
  }

private:
  platform::testing::CManualClock clock_;
};

// A document and its settings object, destroyed in the right order.
struct TTestDocument {
  CDocumentTestSystem system;
  // Declared after system, so it is destroyed first, while the settings object it points to still
  // exists.
  CMangaEngine engine{nullptr, &system};
};

// The fixture: a 600 x 400 canvas at 350 dpi with, from the bottom, a 32-bit
// layer of two tiles at offset (-128, 0), an 8-bit layer with colour and a
// round-dot screen, a 1-bit layer with every flag the others leave off, and
// a vector layer holding a text, a rectangle and an image object; five
// snaps, one of each kind; the second layer current.
inline void BuildFixtureDocument(CMangaEngine& e) {
  e.Reset(600, 400);
  e.SetDpi(350);
  int index = 0;
  CMangaLayer* l32 = e.AddLayer32(index);
  // 728 is the canvas width of 600 plus the 128 that the offset shifts the layer left, so the
  // layer still reaches the right edge. Pixel (5, 5) then lies left of the canvas, and has to
  // survive saving all the same.
  l32->pixels32.Resize(728, 400);
  l32->pixels32.SetPixel(5, 5, 0x80112233);
  l32->pixels32.SetPixel(300, 200, 0xFFAABBCC);
  l32->prop.ofsx = -128;
  l32->prop.alpha = 128;
  l32->prop.mode = kLayerModeMultiply;
  l32->prop.clipping = true;
  l32->SetName(platform::Utf8ToSjis("下描き"));
  l32->RefreshAll();

  CMangaLayer* l8 = e.AddLayer8(index);
  // One pixel in every seventh column, with the row wrapped at 400 and the value at 256: x = 140
  // lands on row 420 % 400 = 20, and x = 259 stores the value 3.
  for (int x = 0; x < 600; x += 7) l8->pixels8.SetPixel(x, (x * 3) % 400, static_cast<std::uint8_t>(x));
  l8->prop.color = 0xFF336699;
  l8->SetHalftone(1, 45, true);
  // The dots are kept in pixels1, which ExpectSameLayer compares with those of the loaded layer,
  // so they have to be built here.
  l8->UpdateHalftone();
  l8->prop.locked = true;
  l8->prop.ofsy = 256;

  CMangaLayer* l1 = e.AddLayer1(index);
  for (int y = 130; y < 140; ++y) l1->pixels1.SetPixel(y, y, true);
  l1->prop.color = 0xFF112233;
  l1->prop.visible = false;
  l1->prop.protectAlpha = true;
  l1->prop.masking = true;
  l1->prop.maskingType = 1;
  l1->prop.draft = true;
  l1->prop.mode = kLayerModeAdd;
  l1->group = 3;
  l1->SetName("ink");

  CMangaLayer* vector = e.AddLayerVector(index);
  AddFakeObject(*vector, kVectorKindText, 11, platform::Utf8ToSjis("吹き出し"));
  AddFakeObject(*vector, kVectorKindRectangle, 12, "box");
  CXmlFakeVector* image = AddFakeObject(*vector, kVectorKindImage, 13, "photo");
  image->pixels.Resize(40, 30);
  // The last pixel of the 40 x 30 image, so a payload that stops short or mixes up rows shows.
  image->pixels.SetPixel(39, 29, 200);
  // Differs on purpose from the three objects present, so a load that counted objects instead of
  // reading the number would fail the comparison.
  vector->vectorCount = 7;
  vector->prop.aa = 2;
  vector->prop.mode = kLayerModeInverse;
  vector->group = 3;

  CSnapData para;
  para.name = "para";
  para.angle = 0.5;
  CSnapData radial;
  radial.name = platform::Utf8ToSjis("集中線");
  radial.type = CSnapData::kRadial;
  radial.centerX = 12;
  radial.centerY = 34;
  CSnapData vanish;
  vanish.type = CSnapData::kRadial;
  vanish.radialKind = 1;
  // The fractions used in the snaps are sums of powers of two, such as 4.25 and -8.125, so they
  // are exact as doubles and can be compared with EXPECT_EQ.
  vanish.vanishPoints = {CVector2<double>(1.5, 2), CVector2<double>(3, 4.25), CVector2<double>(-5, 6),
                         CVector2<double>(7, -8.125)};
  CSnapData circle;
  circle.type = CSnapData::kConcentric;
  circle.centerX = -40;
  circle.centerY = 50;
  CSnapData curve;
  curve.type = CSnapData::kCurve;
  curve.ellipse = 1;
  curve.points = {CVector2<double>(0, 0), CVector2<double>(10.5, 20), CVector2<double>(30, 0.25)};
  e.snapList = {para, radial, vanish, circle, curve};
  // Not the number of layers, which is 4 and what a description without a layerCount would give.
  e.layerCounter = 9;
  // Index 1 is neither the bottom nor the top layer, so a clamped or default index can't pass for
  // it.
  e.SetActiveLayer(1);
}

// The size checks are ASSERTs, so unequal images leave before GetPixel could run past the smaller
// one. Tiles are counted too, because a blank tile and an absent one may read the same, and
// differing pixels are summed to give one failure instead of thousands.
template <class TTiles>
void ExpectSamePixels(const TTiles& a, const TTiles& b) {
  ASSERT_EQ(a.GetWidth(), b.GetWidth());
  ASSERT_EQ(a.GetHeight(), b.GetHeight());
  EXPECT_EQ(a.CountTiles(), b.CountTiles());
  int differing = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) differing += a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
}

// Compares what all kinds share first, then what belongs to the kind of a. An ASSERT that fails in
// a nested helper ends only that helper, so the comparison goes on after it.
inline void ExpectSameLayer(const CMangaLayer& a, const CMangaLayer& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.group, b.group);
  const TMangaLayerProp& p = a.prop;
  const TMangaLayerProp& q = b.prop;
  EXPECT_EQ(p.ofsx, q.ofsx);
  EXPECT_EQ(p.ofsy, q.ofsy);
  EXPECT_EQ(p.mode, q.mode);
  EXPECT_EQ(p.alpha, q.alpha);
  EXPECT_EQ(p.visible, q.visible);
  EXPECT_EQ(p.protectAlpha, q.protectAlpha);
  EXPECT_EQ(p.locked, q.locked);
  EXPECT_EQ(p.clipping, q.clipping);
  EXPECT_EQ(p.masking, q.masking);
  EXPECT_EQ(p.maskingType, q.maskingType);
  EXPECT_EQ(p.draft, q.draft);
  EXPECT_EQ(p.name, q.name);
  switch (a.kind) {
    case kLayerKind32: ExpectSamePixels(a.pixels32, b.pixels32); break;
    case kLayerKind8:
      ExpectSamePixels(a.pixels8, b.pixels8);
      ExpectSamePixels(a.pixels1, b.pixels1);  // the halftone dots, rebuilt
      EXPECT_EQ(p.halftoneType, q.halftoneType);
      EXPECT_EQ(p.halftoneLine, q.halftoneLine);
      EXPECT_EQ(p.color, q.color);
      break;
    case kLayerKind1:
      ExpectSamePixels(a.pixels1, b.pixels1);
      EXPECT_EQ(p.color, q.color);
      break;
    default:
      EXPECT_EQ(p.aa, q.aa);
      EXPECT_EQ(a.vectorCount, b.vectorCount);
      ASSERT_EQ(a.GetObjectCount(), b.GetObjectCount());
      for (int k = 0; k < a.GetObjectCount(); ++k) {
        SCOPED_TRACE(k);
        const auto* x = dynamic_cast<const CXmlFakeVector*>(a.GetObjectAt(k));
        const auto* y = dynamic_cast<const CXmlFakeVector*>(b.GetObjectAt(k));
        ASSERT_TRUE(x != nullptr && y != nullptr);
        EXPECT_EQ(x->kind, y->kind);
        EXPECT_EQ(x->tag, y->tag);
        EXPECT_EQ(x->name, y->name);
        // The loaded object has to be attached to the engine of its own document, not to that of
        // the saved one.
        EXPECT_EQ(y->GetEngine(), b.owner);
        if (x->kind == kVectorKindImage) ExpectSamePixels(x->pixels, y->pixels);
      }
      break;
  }
}

// Reals are compared exactly: the text written for a double has to read back as the same double.
inline void ExpectSameSnap(const CSnapData& a, const CSnapData& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.radialKind, b.radialKind);
  EXPECT_EQ(a.angle, b.angle);
  EXPECT_EQ(a.centerX, b.centerX);
  EXPECT_EQ(a.centerY, b.centerY);
  EXPECT_EQ(a.ellipse, b.ellipse);
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    EXPECT_EQ(a.points[i].x, b.points[i].x);
    EXPECT_EQ(a.points[i].y, b.points[i].y);
  }
  for (std::size_t i = 0; i < a.vanishPoints.size(); ++i) {
    EXPECT_EQ(a.vanishPoints[i].x, b.vanishPoints[i].x);
    EXPECT_EQ(a.vanishPoints[i].y, b.vanishPoints[i].y);
  }
}

// Layer and snap counts are ASSERTs because the loops index b by the count of a. The traces name
// the layer or snap in which a nested check failed.
inline void ExpectSameDocument(const CMangaEngine& a, const CMangaEngine& b) {
  EXPECT_EQ(a.GetWidth(), b.GetWidth());
  EXPECT_EQ(a.GetHeight(), b.GetHeight());
  EXPECT_EQ(a.GetDpi(), b.GetDpi());
  EXPECT_EQ(a.createTime, b.createTime);
  EXPECT_EQ(a.revision, b.revision);
  EXPECT_EQ(a.layerCounter, b.layerCounter);
  EXPECT_EQ(a.GetCurrentLayerIndex(), b.GetCurrentLayerIndex());
  ASSERT_EQ(a.GetLayerCount(), b.GetLayerCount());
  for (int i = 0; i < a.GetLayerCount(); ++i) {
    SCOPED_TRACE("layer " + std::to_string(i));
    ExpectSameLayer(*a.GetLayer(i), *b.GetLayer(i));
  }
  ASSERT_EQ(a.snapList.size(), b.snapList.size());
  for (std::size_t i = 0; i < a.snapList.size(); ++i) {
    SCOPED_TRACE("snap " + std::to_string(i));
    ExpectSameSnap(a.snapList[i], b.snapList[i]);
  }
}

// A block file of the named blocks, for hand-made descriptions.
struct TTestBlock {
  std::string name;
  std::vector<std::uint8_t> bytes;
  // Stored by default, so the bytes given are not deflated on the way into the file.
  std::int32_t mode = kPackerModeStored;
};

// A block file holds at least one block (an empty one cannot be loaded):
// without any given, one named "unused".
inline void WriteBlockFile(const std::string& path, const std::vector<TTestBlock>& blocks) {
  CPackerEncode encode;
  ASSERT_TRUE(encode.Open(path));
  for (const TTestBlock& block : blocks) ASSERT_TRUE(encode.WriteBlock(block.bytes, block.name, block.mode));
  if (blocks.empty()) {
    ASSERT_TRUE(encode.WriteBlock(std::vector<std::uint8_t>{0}, "unused", kPackerModeStored));
  }
  // Checked here so that an unfinished file shows as a failure of the fixture, not later as a load
  // error.
  ASSERT_TRUE(encode.Close());
}

// The tile payload of a 32-bit image, as the writer stores it.
inline std::vector<std::uint8_t> TilePayload32(const CImageTile32& image) {
  CBitStream stream(1024);
  // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
  EXPECT_TRUE(WriteTilePayload32(image, stream));
  return std::vector<std::uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

}  // namespace tesk::testing
