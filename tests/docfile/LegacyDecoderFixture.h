// What the tests of the two older-generation readers share: real vector
// objects, a private folder for the files the writers make, a document to
// read into, seeded pictures of each depth and the ways to look into what
// was read.
#pragma once

#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/AllocationWatch.h"
#include "tests/docfile/DocumentFixtures.h"
#include "tests/docfile/LegacyFixtures.h"
#include "tests/vector/InstalledVectors.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace tesk::testing {

class CLegacyDecoderTest : public testing_vector::InstalledVectorsTest {
protected:
  // The reader under test: the file at path into engine.
  virtual bool DecodeFile(const std::string& path, CMangaEngine& engine, ProgressCallback progress) = 0;

  bool Decode(const TBytes& file, ProgressCallback progress = nullptr) {
    return DecodeFile(Write("read", file), Engine(), progress);
  }
  std::string Write(const std::string& name, const TBytes& bytes) {
    const std::string path = folder_ / name;
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  CMangaEngine& Engine() { return doc_.engine; }
  CMangaLayer& Layer(int index) {
    CMangaLayer* layer = doc_.engine.GetLayer(index);
    EXPECT_NE(layer, nullptr) << "layer " << index;
    return *layer;
  }
  static CMangaVector& Object(CMangaLayer& layer, int index) {
    auto* object = dynamic_cast<CMangaVector*>(layer.GetObjectAt(index));
    EXPECT_NE(object, nullptr) << "object " << index;
    return *object;
  }

  // A text object of a 40 x 20 bitmap with one pixel inked at (3, 4), in
  // the bitmap forms of both generations.
  static TLegacyText DotText(const std::string& name, const std::string& text) {
    CImageTile1 bits;
    bits.Resize(40, 20);
    bits.SetPixel(3, 4, true);
    TLegacyText t;
    t.name = name;
    t.text = text;
    t.width = 40;
    t.height = 20;
    t.blocks = Kw2BlocksOf(bits);
    t.rows = KwxRowsOf(bits);
    return t;
  }
  // Settings off their defaults, which ExpectStyled reads back.
  static void Style(TLegacyText& t, const std::string& face) {
    t.bold = 1;
    t.column = 1;
    t.left = 70;
    t.top = -8;
    t.charSize = 12.5f;
    t.charMargin = -1.25f;
    t.lineMargin = 3.5f;
    t.face = face;
  }
  static void ExpectStyled(const CMangaVector& o, const std::string& face) {
    EXPECT_EQ(o.prop.kind, kVectorKindText);
    EXPECT_TRUE(o.text.bold);
    EXPECT_FALSE(o.text.italic);
    EXPECT_TRUE(o.text.column);
    EXPECT_EQ(o.text.charSize, 12.5);
    EXPECT_EQ(o.text.charMargin, -1.25);
    EXPECT_EQ(o.text.lineMargin, 3.5);
    EXPECT_EQ(o.text.faceName, face);
    EXPECT_EQ(o.bounds, NRECT(70, -8, 40, 20));
    ASSERT_EQ(o.bpp, 1) << "the object shows the stored bitmap";
    EXPECT_TRUE(o.image1.GetPixel(3, 4));
    EXPECT_EQ(o.image1.CountTiles(), 1);
  }

  // The layers of a file of a layer "below", two texts, a layer "above" and
  // a third text, named "一", "二", "三": the balloon layer between the
  // two, holding the texts newest first, the newest selected.
  CMangaLayer& ExpectTheBalloonLayerBetween() {
    EXPECT_EQ(Engine().GetLayerCount(), 3);
    EXPECT_EQ(Layer(0).GetName(), "below");
    EXPECT_EQ(Layer(2).GetName(), "above") << "layers read later go above the balloon layer";
    CMangaLayer& balloon = Layer(1);
    EXPECT_EQ(balloon.kind, kLayerKindVector);
    EXPECT_EQ(balloon.GetName(), platform::Utf8ToSjis("吹き出し"));
    EXPECT_EQ(balloon.GetObjectCount(), 3);
    if (balloon.GetObjectCount() == 3) {
      EXPECT_EQ(Object(balloon, 0).prop.name, platform::Utf8ToSjis("三"));
      EXPECT_EQ(Object(balloon, 1).prop.name, platform::Utf8ToSjis("二"));
      EXPECT_EQ(Object(balloon, 2).prop.name, platform::Utf8ToSjis("一"));
      EXPECT_TRUE(balloon.IsObjectSelected(0));
      EXPECT_FALSE(balloon.IsObjectSelected(1));
      EXPECT_FALSE(balloon.IsObjectSelected(2));
    }
    return balloon;
  }

  // head, one 1-bit layer "kept", then last cut after each of the lengths:
  // the decode succeeds with the layer read before the cut.
  void ExpectCutShortKeepsWhatCameBefore(const TBytes& head, const TBytes& last,
                                         std::initializer_list<std::size_t> keeps) {
    for (const std::size_t keep : keeps) {
      SCOPED_TRACE(keep);
      TBytes file = head;
      file.insert(file.end(), last.begin(), last.begin() + static_cast<std::ptrdiff_t>(keep));
      TTestDocument doc;
      ASSERT_TRUE(DecodeFile(Write("cut", file), doc.engine, nullptr));
      ASSERT_EQ(doc.engine.GetLayerCount(), 1);
      EXPECT_EQ(doc.engine.GetLayer(0)->GetName(), "kept");
    }
  }

  // A file of 257 1-bit layers named "0" .. "256" and then a text.
  void ExpectTheLayerCapacityKept(const TBytes& file) {
    ASSERT_TRUE(Decode(file));
    ASSERT_EQ(Engine().GetLayerCount(), kMaxLayers) << "the 257th layer is dropped";
    EXPECT_EQ(Layer(kMaxLayers - 1).GetName(), "255");
    for (int i = 0; i < kMaxLayers; ++i) ASSERT_EQ(Layer(i).kind, kLayerKind1) << "no balloon layer in place of one";
  }

  // A layer name that fills its field with no NUL, and a text whose name
  // and text end in a lone lead byte, whose face fills its field and whose
  // sizes are no numbers: for the file of that layer and that text.
  static std::string UnendedLayerName() { return std::string(255, 'n') + "\x82"; }
  static TLegacyText UnsafeText() {
    TLegacyText text = DotText("\x82\xa0\x82", "ok\x81");
    text.charSize = std::numeric_limits<float>::quiet_NaN();
    text.charMargin = -std::numeric_limits<float>::infinity();
    text.lineMargin = std::numeric_limits<float>::infinity();
    text.face = std::string(256, 'f');
    return text;
  }
  void ExpectNamesAndSizesMadeSafe(const TBytes& file) {
    ASSERT_TRUE(Decode(file));
    EXPECT_EQ(Layer(0).GetName(), std::string(255, 'n')) << "the lone lead byte dropped, nothing read past the field";
    const CMangaVector& o = Object(Layer(1), 0);
    EXPECT_EQ(o.prop.name, "\x82\xa0");
    EXPECT_EQ(o.text.lines, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(o.text.faceName, std::string(256, 'f'));
    const CTextBalloon defaults;
    EXPECT_EQ(o.text.charSize, defaults.charSize) << "a size that is no number keeps the default";
    EXPECT_EQ(o.text.charMargin, defaults.charMargin);
    EXPECT_EQ(o.text.lineMargin, defaults.lineMargin);
  }

  // A file with a 300 x 200 32-bit image read while no request of more
  // than 4 KB is granted: the message is shown and the decode fails.
  void ExpectMemoryShortToldAndFailed(const TBytes& file) {
    const std::string path = Write("m", file);
    platform::testing::CRecordingUiServices ui;
    const TByteAllocationHook before = SetByteAllocationHook([](std::size_t bytes) { return bytes < 4096; });
    const bool decoded = DecodeFile(path, Engine(), nullptr);
    SetByteAllocationHook(before);
    EXPECT_FALSE(decoded);
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].text, platform::Utf8ToSjis("空きメモリが不足しています。"));
  }

  CTempFolder folder_;
  TTestDocument doc_;
};

// Seeded pixels over several tiles, some tiles left empty: (x * 7 + y * 13)
// patterns that tell every position from its neighbours.
inline void PaintSeeded(CImageTile32& image, int w, int h) {
  image.Resize(w, h);
  for (int y = 0; y < h; y += 3) {
    for (int x = (y / 3) % 5; x < w; x += 5) {
      if ((x / 128 + y / 128) % 3 != 2) image.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 7 + y * 13));
    }
  }
}
inline void PaintSeeded(CImageTile8& image, int w, int h) {
  image.Resize(w, h);
  for (int y = 0; y < h; y += 2) {
    for (int x = y % 3; x < w; x += 3) {
      if ((x / 128 + y / 128) % 3 != 2) image.SetPixel(x, y, static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 255));
    }
  }
}
inline void PaintSeeded(CImageTile1& image, int w, int h) {
  image.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if ((x / 128 + y / 128) % 3 != 2 && (x * 7 + y * 13) % 5 == 0) image.SetPixel(x, y, true);
    }
  }
}

// Engine text of a UTF-8 literal.
inline std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

}  // namespace tesk::testing
