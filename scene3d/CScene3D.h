// CScene3D: what turns an object list into a picture: the orbit camera (its
// TCamera3D part), the projection onto a pixel rectangle, the render flags
// and the perspective guides of the current object. Every 3D vector object
// holds one, and so does the 3D window; the scene only points at the list it
// draws. Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "image/CImage32.h"
#include "image/NRECT.h"
#include "scene3d/CMatrix4.h"
#include "scene3d/TCamera3D.h"
#include "vector/Scene3DSeam.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tesk {

class CObject3D;
class CObjects3DList;

class CScene3D : public CScene3DBase, public TCamera3D {
public:
  // The default camera and options.
  CScene3D() { ResetCamera(); }

  // The camera, culling and shadowing of src; false when src is not a
  // CScene3D. The list, viewport, guides, marker images, captureGuides and
  // fadeOthers stay.
  bool Assign(const CScene3DBase& src) override;
  // A list of another class than CObjects3DList leaves the scene without one.
  void SetObjectList(CObjects3DListBase* list) override;
  void SetRenderFlags(bool handles, bool perspective) override;
  // With the transforms and projection of the render, so a point picks what
  // is drawn there: the face of the smallest mean depth (not nearer than
  // nearZ) whose projection holds the point strictly inside wins, whatever
  // its orientation. Cameras, hidden objects and the stage are not tested;
  // the stage is the answer where nothing else is hit.
  int HitTest(const NRECT& rect, int x, int y) override;
  // The whole picture into two images of the same size: the horizon and
  // every visible object far to near as line art, their shadows on y = 0
  // (when shadowing is on) into shadeImage, and for the current object its
  // size markers, the box around a mesh and its perspective guides. The
  // guides are also left in projection (vertices: vanishing points,
  // directions: parallel angles), in image pixels; edges stay empty.
  void Render(CImage32& lineImage, CImage32& shadeImage, const NRECT& viewport,
              TSceneProjection& projection) override;
  // The scene's part of the object vocabulary: "culling" and "shadowing" on
  // s, then "ObjectCount", "Camera" and "Objects" with every object of list.
  void WriteXml(tinyxml2::XMLElement& s, const CObjects3DListBase& list) const override;
  // The same back into this scene and list (an empty list, as Make3D leaves
  // it); the first number that is not one is recorded in s.
  void ReadXml(object_xml::CAttrReader& s, CObjects3DListBase& list) override;

  // Looking at the origin from 600 units, 30 degrees down, angle 90.
  void ResetCamera();
  void CopyCamera(const TCamera3D& other);
  void SetCameraFromObject(const CObject3D& camera);
  // All eight view values equal exactly.
  bool CameraEquals(const CObject3D& camera) const;

  // The drawing area: projScale becomes its diagonal, focal cot(angle / 2)
  // for an angle strictly between 0 and 180 (else 1), roll the camera's rz.
  void SetViewport(const NRECT& rect);
  // Scene to camera space: x right, y up, z forward.
  CMatrix4<double> GetViewMatrix() const;
  // Object to scene space, with the camera's yaw for a billboard.
  CMatrix4<double> GetObjectMatrix(const CObject3D& object) const;
  // Camera space to pixels (y down); no test of the sign of z.
  CVector2<double> Project(const CVector3<double>& p) const;
  // Cuts the segment at the near plane; false when all of it lies nearer.
  bool ClipNear(CVector3<double>& a, CVector3<double>& b) const;

  // The list's indices far to near by the camera depth of each object's
  // position, the stage first; equal depths keep the list order.
  std::vector<int> DrawingOrder() const;
  // The pieces of the render, each with the viewport of rect. DrawObject
  // draws one object's outlines and grid lines (and, for the current
  // object, records its markers and guides); DrawShadow fills its faces
  // flattened onto y = 0. Nothing for a hidden object or a camera, nor for
  // the stage's shadow, nor without an object list.
  void DrawObject(CImage32& image, const NRECT& rect, const CObject3D& object, bool isCurrent);
  void DrawShadow(CImage32& image, const NRECT& rect, const CObject3D& object, bool isCurrent);
  // A camera-space segment cut at the near plane, projected and drawn by
  // DrawLine2D; nothing when it lies wholly nearer.
  void DrawLine3D(CImage32& image, CVector3<double> a, CVector3<double> b, std::uint32_t colour,
                  int mode) const;
  // Mode 1 a thin line, mode 2 a bold one, any other nothing.
  static void DrawLine2D(CImage32& image, const CVector2<double>& p0, const CVector2<double>& p1,
                         std::uint32_t colour, int mode);
  // n - 1 thin lines from the points dividing a..b to those dividing c..d;
  // every tenth one darker.
  void DrawGridLines(CImage32& image, const CVector3<double>& a, const CVector3<double>& b,
                     const CVector3<double>& c, const CVector3<double>& d, std::uint32_t colour, int n) const;
  // The polygon projected and filled; nothing when a point lies nearer than
  // nearZ.
  void FillPolygon3D(CImage32& image, std::span<const CVector3<double>> points, std::uint32_t colour) const;
  // Marker image which (0 x, 1 y, 2 z) at the projected midpoint of a..b,
  // when the midpoint lies beyond the near plane and the image is given.
  void DrawEdgeMarker(CImage32& image, const CVector3<double>& a, const CVector3<double>& b, int which) const;

  CObjects3DList* objects = nullptr;  // drawn; not owned
  // Drawn at the midpoints of the current object's size edges (x, y, z);
  // the 3D window owns them, vector objects leave them null.
  std::array<CImage32*, 3> markerImages{};
  // Left by the last render for the current object, in pixels and radians.
  std::vector<CVector2<double>> vanishingPoints;
  std::vector<double> parallelAngles;
  bool captureGuides = true;
  bool fadeOthers = false;
  double nearZ = 2.0;
  bool culling = false;
  bool shadowing = true;
  NRECT viewport{0, 0, 640, 480};
  double projScale = 0.0;  // pixels per projected unit
  double focal = 1.0;
  double roll = 0.0;
  // Set by the vector object before each render: draw the object handles,
  // and the perspective guides of the 3D perspective snap.
  bool handles = false;
  bool perspective = false;

private:
  // The line through the far ground, turned with the picture.
  void DrawHorizon(CImage32& image);
  // The bold box around a current mesh's scaled bounds, drawn as a current box.
  void DrawMeshBounds(CImage32& image, const NRECT& rect, const CObject3D& mesh);
  // The vanishing points or parallel directions of a quad's two pairs of
  // opposite edges (camera-space corners), appended to the guide lists.
  void AddGuides(const std::array<CVector3<double>, 4>& p);
};

// The line and a second one a pixel lower (for a line more wide than tall)
// or a pixel to the right.
void DrawBoldLine(CImage32& image, const CVector2<double>& p0, const CVector2<double>& p1, std::uint32_t colour,
                  std::uint8_t opacity);
// The axis (0 x, 1 y, 2 z) along which a and b differ most; 2 on a tie.
int DominantAxis(const CVector3<double>& a, const CVector3<double>& b);
// The axis that is neither i nor j (1 for pairs that name no two axes).
int ThirdAxis(int i, int j);

// Installs the 3D scenes as the ones vector objects make; at start-up.
void InstallScene3D();

}  // namespace tesk
