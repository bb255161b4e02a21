// The object window's commands that insert a new object themselves, on the
// current vector layer of a document (an image, a comic page template, a 3D
// scene and a text object), and the import of an object exchange file. Each
// new object goes each at the layer's insert index (right after the
// current object, or after the highest selected one) as one undo step that
// notes the added object, the document marked modified. A layer that is
// locked, full (1024 objects) or no vector layer, and an object that cannot
// be made, leave the layer as it was with nothing recorded. Each answers the
// main window's refresh flags (0 when it did nothing).
// Window-message thread only.
#pragma once

#include "image/NRECT.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tesk {

class CFontList;
class CImage1;
class CImage8;
class CImage32;
class CMangaEngine;
class CMangaEvent;
class CMangaVector;
struct TMangaVectorProp;

// An image object (kind 11) of the one image given, its box at (0, 0) with
// the image's size, named name, at the resolution dpi: "Vector (Add)". The
// image file command and the scanner both add through it.
std::uint32_t AddImageObject(CMangaEvent& event, const CImage32* image32, const CImage8* image8,
                             const CImage1* image1, const std::string& name, int dpi);

// A comic page template named name whose sizes store writes into its
// properties (false refuses the add): "Vector (Add Template)".
std::uint32_t AddComicTemplateObject(CMangaEvent& event, const std::string& name,
                                     const std::function<bool(TMangaVectorProp&)>& store);

// Where a new 3D scene goes: the bounds of the selection's pixels when the
// document has a selection with any, else a 640 x 480 box centred on the
// canvas point (cx, cy), truncated toward zero and held to the canvas.
NRECT Scene3DTarget(const CMangaEngine& engine, double cx, double cy);
// A 3D scene object named "3Dパース" over target, its scene written by store
// (false refuses the add): "Vector (3D)".
std::uint32_t AddScene3DObject(CMangaEvent& event, const NRECT& target,
                               const std::function<bool(CMangaVector&)>& store);

// A canvas point truncated toward zero and held to 0 .. the canvas size,
// both ends included: where a text from the menu starts.
void ClampToCanvas(const CMangaEngine& engine, double cx, double cy, int& x, int& y);

// What the text command needs of the text dialog: prepared for a new text
// and shown over a preview copy of the placeholder; true for OK, after
// which fill turns the new object into the text the dialog holds.
struct TNewTextDialog {
  std::function<bool(const CMangaVector& placeholder)> show;
  std::function<void(CMangaVector& object)> fill;
};
// A text object starting at (x, y): a placeholder "編集中..." stands at the
// insert index while the dialog is up and is taken out again whatever the
// answer, the previously current object current and the only one selected
// again; on OK the text goes right after that object as "Vector (Add Text)".
// The answer of the dialog's OK, or 0 after a cancel or a refused layer
// (the layer then redrawn as the refresh flags of a cancel).
std::uint32_t AddTextObject(CMangaEvent& event, int x, int y, const TNewTextDialog& dialog);

// The current vector layer's objects replaced by those of an object
// exchange file as one whole-layer undo step "Vector (Import)". The file is
// read whole first: one that cannot be read, is not XML or holds a bad
// number leaves the layer as it was, records nothing and answers 0 with the
// reason in error; so does a locked layer (error empty).
std::uint32_t ImportObjectsFile(CMangaEvent& event, const std::string& path, const CFontList* fonts,
                                std::string& error);

}  // namespace tesk
