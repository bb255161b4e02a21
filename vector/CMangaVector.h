// CMangaVector: one object of a vector layer: a rectangle, ellipse, polygon,
// line, panel frame, brush stroke, image, text, comic page template or 3D
// scene. One class for every kind; the kind in `prop` says which members hold
// the geometry (box kinds `bounds`, point kinds `points`, strokes
// `strokePoints`). Copies are made with Assign only.
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EngineTypes.h"
#include "engine/TMangaVectorProp.h"
#include "fill/CFiller.h"
#include "geometry/CStrokePoint.h"
#include "image/CImage32.h"
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "image/NRECT.h"
#include "vector/CTextBalloon.h"
#include "vector/Scene3DSeam.h"

#include <memory>
#include <string>
#include <vector>

namespace tesk {

class CMangaAlign;
struct TGridSetting;

class CMangaVector : public CMangaVectorBase {
public:
  CMangaVector();  // kind 0, properties at their defaults, no owner
  ~CMangaVector() override;
  CMangaVector(const CMangaVector&) = delete;
  CMangaVector& operator=(const CMangaVector&) = delete;

  std::int8_t GetKind() const override { return prop.kind; }
  bool IsVisible() const override { return prop.visible; }
  bool HasPointList() const override { return prop.HasPointList(); }
  bool IsEditable() const override { return prop.IsEditable(); }
  std::uint32_t GetColor() const override { return prop.color; }
  bool IsPendingCut() const override { return prop.pendingCut; }
  void SetPendingCut(bool pending) override { prop.pendingCut = pending; }
  std::string GetTextFontName() const override {
    return prop.kind == kVectorKindText ? tesk::GetTextFontName(text) : std::string();
  }
  CMangaEngine* GetEngine() const override { return engine; }
  void SetEngine(CMangaEngine* owner) override { engine = owner; }
  void SetName(const std::string& name) { prop.name = name; }
  int GetX() const { return bounds.x; }
  int GetY() const { return bounds.y; }
  std::string GetImageFileExt() const { return imageFileExt; }

  // Makers: the kind and the geometry; the other style fields stay. Lengths
  // go into integers truncated toward zero. The image makers rebuild the
  // mipmap and the list icons (false when memory is short).
  void MakeRect(double x, double y, double w, double h);
  void MakeEllipse(double x, double y, double w, double h);
  // A negative width or height first moves the corner by it.
  void MakeRectFrame(double x, double y, double w, double h, double lineWidth);
  void MakePolygon(const std::vector<CVector2<double>>& list, bool round, double roundRate);
  void MakeFrame(const std::vector<CVector2<double>>& list, double lineWidth);
  void MakeLine(const std::vector<CVector2<double>>& list, bool round, double roundRate, double lineWidth);
  void MakeBrushStroke(const std::vector<CStrokePoint>& list, double size, double minR, bool pressWidth);
  // kind is kVectorKindImage, or kVectorKindText for a rendered text; the
  // box becomes (0, 0, image size) and the encoded file stays.
  bool MakeImage32(const CImage32& image, std::int8_t kind);
  bool MakeImage8(const CImage8& image, std::int8_t kind);
  bool MakeImage1(const CImage1& image, std::int8_t kind);
  bool MakeImageFromTile32(const CImageTile32& image, std::int8_t kind);
  bool MakeImageFromTile8(const CImageTile8& image, std::int8_t kind);
  bool MakeImageFromTile1(const CImageTile1& image, std::int8_t kind);
  // The balloon and the rendered image are the caller's.
  void MakeText(const std::string& name);
  void MakeComicTemplate(const std::string& name);
  // A 640 x 480 scene with a new empty object list; false, the object
  // unchanged, without the 3D subsystem's factory or memory.
  bool Make3D(const std::string& name);
  void SetImageFile(const unsigned char* bytes, std::size_t count, const std::string& extension);
  // The mipmap of depth bpp over its image, then the list icons.
  bool RebuildImageCaches();

  // List icons: 8 for an 8- or 1-bit image or text (thumb8 shows it), else 32.
  int GetThumbnailDepth() const;
  // Draws the object into the icons at their size.
  void RenderThumbnail(CImage32& icon32, CImage8& icon8);

  // This object becomes a copy of src owned by `owner`: the properties,
  // rotation, box, fills and points of every kind, and what src's kind
  // keeps besides (text, image, encoded file, 3D scene, stroke points), and
  // the list icons. Members src's kind does not use keep what they held.
  // False when src is not a CMangaVector, a 3D scene cannot be made, or
  // memory is short.
  bool Assign(const CMangaVectorBase& src, CMangaEngine* owner) override;

  // Rasterises the object into target under info's mapping; only draws or
  // blends, never clears. Leaves the outlines (and, when info collects
  // them, the handle path) that it filled.
  void Draw(CImage32& target, const TMangaRenderInfo& info) override;
  // The closed outlines the object is filled by, in target pixels: `outline`
  // for rectangles, ellipses, polygons, lines and strokes, `outlineSet` (the
  // band's two rings) for panel frames, neither for other kinds; with
  // info.collectHandles also a new `handlePath` in document pixels plus the
  // offset. Only target's size is read.
  void BuildOutline(const CImage32& target, const TMangaRenderInfo& info);
  void ClearHandlePoints() override;
  const std::vector<CVector2<double>>& GetHandlePoints() const override { return handlePath; }
  TSceneProjection* GetSceneProjection() override;
  int HitTestScene(const NRECT& rect, int x, int y) override;
  int GetSceneCurrent() const override;
  void SelectSceneObject(int index) override;

  // The rectangle the object covers on the document, at least 1 x 1.
  NRECT GetBoundingFrame() const override;
  bool GetRectFrame(NRECT& rect) const override {
    if (prop.kind != kVectorKindRectFrame) return false;
    rect = bounds;
    return true;
  }
  // `points` of the point kinds, `strokePoints` of brush strokes.
  int GetPointCount() const override;
  CVector2<double> GetPointAt(int index) const override;
  double GetPointPressure(int index) const override;
  bool InsertPointAt(int index, CVector2<double> point, double pressure) override;
  bool ErasePointAt(int index) override;
  bool SetPointAt(int index, CVector2<double> point) override;
  bool SetPointPressure(int index, double pressure) override;
  bool SetBoxRect(const NRECT& rect) override;
  // The centre of the bounding frame, halves toward zero.
  void GetCenter(double& x, double& y) const override;
  // Box handle i (0 top-left, then clockwise to 7 middle-left) of the
  // unturned box; (0, 0) for another index.
  CVector2<double> GetHandlePoint(int i) const override;
  int GetHandleCount() const override { return 8; }

  // Geometry: each operation moves the kind's box, point list or stroke
  // points, and (except SetPosition, RotateAbout and SnapToGrid) the fills'
  // gradation ends with them.
  // Box kinds get (x, y) as their top-left corner; other kinds stay.
  void SetPosition(int x, int y);
  // Box corners saturate at the ends of the 32-bit range.
  void Offset(int dx, int dy) override;
  // About the document origin, or with keepPosition about the object's own
  // top-left (its box corner, or the smallest x and y of its points).
  void Scale(double sx, double sy, bool keepPosition) override;
  // Point lists and stroke points only, about (cx, cy); an argument that is
  // not finite changes nothing.
  void RotateAbout(double angle, double cx, double cy) override;
  // The box corner of box kinds and every point of polygons, frames and
  // lines to the shape snap; nothing without align or grid.
  void SnapToGrid(const CMangaAlign* align, const TGridSetting* grid, int dpi);
  // Turns and mirrors with the owning document, whose size (before the turn)
  // they read: nothing without an owner. Image pixels turn with their mipmap
  // and icons rebuilt, and a quarter turn exchanges an image's zoom and
  // repeat factors so that it keeps its shown shape; other kinds turn their
  // icons.
  void RotateRight() override;
  void RotateLeft() override;
  void Mirror() override;
  void UpsideDown() override;
  void Rotate180() override;
  double GetAngle() const override { return rotationAccum; }
  void SetAngle(double a) override { rotationAccum = a; }
  // Sizes both icons to fit 40 x 40 with the object's shape, white and empty.
  void ResizeThumbnail() override;
  void UpdateThumbnail() override;
  void RenderText() override;
  TMangaVectorImages GetImages() const override;
  CFillerBase* GetFiller() override { return &fills; }
  const CFillerBase* GetFiller() const override { return &fills; }
  // The object vocabulary of the native document (ObjectXml.h).
  bool WriteXml(tinyxml2::XMLElement& element, CPackerEncode& blocks, const std::string& blockName) const override;
  bool ReadXml(const tinyxml2::XMLElement& element, const CPackerDecode& blocks, const std::string& blockName,
               const CFontList* fonts, std::string& error) override;
  const TMangaVectorProp& GetProp() const override { return prop; }
  void SetProp(const TMangaVectorProp& p) override { prop = p; }

  CMangaEngine* engine = nullptr;  // the owning document, not owned
  TMangaVectorProp prop;
  int bpp = 0;                     // 32, 8 or 1: the image of an image or text object
  CImageTile32 image32;
  CImageTile8 image8;              // ink amounts
  CImageTile1 image1;
  CMangaMipmap32 mipmap32;         // of image32; the mipmap of depth bpp is current
  CMangaMipmap8 mipmap8;
  CMangaMipmap1 mipmap1;           // 8-bit coverage levels of image1
  // The encoded file an image object came from, byte for byte, and its
  // format's extension; empty when the image is stored as PNG.
  std::vector<unsigned char> imageFile;
  std::string imageFileExt;
  CTextBalloon text;               // of a text object
  // A 3D scene always has its object list; the scene renders it.
  std::unique_ptr<CObjects3DListBase> objects3D;
  std::unique_ptr<CScene3DBase> scene;
  // Where a 3D scene was drawn last time (target rectangle, document
  // position of its top-left, the part cut at the target's edges) and its
  // edges for the snaps; written by drawing, not copied.
  TSceneProjection sceneProjection;
  CFiller fills;
  NRECT bounds;                            // the box of the box kinds
  std::vector<CVector2<double>> points;    // polygon, polygonal panel frame, line
  std::vector<CStrokePoint> strokePoints;  // brush stroke
  CImage32 thumb32;                        // list icons
  CImage8 thumb8;
  // Rebuilt by every outline build, not copied: the handle outline the view
  // draws and the closed outlines in target pixels.
  std::vector<CVector2<double>> handlePath;
  std::vector<CVector2<double>> outline;
  std::vector<std::vector<CVector2<double>>> outlineSet;
  double rot = 0.0;  // radians: a rectangle or ellipse turned about its box centre
  // Angles of interactive rotations of point objects not yet recorded for undo.
  double rotationAccum = 0.0;

private:
  // The document turn of the engine's code (kRotateRight .. kRotateHalf).
  void TurnWithDocument(int mode);
  // The variable-width outline along a smooth path through the stroke
  // points; nothing for a stroke that misses the target.
  void BuildStrokeOutline(const CImage32& target, const TMangaRenderInfo& info);
  // The band of a panel frame, over its edit marks while the view edits it.
  void DrawPanelFrame(CImage32& target, const TMangaRenderInfo& info, TShapeFillInfo& fill);
  // Crop marks at the document's centre, with the frame guides in the view.
  void DrawComicTemplate(CImage32& target, const TMangaRenderInfo& info);
  // An image or text: its cells through the mipmap level of the scale;
  // leaves the first cell's box in `outline`.
  void DrawOwnImage(CImage32& target, const TMangaRenderInfo& info);
  // A 3D scene in the view: rendered by the scene and laid as an opaque box;
  // false when it misses the target.
  bool DrawScene(CImage32& target, const TMangaRenderInfo& info);
  // The mipmap of depth bpp over its image, re-sized and rebuilt.
  bool RebuildMipmap();
  // Document resolution and size from the owner; 600 dpi and 0 x 0 without one.
  int DocumentDpi() const;
  // Document pixels per image pixel of an image object.
  double ImageScale() const;
};

// The whole plain image into the tiled one at (x, y), copied as it is.
bool CopyImageToTile32(CImageTile32& tiles, int x, int y, const CImage32& image);
bool CopyImageToTile8(CImageTile8& tiles, int x, int y, const CImage8& image);
bool CopyImageToTile1(CImageTile1& tiles, int x, int y, const CImage1& image);

// In place, (x, y) becomes ((x + offsetX) x scaleX + originX, (y + offsetY) x scaleY + originY).
void TransformPoints(std::vector<CVector2<double>>& points, double originX, double originY, double offsetX,
                     double offsetY, double scaleX, double scaleY);

// Installs the factory through which the engine creates vector objects;
// called once at start-up.
void InstallVectorObjects();

}  // namespace tesk
