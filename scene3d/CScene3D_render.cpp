// The line renderer: the horizon, the objects far to near as outlines with
// grid divisions, back-face culling of the solid kinds and cast shadows on
// the ground; and what it does for the current object: size markers, the box
// around a mesh and the perspective guides the brush snap follows.
#include "scene3d/CScene3D.h"

#include "core/CLine.h"
#include "core/MathUtil.h"
#include "geometry/CShape.h"
#include "geometry/PolygonFill.h"
#include "geometry/TShapeFillInfo.h"
#include "image/kernels/PixelKernels.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace tesk {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint8_t kHorizonOpacity = 96;
constexpr std::uint8_t kFadeWeight = 196;      // lines of the other objects towards white
constexpr std::uint8_t kTenthLineWeight = 32;  // every tenth grid line towards black
constexpr std::uint8_t kShadowFadeWeight = 128;
constexpr std::uint32_t kMarkerKey = 0xFF0000FF;  // the marker images' background
constexpr int kThinLine = 1;
constexpr int kBoldLine = 2;
// A ground point so far away that it projects onto the horizon, and the
// depth key that puts the stage behind everything.
constexpr double kFarAway = 999999999.9;
// Edges of a face whose lengths differ by less than this count as equal.
constexpr double kSquareTolerance = 0.1;

std::uint32_t Mixed(std::uint32_t colour, std::uint32_t with, std::uint8_t weight) {
  BlendPixelNormal(&colour, &with, weight);
  return colour;
}

// The faces' camera-space corners of one object, transformed by one matrix:
// the model x view product is made once per object.
struct TFaceCorners {
  std::array<CVector3<double>, 4> p;
  int n = 0;
};

bool Corners(const CObject3D& object, const CFace3D& face, const CMatrix4<double>& m, TFaceCorners& out) {
  // A face over missing vertices (a hand-made file) has nothing to draw.
  if (!face.IsValid(object.vertices.GetCount())) return false;
  out.n = face.num;
  for (int k = 0; k < out.n; ++k)
    out.p[k] = CMatrix4<double>::TransformPoint(m, object.vertices.GetVertex(face.Index(k))->Position());
  return true;
}

bool IsSolid(std::uint8_t kind) { return kind == kObject3DBox || kind == kObject3DRoof || kind == kObject3DMesh; }

// The three size edges of the current object, by the vertex orders of the
// builders: X along the width, Y the height, Z the depth.
struct TMarkerEdges {
  std::array<CVector3<double>, 2> edge[3];
  bool recorded[3] = {false, false, false};
  void Record(int which, const CVector3<double>& a, const CVector3<double>& b) {
    edge[which] = {a, b};
    recorded[which] = true;
  }
  void FromQuad(std::uint8_t kind, int faceIndex, const std::array<CVector3<double>, 4>& p) {
    const bool widthAndDepth = kind == kObject3DPlane || (kind == kObject3DBox && faceIndex == 0) ||
                               ((kind == kObject3DRoof || kind == kObject3DStairway) && faceIndex == 1);
    if (widthAndDepth) {
      Record(0, p[0], p[1]);
      Record(2, p[1], p[2]);
    } else if (kind == kObject3DBox && faceIndex == 1) {
      Record(1, p[0], p[1]);
    }
  }
};

double Direction(const CVector2<double>& v) { return SafeAtan2(v.y, v.x); }

// Two screen directions count as parallel within a tenth of a degree either
// way round: compared modulo pi, so that edges pointing left (near +-pi) are
// seen as parallel too.
bool Parallel(double a, double b) { return std::fabs(std::sin(a - b)) < std::sin(DegToRad(0.1)); }

}  // namespace

void DrawBoldLine(CImage32& image, const CVector2<double>& p0, const CVector2<double>& p1, std::uint32_t colour,
                  std::uint8_t opacity) {
  const TPaintColor paint{colour, opacity};
  const double dx = std::fabs(p0.x - p1.x);
  const double dy = std::fabs(p0.y - p1.y);
  CImage32::DrawLine(image, p0.x, p0.y, p1.x, p1.y, paint);
  if (dx > dy) CImage32::DrawLine(image, p0.x, p0.y + 1, p1.x, p1.y + 1, paint);
  else CImage32::DrawLine(image, p0.x + 1, p0.y, p1.x + 1, p1.y, paint);
}

int DominantAxis(const CVector3<double>& a, const CVector3<double>& b) {
  const double dx = std::fabs(a.x - b.x);
  const double dy = std::fabs(a.y - b.y);
  const double dz = std::fabs(a.z - b.z);
  if (dx > dy && dx > dz) return 0;
  if (dy > dx && dy > dz) return 1;
  return 2;
}

int ThirdAxis(int i, int j) {
  if ((i == 0 && j == 1) || (i == 1 && j == 0)) return 2;
  if ((i == 1 && j == 2) || (i == 2 && j == 1)) return 0;
  return 1;
}

void CScene3D::DrawLine2D(CImage32& image, const CVector2<double>& p0, const CVector2<double>& p1,
                          std::uint32_t colour, int mode) {
  if (mode == kThinLine) CImage32::DrawLine(image, p0.x, p0.y, p1.x, p1.y, TPaintColor{colour, 255});
  else if (mode == kBoldLine) DrawBoldLine(image, p0, p1, colour, 255);
}

void CScene3D::DrawLine3D(CImage32& image, CVector3<double> a, CVector3<double> b, std::uint32_t colour,
                          int mode) const {
  if (!ClipNear(a, b)) return;
  DrawLine2D(image, Project(a), Project(b), colour, mode);
}

void CScene3D::DrawGridLines(CImage32& image, const CVector3<double>& a, const CVector3<double>& b,
                             const CVector3<double>& c, const CVector3<double>& d, std::uint32_t colour,
                             int n) const {
  const double step = 1.0 / n;
  const std::uint32_t darker = Mixed(colour, kBlack, kTenthLineWeight);
  for (int i = 1; i < n; ++i) {
    const double t = step * i;
    DrawLine3D(image, a + (b - a) * t, c + (d - c) * t, i % 10 == 0 ? darker : colour, kThinLine);
  }
}

void CScene3D::FillPolygon3D(CImage32& image, std::span<const CVector3<double>> points,
                             std::uint32_t colour) const {
  CShape shape;
  shape.points.reserve(points.size());
  for (const CVector3<double>& p : points) {
    if (p.z < nearZ) return;
    shape.points.push_back(Project(p));
  }
  // Anti-aliased over four sub-rows per pixel row.
  TShapeFillInfo info;
  info.antialias = true;
  info.subScanlines = true;
  FillPolygon32(image, shape, colour, 255, info);
}

void CScene3D::DrawEdgeMarker(CImage32& image, const CVector3<double>& a, const CVector3<double>& b,
                              int which) const {
  const CVector3<double> m = (a + b) * 0.5;
  if (!(nearZ < m.z) || markerImages[which] == nullptr) return;
  const CVector2<double> q = Project(m);
  TBltInfo32 keyed;
  keyed.op = kBltOpKeyedLerp;
  keyed.keyColor = kMarkerKey;
  image.BltImage(keyed, TruncateToInt32(q.x), TruncateToInt32(q.y), *markerImages[which]);
}

void CScene3D::DrawObject(CImage32& image, const NRECT& rect, const CObject3D& object, bool isCurrent) {
  if (objects == nullptr || !object.visible || object.kind == kObject3DCamera) return;
  SetViewport(rect);
  const CMatrix4<double> m = GetObjectMatrix(object) * GetViewMatrix();
  const std::uint32_t colour = !isCurrent && fadeOthers ? Mixed(object.color, kWhite, kFadeWeight) : object.color;
  const int mode = object.kind == kObject3DMesh ? kThinLine : kBoldLine;
  const bool grid = object.kind != kObject3DMesh;
  const bool guides = isCurrent && captureGuides && object.kind != kObject3DMesh;
  const CVertices3D& v = object.vertices;
  TMarkerEdges markers;
  TFaceCorners c;
  for (int f = 0; f < object.mesh.GetCount(); ++f) {
    const CFace3D& face = *object.mesh.GetFace(f);
    if (!Corners(object, face, m, c)) continue;
    const auto& p = c.p;
    if (isCurrent && c.n == 4) markers.FromQuad(object.kind, f, p);
    if (culling && IsSolid(object.kind)) {
      const CVector2<double> q0 = Project(p[0]), q1 = Project(p[1]), q2 = Project(p[2]);
      // Pixel y runs down, so a back face turns the other way round.
      if ((q1.x - q0.x) * (q2.y - q1.y) - (q1.y - q0.y) * (q2.x - q1.x) < 0) continue;
    }
    for (int k = 0; k < c.n; ++k) DrawLine3D(image, p[k], p[(k + 1) % c.n], colour, mode);
    if (c.n != 4) continue;
    if (grid) {
      const double a = (p[0] - p[1]).Length();
      const double b = (p[1] - p[2]).Length();
      int nA = object.divlong;
      int nB = object.divshort;
      if (a < b) std::swap(nA, nB);
      if (std::fabs(a - b) < kSquareTolerance) {
        // A square face takes its counts from the object's shape: from the
        // axis it looks along.
        const CVector3<double> v0 = v.GetVertex(face.idx0)->Position();
        const CVector3<double> v1 = v.GetVertex(face.idx1)->Position();
        const CVector3<double> v2 = v.GetVertex(face.idx2)->Position();
        const int n = ThirdAxis(DominantAxis(v0, v1), DominantAxis(v1, v2));
        nA = nB = object.divshort;
        if (n == v.shortAxis) nA = nB = object.divlong;
        if (n == v.longAxis) nA = nB = object.divshort;
        if (v.flatAxis != -1) nA = nB = object.divshort;
      }
      if (nA > 1) DrawGridLines(image, p[0], p[1], p[3], p[2], colour, nA);
      if (nB > 1) DrawGridLines(image, p[1], p[2], p[0], p[3], colour, nB);
    }
    if (guides) AddGuides(p);
  }
  if (!isCurrent) return;
  for (int which = 0; which < 3; ++which)
    if (markers.recorded[which]) DrawEdgeMarker(image, markers.edge[which][0], markers.edge[which][1], which);
}

void CScene3D::AddGuides(const std::array<CVector3<double>, 4>& p) {
  // A face reaching behind the near plane would project mirrored and give
  // guides that are not there.
  for (const CVector3<double>& point : p)
    if (point.z < nearZ) return;
  const std::array<CVector2<double>, 4> q = {Project(p[0]), Project(p[1]), Project(p[2]), Project(p[3])};
  // Each pair of opposite edges: their direction when they stay parallel on
  // screen, else the point where they meet.
  const auto pair = [&](const CVector2<double>& a0, const CVector2<double>& a1, const CVector2<double>& b0,
                        const CVector2<double>& b1) {
    const double d = Direction(a1 - a0);
    if (Parallel(d, Direction(b1 - b0))) {
      parallelAngles.push_back(d);
      return;
    }
    CVector2<double> meet;
    if (CLine::Intersect(CLine(a0.x, a0.y, a1.x, a1.y), CLine(b0.x, b0.y, b1.x, b1.y), meet))
      vanishingPoints.push_back(meet);
  };
  pair(q[0], q[1], q[3], q[2]);
  pair(q[1], q[2], q[0], q[3]);
}

void CScene3D::DrawShadow(CImage32& image, const NRECT& rect, const CObject3D& object, bool isCurrent) {
  if (objects == nullptr || !object.visible || object.kind == kObject3DCamera || object.IsStage()) return;
  SetViewport(rect);
  // The light comes from straight above: the faces flattened onto y = 0.
  const CMatrix4<double> m = GetObjectMatrix(object) * CMatrix4<double>::GroundProjection() * GetViewMatrix();
  const std::uint32_t colour = !isCurrent && fadeOthers ? Mixed(kBlack, kWhite, kShadowFadeWeight) : kBlack;
  TFaceCorners c;
  for (int f = 0; f < object.mesh.GetCount(); ++f)
    if (Corners(object, *object.mesh.GetFace(f), m, c))
      FillPolygon3D(image, std::span<const CVector3<double>>(c.p.data(), static_cast<std::size_t>(c.n)), colour);
}

void CScene3D::DrawHorizon(CImage32& image) {
  const CVector3<double> q = CMatrix4<double>::TransformPoint(GetViewMatrix(), {kFarAway, 0.0, kFarAway});
  // The height of the horizon in the unturned picture.
  const double turned = roll;
  roll = 0.0;
  const double y = Project(q).y;
  roll = turned;
  const double h = image.GetHeight();
  if (!(y >= -2.0 * h && y < 2.0 * h)) return;
  const int cx = viewport.x + viewport.width / 2;
  const int cy = viewport.y + viewport.height / 2;
  const double c = std::cos(-roll);
  const double s = std::sin(-roll);
  const auto end = [&](double u) {
    const double v = y - cy;
    return CVector2<double>(u * c - v * s + cx, u * s + v * c + cy);
  };
  DrawBoldLine(image, end(-2.0 * viewport.width), end(2.0 * viewport.width), kBlack, kHorizonOpacity);
}

void CScene3D::DrawMeshBounds(CImage32& image, const NRECT& rect, const CObject3D& mesh) {
  // A mesh without vertices has no bounds to show.
  if (mesh.vertices.GetCount() == 0) return;
  TBounds3D b;
  mesh.vertices.GetBounds(b);
  const CVector3<double>& s = mesh.meshScale;
  CObject3D box;
  box.px = mesh.px;
  box.py = mesh.py;
  box.pz = mesh.pz;
  box.ry = mesh.ry;
  box.rx = mesh.rx;
  box.rz = mesh.rz;
  box.billboard = mesh.billboard;
  box.color = mesh.color | 0xFF000000;
  box.SetBoxCorners(b.minX * s.x, b.maxX * s.x, b.minY * s.y, b.maxY * s.y, b.minZ * s.z, b.maxZ * s.z);
  DrawObject(image, rect, box, true);
}

std::vector<int> CScene3D::DrawingOrder() const {
  if (objects == nullptr) return {};
  const CMatrix4<double> view = GetViewMatrix();
  const int count = objects->GetCount();
  std::vector<int> order(static_cast<std::size_t>(count));
  std::vector<double> depth(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  for (int i = 0; i < count; ++i) {
    const CObject3D& o = *objects->GetAt(i);
    double z = o.IsStage() ? kFarAway : CMatrix4<double>::TransformPoint(view, {o.px, o.py, o.pz}).z;
    // A depth that is not a number sorts nearest, so that the order stays a
    // strict one.
    if (std::isnan(z)) z = -HUGE_VAL;
    depth[static_cast<std::size_t>(i)] = z;
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return depth[static_cast<std::size_t>(a)] > depth[static_cast<std::size_t>(b)];
  });
  return order;
}

void CScene3D::Render(CImage32& lineImage, CImage32& shadeImage, const NRECT& rect,
                      TSceneProjection& projection) {
  projection.edges.clear();
  projection.vertices.clear();
  projection.directions.clear();
  if (objects == nullptr) return;
  SetViewport(rect);
  if (captureGuides) {
    vanishingPoints.clear();
    parallelAngles.clear();
  }
  DrawHorizon(lineImage);

  const int current = objects->GetCurrentIndex();
  for (const int i : DrawingOrder()) {
    const CObject3D& o = *objects->GetAt(i);
    const bool isCurrent = i == current;
    DrawObject(lineImage, rect, o, isCurrent);
    if (isCurrent && o.kind == kObject3DMesh) DrawMeshBounds(lineImage, rect, o);
    if (shadowing) DrawShadow(shadeImage, rect, o, isCurrent);
  }
  projection.vertices = vanishingPoints;
  projection.directions = parallelAngles;
}

}  // namespace tesk
