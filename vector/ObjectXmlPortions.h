// The portions of the object vocabulary that kinds with pixels or children
// add to the "S" element, called by the object writer and reader after the
// common attributes. Window-message thread only.
#pragma once

#include "vector/ObjectXmlValues.h"

#include <string>

namespace tesk {

class CFiller;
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

// 3D scenes ("type" "3d"): the box and the scene, its camera and objects.
void WriteSceneObjectXml(const CMangaVector& object, tinyxml2::XMLElement& s);
void ReadSceneObjectXml(CMangaVector& object, object_xml::CAttrReader& s);

// Any object's fill list: a "Fill" child with one "Layer" per entry.
void WriteFillsXml(const CFiller& fills, tinyxml2::XMLElement& s);
void ReadFillsXml(CFiller& fills, const tinyxml2::XMLElement& s, TObjectXmlError& error);

}  // namespace tesk
