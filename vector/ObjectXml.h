// The object vocabulary in which the objects of one vector layer are stored:
// one "S" element per object. The native document writes it under each
// vector layer's element, with the pixels of image and text objects in named
// blocks of its binary part; the object exchange file writes it under "VL",
// with image pixels as encoded files inside the text.
// Window-message thread only.
#pragma once

#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace tesk {

class CFontList;
class CMangaLayer;
class CMangaVector;
class CPackerDecode;
class CPackerEncode;

// Where a read stopped: the first attribute whose text should be a number and
// is not, named with its element. Empty while reading goes well.
struct TObjectXmlError {
  std::string what;
  bool Failed() const { return !what.empty(); }
};

// One object into the empty element `s`: the common attributes, its kind's,
// its fill list. With blocks, image and text pixels go to the block
// blockName; without, images travel as encoded files and texts as their
// settings and lines, drawn again when read. False when the object could not
// be written whole (the pixels of an image, or of a text into its block).
bool WriteVectorObjectXml(const CMangaVector& object, tinyxml2::XMLElement& s, CPackerEncode* blocks,
                          const std::string& blockName);
// One object from `s` into a new object (kind 0, owner set): the kind's
// maker, then its attributes and fill list. False, with `error` naming the
// attribute, at the first number that is not one; the object then keeps what
// was read before it.
bool ReadVectorObjectXml(CMangaVector& object, const tinyxml2::XMLElement& s, const CPackerDecode* blocks,
                         const std::string& blockName, const CFontList* fonts, TObjectXmlError& error);

// Every object of the layer, in list order, as "S" children of parent;
// blocks named blockPrefix + the object's index. False when an object's
// pixels could not be written whole (the elements are all there).
bool WriteVectorObjectsXml(const CMangaLayer& layer, tinyxml2::XMLElement& parent, CPackerEncode* blocks,
                           const std::string& blockPrefix);
// Appends an object to the layer for each "S" child of parent (up to the
// layer's 1024), owned by the layer's document. False at the first number
// that is not one: the objects read before stay, `error` names the place.
bool ReadVectorObjectsXml(CMangaLayer& layer, const tinyxml2::XMLElement& parent, const CPackerDecode* blocks,
                          const std::string& blockPrefix, const CFontList* fonts, TObjectXmlError& error);

}  // namespace tesk
