// What the tests of the two older-generation readers share: real vector
// objects, a private folder for the files the writers make, a document to
// read into, seeded pictures of each depth and the ways to look into what
// was read.
#pragma once

#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"
#include "platform/TextConvert.h"
#include "tests/core/AllocationWatch.h"
#include "tests/docfile/DocumentFixtures.h"
#include "tests/docfile/LegacyFixtures.h"
#include "tests/vector/InstalledVectors.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tesk::testing {

class CLegacyDecoderTest : public testing_vector::InstalledVectorsTest {
protected:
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
