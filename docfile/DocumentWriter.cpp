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

bool WriteThumbnail(CMangaEngine& document, XMLDocument& xml, XMLElement& root, CPackerEncode& blocks) {
  const TImageSize size = ThumbnailSize(document.GetWidth(), document.GetHeight());
  CImage32 thumbnail;
  bool ok = thumbnail.Resize(size.width, size.height) && thumbnail.Fill(0xFFFFFFFF);
  if (ok && g_thumbnailRenderer != nullptr) g_thumbnailRenderer(&document, &thumbnail);
  CBitStream stream(kPayloadGrowth);
  ok = ok && WriteThumbnailPayload(thumbnail, stream) &&
       WriteStream(blocks, stream, std::string(kThumbBlockName), kPackerModeZlib);
  XMLElement* element = xml.NewElement("Thumb");
  SetInt(*element, "width", thumbnail.GetWidth());
  SetInt(*element, "height", thumbnail.GetHeight());
  SetText(*element, "bin", std::string(kThumbBlockName));
  root.InsertEndChild(element);
  return ok;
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

// One "S" element per object, in list order; an object that cannot be
// written fails the save rather than vanishing from the file.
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

bool WriteLayer(const CMangaLayer& layer, int i, XMLDocument& xml, XMLElement& layers, CPackerEncode& blocks) {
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
  const std::string bin = LayerImageBlockName(i);
  SetText(*element, "binType", std::string(kTilePayloadType));
  SetText(*element, "bin", bin);
  bool ok = true;
  if (isVector) {
    ok = WriteLayerObjects(layer, i, xml, *element, blocks);
  } else {
    ok = WriteLayerPixels(layer, blocks, bin);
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

// The printed description into its open file; false when a write fell short.
bool WriteDescription(CFileSeek& file, const XMLDocument& xml) {
  tinyxml2::XMLPrinter printer;
  xml.Print(&printer);
  const int size = printer.CStrSize() - 1;  // without the terminating NUL
  file.Write(printer.CStr(), size);
  return !file.WriteFailed();
}

// Both files, each opened first so that a target that cannot be written
// fails the save before the document changes. Replacing, the two new files
// wait beside their targets until both are whole and on the disk; then the
// block file goes in first, so that a description never names blocks that
// are not there.
bool WriteDocumentFiles(CMangaEngine& document, const std::string& path, ProgressCallback progress,
                        bool replacing) {
  const std::string blockPath = ReplaceFileExt(path, ".vklbin");
  CPackerEncode blocks;
  CFileSeek description;
  if (replacing ? !blocks.OpenReplacing(blockPath) || !description.OpenReplacing(path)
                : !blocks.Open(blockPath) || !description.OpenWrite(path)) {
    return false;  // whatever was opened is discarded (or left empty in place) on the way out
  }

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

  bool ok = WriteThumbnail(document, xml, *root, blocks);
  WriteSnaps(document, xml, *root);

  XMLElement* layers = xml.NewElement("Layers");
  SetInt(*layers, "active", document.GetCurrentLayerIndex());
  const int n = document.GetLayerCount();
  for (int i = 0; i < n; ++i) {
    ReportProgressCount(progress, i, n);
    if (const CMangaLayer* layer = document.GetLayer(i)) ok = WriteLayer(*layer, i, xml, *layers, blocks) && ok;
  }
  root->InsertEndChild(layers);
  xml.InsertEndChild(root);

  ok = WriteDescription(description, xml) && ok;
  if (!replacing) {
    description.Close();
    ok = !description.WriteFailed() && ok;
    return blocks.Close() && ok;
  }
  ok = ok && description.Flush();
  ok = ok && blocks.Commit();
  return ok && description.Commit();
}

}  // namespace

TDocumentThumbnailRenderer SetDocumentThumbnailRenderer(TDocumentThumbnailRenderer renderer) {
  const TDocumentThumbnailRenderer previous = g_thumbnailRenderer;
  g_thumbnailRenderer = renderer;
  return previous;
}

bool SaveDocumentXml(CMangaEngine& document, const std::string& path, ProgressCallback progress) {
  return WriteDocumentFiles(document, path, progress, true);
}

namespace internal {

bool SaveDocumentFilesInPlace(CMangaEngine& document, const std::string& path, ProgressCallback progress) {
  return WriteDocumentFiles(document, path, progress, false);
}

}  // namespace internal

}  // namespace tesk
