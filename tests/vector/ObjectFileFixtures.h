// Fixtures of the object vocabulary and exchange file tests: a picture codec
// installed in place of the image-file one (a spy around it that looks for
// files while it works, or none), a document with one vector layer, images of each depth, and the
// fields of an object as comparable text.
#pragma once

#include "core/Base64.h"
#include "core/StringConvert.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"
#include "imageio/ImageFileWriters.h"
#include "imageio/ImportImageFile.h"
#include "tests/core/TestFiles.h"
#include "vector/CMangaVector.h"
#include "vector/ImageFileCodec.h"
#include "vector/ObjectXml.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tesk::testing_vector {

// The codec in force, and whatever was installed before back afterwards.
class CInstalledCodec {
public:
  explicit CInstalledCodec(const TImageFileCodec& codec) : previous_(SetImageFileCodec(codec)) {}
  ~CInstalledCodec() { SetImageFileCodec(previous_); }
  CInstalledCodec(const CInstalledCodec&) = delete;
  CInstalledCodec& operator=(const CInstalledCodec&) = delete;

private:
  TImageFileCodec previous_;
};

// The image-file codec, counting its calls and noting every entry that the
// watched folders hold while it runs: a reader that went through a
// temporary file would leave one there.
struct TCodecSpy {
  static inline int encodes = 0;
  static inline int decodes = 0;
  static inline std::vector<std::string> folders;
  static inline std::vector<std::string> seen;

  static void Look() {
    for (const std::string& folder : folders)
      for (const auto& entry : std::filesystem::directory_iterator(folder)) seen.push_back(entry.path().string());
  }
  static bool Encode(const CImage32& image, std::vector<std::uint8_t>& bytes) {
    ++encodes;
    Look();
    return EncodePngRgbaImage(image, bytes);
  }
  static bool Decode(std::span<const std::uint8_t> bytes, const std::string& extension, CImage32& image,
                     int& resolution, std::int64_t maxPixels) {
    ++decodes;
    Look();
    return ImportImageBytes(bytes, extension, image, resolution, maxPixels);
  }
  static void Reset(std::vector<std::string> watched) {
    encodes = decodes = 0;
    folders = std::move(watched);
    seen.clear();
  }
};

// A 600 x 400, 600 dpi document with one vector layer.
class CObjectDocument {
public:
  CObjectDocument() : engine(nullptr, nullptr) {
    EXPECT_TRUE(engine.Create(600, 400, kLayerKindVector));
    engine.SetDpi(600);
  }
  CMangaLayer& Layer() { return *engine.GetLayer(0); }
  CMangaVector& Object(int i) { return *static_cast<CMangaVector*>(Layer().GetObjectAt(i)); }
  // A new object owned by the document, appended to the layer.
  CMangaVector& Add() {
    auto object = std::make_unique<CMangaVector>();
    object->SetEngine(&engine);
    int index = 0;
    return *static_cast<CMangaVector*>(Layer().AppendObject(std::move(object), index));
  }
  CMangaEngine engine;
};

// Images whose pixels show where they came from.
inline CImage32 Picture32(int w, int h) {
  CImage32 image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.SetPixel(x, y, static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF) << 24 | 0x102030u * (1 + x % 3));
  return image;
}
inline CImage8 Picture8(int w, int h) {
  CImage8 image;
  EXPECT_TRUE(image.Resize(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, static_cast<std::uint8_t>((x * 31 + y * 17) & 0xFF));
  return image;
}
inline CImage1 Picture1(int w, int h) {
  CImage1 image;
  EXPECT_TRUE(image.Resize(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, (x + 2 * y) % 3 == 0);
  return image;
}

// The pixels of the object's image of its depth, row by row.
inline std::vector<std::uint32_t> PixelsOf(const CMangaVector& v) {
  std::vector<std::uint32_t> pixels;
  const auto read = [&pixels](const auto& image) {
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) pixels.push_back(static_cast<std::uint32_t>(image.GetPixel(x, y)));
  };
  if (v.bpp == 32) read(v.image32);
  if (v.bpp == 8) read(v.image8);
  if (v.bpp == 1) read(v.image1);
  return pixels;
}

// Every field the vocabulary stores, as one line of text.
inline std::string FieldsOf(const CMangaVector& v) {
  const TMangaVectorProp& p = v.prop;
  std::ostringstream s;
  s << "kind " << int(p.kind) << " name '" << p.name << "' color " << std::hex << p.color << std::dec << " alpha "
    << int(p.alpha) << " visible " << p.visible << " aa " << p.aa << " rot " << v.rot << " width " << p.width
    << " round " << p.round << " roundRate " << p.roundRate << " oddEven " << p.oddEven << " minR " << p.minR;
  s << " bounds " << v.bounds.x << "," << v.bounds.y << "," << v.bounds.width << "," << v.bounds.height;
  s << " points";
  for (const auto& q : v.points) s << " " << q.x << "," << q.y;
  s << " stroke";
  for (const auto& q : v.strokePoints) s << " " << q.x << "," << q.y << "," << q.pressure;
  const TComicTemplateSize& t = p.templateSize;
  s << " page " << t.innerWidth << "," << t.innerHeight << "," << t.outerWidth << "," << t.outerHeight << ","
    << t.cutSize << "," << t.open << "," << t.openOffset;
  s << " bpp " << v.bpp << " dpi " << p.dpi << " zoom " << p.zoomx << "," << p.zoomy << " repeat " << p.repeatx
    << "," << p.repeaty;
  return s.str();
}

// The "S" elements of a layer written without blocks, under a root of doc.
inline tinyxml2::XMLElement* WriteExchangeElements(const CMangaLayer& layer, tinyxml2::XMLDocument& doc,
                                                   bool expectWhole = true) {
  tinyxml2::XMLElement* root = doc.NewElement("VL");
  doc.InsertEndChild(root);
  EXPECT_EQ(WriteVectorObjectsXml(layer, *root, nullptr, std::string()), expectWhole);
  return root;
}

}  // namespace tesk::testing_vector
