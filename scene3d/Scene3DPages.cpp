// The 3D window's property pages applied to an object.
#include "scene3d/Scene3DPages.h"

#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "scene3d/CVertices3D.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// Applies what is typed or chosen on the property pages to a 3D object. Typed values go through
// two stages: all needed texts are parsed into locals, and only then is anything written, so a bad
// text changes nothing but badText. Counts from the size page and the arrows are held to one
// shared range, while the plane templates bring fixed values. The remaining functions work out
// equal edges, proportional mesh sizes and position texts from the object's current fields.
static_assert(kMaxPlaneDivisions == kMaxStairSteps, "divisions and steps share the arrows' range");
constexpr int kMaxCount = kMaxPlaneDivisions;

// Out-of-range counts are pulled in, not refused: 0 becomes 1 and 5000 becomes 1024.
int HeldCount(std::int32_t value) { return std::clamp<std::int32_t>(value, 1, kMaxCount); }

struct TPlaneTemplate {
  double width, depth;
  int divLong, divShort;
};
// 四畳半, 六畳, 八畳, 4x4m, 16x16m
constexpr TPlaneTemplate kPlaneTemplates[kPlaneTemplateCount] = {
    {273, 273, 3, 3}, {364, 273, 4, 3}, {364, 364, 4, 4}, {400, 400, 4, 4}, {1600, 1600, 16, 16}};

bool AllEqual(const CVector3<double>& v) { return v.x == v.y && v.y == v.z; }

}  // namespace

bool ApplySizePage3D(CObject3D& object, const TSizePageTexts& texts, std::string& badText) {
  const bool plane = object.kind == kObject3DPlane;
  const bool stairway = object.kind == kObject3DStairway;
  if (!plane && !stairway && object.kind != kObject3DBox && object.kind != kObject3DRoof) return true;
  const auto refuse = [&badText](const std::string& text) {
    badText = text;
    return false;
  };
  std::array<double, 3> size{};
  for (std::size_t i = 0; i < size.size(); ++i) {
    // A plane has no height, so its Y text is never parsed and cannot cause a refusal.
    if (plane && i == 1) continue;
    if (!TryStrToDouble(texts.size[i], size[i]) || !std::isfinite(size[i])) return refuse(texts.size[i]);
  }
  std::int32_t divLong = 0, divShort = 0, steps = 0;
  if (!TryStrToInt(texts.divLong, divLong)) return refuse(texts.divLong);
  if (!TryStrToInt(texts.divShort, divShort)) return refuse(texts.divShort);
  if (stairway && !TryStrToInt(texts.steps, steps)) return refuse(texts.steps);
  const CVector3<double> v(size[0], size[1], size[2]);
  switch (object.kind) {
    case kObject3DBox: object.boxSize = v; break;
    // Planes store X and Z side by side, so the third text goes into the second element.
    case kObject3DPlane: object.planeSize = {size[0], size[2]}; break;
    case kObject3DRoof: object.roofSize = v; break;
    default:
      object.stairSize = v;
      object.stairSteps = HeldCount(steps);
      break;
  }
  object.Rebuild();
  object.divlong = HeldCount(divLong);
  object.divshort = HeldCount(divShort);
  return true;
}

int StepDivision3D(int value, int delta) {
  // Added in 64 bits so that a large value plus delta cannot overflow before the clamp; 1024 + 1
  // stays 1024 and 1 - 1 stays 1.
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + delta, 1, kMaxCount));
}

bool ApplyPlaneTemplate3D(CObject3D& plane, int index) {
  if (index < 0 || index >= kPlaneTemplateCount) return false;
  const TPlaneTemplate& t = kPlaneTemplates[index];
  // The plane itself stays one cell; the template's divisions are set separately as the grid.
  // Template 1 gives 364 / 4 = 273 / 3 = 91 per cell.
  plane.SetPlane(t.width, t.depth, 1, 1);
  plane.divlong = t.divLong;
  plane.divshort = t.divShort;
  return true;
}

// Sizes are compared exactly, so 100 x 100 x 100.1 does not count as a cube. The short division is
// left alone.
bool ApplyOneEdgeRule3D(CObject3D& object) {
  bool oneEdge = false;
  switch (object.kind) {
    case kObject3DBox: oneEdge = AllEqual(object.boxSize); break;
    case kObject3DPlane: oneEdge = object.planeSize[0] == object.planeSize[1]; break;
    case kObject3DRoof: oneEdge = AllEqual(object.roofSize); break;
    case kObject3DStairway: oneEdge = AllEqual(object.stairSize); break;
    default: break;
  }
  if (oneEdge) object.divlong = 1;
  return oneEdge;
}

// The extent along axis is the divisor and must not be zero; ImportMesh3D turns flat models away
// before calling this. With extents 2 x 4 x 5, axis 0 and value 10, the size is 10 x 20 x 25.
void MeshSizeKeepingProportions3D(const CObject3D& mesh, int axis, double value, CVector3<double>& size) {
  const TBounds3D& b = mesh.meshBounds;
  const std::array<double, 3> extents{b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ};
  std::array<double, 3> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<int>(i) == axis ? value : value * (extents[i] / extents[static_cast<std::size_t>(axis)]);
  }
  size.Set(out[0], out[1], out[2]);
}

std::string PositionText3D(double coordinate) { return FormatDecimal(coordinate, 1); }

bool ReadPosition3D(const CObject3D& object, const std::array<std::string, 3>& texts, CVector3<double>& position,
                    std::string& badText) {
  const std::array<double, 3> exact{object.px, object.py, object.pz};
  std::array<double, 3> read{};
  for (std::size_t i = 0; i < read.size(); ++i) {
    // A coordinate of 12.34 is shown as "12.3"; if that text comes back unchanged, 12.34 is kept,
    // while "12.4" is read as typed.
    if (texts[i] == PositionText3D(exact[i])) {
      read[i] = exact[i];
    } else if (!TryStrToDouble(texts[i], read[i]) || !std::isfinite(read[i])) {
      badText = texts[i];
      return false;
    }
  }
  position.Set(read[0], read[1], read[2]);
  return true;
}

}  // namespace tesk
