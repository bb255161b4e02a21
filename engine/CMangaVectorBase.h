// CMangaVectorBase: a vector object as the engine holds, copies, moves and
// draws it. The objects themselves (CMangaVector) live in vector/, above the
// engine; the engine creates new ones through the factory that vector/
// installs at start-up and owns them through this interface.
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "engine/EngineTypes.h"
#include "engine/TMangaVectorProp.h"
#include "image/CMipmapTile.h"
#include "image/NRECT.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace tesk {

class CFontList;
class CImage32;
class CMangaEngine;
class CPackerDecode;
class CPackerEncode;

// The object's own tiled images and their mipmaps, as the memory figures
// count them; an image the object does not have is null.
struct TMangaVectorImages {
  const CImageTile32* image32 = nullptr;
  const CImageTile8* image8 = nullptr;
  const CImageTile1* image1 = nullptr;
  const CMangaMipmap32* mipmap32 = nullptr;
  const CMangaMipmap8* mipmap8 = nullptr;
  const CMangaMipmap1* mipmap1 = nullptr;
};

// Object kinds the engine and the view tell apart (the first byte of the properties).
inline constexpr std::int8_t kVectorKindRectangle = 1;
inline constexpr std::int8_t kVectorKindPolygon = 2;
inline constexpr std::int8_t kVectorKindEllipse = 3;
inline constexpr std::int8_t kVectorKindPolygonFrame = 5;
inline constexpr std::int8_t kVectorKindRectFrame = 6;
inline constexpr std::int8_t kVectorKindImage = 11;
inline constexpr std::int8_t kVectorKindText = 12;
inline constexpr std::int8_t kVectorKindBrushStroke = 20;
inline constexpr std::int8_t kVectorKindLine = 21;
inline constexpr std::int8_t kVectorKindComicTemplate = 30;
inline constexpr std::int8_t kVectorKindScene3D = 31;

// A gradation fill entry as the view shows it: its two end points in their colours.
inline constexpr std::uint8_t kGradationFillFore = 1;
struct TFillerGradationEnds {
  std::uint8_t fill = 0;  // 0 "forebg": c0 to c1; kGradationFillFore: c0 fading into what lies below
  CVector2<double> p0;    // start, canvas coordinates
  CVector2<double> p1;    // end
  std::uint32_t c0 = 0;   // ARGB
  std::uint32_t c1 = 0;
};

// An object's fill list (CFiller, in fill/) as the undo history copies,
// restores and reorders it and the view shows its current gradation.
class CFillerBase {
public:
  virtual ~CFillerBase() = default;
  // A full copy; null when memory is short.
  virtual std::unique_ptr<CFillerBase> Clone() const = 0;
  // This list becomes a copy of src; false when src is not of this class.
  virtual bool AssignFrom(const CFillerBase& src) = 0;
  // The entry at from goes to to, the ones between shift towards the gap and
  // to becomes current; false, nothing moved, with fewer than 2 entries,
  // equal indices or an index outside the list.
  virtual bool MoveEntry(int to, int from) = 0;
  // Ignored outside 0 .. count - 1.
  virtual void SetCurrentEntry(int index) = 0;
  // The current entry's gradation; false, ends untouched, when the current
  // entry is absent or not a gradation.
  virtual bool GetCurrentGradation(TFillerGradationEnds&) const { return false; }
  // Entry index's gradation, as GetCurrentGradation gives the current one;
  // false for another kind of entry or an index outside the list.
  virtual int GetEntryCount() const { return 0; }
  virtual bool GetGradationAt(int /*index*/, TFillerGradationEnds&) const { return false; }
  // End 0 (start) or 1 (end) of the current entry's gradation moved to the
  // point; false, nothing changed, when the current entry is not a gradation.
  virtual bool SetCurrentGradationEnd(int /*end*/, CVector2<double> /*point*/) { return false; }
};

class CMangaVectorBase {
public:
  virtual ~CMangaVectorBase() = default;

  // Properties the engine reads.
  virtual std::int8_t GetKind() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool HasPointList() const = 0;
  virtual bool IsEditable() const = 0;
  virtual std::uint32_t GetColor() const = 0;  // ARGB
  // Part of a pending cut (drawn half transparent until the cut completes).
  virtual bool IsPendingCut() const = 0;
  virtual void SetPendingCut(bool pending) = 0;
  // The font of a text object (Shift_JIS); empty for other kinds.
  virtual std::string GetTextFontName() const = 0;

  virtual CMangaEngine* GetEngine() const = 0;
  virtual void SetEngine(CMangaEngine* engine) = 0;
  // This object becomes a full copy of src (properties, images, text, scene,
  // fills, point lists) owned by `owner`. False when src is not of this
  // object's class (nothing changes) or memory is short.
  virtual bool Assign(const CMangaVectorBase& src, CMangaEngine* owner) = 0;

  // Rasterises the object into target as info maps it.
  virtual void Draw(CImage32& target, const TMangaRenderInfo& info) = 0;
  // Empties the list of canvas points at which the view draws the object's
  // handles (drawing into a view's cache fills it) and frees its storage.
  virtual void ClearHandlePoints() {}
  // Those canvas points, in order; an empty list by default.
  virtual const std::vector<CVector2<double>>& GetHandlePoints() const;
  // What a 3D-scene object recorded of its last drawing; null for other kinds.
  virtual TSceneProjection* GetSceneProjection() { return nullptr; }
  // A 3D-scene object's pick: the index of the scene object drawn under
  // (x, y) of the scene rendered into rect, or -1; -1 for other kinds.
  virtual int HitTestScene(const NRECT& /*rect*/, int /*x*/, int /*y*/) { return -1; }
  // The scene's current object, -1 while its list is empty and for other kinds.
  virtual int GetSceneCurrent() const { return -1; }
  // Scene object `index` becomes the current and only selected one.
  virtual void SelectSceneObject(int /*index*/) {}
  // Centre of the bounding rectangle (x + w / 2, y + h / 2, halves toward zero).
  virtual void GetCenter(double& x, double& y) const = 0;
  // The object's integer bounding rectangle on the canvas, which the text
  // tool's hit tests use; empty (containing no point) by default.
  virtual NRECT GetBoundingFrame() const { return NRECT(); }
  // The rectangle of a rectangular panel frame exactly as stored (sizes may
  // be 0); false, rect untouched, for every other kind.
  virtual bool GetRectFrame(NRECT& /*rect*/) const { return false; }
  // The box handles the object tool grabs (0 top-left, then clockwise to 7
  // middle-left), canvas coordinates; none by default.
  virtual int GetHandleCount() const { return 0; }
  virtual CVector2<double> GetHandlePoint(int /*index*/) const { return {0.0, 0.0}; }
  // The point list as the object tool edits it: the vertices of polygons,
  // polygonal frames and lines (pressure 0), the stroke points of brush
  // strokes; no points for other kinds. An index outside the list reads
  // (0, 0) and pressure 0 and changes nothing.
  virtual int GetPointCount() const { return 0; }
  virtual CVector2<double> GetPointAt(int /*index*/) const { return {0.0, 0.0}; }
  virtual double GetPointPressure(int /*index*/) const { return 0.0; }
  // The point becomes point `index` (0 .. count); false, nothing inserted,
  // for other kinds or another index.
  virtual bool InsertPointAt(int /*index*/, CVector2<double> /*point*/, double /*pressure*/) { return false; }
  virtual bool ErasePointAt(int /*index*/) { return false; }
  // Point `index` moved (a stroke point keeps its pressure), or its pressure
  // set; false, nothing changed, for other kinds or an index outside the list.
  virtual bool SetPointAt(int /*index*/, CVector2<double> /*point*/) { return false; }
  virtual bool SetPointPressure(int /*index*/, double /*pressure*/) { return false; }
  // The box of the box kinds (rectangle, ellipse, rectangular frame, 3D
  // scene) set as given, its fills staying; false for other kinds.
  virtual bool SetBoxRect(const NRECT& /*rect*/) { return false; }
  virtual void Offset(int dx, int dy) = 0;
  virtual void Scale(double sx, double sy, bool keepPosition) = 0;
  // Turns point lists and stroke points about (cx, cy); other kinds stay.
  virtual void RotateAbout(double angle, double cx, double cy) = 0;
  // Quarter turns, mirrors and half turn within the owner's canvas.
  virtual void RotateRight() = 0;
  virtual void RotateLeft() = 0;
  virtual void Mirror() = 0;
  virtual void UpsideDown() = 0;
  virtual void Rotate180() = 0;
  // The object's own rotation angle (radians), which rotations add to.
  virtual double GetAngle() const = 0;
  virtual void SetAngle(double angle) = 0;

  virtual void ResizeThumbnail() = 0;
  virtual void UpdateThumbnail() = 0;
  // A text object renders its text for the owner's resolution.
  virtual void RenderText() = 0;

  virtual TMangaVectorImages GetImages() const = 0;

  // The object's fill list; null when the object has none.
  virtual CFillerBase* GetFiller() = 0;
  virtual const CFillerBase* GetFiller() const = 0;
  // All properties, the name included, as undo records copy them whole.
  virtual const TMangaVectorProp& GetProp() const = 0;
  virtual void SetProp(const TMangaVectorProp& prop) = 0;

  // The object in the native description: its attributes and children on
  // its element (an "S" of the layer), the pixels of an image object as the
  // block blockName of the block file. Reading fills a new empty object
  // owned by its document; fonts (may be null) gives text objects their
  // character sets. The writer answers false when the object could not be
  // written whole, and the save fails. The reader answers false with
  // `error` naming the damage when the element is damaged (the open fails),
  // and false without it for an object that has no vocabulary (it is left
  // out). Objects without a vocabulary write and read nothing.
  virtual bool WriteXml(tinyxml2::XMLElement&, CPackerEncode&, const std::string&) const { return false; }
  virtual bool ReadXml(const tinyxml2::XMLElement&, const CPackerDecode&, const std::string&, const CFontList*,
                       std::string& /*error*/) {
    return false;
  }
};

// Makes an empty object (properties at their defaults, no owner).
using TMangaVectorFactory = std::unique_ptr<CMangaVectorBase> (*)();

// Installs the factory (vector/ does at start-up) and returns the one in
// force before; nullptr removes it.
TMangaVectorFactory SetVectorFactory(TMangaVectorFactory factory);
// A new empty object, or null when no factory is installed or memory is short:
// without vector objects the engine refuses to create any.
std::unique_ptr<CMangaVectorBase> NewVectorObject();

}  // namespace tesk
