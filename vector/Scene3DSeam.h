// The 3D scene of a scene object as the object holds and copies it: the
// scene's object list, and its camera and options. The 3D subsystem lives
// above the vector objects, so it derives the real list and scene from these
// and installs their factory at start-up.
// Window-message thread only.
#pragma once

#include "engine/EngineTypes.h"
#include "image/CImage32.h"
#include "image/NRECT.h"

#include <memory>

namespace tinyxml2 {
class XMLElement;
}

namespace tesk {

namespace object_xml {
class CAttrReader;
}

class CObjects3DListBase {
public:
  virtual ~CObjects3DListBase() = default;
  // This list becomes a copy of every object and counter of src; false when
  // src is not of this class or memory is short.
  virtual bool Assign(const CObjects3DListBase& src) = 0;
  // The current object, -1 while the list is empty.
  virtual int GetCurrentIndex() const { return -1; }
  // Object i becomes the current and only selected one; nothing for an index
  // outside the list.
  virtual void Select(int /*i*/) {}
};

class CScene3DBase {
public:
  virtual ~CScene3DBase() = default;
  // Copies the camera and options of src, not its object list; false when src
  // is not of this class.
  virtual bool Assign(const CScene3DBase& src) = 0;
  // The list the scene renders; not owned.
  virtual void SetObjectList(CObjects3DListBase* list) = 0;
  // Read by the next render: draw the handles of the objects, and the
  // perspective guides of the 3D perspective snap.
  virtual void SetRenderFlags(bool handles, bool perspective) = 0;
  // Draws the scene as line art into lineImage (opaque white before) and its
  // faces into shadeImage (opaque red before: red left there is empty);
  // viewport gives the scene's top-left in the images (negative where the
  // scene is cut at the left or top) and its full size. Leaves the projected
  // edges and vertices, in image pixels, in projection.
  virtual void Render(CImage32& lineImage, CImage32& shadeImage, const NRECT& viewport,
                      TSceneProjection& projection) = 0;
  // The index in the scene's list of the object drawn under (x, y) of a
  // picture rendered into rect (same pixel coordinates), the stage's where no
  // other object lies there, or -1.
  virtual int HitTest(const NRECT& /*rect*/, int /*x*/, int /*y*/) { return -1; }
  // The scene's part of the object vocabulary, on the object's "S" element
  // after its box: the options, the object counters, the camera and the
  // objects of list.
  virtual void WriteXml(tinyxml2::XMLElement& s, const CObjects3DListBase& list) const = 0;
  // Reads that part into this scene and list (new and empty). The first
  // number that is not one is recorded in s rather than thrown.
  virtual void ReadXml(object_xml::CAttrReader& s, CObjects3DListBase& list) = 0;
};

struct TScene3DFactory {
  std::unique_ptr<CObjects3DListBase> (*newObjectList)() = nullptr;  // an empty list
  std::unique_ptr<CScene3DBase> (*newScene)() = nullptr;             // the default camera and options
};

// Installs the factory and returns the one in force before; an empty factory
// removes it.
TScene3DFactory SetScene3DFactory(TScene3DFactory factory);
// Null when no factory is installed or memory is short.
std::unique_ptr<CObjects3DListBase> NewObjects3DList();
std::unique_ptr<CScene3DBase> NewScene3D();

}  // namespace tesk
