// The vector object: construction, copies, bounding frame and handles.
// Text rendering comes later.
#include "vector/CMangaVector.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/TileHelpers.h"

#include <memory>
#include <new>

namespace tesk {
namespace {

// Holds, copies and measures a vector object whose kind, kept in prop, decides which members
// count. Assign takes over the properties first, then the pixels, text, scene or stroke points
// that this kind uses, and rebuilds the mipmap from the copied tiles. The bounding frame and the
// centre are computed on each call from the box or a point list, so point edits have no cached
// frame to refresh. The point methods take their limits from GetPointCount, which picks the stroke
// list or the plain list by kind.
std::unique_ptr<CMangaVectorBase> MakeVector() { return std::make_unique<CMangaVector>(); }


// The cells of the points, each at its coordinates truncated toward zero.
template <class TPoint>
NRECT PointCells(const std::vector<TPoint>& list) {
  NRECT frame;
  // Truncation is not floor: -0.5 and 0.5 both land in cell 0, and -1.5 in cell -1.
  for (const TPoint& p : list) frame.AddPoint(TruncateToInt32(p.x), TruncateToInt32(p.y));
  return frame;
}

}  // namespace

CMangaVector::CMangaVector() {
  // Each mipmap is given the address of a member image, so the pairs are tied to this object's
  // place in memory.
  mipmap32.SetSource(&image32);
  mipmap8.SetSource(&image8);
  mipmap1.SetSource(&image1);
}

// The scene goes before the list it renders.
CMangaVector::~CMangaVector() {
  scene.reset();
  objects3D.reset();
}

bool CMangaVector::RebuildMipmap() {
  switch (bpp) {
    case 32: mipmap32.SetSource(&image32); return mipmap32.BuildTiles();
    case 8: mipmap8.SetSource(&image8); return mipmap8.BuildTiles();
    case 1: mipmap1.SetSource(&image1); return mipmap1.BuildTiles();
    // With no image depth set (bpp 0) there is nothing to build, and that counts as success.
    default: return true;
  }
}

bool CMangaVector::Assign(const CMangaVectorBase& src, CMangaEngine* owner) {
  const auto* from = dynamic_cast<const CMangaVector*>(&src);
  if (from == nullptr) return false;
  // The owner is set before the self-check, so assigning an object to itself only changes its
  // document. A source of another class has already been refused with nothing touched; a later
  // false can leave the members copied so far in place.
  engine = owner;
  if (from == this) return true;
  try {
    prop = from->prop;
    rot = from->rot;
    rotationAccum = from->rotationAccum;
    bounds = from->bounds;
    if (!fills.Assign(from->fills)) return false;
    // prop is already the source's here, so this and the later kind tests ask what the source is,
    // not what this object was.
    const bool hasImage = prop.kind == kVectorKindText || prop.kind == kVectorKindImage;
    if (prop.kind == kVectorKindText) text.Assign(from->text);
    if (hasImage) {
      bpp = from->bpp;
      bool copied = true;
      switch (bpp) {
        case 32: copied = CopyTiles(image32, from->image32); break;
        case 8: copied = CopyTiles(image8, from->image8); break;
        case 1: copied = CopyTiles(image1, from->image1); break;
        default: break;
      }
      // The mipmap is built anew instead of copied, because it has to read this object's tiles and
      // not the source's.
      if (!copied || !RebuildMipmap()) return false;
    }
    if (prop.kind == kVectorKindScene3D) {
      // The copy owns a list of its own, so it outlives its source.
      scene.reset();
      // The old scene must be gone by now: it was handed a raw pointer to the list that this
      // assignment destroys.
      objects3D = NewObjects3DList();
      if (objects3D == nullptr || (from->objects3D && !objects3D->Assign(*from->objects3D))) return false;
      scene = NewScene3D();
      if (scene == nullptr || (from->scene && !scene->Assign(*from->scene))) return false;
      scene->SetObjectList(objects3D.get());
    }
    // An image copied without its encoded file keeps this object's.
    if (prop.kind == kVectorKindImage && !from->imageFile.empty()) {
      imageFile = from->imageFile;
      imageFileExt = from->imageFileExt;
    }
    points = from->points;
    if (prop.kind == kVectorKindBrushStroke) strokePoints = from->strokePoints;
    thumb32 = from->thumb32;
    thumb8 = from->thumb8;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Swapping with an empty temporary gives the memory back, whereas clear() would keep the capacity.
void CMangaVector::ClearHandlePoints() { std::vector<CVector2<double>>().swap(handlePath); }

TSceneProjection* CMangaVector::GetSceneProjection() {
  return prop.kind == kVectorKindScene3D ? &sceneProjection : nullptr;
}

int CMangaVector::HitTestScene(const NRECT& rect, int x, int y) {
  return prop.kind == kVectorKindScene3D && scene != nullptr ? scene->HitTest(rect, x, y) : -1;
}

int CMangaVector::GetSceneCurrent() const {
  return prop.kind == kVectorKindScene3D && objects3D != nullptr ? objects3D->GetCurrentIndex() : -1;
}

void CMangaVector::SelectSceneObject(int index) {
  if (prop.kind == kVectorKindScene3D && objects3D != nullptr) objects3D->Select(index);
}

int CMangaVector::DocumentDpi() const { return engine != nullptr ? engine->GetDpi() : kDefaultDpi; }

// A resolution that no image has (0 or less) counts as the document's, so
// that the ratio stays finite.
double CMangaVector::ImageScale() const {
  const int documentDpi = DocumentDpi();
  // A 300 dpi image in a 600 dpi document gives 600 / 300 = 2 document pixels per image pixel;
  // with dpi 0 it gives 600 / 600 = 1.
  const int imageDpi = prop.dpi > 0 ? prop.dpi : documentDpi;
  return static_cast<double>(documentDpi) / static_cast<double>(imageDpi);
}

NRECT CMangaVector::GetBoundingFrame() const {
  NRECT frame;
  switch (prop.kind) {
    case kVectorKindRectangle:
    case kVectorKindEllipse:
    case kVectorKindRectFrame:
    case kVectorKindText:
    case kVectorKindScene3D: frame = bounds; break;
    case kVectorKindPolygon:
      frame = PointCells(points);
      // Integer division: an 80 x 40 frame is inflated by 10 and 5, and a side shorter than 8 adds
      // nothing.
      if (prop.round) frame.Inflate(frame.width / 8, frame.height / 8);
      break;
    case kVectorKindLine:
      frame = PointCells(points);
      frame.Inflate(prop.width, prop.width);
      break;
    case kVectorKindPolygonFrame: frame = PointCells(points); break;
    case kVectorKindBrushStroke:
      frame = PointCells(strokePoints);
      frame.Inflate(prop.width, prop.width);
      break;
    case kVectorKindImage: {
      const double scale = ImageScale();
      frame = bounds;
      // The box holds the unscaled size, and only the size is scaled, not the position. Width 100
      // at scale 2, zoom 0.5 and 3 repeats becomes 2 * 0.5 * 3 * 100 = 300.
      frame.width = TruncateToInt32(scale * prop.zoomx * prop.repeatx * bounds.width);
      frame.height = TruncateToInt32(scale * prop.zoomy * prop.repeaty * bounds.height);
      break;
    }
    case kVectorKindComicTemplate:
      if (engine != nullptr) frame.Set(0, 0, engine->GetWidth(), engine->GetHeight());
      break;
    default: break;
  }
  // An empty frame is replaced whole and so moves to the document origin; the next two lines only
  // widen a zero side and keep the position.
  if (frame.IsEmpty()) frame.Set(0, 0, 1, 1);
  if (frame.width == 0) frame.width = 1;
  if (frame.height == 0) frame.height = 1;
  return frame;
}

void CMangaVector::GetCenter(double& x, double& y) const {
  const NRECT frame = GetBoundingFrame();
  // The halving is done in integers: x 10 and width 5 give 12, not 12.5.
  x = frame.x + frame.width / 2;
  y = frame.y + frame.height / 2;
}

// Only the list of the current kind is counted, since the other one may still hold points from an
// earlier kind.
int CMangaVector::GetPointCount() const {
  if (prop.IsBrushStroke()) return static_cast<int>(strokePoints.size());
  if (prop.IsPolyKind()) return static_cast<int>(points.size());
  return 0;
}

CVector2<double> CMangaVector::GetPointAt(int index) const {
  if (index < 0 || index >= GetPointCount()) return {0.0, 0.0};
  const auto i = static_cast<std::size_t>(index);
  if (prop.IsBrushStroke()) return {strokePoints[i].x, strokePoints[i].y};
  return points[i];
}

double CMangaVector::GetPointPressure(int index) const {
  if (!prop.IsBrushStroke() || index < 0 || index >= GetPointCount()) return 0.0;
  return strokePoints[static_cast<std::size_t>(index)].pressure;
}

bool CMangaVector::InsertPointAt(int index, CVector2<double> point, double pressure) {
  // An index equal to the count is allowed here, unlike in the other point methods, and appends.
  // The pressure is dropped for kinds without stroke points.
  if (!prop.HasPointList() || index < 0 || index > GetPointCount()) return false;
  if (prop.IsBrushStroke()) {
    strokePoints.insert(strokePoints.begin() + index, CStrokePoint{point.x, point.y, pressure});
  } else {
    points.insert(points.begin() + index, point);
  }
  return true;
}

bool CMangaVector::SetPointAt(int index, CVector2<double> point) {
  if (!prop.HasPointList() || index < 0 || index >= GetPointCount()) return false;
  const auto i = static_cast<std::size_t>(index);
  if (prop.IsBrushStroke()) {
    // Only the position is written, so the stroke point keeps its pressure.
    strokePoints[i].x = point.x;
    strokePoints[i].y = point.y;
  } else {
    points[i] = point;
  }
  return true;
}

bool CMangaVector::SetPointPressure(int index, double pressure) {
  if (!prop.IsBrushStroke() || index < 0 || index >= GetPointCount()) return false;
  strokePoints[static_cast<std::size_t>(index)].pressure = pressure;
  return true;
}

bool CMangaVector::SetBoxRect(const NRECT& rect) {
  switch (prop.kind) {
    case kVectorKindRectangle:
    case kVectorKindEllipse:
    case kVectorKindRectFrame:
    case kVectorKindScene3D: bounds = rect; return true;
    default: return false;
  }
}

bool CMangaVector::ErasePointAt(int index) {
  if (!prop.HasPointList() || index < 0 || index >= GetPointCount()) return false;
  if (prop.IsBrushStroke()) {
    strokePoints.erase(strokePoints.begin() + index);
  } else {
    points.erase(points.begin() + index);
  }
  return true;
}

CVector2<double> CMangaVector::GetHandlePoint(int i) const {
  const double x = bounds.x;
  const double y = bounds.y;
  double w = bounds.width;
  double h = bounds.height;
  // The repeat factors are left out, so the handles enclose a single tile while GetBoundingFrame
  // covers them all. With the width of 100 above, handle 2 lies at x + 100, not x + 300.
  if (prop.kind == kVectorKindImage) {
    const double scale = ImageScale();
    w *= scale * prop.zoomx;
    h *= scale * prop.zoomy;
  }
  switch (i) {
    case 0: return {x, y};
    case 1: return {x + w * 0.5, y};
    case 2: return {x + w, y};
    case 3: return {x + w, y + h * 0.5};
    case 4: return {x + w, y + h};
    case 5: return {x + w * 0.5, y + h};
    case 6: return {x, y + h};
    case 7: return {x, y + h * 0.5};
    default: return {0.0, 0.0};
  }
}

TMangaVectorImages CMangaVector::GetImages() const {
  // The pointers lead into this object and must not outlive it. All three depths are handed out
  // whatever bpp is, so a non-null pointer does not tell which image is current.
  TMangaVectorImages images;
  images.image32 = &image32;
  images.image8 = &image8;
  images.image1 = &image1;
  images.mipmap32 = &mipmap32;
  images.mipmap8 = &mipmap8;
  images.mipmap1 = &mipmap1;
  return images;
}

void InstallVectorObjects() { SetVectorFactory(&MakeVector); }

}  // namespace tesk
