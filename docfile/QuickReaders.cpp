// Quick readers: only the root, "Thumb" and the "type"s of layers and objects.
#include "docfile/QuickReaders.h"

#include "core/CPackerDecode.h"
#include "core/FileUtil.h"
#include "core/PathText.h"
#include "core/XmlAccess.h"
#include "docfile/DocumentVocabulary.h"
#include "docfile/PixelPayload.h"
#include "docfile/internal/DocumentParts.h"
#include "image/CImage32.h"

#include <tinyxml2.h>

#include <optional>
#include <span>

namespace tesk {

// Reads the thumbnail or the page-frame record from a document's description without building the
// document. Each job can start from a path or from bytes already in memory, and both ways meet in
// one helper after parsing, so a rule changed in ReadThumbnail or ReadComicFrame holds for both.
// The thumbnail also needs the block data opened, since the XML only names the block that holds
// the pixels. The frame record is reset before parsing and then filled in reading order, so a
// failure leaves whatever was read up to then.
void TComicFrameInfo::Reset() {
  width = 1;
  height = 1;
  dpi = 600;
  layerCount = 0;
  comicCount = 0;
}

namespace {

using tinyxml2::XMLElement;

// Writes value only after the attribute parsed, so a bad "height" leaves the caller's earlier
// height in place while a "width" read just before it stays changed.
bool ReadNumber(const XMLElement& element, const char* name, std::int32_t& value) {
  const std::optional<std::int32_t> read = ReadInteger(XmlGetAttr(&element, name));
  if (!read) return false;
  value = *read;
  return true;
}

// The stored thumbnail of a parsed description over its blocks.
bool ReadThumbnail(CImage32& image, const tinyxml2::XMLDocument& xml, const CPackerDecode& blocks, int& width,
                   int& height) {
  const XMLElement* root = xml.FirstChildElement("Vorkel");
  if (root == nullptr) return false;
  if (!ReadNumber(*root, "width", width) || !ReadNumber(*root, "height", height)) return false;
  const XMLElement* thumb = root->FirstChildElement("Thumb");
  if (thumb == nullptr) return false;
  std::int32_t tw = 0;
  std::int32_t th = 0;
  if (!ReadNumber(*thumb, "width", tw) || !ReadNumber(*thumb, "height", th)) return false;
  // Bounded before any block is read: two sides of at most 256 at four bytes a pixel need no more
  // than 262,144 bytes, which is kMostThumbBytes.
  if (tw < 1 || tw > kThumbnailSide || th < 1 || th > kThumbnailSide) return false;
  TPackerHeader header;
  TByteBlock data;
  constexpr std::uint32_t kMostThumbBytes = kThumbnailSide * kThumbnailSide * 4;
  if (!blocks.ReadBlock(XmlGetAttr(thumb, "bin"), header, data, kMostThumbBytes) || !data) return false;
  // The span takes its length from the block's header, not from tw x th x 4, so that a block too
  // short for its sides can be noticed.
  return ReadThumbnailPayload(image, tw, th, {data.get(), header.unpacked});
}

// The frame record of a parsed description.
bool ReadComicFrame(TComicFrameInfo& info, const tinyxml2::XMLDocument& xml) {
  const XMLElement* root = xml.FirstChildElement("Vorkel");
  if (root == nullptr) return false;
  if (!ReadNumber(*root, "width", info.width) || !ReadNumber(*root, "height", info.height) ||
      !ReadNumber(*root, "dpi", info.dpi)) {
    return false;
  }
  const XMLElement* layers = root->FirstChildElement("Layers");
  // A description without "Layers" still succeeds, with both counts left at 0.
  if (layers == nullptr) return true;
  info.layerCount = XmlCountChildren(layers, "Layer");
  for (const XMLElement* layer = layers->FirstChildElement("Layer"); layer != nullptr;
       layer = layer->NextSiblingElement("Layer")) {
    if (XmlGetAttr(layer, "type") != "vector") continue;
    for (const XMLElement* s = layer->FirstChildElement("S"); s != nullptr; s = s->NextSiblingElement("S")) {
      if (XmlGetAttr(s, "type") != "comic") continue;
      // Each comic object reads into the same frame, so a later one replaces an earlier one. If
      // the third fails, comicCount stays at 2.
      if (!ReadComicTemplateXml(*s, info.frame)) return false;
      ++info.comicCount;
    }
  }
  return true;
}

bool ParseDescription(tinyxml2::XMLDocument& xml, std::span<const std::uint8_t> bytes) {
  return XmlParse(xml, bytes.data(), bytes.size());
}

}  // namespace

bool LoadDocumentXmlThumbnail(CImage32& image, const std::string& path, int& width, int& height) {
  const std::string blockPath = ReplaceFileExt(path, ".vklbin");
  // The block file is tested before the description is parsed, so without it width and height stay
  // as the caller set them.
  if (!IsFileExists(blockPath)) return false;
  CPackerDecode blocks;
  if (!blocks.Open(blockPath)) return false;
  tinyxml2::XMLDocument xml;
  if (!XmlLoadFile(xml, path)) return false;
  return ReadThumbnail(image, xml, blocks, width, height);
}

bool LoadDocumentXmlComicFrame(TComicFrameInfo& info, const std::string& path) {
  info.Reset();
  tinyxml2::XMLDocument xml;
  if (!XmlLoadFile(xml, path)) return false;
  return ReadComicFrame(info, xml);
}

namespace internal {

bool LoadThumbnailParts(CImage32& image, std::span<const std::uint8_t> description,
                        std::span<const std::uint8_t> blockBytes, int& width, int& height) {
  CPackerDecode blocks;
  tinyxml2::XMLDocument xml;
  // The order matters: ReadThumbnail runs only after both parts opened, so a bad part leaves width
  // and height untouched.
  return blocks.OpenBytes(blockBytes) && ParseDescription(xml, description) &&
         ReadThumbnail(image, xml, blocks, width, height);
}

bool LoadComicFrameParts(TComicFrameInfo& info, std::span<const std::uint8_t> description) {
  info.Reset();
  tinyxml2::XMLDocument xml;
  return ParseDescription(xml, description) && ReadComicFrame(info, xml);
}

}  // namespace internal

}  // namespace tesk
