// The portions of the object vocabulary that kinds with pixels or children
// add to the "S" element, called by the object writer and reader after the
// common attributes. Window-message thread only.
#pragma once

#include "vector/ObjectXmlValues.h"

#include <cstdint>
#include <string>

namespace tesk {

class CFiller;
class CFontList;
class CMangaVector;
class CPackerDecode;
class CPackerEncode;

// Image objects ("type" "img"): the placement attributes and the pixels, in
// the block blockName when blocks are given, else as an encoded file in
// "data" and "ext". False when the pixels could not be written.
bool WriteImageObjectXml(const CMangaVector& object, tinyxml2::XMLElement& s, CPackerEncode* blocks,
                         const std::string& blockName);
void ReadImageObjectXml(CMangaVector& object, object_xml::CAttrReader& s, const CPackerDecode* blocks,
                        const std::string& blockName);

// The pixels of an image or text object as a row block of the document's
// block file; an object without a depth stores no block. False when
// the rows could not be written.
bool WriteObjectRowsBlock(const CMangaVector& object, CPackerEncode& blocks, const std::string& name);
// The object's image of depth bpp ("32", "8", "1") and the kind, from the
// block. False, and nothing made, for another depth, a side outside the
// canvas limits, or a block that is missing or larger than such an image can be.
bool ReadObjectRowsBlock(CMangaVector& object, const CPackerDecode& blocks, const std::string& name,
                         const std::string& bpp, std::int32_t width, std::int32_t height, std::int8_t kind);
// The pixel size of the image of the object's depth; 1 x 1 for no depth.
void ObjectImageSize(const CMangaVector& object, int& width, int& height);

// Text objects ("type" "text"): the settings and lines, and the rendered
// pixels in the block blockName when blocks are given. Reading renders the
// text again when no stored pixels can be used. False when the pixels could
// not be written.
bool WriteTextObjectXml(const CMangaVector& object, tinyxml2::XMLElement& s, CPackerEncode* blocks,
                        const std::string& blockName);
void ReadTextObjectXml(CMangaVector& object, object_xml::CAttrReader& s, const CPackerDecode* blocks,
                       const std::string& blockName, const CFontList* fonts);

// 3D scenes ("type" "3d"): the box and the scene, its camera and objects.
void WriteSceneObjectXml(const CMangaVector& object, tinyxml2::XMLElement& s);
void ReadSceneObjectXml(CMangaVector& object, object_xml::CAttrReader& s);

// Any object's fill list: a "Fill" child with one "Layer" per entry.
void WriteFillsXml(const CFiller& fills, tinyxml2::XMLElement& s);
void ReadFillsXml(CFiller& fills, const tinyxml2::XMLElement& s, TObjectXmlError& error);

}  // namespace tesk
