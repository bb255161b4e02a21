// The object exchange file (.qvl): the objects of one vector layer as a
// stand-alone XML file, root "VL" with the document's size in "w" and "h"
// and one "S" per object in list order, images as picture files inside the
// text (vector/ImageFileCodec.h) and text objects as their settings and
// lines, so that objects carry from one document to another.
// Window-message thread only.
#pragma once

#include "engine/CMangaLayer.h"
#include "vector/ObjectXml.h"

#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace tesk {

class CFontList;

// Largest object file read or written, as the clipboard caps its object
// text: room for many pictures, and a bound on the memory a parse takes.
inline constexpr std::uint64_t kMaxObjectFileBytes = std::uint64_t{64} << 20;

// Links the declaration ("1.0", "UTF-8") and the root "VL" to the empty
// document and writes the layer's objects under it. False when an image's
// pixels could not be given (no picture codec, or it failed): the document
// then holds the object without them.
bool BuildVectorObjectsDocument(int width, int height, const CMangaLayer& layer, tinyxml2::XMLDocument& doc);
// Builds the document and writes it to path through a new file beside it
// that replaces the old one only when whole. False, with nothing written
// and any old file as it was, when the document could not be built whole,
// its text is larger than kMaxObjectFileBytes or the file could not be
// written.
bool ExportVectorObjectsFile(int width, int height, const CMangaLayer& layer, const std::string& path);

// Appends the objects under the document's first "VL" element to the layer.
// False, the layer untouched, when there is no "VL"; false at an object
// whose number is not one, the objects before it staying; `error` says why.
bool ImportVectorObjectsDocument(CMangaLayer& layer, const tinyxml2::XMLDocument& doc, const CFontList* fonts,
                                 TObjectXmlError& error);
// Reads and parses the whole file first: one that is larger than
// kMaxObjectFileBytes, cannot be read or is not XML (also an element with
// more attributes than kMaxXmlAttributes) gives false with the layer
// untouched; then as the document form.
bool ImportVectorObjectsFile(CMangaLayer& layer, const std::string& path, const CFontList* fonts,
                             TObjectXmlError& error);

// The import command's way: the file's objects are read into a list of the
// import's own, so that a file that fails leaves the layer as it was.
//   CVectorObjectsImport import;
//   if (!import.Read(layer, path, fonts, error)) -> tell the user why
//   record the undo step of the layer, then import.ReplaceObjects(layer)
class CVectorObjectsImport {
public:
  CVectorObjectsImport();
  // Reads every object of the file for the layer's document. False, with
  // the reason in error and nothing held, for a file that cannot be read, is
  // not XML, has no "VL" or holds a number that is not one.
  bool Read(const CMangaLayer& layer, const std::string& path, const CFontList* fonts, TObjectXmlError& error);
  // After a true Read: the layer's objects become those read (its old ones
  // are released with the import) and the layer's derived images are
  // rebuilt. Without a Read that held true, nothing changes.
  void ReplaceObjects(CMangaLayer& layer);

private:
  CMangaLayer read_;
  bool ready_ = false;
};

}  // namespace tesk
