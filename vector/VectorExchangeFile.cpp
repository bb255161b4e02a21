// The object exchange file: built and printed in memory, written whole
// through a replacing write; read whole and parsed before any object is.
#include "vector/VectorExchangeFile.h"

#include "core/CFileRead.h"
#include "core/FileUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"

#include <tinyxml2.h>


namespace tesk {
namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

constexpr const char* kRootName = "VL";

bool Fail(TObjectXmlError& error, std::string why) {
  error.what = std::move(why);
  return false;
}

// The file parsed into doc; false, with the reason, when it cannot be read or is not XML.
bool ParseFile(const std::string& path, XMLDocument& doc, TObjectXmlError& error) {
  if (FileSizeOf(path) > kMaxObjectFileBytes) {
    return Fail(error, "the file is larger than " + std::to_string(kMaxObjectFileBytes >> 20) + " MiB: " + path);
  }
  CFileRead file;
  if (!file.Load(path)) return Fail(error, "the file cannot be read: " + path);
  std::string why;
  if (!XmlParse(doc, file.GetData(), file.GetSize(), &why)) return Fail(error, "the file is not XML: " + why);
  return true;
}

const XMLElement* RootOf(const XMLDocument& doc, TObjectXmlError& error) {
  const XMLElement* root = doc.FirstChildElement(kRootName);
  if (root == nullptr) Fail(error, "the file holds no \"VL\" element: it is not an object file");
  return root;
}

}  // namespace

bool BuildVectorObjectsDocument(int width, int height, const CMangaLayer& layer, XMLDocument& doc) {
  doc.InsertEndChild(doc.NewDeclaration());  // version "1.0", encoding "UTF-8"
  XMLElement* root = doc.NewElement(kRootName);
  root->SetAttribute("w", IntToString(width).c_str());
  root->SetAttribute("h", IntToString(height).c_str());
  doc.InsertEndChild(root);
  return WriteVectorObjectsXml(layer, *root, nullptr, std::string());
}

bool ExportVectorObjectsFile(int width, int height, const CMangaLayer& layer, const std::string& path) {
  XMLDocument doc;
  // An image without its pixels is a loss the user must hear of, so such a
  // file is not written at all.
  if (!BuildVectorObjectsDocument(width, height, layer, doc)) return false;
  // A file the import would refuse is not written.
  return XmlSaveFile(doc, path, kMaxObjectFileBytes);
}

bool ImportVectorObjectsDocument(CMangaLayer& layer, const XMLDocument& doc, const CFontList* fonts,
                                 TObjectXmlError& error) {
  const XMLElement* root = RootOf(doc, error);
  if (root == nullptr) return false;
  return ReadVectorObjectsXml(layer, *root, nullptr, std::string(), fonts, error);
}

bool ImportVectorObjectsFile(CMangaLayer& layer, const std::string& path, const CFontList* fonts,
                             TObjectXmlError& error) {
  XMLDocument doc;
  if (!ParseFile(path, doc, error)) return false;
  return ImportVectorObjectsDocument(layer, doc, fonts, error);
}

CVectorObjectsImport::CVectorObjectsImport() { read_.kind = kLayerKindVector; }

bool CVectorObjectsImport::Read(const CMangaLayer& layer, const std::string& path, const CFontList* fonts,
                                TObjectXmlError& error) {
  ready_ = false;
  read_.ClearObjects();
  // The objects are made for the layer's document: its resolution sizes
  // their images and icons.
  read_.owner = layer.owner;
  XMLDocument doc;
  if (!ParseFile(path, doc, error)) return false;
  const XMLElement* root = RootOf(doc, error);
  if (root == nullptr) return false;
  if (!ReadVectorObjectsXml(read_, *root, nullptr, std::string(), fonts, error)) {
    read_.ClearObjects();
    return false;
  }
  ready_ = true;
  return true;
}

void CVectorObjectsImport::ReplaceObjects(CMangaLayer& layer) {
  if (!ready_) return;
  ready_ = false;
  layer.objects.Swap(read_.objects);
  read_.ClearObjects();
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    CMangaVectorBase* object = layer.GetObjectAt(i);
    object->SetEngine(layer.owner);
    object->ResizeThumbnail();
    object->UpdateThumbnail();
  }
  layer.RefreshAll();
}

}  // namespace tesk
