// The description is built in memory with tinyxml2, all values as text in
// the locale-free forms of DocumentVocabulary.h; the blocks go straight to
// the block file in the order thumb, then the layers from the bottom.
#include "docfile/DocumentWriter.h"

#include "core/CBitStream.h"
#include "core/CFileSeek.h"
#include "core/CPackerEncode.h"
#include "core/CoreTypes.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "core/StringConvert.h"
#include "core/TimeStamp.h"
#include "core/XmlAccess.h"
#include "docfile/DocumentVocabulary.h"
#include "docfile/PixelPayload.h"
#include "docfile/TimeHash.h"
#include "docfile/internal/DocumentParts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>

namespace tesk {
namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

TDocumentThumbnailRenderer g_thumbnailRenderer = nullptr;

constexpr std::int32_t kPayloadGrowth = 1048576;

void SetText(XMLElement& element, const char* name, const std::string& value) {
  element.SetAttribute(name, value.c_str());
}
void SetInt(XMLElement& element, const char* name, int value) { SetText(element, name, IntToString(value)); }
void SetBool(XMLElement& element, const char* name, bool value) { SetText(element, name, BoolToString(value)); }
void SetReal(XMLElement& element, const char* name, double value) {
  SetText(element, name, DoubleToString(value));
}

std::uint32_t NowSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

// "time" (UTC seconds), "timeString" (local time) and "timeHash" of one stamp.
XMLElement* TimeElement(XMLDocument& xml, const char* name, std::uint32_t seconds) {
  XMLElement* element = xml.NewElement(name);
  const std::string text = std::to_string(seconds);
  SetText(*element, "time", text);
  SetText(*element, "timeString", FormatTimeStamp(static_cast<std::time_t>(seconds)));
  SetText(*element, "timeHash", MakeTimeHash(text));
  return element;
}

bool WriteStream(CPackerEncode& blocks, const CBitStream& stream, const std::string& name, std::int32_t mode) {
  const auto size = static_cast<std::size_t>(stream.GetSize());
  return blocks.WriteBlock({stream.GetBuffer(), size}, name, mode);
}

// The "Thumb" element: the size of the thumbnail the block pass renders.
void WriteThumbnailXml(const CMangaEngine& document, XMLDocument& xml, XMLElement& root) {
  const TImageSize size = ThumbnailSize(document.GetWidth(), document.GetHeight());
  XMLElement* element = xml.NewElement("Thumb");
  SetInt(*element, "width", size.width);
  SetInt(*element, "height", size.height);
  SetText(*element, "bin", std::string(kThumbBlockName));
  root.InsertEndChild(element);
}

bool WriteThumbnailBlock(CMangaEngine& document, CPackerEncode& blocks) {
  const TImageSize size = ThumbnailSize(document.GetWidth(), document.GetHeight());
  CImage32 thumbnail;
  bool ok = thumbnail.Resize(size.width, size.height) && thumbnail.Fill(0xFFFFFFFF);
  if (ok && g_thumbnailRenderer != nullptr) g_thumbnailRenderer(&document, &thumbnail);
  CBitStream stream(kPayloadGrowth);
  return ok && WriteThumbnailPayload(thumbnail, stream) &&
         WriteStream(blocks, stream, std::string(kThumbBlockName), kPackerModeZlib);
}

void WriteSnaps(const CMangaEngine& document, XMLDocument& xml, XMLElement& root) {
  XMLElement* snaps = xml.NewElement("Snaps");
  for (const CSnapData& snap : document.snapList) {
    XMLElement* element = xml.NewElement("Snap");
    XmlSetAttrLocal(element, "name", snap.name);
    const std::string_view type = SnapTypeToText(snap.type, snap.radialKind);
    if (!type.empty()) SetText(*element, "type", std::string(type));
    auto addPoint = [&](const CVector2<double>& p) {
      XMLElement* point = xml.NewElement("point");
      SetReal(*point, "x", p.x);
      SetReal(*point, "y", p.y);
      element->InsertEndChild(point);
    };
    if (type == "para") {
      SetReal(*element, "rad", snap.angle);
    } else if (type == "radial" || type == "circle") {
      SetInt(*element, "x", snap.centerX);
      SetInt(*element, "y", snap.centerY);
    } else if (type == "vanish") {
      for (const auto& p : snap.vanishPoints) addPoint(p);
    } else if (type == "curve") {
      SetBool(*element, "ellipse", snap.ellipse != 0);
      for (const auto& p : snap.points) addPoint(p);
    }
    snaps->InsertEndChild(element);
  }
  root.InsertEndChild(snaps);
}

// The layer's pixels as a tile payload; false when a tile did not compress
// or the payload could not be stored whole.
bool WriteLayerPixels(const CMangaLayer& layer, CPackerEncode& blocks, const std::string& name) {
  CBitStream stream(kPayloadGrowth);
  bool ok = false;
  switch (layer.kind) {
    case kLayerKind32: ok = WriteTilePayload32(layer.pixels32, stream); break;
    case kLayerKind8: ok = WriteTilePayload8(layer.pixels8, stream); break;
    case kLayerKind1: ok = WriteTilePayload1(layer.pixels1, stream); break;
    default: break;
  }
  return WriteStream(blocks, stream, name, kPackerModeStored) && ok;
}

// One "S" element per object, in list order, each writing its blocks; an
// object that cannot be written fails the save rather than vanishing from
// the file.
bool WriteLayerObjects(const CMangaLayer& layer, int layerIndex, XMLDocument& xml, XMLElement& element,
                       CPackerEncode& blocks) {
  bool ok = true;
  for (int k = 0; k < layer.GetObjectCount(); ++k) {
    const CMangaVectorBase* object = layer.GetObjectAt(k);
    XMLElement* child = xml.NewElement("S");
    element.InsertEndChild(child);
    if (object == nullptr || !object->WriteXml(*child, blocks, LayerObjectBlockName(layerIndex, k))) ok = false;
  }
  return ok;
}

// The "Layer" element; a vector layer's objects are checked against blocks
// as they would write them.
bool WriteLayerXml(const CMangaLayer& layer, int i, XMLDocument& xml, XMLElement& layers, CPackerEncode& blocks) {
  const bool isVector = layer.kind == kLayerKindVector;
  const TMangaLayerProp& prop = layer.prop;
  XMLElement* element = xml.NewElement("Layer");
  SetInt(*element, "ofsx", prop.ofsx);
  SetInt(*element, "ofsy", prop.ofsy);
  SetInt(*element, "width", isVector ? 1 : layer.GetWidth());
  SetInt(*element, "height", isVector ? 1 : layer.GetHeight());
  SetText(*element, "mode", std::string(BlendModeToText(static_cast<std::int8_t>(prop.mode))));
  SetInt(*element, "alpha", prop.alpha);
  SetBool(*element, "visible", prop.visible);
  SetBool(*element, "protectAlpha", prop.protectAlpha);
  SetBool(*element, "locked", prop.locked);
  SetBool(*element, "clipping", prop.clipping);
  SetBool(*element, "masking", prop.masking);
  SetInt(*element, "maskingType", prop.maskingType);
  SetInt(*element, "group", layer.group);
  SetInt(*element, "id", layer.id);
  SetBool(*element, "draft", prop.draft);
  XmlSetAttrLocal(element, "name", prop.name);
  if (isVector) {
    SetInt(*element, "vectorCount", layer.vectorCount);
    SetText(*element, "aa", std::string(AntialiasModeToText(static_cast<std::int8_t>(prop.aa))));
  }
  SetText(*element, "binType", std::string(kTilePayloadType));
  SetText(*element, "bin", LayerImageBlockName(i));
  bool ok = true;
  if (isVector) {
    ok = WriteLayerObjects(layer, i, xml, *element, blocks);
  } else {
    if (layer.kind == kLayerKind8 || layer.kind == kLayerKind1) SetText(*element, "color", ColorToText(prop.color));
    if (layer.kind == kLayerKind8) {
      const std::string_view halftone = HalftoneTypeToText(prop.halftoneType);
      if (!halftone.empty()) SetText(*element, "halftoneType", std::string(halftone));
      SetInt(*element, "halftoneLine", prop.halftoneLine);
    }
  }
  SetText(*element, "type", std::string(LayerKindToText(layer.kind)));
  layers.InsertEndChild(element);
  return ok;
}

// The layer's blocks: its pixels, or the blocks of its objects (their
// elements go to a scratch document; the description has them already).
bool WriteLayerBlocks(const CMangaLayer& layer, int i, CPackerEncode& blocks) {
  if (layer.kind != kLayerKindVector) return WriteLayerPixels(layer, blocks, LayerImageBlockName(i));
  XMLDocument scratch;
  XMLElement* element = scratch.NewElement("Layer");
  scratch.InsertEndChild(element);
  return WriteLayerObjects(layer, i, scratch, *element, blocks);
}

}  // namespace

TDocumentThumbnailRenderer SetDocumentThumbnailRenderer(TDocumentThumbnailRenderer renderer) {
  const TDocumentThumbnailRenderer previous = g_thumbnailRenderer;
  g_thumbnailRenderer = renderer;
  return previous;
}

bool SaveDocumentXml(CMangaEngine& document, const std::string& path, ProgressCallback progress) {
  // Both files opened first, so that a target that cannot be written fails
  // the save before the document changes. The two new files wait beside
  // their targets until both are whole and on the disk; then the block file
  // goes in first, so that a description never names blocks that are not
  // there.
  CPackerEncode blocks;
  CFileSeek file;
  if (!blocks.OpenReplacing(ReplaceFileExt(path, ".vklbin")) || !file.OpenReplacing(path)) return false;
  std::string description;
  bool ok = internal::BuildDocumentDescription(document, description);
  ok = internal::WriteDocumentBlocks(document, blocks, progress) && ok;
  ok = internal::WriteDocumentDescription(file, description) && ok;
  ok = ok && file.Flush();
  ok = ok && blocks.Commit();
  return ok && file.Commit();
}

namespace internal {

bool WriteDocumentDescription(CFileSeek& file, const std::string& description) {
  // In pieces: the file's counts are 32-bit.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  for (std::size_t done = 0; done < description.size();) {
    const std::size_t n = std::min(kPiece, description.size() - done);
    if (!file.Write(description.data() + done, static_cast<std::int32_t>(n))) break;
    done += n;
  }
  return !file.WriteFailed();
}

bool BuildDocumentDescription(CMangaEngine& document, std::string& description) {
  XMLDocument xml;
  xml.InsertEndChild(xml.NewDeclaration());
  XMLElement* root = xml.NewElement("Vorkel");
  SetInt(*root, "width", document.GetWidth());
  SetInt(*root, "height", document.GetHeight());
  SetInt(*root, "dpi", document.GetDpi());
  SetInt(*root, "layerCount", document.layerCounter);

  if (document.createTime == 0) document.createTime = NowSeconds();
  root->InsertEndChild(TimeElement(xml, "CreateTime", document.createTime));
  XMLElement* update = TimeElement(xml, "UpdateTime", NowSeconds());
  ++document.revision;
  SetInt(*update, "rev", document.revision);
  root->InsertEndChild(update);

  WriteThumbnailXml(document, xml, *root);
  WriteSnaps(document, xml, *root);

  // The objects write their elements against blocks that are only checked:
  // the block pass writes them.
  CPackerEncode checked;
  checked.OpenDiscarding();
  bool ok = true;
  XMLElement* layers = xml.NewElement("Layers");
  SetInt(*layers, "active", document.GetCurrentLayerIndex());
  for (int i = 0; i < document.GetLayerCount(); ++i) {
    if (const CMangaLayer* layer = document.GetLayer(i)) ok = WriteLayerXml(*layer, i, xml, *layers, checked) && ok;
  }
  root->InsertEndChild(layers);
  xml.InsertEndChild(root);

  tinyxml2::XMLPrinter printer;
  xml.Print(&printer);
  description.assign(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));  // without the NUL
  return ok;
}

bool WriteDocumentBlocks(CMangaEngine& document, CPackerEncode& blocks, ProgressCallback progress) {
  bool ok = WriteThumbnailBlock(document, blocks);
  const int n = document.GetLayerCount();
  for (int i = 0; i < n; ++i) {
    ReportProgressCount(progress, i, n);
    if (const CMangaLayer* layer = document.GetLayer(i)) ok = WriteLayerBlocks(*layer, i, blocks) && ok;
  }
  return ok;
}

}  // namespace internal

}  // namespace tesk
